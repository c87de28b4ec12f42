/*
 * Defines the records for doctors and locations and the Directory that owns them in two vectors.
 * Once the vectors are filled, index() maps each text ID to a position, and the find methods turn
 * an ID into a pointer into the vector, or null when it is unknown. Such a pointer is valid only
 * while the vector is not resized or replaced.
 */
#pragma once
// The generated provider directory: doctors and locations as the service keeps them.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ps {

// Opening hours in minutes after midnight (scheduling zone); open < 0 means closed.
struct DayHours {
  int open = -1;
  int close = -1;
};

struct WeekHours {
  // One weekday entry serves all weekdays, so they cannot differ from each other. By default all
  // three entries are closed.
  DayHours weekday, saturday, sunday;
  bool allDay = false;
};

struct ServiceHours {
  std::string serviceType;  // empty: the location's general hours
  WeekHours hours;
};

struct LocationRec {
  // Position of this record in Directory::locations; findLocation() uses it as a subscript.
  int index = 0;
  std::string locationId, epicDepartmentId, name, kind;
  std::vector<std::string> typeNames;
  std::string line1, line2, city, state = "CA", zip, neighborhood;
  double lon = 0, lat = 0;
  std::string phone, officePhone, apptPhone, fax, email, website;
  bool walkIns = false, imaging = false, labDraws = false, usesEmr = false;
  bool hasVideoProfile = false, holdMyPlace = false;
  std::string clockwiseId;
  std::vector<ServiceHours> hours;  // first entry: general hours
  std::vector<std::string> services, ailments, insurances, languages, specialties;
  // Left empty when there is no rating, which keeps that case distinct from a rating of 0.
  std::optional<double> ratingAverage;
  std::optional<int> ratingCount;
  bool hasPhoto = false;
  std::string bioHtml;
  std::vector<int> doctors, associated;
  // Derived from kind, so there is no second flag to keep in step; the comparison is exact and
  // case-sensitive.
  bool pharmacy() const { return kind == "pharmacy"; }
};

struct EducationRec {
  std::string type, school;
  int year = 0;
};

struct DoctorRec {
  int index = 0;
  std::string providerId, epicProviderId, npi;
  std::string first, middle, last, suffix, credentials, gender;
  bool advancedPractice = false;
  std::vector<int> specialtyIndexes;
  std::vector<std::string> specialties, languages, insurances, affiliations, ailments, services,
      appointmentTypes;
  std::vector<int> locations;
  bool acceptNewPatients = false, openScheduling = false, directScheduling = false;
  bool videoVisits = false, tytocareVisits = false, isPcp = false, isSpecialist = false;
  bool usesEmr = false, hasVideoProfile = false, saturdayHours = false;
  int ages = 0;  // bit mask as in SpecialtyInfo
  std::optional<double> ratingAverage;
  std::optional<int> ratingCount;
  bool hasPhoto = false;
  std::string phone, phoneAlt, phoneAltType, providerPhone, fax, email;
  std::string bioHtml, areasOfInterest, medicareNumber, medicaidNumber;
  std::vector<EducationRec> education;
  std::vector<int> closedLocations;  // departments that have no open time slots
  int slotDensity = 0;               // percent of half hours open
  std::string wholeName() const;
  // Either flag is enough, and directScheduling has no influence.
  bool offerScheduling() const { return openScheduling || acceptNewPatients; }
};

class Directory {
 public:
  std::uint64_t seed = 0;
  std::vector<DoctorRec> doctors;
  std::vector<LocationRec> locations;
  const DoctorRec* findDoctor(const std::string& providerId) const;
  const LocationRec* findLocation(const std::string& locationId) const;
  void index();

 private:
  // Positions are stored instead of pointers, so the maps remain correct when a Directory is
  // copied or moved.
  std::map<std::string, int> doctorById_, locationById_;
};

Directory generateDirectory(std::uint64_t seed);

// Great-circle distance in miles.
double distanceMiles(double lon1, double lat1, double lon2, double lat2);

}  // namespace ps
