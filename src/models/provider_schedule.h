#pragma once

// A doctor's scheduling data: departments at the doctor's locations, their specialties,
// the visit types of each specialty and the open time slots of each visit type. Readers
// fail on a missing required key; the flow's questions are computed on demand.
// Records hold their children by value; the scheduling choices point at them, so a
// schedule is shared (std::shared_ptr) and its lists are not resized after reading.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "models/common_models.h"
#include "models/doctor.h"
#include "utilities/date_time.h"
#include "utilities/json_access.h"

class ScheduleTimeSlot {
 public:
  DateTime utc;          // the instant of the slot
  std::string dateTime;  // the service's own rendering, carried for labels

  static ScheduleTimeSlot fromJson(const Json& json);
  Json toJson() const;
  // Strictly later than now plus two hours.
  bool isFuture() const;
  // "this.dateTime={dateTime}  utc.toPST={zoned}"
  std::string toString() const;
  bool operator==(const ScheduleTimeSlot& other) const {
    return utc == other.utc && dateTime == other.dateTime;
  }
};

class VisitTypeAlias {
 public:
  std::string alias;
  std::int64_t sequence = 0;
  bool isNewPatientVisitType = false;
  bool isExistingPatientVisitType = false;

  static VisitTypeAlias fromJson(const Json& json);
  Json toJson() const;
};

class ScheduleVisitType {
 public:
  std::string providerVisitTypeId;
  std::string epicVisitTypeId;
  std::string epicVisitTypeName;
  std::string visitTypeName;
  std::vector<VisitTypeAlias> visitTypeAliases;  // read "visit_type_alias", written plural
  bool isNewPatientVisitType = false;
  bool isExistingPatientVisitType = false;
  bool isVideoVisit = false;
  bool isTytocareVisit = false;
  std::optional<std::string> instructions;
  std::vector<ScheduleTimeSlot> timeSlots;

  static ScheduleVisitType fromJson(const Json& json);
  Json toJson() const;

  bool canOpenSchedule() const;
  bool hasNewPatientFutureAppointments() const;
  bool hasTimeSlots() const { return !timeSlots.empty(); }
  // Sorts timeSlots in place by utc, then returns the future ones, earliest first.
  std::vector<ScheduleTimeSlot> futureAppointments();
  std::optional<ScheduleTimeSlot> firstFutureTimeSlot();
  std::optional<ScheduleTimeSlot> lastFutureTimeSlot();
  // Every slot whose PST date is the calendar date of `day` (taken as it is).
  std::vector<ScheduleTimeSlot> timeSlotsForDay(const DateTime& day) const;
  bool hasSlotsForDay(const DateTime& day) const { return !timeSlotsForDay(day).empty(); }
};

class ScheduleSpecialty {
 public:
  std::string epicSpecialtyId;
  std::string epicSpecialtyName;
  std::optional<std::string> providerSpecialtyName;
  std::optional<std::string> epicSpecialtyNameShort;
  std::optional<std::string> specialtyCode;
  std::vector<ScheduleVisitType> visitTypes;

  static ScheduleSpecialty fromJson(const Json& json);
  Json toJson() const;

  bool canOpenSchedule() const;
  // New-patient visit types with at least one slot, past or future.
  std::vector<ScheduleVisitType*> newVisitTypes();
};

class ScheduleDepartment {
 public:
  std::string epicDepartmentId;
  std::string locationId;
  Address address;
  std::optional<std::string> instructions;
  std::vector<ScheduleSpecialty> specialties;
  std::optional<DoctorLocation> location;  // set by loadMissingLocations; never written

  static ScheduleDepartment fromJson(const Json& json);
  Json toJson() const;

  ScheduleSpecialty* defaultSpecialty();
  bool canOpenSchedule() const;
};

class ProviderSchedule {
 public:
  std::string providerId;
  std::string epicProviderId;
  std::string npi;
  std::string name;
  std::optional<std::string> websiteUrl;
  std::vector<ScheduleDepartment> departments;

  // Reads the schedule, then resolves each department's location among the doctor's.
  static ProviderSchedule fromJson(const Json& json, const Doctor& doctor);
  Json toJson() const;
  // Throws JsonFormatError "Failed to find location for ID: {locationId} in provider
  // locations".
  void loadMissingLocations(const Doctor& doctor);

  ScheduleDepartment* defaultDepartment();
  ScheduleSpecialty* defaultSpecialty();
  std::vector<ScheduleDepartment*> openSchedulableDepartments();
  std::vector<ScheduleSpecialty*> specialties();
  std::string specialtyNames() const;
  // The names as the provider card shows them: each name once, in the order of
  // `specialties` (a specialty offered at several locations is one line, not one each).
  std::string specialtyNamesOnce() const;
};

class ProviderScheduleResponse {
 public:
  std::optional<std::string> id;
  std::shared_ptr<ProviderSchedule> schedule;  // present only on success
  std::optional<std::string> duration;
  std::optional<std::string> errorMessage;
  std::optional<int> statusCode;

  // From an answer: `body` is the decoded body (nullptr when there is none).
  static ProviderScheduleResponse fromResponse(const Json* body, int status,
                                               const Doctor& doctor);
  // From edited JSON: "ID", "schedule" (required), "duration".
  static ProviderScheduleResponse fromJson(const Json& json, const Doctor& doctor);
  // "ID", "schedule", "duration", "statusCode", "errorMessage"; throws without a schedule.
  Json toJson() const;
};
