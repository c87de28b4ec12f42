/*
 * Reads appointments from the service's JSON, places each one relative to now, and sorts, filters
 * and describes them by that placement. Stored times are the scheduling zone's wall clock;
 * comparisons between times go through fromPST first, so they are made between instants. The
 * number from whenSortAt drives the list order, the filter, the dashboard and the spoken label.
 * Reading is tolerant: a record or list that stops early keeps what it has, and the list counts
 * what was not read in full. Sorting and selecting take the clock once and use that instant for
 * the whole list.
 */
#include "models/appointment.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "models/patient_reading.h"
#include "utilities/extensions.h"
#include "utilities/json_records.h"

using jsonx::optString;
using jsonx::orNull;
using patient_reading::readPartially;

namespace {

// 604,800,000 ms: the reach of "recent" behind now and of "upcoming" ahead of it.
constexpr std::int64_t kWeekMs = 7LL * 24 * 3600 * 1000;

// Used only inside the readPartially callback of fromJson, where a failing required key ends the
// reading of that record.
std::optional<std::string> required(const Json& json, const char* key) {
  return jsonx::reqString(json, key);
}

// Gives 0 when either date is absent, which alone would not be a consistent order for a list
// mixing dated and undated records. The callers avoid that by comparing dates only within one
// placement, and undated records have a placement of their own.
int compareDates(const std::optional<DateTime>& a, const std::optional<DateTime>& b) {
  if (!a || !b) return 0;
  const DateTime first = fromPST(*a);
  const DateTime second = fromPST(*b);
  if (first.isBefore(second)) return -1;
  return first.isAfter(second) ? 1 : 0;
}

// The service writes the scheduling zone's wall clock with "Z" (or without a zone); a
// time with a numeric offset names the instant itself and is kept as its wall clock, so
// that every appointment time means the same.
std::optional<DateTime> readAppointmentTime(const Json& json) {
  DateZone zone = DateZone::local;
  std::optional<DateTime> value = jsonx::optDateTime(json, "appointment_date_time", zone);
  // optDateTime reports through zone how the text named its time. For example, 12:00 with offset
  // -05:00 is 17:00 UTC and is stored as 09:00, the wall clock at UTC-8.
  if (value && zone == DateZone::offset) return toPST(*value);
  return value;
}

// Order within one placement: soonest first for today, upcoming and future; most recent
// first for recent and past.
int compareWithin(int placement, const PatientAppointment& a, const PatientAppointment& b) {
  switch (placement) {
    case AppointmentWhen::today:
    case AppointmentWhen::upcoming:
    case AppointmentWhen::future:
      return compareDates(a.appointmentDateTime, b.appointmentDateTime);
    case AppointmentWhen::recent:
    case AppointmentWhen::past:
      // The swapped arguments reverse the order, so the later date comes first.
      return compareDates(b.appointmentDateTime, a.appointmentDateTime);
    default:
      // Undated records tie, so the stable sort leaves them in the order they arrived.
      return 0;
  }
}

}  // namespace

std::string appointmentDateText(const std::optional<DateTime>& value) {
  if (!value) return "null";
  return value->toDisplayString() + (value->isUtc() ? "Z" : "");
}

// For callers that do not need the reason: the failure text is dropped, and the record may still
// be partial.
PatientAppointment PatientAppointment::fromJson(const Json& json) {
  std::optional<std::string> failure;
  return fromJson(json, failure);
}

