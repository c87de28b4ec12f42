/*
 * Decides when a doctor's schedule is checked again, which earlier slot is announced, and which
 * appointments are due a reminder. watchSlots flattens a schedule into the form decideWatch reads;
 * decideWatch picks a slot and gets the wait from nextCheckSeconds. Nothing here keeps state or
 * reads a clock: the time, the random number, the failure count and the sets of things already
 * announced are arguments. The caller has to record what was announced, or the same slot or
 * reminder comes up again.
 */
#include "models/earlier_time_watch.h"

#include <algorithm>
#include <cmath>

#include "utilities/date_time.h"
#include "utilities/json_access.h"

std::string EarlierTimeWatch::key() const {
  return providerId + "/" + locationId + "/" + epicVisitTypeId;
}

Json EarlierTimeWatch::toJson() const {
  Json notified = Json::array();
  for (const std::string& slot : notifiedSlots) notified.push_back(slot);
  return Json{{"provider_id", providerId},
              {"location_id", locationId},
              {"epic_department_id", epicDepartmentId},
              {"epic_visit_type_id", epicVisitTypeId},
              {"earlier_than", earlierThan.toUtc().toIso8601String()},
              {"notified", std::move(notified)}};
}

// A missing department becomes empty text, which decideWatch takes as no restriction on the
// department.
EarlierTimeWatch EarlierTimeWatch::fromJson(const Json& json) {
  jsonx::requireObject(json, "EarlierTimeWatch");
  EarlierTimeWatch watch;
  watch.providerId = jsonx::reqString(json, "provider_id");
  watch.locationId = jsonx::reqString(json, "location_id");
  watch.epicDepartmentId = jsonx::optString(json, "epic_department_id").value_or("");
  watch.epicVisitTypeId = jsonx::reqString(json, "epic_visit_type_id");
  const std::optional<DateTime> when = DateTime::tryParse(jsonx::reqString(json, "earlier_than"));
  if (!when) throw JsonFormatError("earlier_than is not an ISO 8601 date-time");
  watch.earlierThan = when->toUtc();
  for (const std::string& slot : jsonx::stringList(json, "notified")) {
    watch.notifiedSlots.insert(slot);
  }
  // Present but empty identifiers are refused too: sameVisit reads an appointment's missing id as
  // empty text, so an empty one here would match it.
  if (watch.providerId.empty() || watch.locationId.empty() || watch.epicVisitTypeId.empty()) {
    throw JsonFormatError("EarlierTimeWatch without its identifiers");
  }
  return watch;
}

// The result follows the nesting of the schedule, not time, so a reader that wants the earliest
// slot has to compare them all.
std::vector<WatchSlot> watchSlots(const ProviderSchedule& schedule) {
  std::vector<WatchSlot> out;
  for (const ScheduleDepartment& department : schedule.departments) {
    for (const ScheduleSpecialty& specialty : department.specialties) {
      for (const ScheduleVisitType& visitType : specialty.visitTypes) {
        for (const ScheduleTimeSlot& slot : visitType.timeSlots) {
          out.push_back({department.locationId, department.epicDepartmentId,
                         visitType.epicVisitTypeId, slot.utc.toUtc()});
        }
      }
    }
  }
  return out;
}

WatchPolicy WatchPolicy::withPeriod(int periodSeconds) {
  WatchPolicy policy;
  policy.periodSeconds = std::max(1, periodSeconds);
  // Integer division: a period of 600 gives a spread of 60, 50 gives 5, and anything under 10
  // gives none.
  policy.jitterSeconds = std::min(60, policy.periodSeconds / 10);
  return policy;
}

int nextCheckSeconds(const WatchPolicy& policy, int consecutiveFailures,
                     std::optional<int> retryAfterSeconds, double unitRandom) {
  // Maps 0 to minus the full jitter, 0.5 to no shift and 1 to plus the full jitter.
  const double spread = (std::clamp(unitRandom, 0.0, 1.0) * 2.0 - 1.0) * policy.jitterSeconds;
  double base = policy.periodSeconds;
  if (consecutiveFailures > 0) {
    // Doubling from the period, capped.
    const double cap = std::max(policy.periodSeconds, policy.maxBackoffSeconds);
    // With a period of 600 and a cap of 3600, one failure waits 1200, two wait 2400, and three
    // would wait 4800 but get 3600. Limiting the exponent to 20 keeps the power bounded however
    // long the failures last.
    base = std::min(cap, policy.periodSeconds * std::pow(2.0, std::min(consecutiveFailures, 20)));
  }
  int seconds = static_cast<int>(std::lround(base + spread));
  // The service's own word comes first: never sooner than it asked.
  if (retryAfterSeconds && *retryAfterSeconds > seconds) seconds = *retryAfterSeconds;
  // At least one second, so that a jitter larger than the period cannot yield a zero or negative
  // wait.
  return std::max(1, seconds);
}

