/*
 * Turns a doctor's scheduling answer into nested records and answers the scheduling flow's
 * questions about them. Reading runs top down: the response builds the schedule, which reads its
 * departments, specialties, visit types and time slots, and then matches every department to one
 * of the doctor's locations. The questions run the same way down: a department asks its
 * specialties whether they can be scheduled, they ask their visit types, and those check their
 * slots against the clock. These answers are computed at each call, so they can change while the
 * data stays the same. Pointers handed out refer to elements of the schedule's own vectors and
 * hold only while those vectors are neither resized nor destroyed.
 */
#include "models/provider_schedule.h"

#include <algorithm>
#include <stdexcept>

#include "utilities/extensions.h"
#include "utilities/json_records.h"

using jsonx::optString;
using jsonx::orNull;
using jsonx::recordList;
using jsonx::recordListJson;
using jsonx::reqBool;
using jsonx::reqString;

namespace {
// Two hours in milliseconds, the lead a slot needs to count as future. At 10:00 a slot at exactly
// 12:00 is refused and one at 12:01 is accepted.
constexpr std::int64_t kFutureMarginMs = 7200LL * 1000;
}  // namespace

// ---- time slot

ScheduleTimeSlot ScheduleTimeSlot::fromJson(const Json& json) {
  ScheduleTimeSlot slot;
  auto utc = jsonx::optDateTime(json, "utc");
  // An empty result is turned into a format error here, because without its instant a slot can be
  // neither sorted nor compared with the clock.
  if (!utc) throw JsonFormatError("Missing required key \"utc\"");
  slot.utc = *utc;
  slot.dateTime = reqString(json, "dateTime");
  return slot;
}

Json ScheduleTimeSlot::toJson() const {
  return Json{{"utc", utc.toIso8601String()}, {"dateTime", dateTime}};
}

// Reads the clock at each call, so a slot that was future a moment ago may not be on the next
// call.
bool ScheduleTimeSlot::isFuture() const {
  return utc.isAfter(DateTime::now().addMilliseconds(kFutureMarginMs));
}

std::string ScheduleTimeSlot::toString() const {
  return "this.dateTime=" + dateTime + "  utc.toPST=" + toSchedulingFormat(toPST(utc));
}

// ---- alias

VisitTypeAlias VisitTypeAlias::fromJson(const Json& json) {
  VisitTypeAlias a;
  a.alias = reqString(json, "alias");
  a.sequence = jsonx::reqInt(json, "sequence");
  // The two flags are optional for an alias and fall back to false, while the visit type's own
  // flags of the same names are required.
  a.isNewPatientVisitType = jsonx::optBool(json, "is_new_patient_visit_type").value_or(false);
  a.isExistingPatientVisitType =
      jsonx::optBool(json, "is_existing_patient_visit_type").value_or(false);
  return a;
}

Json VisitTypeAlias::toJson() const {
  return Json{{"alias", alias},
              {"sequence", sequence},
              {"is_new_patient_visit_type", isNewPatientVisitType},
              {"is_existing_patient_visit_type", isExistingPatientVisitType}};
}

// ---- visit type

ScheduleVisitType ScheduleVisitType::fromJson(const Json& json) {
  ScheduleVisitType v;
  v.providerVisitTypeId = reqString(json, "provider_visit_type_id");
  v.epicVisitTypeId = reqString(json, "epic_visit_type_id");
  v.epicVisitTypeName = reqString(json, "epic_visit_type_name");
  v.visitTypeName = reqString(json, "visit_type_name");
  v.visitTypeAliases = recordList(json, "visit_type_alias", VisitTypeAlias::fromJson);
  v.isNewPatientVisitType = reqBool(json, "is_new_patient_visit_type");
  v.isExistingPatientVisitType = reqBool(json, "is_existing_patient_visit_type");
  v.isVideoVisit = reqBool(json, "is_video_visit");
  v.isTytocareVisit = reqBool(json, "is_tytocare_visit");
  v.instructions = optString(json, "instructions");
  v.timeSlots = recordList(json, "time_slots", ScheduleTimeSlot::fromJson);
  return v;
}