PatientAppointment PatientAppointment::fromJson(const Json& json,
                                                std::optional<std::string>& failure) {
  PatientAppointment a;
  // Each field is stored as soon as it is read, so the order of the keys decides what survives a
  // failure. A record that fails at provider_name keeps the three ids before it but has no date,
  // so it counts as undated and sorts last.
  failure = readPartially("PatientAppointment", [&] {
    a.appointmentId = optString(json, "appointment_id");
    a.providerId = required(json, "provider_id");
    a.epicProviderId = required(json, "epic_provider_id");
    a.providerName = required(json, "provider_name");
    a.appointmentDateTime = readAppointmentTime(json);
    a.epicDepartmentId = required(json, "epic_department_id");
    a.departmentAddress1 = required(json, "department_address_line1");
    a.departmentAddress2 = optString(json, "department_address_line2");
    a.departmentCity = required(json, "department_city");
    a.departmentState = required(json, "department_state");
    a.departmentZip = required(json, "department_zip_code");
    a.locationId = required(json, "location_id");
    a.epicSpecialtyId = optString(json, "epic_specialty_id");
    a.specialtyName = optString(json, "specialty");
    a.epicVisitTypeId = optString(json, "epic_visit_type_id");
    a.appointmentType = optString(json, "appointment_type");
    a.appointmentReason = optString(json, "appointment_reason");
    a.appointmentStatus = optString(json, "status");
    // The nested records come last, so a failure inside them cannot cost any of the appointment's
    // own fields.
    if (const Json* doctor = jsonx::optObject(json, "doctor")) {
      a.doctor = Doctor::fromJson("appointmentDoctor", *doctor);
    }
    if (const Json* location = jsonx::optObject(json, "location")) {
      a.location = Location::fromJson("appointmentLocation", *location);
    }
  });
  return a;
}

Json PatientAppointment::toJson() const {
  // Uses the same key names as fromJson; a key added to one side needs its counterpart in the
  // other.
  return Json{{"appointment_id", orNull(appointmentId)},
              {"provider_id", orNull(providerId)},
              {"epic_provider_id", orNull(epicProviderId)},
              {"provider_name", orNull(providerName)},
              {"appointment_date_time", jsonx::dateTimeJson(appointmentDateTime)},
              {"epic_department_id", orNull(epicDepartmentId)},
              {"department_address_line1", orNull(departmentAddress1)},
              {"department_address_line2", orNull(departmentAddress2)},
              {"department_city", orNull(departmentCity)},
              {"department_state", orNull(departmentState)},
              {"department_zip_code", orNull(departmentZip)},
              {"location_id", orNull(locationId)},
              {"epic_specialty_id", orNull(epicSpecialtyId)},
              {"specialty", orNull(specialtyName)},
              {"epic_visit_type_id", orNull(epicVisitTypeId)},
              {"appointment_type", orNull(appointmentType)},
              {"appointment_reason", orNull(appointmentReason)},
              {"status", orNull(appointmentStatus)}};
}

std::optional<DateTime> PatientAppointment::startsAt() const {
  if (!appointmentDateTime) return std::nullopt;
  return fromPST(*appointmentDateTime);
}

// The tests run from the most specific to the least and the first match wins, so their order
// matters. Larger numbers stand nearer the top of the list.
int PatientAppointment::whenSortAt(const DateTime& now) const {
  if (!appointmentDateTime) return AppointmentWhen::undated;
  // The wall clock's day against today's date in the scheduling zone; the rest between
  // instants.
  const DateFields day = appointmentDateTime->fields();
  // Now must be moved to the scheduling zone before days are compared. At 03:00 UTC on January 2
  // it is still 19:00 on January 1 there, so an appointment on January 1 is today's.
  const DateFields today = toPST(now).fields();
  // Tested before the instants, so a visit at 8:00 is still "today" at noon, although hasPassedAt
  // already reports it as over.
  if (day.year == today.year && day.month == today.month && day.day == today.day) {
    return AppointmentWhen::today;
  }
  const DateTime when = fromPST(*appointmentDateTime);
  // Both week limits are strict: a visit exactly seven days ago is recent and one exactly seven
  // days ahead is upcoming. One millisecond further out makes them past and future.
  if (when.isBefore(now.addMilliseconds(-kWeekMs))) return AppointmentWhen::past;
  if (when.isAfter(now.addMilliseconds(kWeekMs))) return AppointmentWhen::future;
  if (when.isBefore(now)) return AppointmentWhen::recent;
  if (when.isAfter(now)) return AppointmentWhen::upcoming;
  return AppointmentWhen::today;
}

// An undated appointment has never passed, and one that starts exactly now has not passed yet.
bool PatientAppointment::hasPassedAt(const DateTime& now) const {
  return appointmentDateTime && fromPST(*appointmentDateTime).isBefore(now);
}

// Reads the clock on each call, so two calls around midnight may differ. Code that handles several
// appointments together should take one instant and use whenSortAt.
int PatientAppointment::whenSort() const { return whenSortAt(DateTime::now()); }

