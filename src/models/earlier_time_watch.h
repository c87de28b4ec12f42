#pragma once

// Watching a doctor's schedule for an earlier time, and reminding of appointments: the
// records and every decision, free of timers and requests so that they can be tested as
// tables. The watcher (services/earlier_time_watcher.h) runs them.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "models/appointment.h"
#include "models/provider_schedule.h"
#include "utilities/date_time.h"

// One watch: identifiers and dates only (it is kept in the settings between runs).
struct EarlierTimeWatch {
  std::string providerId;
  std::string locationId;
  std::string epicDepartmentId;
  std::string epicVisitTypeId;
  DateTime earlierThan;               // an instant (UTC)
  std::set<std::string> notifiedSlots;  // the ISO texts of slots already announced

  // provider/location/visit type: one watch per choice.
  std::string key() const;
  Json toJson() const;
  // Throws JsonFormatError for a record without its identifiers or with a bad date.
  static EarlierTimeWatch fromJson(const Json& json);
};

// An open slot of a schedule, flattened.
struct WatchSlot {
  std::string locationId;
  std::string epicDepartmentId;
  std::string epicVisitTypeId;
  DateTime utc;

  bool operator==(const WatchSlot&) const = default;
};

// Every slot of every department and visit type of the schedule.
std::vector<WatchSlot> watchSlots(const ProviderSchedule& schedule);

// How often a watch looks, and how it backs off.
struct WatchPolicy {
  int periodSeconds = 600;
  int jitterSeconds = 60;        // the spread around the period, each way
  int maxBackoffSeconds = 3600;  // failures wait at most this long (or the period if longer)

  // The period of --watch-period: a tenth of it as spread, at most a minute.
  static WatchPolicy withPeriod(int periodSeconds);
};

// What one fetch of a watch's schedule gave.
struct WatchFetch {
  bool ok = false;
  std::vector<WatchSlot> openSlots;       // when ok
  std::optional<int> retryAfterSeconds;   // when the service said when to come back
};

struct WatchDecision {
  bool ended = false;                  // the watch's date has passed: drop it
  std::optional<WatchSlot> notify;     // the earliest new earlier slot to announce
  int consecutiveFailures = 0;         // after this fetch
  int nextCheckSeconds = 0;            // when to look again
};

// `unitRandom` in [0, 1) spreads the next check over period ± jitter.
int nextCheckSeconds(const WatchPolicy& policy, int consecutiveFailures,
                     std::optional<int> retryAfterSeconds, double unitRandom);

// A slot counts when it is open at the watch's location and visit type, bookable (more
// than two hours ahead, as the scheduling page offers them), earlier than the watch's
// date and not announced before.
WatchDecision decideWatch(const EarlierTimeWatch& watch, const WatchFetch& fetch,
                          int failuresBefore, const DateTime& now, const WatchPolicy& policy,
                          double unitRandom);

// An appointment booked earlier than the watch at its doctor, location and visit type:
// the watch has done its work.
bool bookingEndsWatch(const EarlierTimeWatch& watch, const PatientAppointment& appointment);
// The appointment a watch was started from ("Watch for an earlier time": its doctor,
// location and visit type, earlier than its own time) is cancelled: nothing is left to move.
bool cancellationEndsWatch(const EarlierTimeWatch& watch, const PatientAppointment& appointment);

// Reminders: an upcoming appointment is announced once, from 60 minutes before it starts
// until it starts.
constexpr int reminderLeadMinutes = 60;

// A stable key of an appointment for the reminded set.
std::string reminderKey(const PatientAppointment& appointment);
// The appointments whose reminder is due at `now` and not yet given.
std::vector<const PatientAppointment*> dueReminders(const std::vector<PatientAppointment>& list,
                                                    const DateTime& now,
                                                    const std::set<std::string>& reminded);
// Milliseconds until the next reminder falls due (none when no appointment lies ahead).
std::optional<std::int64_t> nextReminderInMs(const std::vector<PatientAppointment>& list,
                                             const DateTime& now,
                                             const std::set<std::string>& reminded);
// "Appointment at 2:00 PM with Dr Jane Smith at Harbor Clinic"
std::string reminderText(const PatientAppointment& appointment);