Json ScheduleVisitType::toJson() const {
  return Json{{"provider_visit_type_id", providerVisitTypeId},
              {"epic_visit_type_id", epicVisitTypeId},
              {"epic_visit_type_name", epicVisitTypeName},
              {"visit_type_name", visitTypeName},
              {"visit_type_aliases", recordListJson(visitTypeAliases)},
              {"is_new_patient_visit_type", isNewPatientVisitType},
              {"is_existing_patient_visit_type", isExistingPatientVisitType},
              {"is_video_visit", isVideoVisit},
              {"is_tytocare_visit", isTytocareVisit},
              {"instructions", orNull(instructions)},
              {"time_slots", recordListJson(timeSlots)}};
}

// Looks at the slots without sorting them, which lets it stay const. The answer is false for an
// empty slot list, and for a visit type not meant for new patients whatever its slots are.
bool ScheduleVisitType::hasNewPatientFutureAppointments() const {
  return isNewPatientVisitType &&
         std::any_of(timeSlots.begin(), timeSlots.end(),
                     [](const ScheduleTimeSlot& s) { return s.isFuture(); });
}

// The bottom of the canOpenSchedule chain: a visit type with an empty Epic id is refused even when
// it has future slots.
bool ScheduleVisitType::canOpenSchedule() const {
  return !epicVisitTypeId.empty() && hasNewPatientFutureAppointments();
}

// Not const, since it reorders the member list itself: a pointer or index into timeSlots taken
// earlier may refer to a different slot afterwards. The returned slots are copies. The stable sort
// keeps slots with the same instant in their existing order.
std::vector<ScheduleTimeSlot> ScheduleVisitType::futureAppointments() {
  std::stable_sort(timeSlots.begin(), timeSlots.end(),
                   [](const ScheduleTimeSlot& a, const ScheduleTimeSlot& b) {
                     return a.utc.isBefore(b.utc);
                   });
  std::vector<ScheduleTimeSlot> out;
  for (const auto& slot : timeSlots) {
    if (slot.isFuture()) out.push_back(slot);
  }
  return out;
}

std::optional<ScheduleTimeSlot> ScheduleVisitType::firstFutureTimeSlot() {
  auto future = futureAppointments();
  if (future.empty()) return std::nullopt;
  // The front is the earliest slot because futureAppointments has just sorted the list; that sort
  // is also why this method can't be const.
  return future.front();
}

std::optional<ScheduleTimeSlot> ScheduleVisitType::lastFutureTimeSlot() {
  auto future = futureAppointments();
  if (future.empty()) return std::nullopt;
  return future.back();
}

// Only the slot is converted to PST; the fields of `day` are compared unconverted, so the caller
// passes a date already meant as a PST date. A slot at 03:00 UTC on 2 January is 19:00 on 1
// January in PST and is therefore found under 1 January. Past slots are included, and the result
// follows the current order of timeSlots.
std::vector<ScheduleTimeSlot> ScheduleVisitType::timeSlotsForDay(const DateTime& day) const {
  const DateFields wanted = day.fields();
  std::vector<ScheduleTimeSlot> out;
  for (const auto& slot : timeSlots) {
    const DateFields at = toPST(slot.utc).fields();
    if (at.year == wanted.year && at.month == wanted.month && at.day == wanted.day) {
      out.push_back(slot);
    }
  }
  return out;
}

// ---- specialty

ScheduleSpecialty ScheduleSpecialty::fromJson(const Json& json) {
  ScheduleSpecialty s;
  s.epicSpecialtyId = reqString(json, "epic_specialty_id");
  s.epicSpecialtyName = reqString(json, "epic_specialty_name");
  s.providerSpecialtyName = optString(json, "provider_specialty_name");
  s.epicSpecialtyNameShort = optString(json, "epic_specialty_name_short");
  s.specialtyCode = optString(json, "specialty_code");
  s.visitTypes = recordList(json, "visit_types", ScheduleVisitType::fromJson);
  return s;
}