std::string PatientAppointment::whenDescription() const { return whenDescriptionOf(whenSort()); }

std::string whenDescriptionOf(int whenSort) {
  switch (whenSort) {
    case AppointmentWhen::today: return "Today";
    case AppointmentWhen::past: return "Past";
    case AppointmentWhen::future: return "Future";
    case AppointmentWhen::recent: return "Recent";
    case AppointmentWhen::upcoming: return "Upcoming";
    // spokenLabel relies on the empty text to leave the placement out for an undated appointment.
    default: return "";
  }
}

int PatientAppointment::compareTo(const PatientAppointment& other) const {
  // Both sides are placed at the same instant; with two clock readings, equal appointments could
  // land in different placements.
  const DateTime now = DateTime::now();
  const int mine = whenSortAt(now);
  const int theirs = other.whenSortAt(now);
  // The higher placement comes first: today (4) against past (0) gives 0 - 4 = -4, which puts this
  // one ahead.
  if (mine != theirs) return theirs - mine;
  return compareWithin(mine, *this, other);
}

std::string PatientAppointment::toString() const {
  return "Appointment ID: " + appointmentId.value_or("null") + " with " +
         providerName.value_or("null") + " on " + appointmentDateText(appointmentDateTime);
}

// Compares exactly, including case, against the two spellings. An absent status counts as not
// cancelled.
bool PatientAppointment::isCancelled() const {
  const std::string status = appointmentStatus.value_or("");
  return status == "Cancelled" || status == "Canceled";
}

std::string PatientAppointment::semanticsLabelString() const {
  return "Appointment with " + providerName.value_or("null") + " at " +
         appointmentDateText(appointmentDateTime);
}

// Collects the parts that have something to say and joins them with commas, so an absent type or
// place leaves no gap. The date part is always there, as "no date" when undated.
std::string PatientAppointment::spokenLabel() const {
  std::vector<std::string> parts;
  const std::string when = whenDescription();
  if (!when.empty()) parts.push_back(when);
  if (appointmentType && !appointmentType->empty()) parts.push_back(*appointmentType);
  parts.push_back(appointmentDateTime ? toSpokenSchedulingFormat(*appointmentDateTime)
                                      : std::string("no date"));
  // The doctor record's name stands in only when the appointment has no provider name.
  const std::string doctorName = providerName.value_or(doctor.wholeName);
  if (!doctorName.empty()) parts.push_back("with " + doctorName);
  const std::string place = location.address.locationName.value_or(location.name);
  if (!place.empty()) parts.push_back("at " + place);
  std::string label;
  for (const std::string& part : parts) label += (label.empty() ? "" : ", ") + part;
  return label;
}

PatientAppointments PatientAppointments::fromJson(const Json& list) {
  PatientAppointments out;
  std::size_t partial = 0;
  // A partial record is still returned and shown; it is only counted, and the first failure's text
  // is kept for the log and the screen.
  const auto read = [&](const Json& element) {
    std::optional<std::string> failure;
    PatientAppointment appointment = PatientAppointment::fromJson(element, failure);
    if (failure) {
      ++partial;
      if (out.firstUnreadReason.empty()) out.firstUnreadReason = *failure;
    }
    return appointment;
  };
  patient_reading::readList("PatientAppointments", list, out.appointments, read,
                            [&] { out.sort(); });
  // A list that stopped at an element that is no object leaves the rest unread.
  const bool notAList = !list.is_null() && !list.is_array();
  // Something that is neither null nor a list counts as one unread element, while null counts as
  // nothing given.
  const std::size_t given = list.is_array() ? list.size() : notAList ? 1 : 0;
  // The difference is what never became a record. With five elements and a non-object in third
  // place, two are read and three are skipped.
  const std::size_t skipped = given > out.appointments.size() ? given - out.appointments.size() : 0;
  if (skipped > 0 && out.firstUnreadReason.empty()) {
    out.firstUnreadReason = notAList ? "the list is a " + jsonx::typeName(list)
                                     : "a list element is not an object";
  }
  // Partial records are in the list and skipped ones are not, so nothing is counted twice. If one
  // of the two records in that example was partial, the total is 4.
  out.unreadCount = partial + skipped;
  if (out.unreadCount > 0) {
    clog.warning("Some appointments could not be read: " + std::to_string(out.unreadCount) +
                 " of " + std::to_string(given) + "; the first: " + out.firstUnreadReason);
  }
  return out;
}