WatchDecision decideWatch(const EarlierTimeWatch& watch, const WatchFetch& fetch,
                          int failuresBefore, const DateTime& now, const WatchPolicy& policy,
                          double unitRandom) {
  WatchDecision decision;
  // Tested before the fetch result, so an expired watch ends even when the fetch failed. A date
  // equal to now counts as passed.
  if (!watch.earlierThan.isAfter(now)) {
    decision.ended = true;
    return decision;
  }
  if (!fetch.ok) {
    decision.consecutiveFailures = failuresBefore + 1;
    decision.nextCheckSeconds = nextCheckSeconds(policy, decision.consecutiveFailures,
                                                 fetch.retryAfterSeconds, unitRandom);
    return decision;
  }
  // Both ends of the window are exclusive: at 9:00 with a watch date of 15:00, a slot at 11:00 or
  // 15:00 is skipped and one at 11:01 counts.
  const DateTime bookableFrom = now.addHours(2);
  for (const WatchSlot& slot : fetch.openSlots) {
    if (slot.locationId != watch.locationId || slot.epicVisitTypeId != watch.epicVisitTypeId) {
      continue;
    }
    // Departments are compared only when both sides name one; an unknown department on either side
    // does not rule the slot out.
    if (!watch.epicDepartmentId.empty() && !slot.epicDepartmentId.empty() &&
        slot.epicDepartmentId != watch.epicDepartmentId) {
      continue;
    }
    if (!slot.utc.isAfter(bookableFrom) || !slot.utc.isBefore(watch.earlierThan)) continue;
    // notifiedSlots has to hold exactly this UTC text; another spelling of the same instant would
    // be announced again.
    if (watch.notifiedSlots.count(slot.utc.toUtc().toIso8601String())) continue;
    // Keeps a single slot, the earliest; of equal times the first one stays.
    if (!decision.notify || slot.utc.isBefore(decision.notify->utc)) decision.notify = slot;
  }
  decision.nextCheckSeconds =
      nextCheckSeconds(policy, 0, fetch.retryAfterSeconds, unitRandom);
  return decision;
}

namespace {

// The date is required here because both callers dereference startsAt() after this check. The
// department is not compared.
bool sameVisit(const EarlierTimeWatch& watch, const PatientAppointment& appointment) {
  return appointment.appointmentDateTime && appointment.providerId.value_or("") == watch.providerId &&
         appointment.locationId.value_or("") == watch.locationId &&
         appointment.epicVisitTypeId.value_or("") == watch.epicVisitTypeId;
}

}  // namespace

bool bookingEndsWatch(const EarlierTimeWatch& watch, const PatientAppointment& appointment) {
  // A cancelled visit holds no time, so it answers no watch.
  if (!sameVisit(watch, appointment) || appointment.isCancelled()) return false;
  // Strictly earlier, so the appointment whose own time is the watch's date does not end the
  // watch.
  return appointment.startsAt()->isBefore(watch.earlierThan);
}

bool cancellationEndsWatch(const EarlierTimeWatch& watch, const PatientAppointment& appointment) {
  if (!sameVisit(watch, appointment) || !appointment.isCancelled()) return false;
  // Compares instants, so the zone each date is held in does not matter.
  return appointment.startsAt()->millisecondsSinceEpoch() ==
         watch.earlierThan.millisecondsSinceEpoch();
}

std::string reminderKey(const PatientAppointment& a) {
  if (a.appointmentId && !a.appointmentId->empty()) return *a.appointmentId;
  // Without an id, provider and time stand in, so two such appointments with the same provider and
  // time share one reminder.
  return a.providerId.value_or("") + "@" +
         (a.appointmentDateTime ? a.appointmentDateTime->toIso8601String() : std::string());
}

// The pointers refer into `list` and hold only while it lives unchanged.
std::vector<const PatientAppointment*> dueReminders(const std::vector<PatientAppointment>& list,
                                                    const DateTime& now,
                                                    const std::set<std::string>& reminded) {
  std::vector<const PatientAppointment*> out;
  for (const PatientAppointment& a : list) {
    if (!a.appointmentDateTime || a.isCancelled() || reminded.count(reminderKey(a))) continue;
    const DateTime start = *a.startsAt();
    if (!start.isAfter(now)) continue;
    // For a 14:00 start this passes from 13:00 on, that minute included.
    if (start.addMinutes(-reminderLeadMinutes).isAfter(now)) continue;
    out.push_back(&a);
  }
  return out;
}

std::optional<std::int64_t> nextReminderInMs(const std::vector<PatientAppointment>& list,
                                             const DateTime& now,
                                             const std::set<std::string>& reminded) {
  std::optional<std::int64_t> soonest;
  for (const PatientAppointment& a : list) {
    if (!a.appointmentDateTime || a.isCancelled() || reminded.count(reminderKey(a))) continue;
    const DateTime start = *a.startsAt();
    if (!start.isAfter(now)) continue;
    // At 12:30 a 14:00 start gives 1,800,000; at 13:20 the difference is negative and becomes 0,
    // meaning due now. It stays 0 until the key is in `reminded` or the appointment starts.
    const std::int64_t due = std::max<std::int64_t>(
        0, start.addMinutes(-reminderLeadMinutes).millisecondsSinceEpoch() -
               now.millisecondsSinceEpoch());
    if (!soonest || due < *soonest) soonest = due;
  }
  return soonest;
}

std::string reminderText(const PatientAppointment& a) {
  std::string text = "Appointment";
  if (a.appointmentDateTime) {
    // The wall clock of the scheduling zone, as the appointment is written.
    text += " at " + formatDate(*a.appointmentDateTime, "h:mm a");
  }
  if (a.providerName && !a.providerName->empty()) text += " with " + *a.providerName;
  // The place falls back from the location's name to its address's location name, then to the
  // department's street line; with none of them the text ends early.
  std::optional<std::string> place = a.location.name;
  if (!place || place->empty()) place = a.location.address.locationName;
  if (place && !place->empty()) {
    text += " at " + *place;
  } else if (a.departmentAddress1 && !a.departmentAddress1->empty()) {
    text += " at " + *a.departmentAddress1;
  }
  return text;
}