Json ScheduleSpecialty::toJson() const {
  return Json{{"epic_specialty_id", epicSpecialtyId},
              {"epic_specialty_name", epicSpecialtyName},
              {"provider_specialty_name", orNull(providerSpecialtyName)},
              {"epic_specialty_name_short", orNull(epicSpecialtyNameShort)},
              {"specialty_code", orNull(specialtyCode)},
              {"visit_types", recordListJson(visitTypes)}};
}

// One schedulable visit type is enough. A specialty with an empty id or without visit types gives
// false.
bool ScheduleSpecialty::canOpenSchedule() const {
  return !epicSpecialtyId.empty() &&
         std::any_of(visitTypes.begin(), visitTypes.end(),
                     [](const ScheduleVisitType& v) { return v.canOpenSchedule(); });
}

// Tests for the presence of slots, not for future ones, so a visit type returned here may still
// answer false to canOpenSchedule. The loop takes each element by reference; iterating over copies
// would leave the pointers dangling.
std::vector<ScheduleVisitType*> ScheduleSpecialty::newVisitTypes() {
  std::vector<ScheduleVisitType*> out;
  for (auto& v : visitTypes) {
    if (v.isNewPatientVisitType && v.hasTimeSlots()) out.push_back(&v);
  }
  return out;
}

// ---- department

ScheduleDepartment ScheduleDepartment::fromJson(const Json& json) {
  ScheduleDepartment d;
  d.epicDepartmentId = reqString(json, "epic_department_id");
  d.locationId = reqString(json, "location_id");
  // The address is optional: without it the department keeps a default-constructed Address, and
  // reading goes on.
  if (const Json* address = jsonx::optObject(json, "address")) {
    d.address = Address::fromJson(*address);
  }
  d.instructions = optString(json, "instructions");
  d.specialties = recordList(json, "specialties", ScheduleSpecialty::fromJson);
  return d;
}

Json ScheduleDepartment::toJson() const {
  return Json{{"epic_department_id", epicDepartmentId},
              {"location_id", locationId},
              {"address", address.toJson()},
              {"instructions", orNull(instructions)},
              {"specialties", recordListJson(specialties)}};
}

// There is a default only when there is no choice to make: none or several specialties give null,
// so callers must check the result.
ScheduleSpecialty* ScheduleDepartment::defaultSpecialty() {
  return specialties.size() == 1 ? &specialties.front() : nullptr;
}

bool ScheduleDepartment::canOpenSchedule() const {
  return !epicDepartmentId.empty() &&
         std::any_of(specialties.begin(), specialties.end(),
                     [](const ScheduleSpecialty& s) { return s.canOpenSchedule(); });
}

// ---- schedule

ProviderSchedule ProviderSchedule::fromJson(const Json& json, const Doctor& doctor) {
  ProviderSchedule s;
  s.providerId = reqString(json, "provider_id");
  s.epicProviderId = reqString(json, "epic_provider_id");
  s.npi = reqString(json, "npi");
  s.name = reqString(json, "name");
  s.websiteUrl = optString(json, "provider_website_url");
  s.departments = recordList(json, "departments", ScheduleDepartment::fromJson);
  // Has to follow the reading of the departments, whose locationId values it looks up. A location
  // that can't be found makes the whole read fail, so no schedule with an unresolved department is
  // returned.
  s.loadMissingLocations(doctor);
  return s;
}

Json ProviderSchedule::toJson() const {
  return Json{{"provider_id", providerId},
              {"epic_provider_id", epicProviderId},
              {"npi", npi},
              {"name", name},
              {"provider_website_url", orNull(websiteUrl)},
              {"departments", recordListJson(departments)}};
}

// Stops at the first unknown id. When called on an existing schedule, the departments before that
// one already hold their new location and the later ones keep what they had.
void ProviderSchedule::loadMissingLocations(const Doctor& doctor) {
  for (auto& department : departments) {
    auto location = doctor.findLocation(department.locationId);
    if (!location) {
      // An answer that names a location the doctor lacks can't be read.
      throw JsonFormatError("Failed to find location for ID: " + department.locationId +
                            " in provider locations");
    }
    department.location = std::move(*location);
  }
}