Json PatientAppointments::toJson() const { return jsonx::recordListJson(appointments); }

void PatientAppointments::sort() {
  if (appointments.empty()) return;
  // One instant for the whole sort keeps the order consistent while the clock moves.
  const DateTime now = DateTime::now();
  // Placements are worked out once per appointment and sorted as pairs with the position, instead
  // of being recomputed at every comparison.
  std::vector<std::pair<int, std::size_t>> keys;
  keys.reserve(appointments.size());
  for (std::size_t i = 0; i < appointments.size(); ++i) {
    keys.emplace_back(appointments[i].whenSortAt(now), i);
  }
  std::stable_sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
    // Descending by placement: today, upcoming, recent, future, past, then undated. Dates are
    // compared only when placements are equal.
    if (a.first != b.first) return a.first > b.first;
    return compareWithin(a.first, appointments[a.second], appointments[b.second]) < 0;
  });
  std::vector<PatientAppointment> sorted;
  sorted.reserve(appointments.size());
  // Moving must wait until the sort is done, because the comparison reads the appointments by
  // position. Each position occurs once, so no record is moved from twice.
  for (const auto& key : keys) sorted.push_back(std::move(appointments[key.second]));
  appointments = std::move(sorted);
}

namespace {

// Returns copies in the list's own order; the order of the categories has no effect.
std::vector<PatientAppointment> inCategories(const std::vector<PatientAppointment>& list,
                                             const std::vector<int>& categories,
                                             const DateTime& now) {
  std::vector<PatientAppointment> out;
  for (const auto& a : list) {
    if (std::find(categories.begin(), categories.end(), a.whenSortAt(now)) != categories.end()) {
      out.push_back(a);
    }
  }
  return out;
}

}  // namespace

std::vector<PatientAppointment> PatientAppointments::filteredAppointments(
    const std::vector<int>& categories) const {
  return inCategories(appointments, categories, DateTime::now());
}

std::vector<std::size_t> PatientAppointments::dashboardSelection() const {
  const DateTime now = DateTime::now();
  // Each appointment placed once: a long history is walked a single time.
  std::vector<int> when(appointments.size());
  for (std::size_t i = 0; i < appointments.size(); ++i) when[i] = appointments[i].whenSortAt(now);
  // Appends the positions of one category in list order, so the order of the calls below is the
  // order on the dashboard.
  const auto select = [&](int category, bool withCancelled, std::vector<std::size_t>& out) {
    for (std::size_t i = 0; i < appointments.size(); ++i) {
      // A cancelled visit is no longer today's, upcoming or ahead; the history keeps it.
      if (when[i] == category && (withCancelled || !appointments[i].isCancelled())) out.push_back(i);
    }
  };
  std::vector<std::size_t> out;
  select(AppointmentWhen::today, false, out);
  select(AppointmentWhen::upcoming, false, out);
  select(AppointmentWhen::recent, true, out);
  // The fallbacks run one after the other: future visits appear only if nothing is near, and past
  // ones only if there is no future visit either. Since cancelled future visits are not selected,
  // a list with just one of those and some history shows the history.
  if (out.empty()) select(AppointmentWhen::future, false, out);
  if (out.empty()) select(AppointmentWhen::past, true, out);
  return out;
}

std::vector<PatientAppointment> PatientAppointments::dashboardAppointments() const {
  const std::vector<std::size_t> selection = dashboardSelection();
  std::vector<PatientAppointment> out;
  out.reserve(selection.size());
  for (std::size_t i : selection) out.push_back(appointments[i]);
  return out;
}

std::vector<std::string> PatientAppointments::distinctProviderIds() const {
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  for (const auto& a : appointments) {
    // insert reports true only for an id not met before, so the ids come out in order of first
    // appearance. Records without a provider id are passed over.
    if (a.providerId && seen.insert(*a.providerId).second) out.push_back(*a.providerId);
  }
  return out;
}
