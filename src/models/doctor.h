#pragma once

// A doctor of the directory in its search form (a search match, a care-team or
// appointment doctor) and its detail form, with the records only doctors embed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "models/common_models.h"
#include "models/search_base.h"
#include "utilities/date_time.h"
#include "utilities/json_access.h"

class SearchOptionsForType;

class DoctorName {
 public:
  std::optional<std::string> wholeName;
  std::optional<std::string> firstName;
  std::optional<std::string> middleName;
  std::optional<std::string> lastName;
  std::optional<std::string> suffix;
  std::optional<std::string> credentialsAbbr;

  static DoctorName fromJson(const Json& json);
  Json toJson() const;
  // Last, first, middle, then whole name; a pair with a none side is skipped.
  int compareTo(const DoctorName& other) const;
};

class DoctorContactInfo {
 public:
  std::optional<std::string> phoneNumber;
  std::optional<std::string> phoneNumberAlt;
  std::optional<std::string> phoneNumberAltType;  // for example Fax
  std::optional<std::string> providerPhoneNumber;
  std::optional<std::string> faxNumber;
  std::optional<std::string> emailAddress;

  static DoctorContactInfo fromJson(const Json& json);
  Json toJson() const;
};

class DoctorLocationFlags {
 public:
  std::optional<bool> acceptNewPatients;
  std::optional<bool> openScheduling;
  std::optional<bool> directScheduling;
  std::optional<bool> videoVisits;
  std::optional<bool> tytocareVisits;
  std::optional<bool> isPcp;
  std::optional<bool> isSpecialist;
  std::optional<bool> usesHealthSystemsEmr;
  std::optional<bool> hasVideoProfile;
  std::optional<bool> acceptWalkIns;
  std::optional<bool> onsiteImaging;
  std::optional<bool> onsiteLabDraws;
  std::optional<bool> seesNewborns;
  std::optional<bool> seesInfantsToddlers;
  std::optional<bool> seesChildren;
  std::optional<bool> seesAdolescents;
  std::optional<bool> seesAdults;
  std::optional<bool> seesGeriatrics;

  static DoctorLocationFlags fromJson(const Json& json);
  Json toJson() const;
  // Any of the six "sees" members is true.
  bool hasAgesTreated() const;
};

class DoctorLocationServiceHours {
 public:
  std::optional<std::string> serviceTypeName;
  std::optional<bool> isOpenHours;
  std::optional<std::string> description;

  static DoctorLocationServiceHours fromJson(const Json& json);
  Json toJson() const;
};

class DoctorAttributes {
 public:
  std::optional<std::string> bioHtml;
  std::optional<std::string> areasOfInterest;
  std::optional<std::string> gender;
  std::optional<std::string> medicareNumber;
  std::optional<std::string> medicaidNumber;
  std::optional<std::string> phoneNumber;
  std::optional<std::string> city;

  static DoctorAttributes fromJson(const Json& json);
  Json toJson() const;
};

// The icon an education entry shows; the widgets pick the glyphs.
enum class EducationIcon { healthAndSafety, medicalServices, school };

class DoctorEducation {
 public:
  std::optional<std::string> educationType;
  std::optional<std::string> schoolName;
  std::optional<std::int64_t> yearGraduated;

  static DoctorEducation fromJson(const Json& json);
  Json toJson() const;
  // Residency, fellowship, or any other schooling.
  EducationIcon icon() const;
};

// One practice location of a doctor's detail.
class DoctorLocation : public SearchBase {
 public:
  std::optional<std::string> locationId;
  std::optional<std::string> epicDepartmentId;
  Address address;
  LocationContactInfo contactInfo;
  LocationCoordinates coordinates;
  DoctorLocationFlags flags;
  LocationReserveMySpot reserveMySpot;
  std::vector<std::string> serviceNames;
  std::vector<std::string> locationTypeNames;
  std::optional<MongoGeoLocation> geoLocation;
  std::vector<DoctorLocationServiceHours> serviceHours;

  DoctorLocation() : SearchBase(SearchObjectType::location) {}

  static DoctorLocation fromJson(const Json& json);
  Json toJson() const;

  std::string locationName() const { return address.locationName.value_or(std::string()); }
  bool hasLocationName() const { return !locationName().empty(); }
  bool hasAddress() const { return address.hasData(); }
  bool hasLocationNameAndAddress() const { return hasLocationName() && hasAddress(); }
  // "id: " + id padded to 5 + ", name: " + location name.
  std::string toString() const;
};

class Doctor : public SearchBase {
 public:
  std::string providerId;
  std::string wholeName;
  bool onMyCareteam = false;
  std::optional<DateTime> soonestNewPatient;
  std::optional<Address> address;
  DoctorContactInfo contactInfo;
  bool acceptNewPatients = false;
  bool openScheduling = false;
  bool videoVisits = false;
  bool isPCP = false;
  bool isSpecialist = false;
  bool usesHealthSystemsEmr = false;
  // Detail form only: the first of `locations` (a copy; records are not changed after
  // reading) and all practice locations.
  std::optional<DoctorLocation> location;
  std::vector<DoctorLocation> locations;
  DoctorLocationFlags flags;
  std::optional<std::string> epicProviderId;
  std::optional<DoctorName> name;
  std::optional<DoctorAttributes> attributes;
  std::vector<DoctorEducation> education;

  // An empty placeholder (an appointment without a doctor).
  Doctor() : SearchBase(SearchObjectType::doctor) {}

  // Search form (search matches, care team, appointments).
  static Doctor fromJson(std::optional<std::string> searchKeyword, const Json& json);
  // Detail form (the "detail" object of the detail service).
  static Doctor fromDetailJson(const Json& json);
  // Not a valid input of either reader: the name goes under "whole_name".
  Json toJson() const;
  // "id: " + id padded to 5 + ", name: " + whole name.
  std::string toString() const;

  // Names first; of two equal names the farther doctor sorts first.
  int nameCompareTo(const Doctor& other) const;

  // "Tuesday 3/5 9:30 AM" in Pacific Standard Time; empty without a soonest date.
  std::string soonestAvailable(const std::string& zone) const;
  std::string soonestPST() const { return soonestAvailable("PST"); }
  bool hasSoonestAvailable() const { return soonestNewPatient.has_value(); }

  // The last location with the id; none (and a warning) when there is none.
  std::optional<DoctorLocation> findLocation(const std::string& locationId) const;

  // Descriptions (from the doctor options' field descriptions) of the ages the doctor sees.
  std::vector<std::string> agesTreated(const SearchOptionsForType& doctorOptions) const;
  bool hasAgesTreated() const { return flags.hasAgesTreated(); }

  bool hasChips() const {
    return acceptNewPatients || openScheduling || videoVisits || usesHealthSystemsEmr;
  }
  bool offerScheduling() const { return openScheduling ? true : acceptNewPatients; }
  bool hasLocations() const { return !locations.empty(); }
  bool hasEducation() const { return !education.empty(); }
};