ScheduleDepartment* ProviderSchedule::defaultDepartment() {
  return departments.size() == 1 ? &departments.front() : nullptr;
}

// Needs exactly one department that has exactly one specialty; one department with two specialties
// gives null, as do two departments with one each.
ScheduleSpecialty* ProviderSchedule::defaultSpecialty() {
  ScheduleDepartment* department = defaultDepartment();
  return department ? department->defaultSpecialty() : nullptr;
}

std::vector<ScheduleDepartment*> ProviderSchedule::openSchedulableDepartments() {
  std::vector<ScheduleDepartment*> out;
  for (auto& d : departments) {
    if (d.canOpenSchedule()) out.push_back(&d);
  }
  return out;
}

// Flattens the departments in order. A specialty offered by two departments appears twice, as two
// distinct records with their own visit types and slots.
std::vector<ScheduleSpecialty*> ProviderSchedule::specialties() {
  std::vector<ScheduleSpecialty*> out;
  for (auto& d : departments) {
    for (auto& s : d.specialties) out.push_back(&s);
  }
  return out;
}

// Keeps repeats: two departments that both offer Cardiology give "Cardiology, Cardiology", where
// specialtyNamesOnce gives "Cardiology".
std::string ProviderSchedule::specialtyNames() const {
  std::string out;
  for (const auto& d : departments) {
    for (const auto& s : d.specialties) {
      if (!out.empty()) out += ", ";
      out += s.epicSpecialtyName;
    }
  }
  return out;
}

std::string ProviderSchedule::specialtyNamesOnce() const {
  std::string out;
  std::vector<std::string> seen;
  for (const auto& d : departments) {
    for (const auto& s : d.specialties) {
      // Names are compared exactly, so a difference in case counts as another name. The linear
      // search leaves the names in order of first appearance.
      if (std::find(seen.begin(), seen.end(), s.epicSpecialtyName) != seen.end()) continue;
      seen.push_back(s.epicSpecialtyName);
      if (!out.empty()) out += ", ";
      out += s.epicSpecialtyName;
    }
  }
  return out;
}

// ---- response

ProviderScheduleResponse ProviderScheduleResponse::fromResponse(const Json* body, int status,
                                                                const Doctor& doctor) {
  ProviderScheduleResponse r;
  // A body without a schedule is no error here: the response comes back with every field unset,
  // the status code included, so callers test `schedule` before using it. Once the key is there, a
  // schedule that fails to read throws instead.
  if (!body || !body->is_object() || !body->contains("schedule")) return r;
  r.id = optString(*body, "ID");
  // The schedule is placed in shared ownership before anyone takes pointers to its departments, so
  // copies of the response share the same records and those pointers stay valid for all of them.
  r.schedule = std::make_shared<ProviderSchedule>(
      ProviderSchedule::fromJson(jsonx::reqObject(*body, "schedule"), doctor));
  r.duration = optString(*body, "duration");
  r.statusCode = status;
  return r;
}

ProviderScheduleResponse ProviderScheduleResponse::fromJson(const Json& json,
                                                            const Doctor& doctor) {
  // Unlike fromResponse, this reader requires the schedule and leaves statusCode and errorMessage
  // unset, even if the JSON carries them.
  ProviderScheduleResponse r;
  r.id = optString(json, "ID");
  r.schedule = std::make_shared<ProviderSchedule>(
      ProviderSchedule::fromJson(jsonx::reqObject(json, "schedule"), doctor));
  r.duration = optString(json, "duration");
  return r;
}

Json ProviderScheduleResponse::toJson() const {
  // Checked first because the schedule is dereferenced below; the empty response that fromResponse
  // can return ends up here. The other absent fields are written through orNull.
  if (!schedule) throw std::runtime_error("A schedule response without schedule can't be written");
  return Json{{"ID", orNull(id)},
              {"schedule", schedule->toJson()},
              {"duration", orNull(duration)},
              {"statusCode", orNull(statusCode)},
              {"errorMessage", orNull(errorMessage)}};
}
