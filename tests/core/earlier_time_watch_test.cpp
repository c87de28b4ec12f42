// The earlier-time watch's decisions and the reminders, as tables.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "models/earlier_time_watch.h"

namespace {

// Thursday 9 January 2025, 12:00 UTC.
const DateTime kNow = DateTime::utc(2025, 1, 9, 12);

// The defaults here and in slot() agree on location, department and visit type, so a table row
// changes just the field it tests. The default limit, 20 January 17:00 UTC, is 09:00 in the
// scheduling zone.
EarlierTimeWatch watch(DateTime earlierThan = DateTime::utc(2025, 1, 20, 17)) {
  EarlierTimeWatch w;
  w.providerId = "P1";
  w.locationId = "L1";
  w.epicDepartmentId = "D1";
  w.epicVisitTypeId = "V1";
  w.earlierThan = earlierThan;
  return w;
}

WatchSlot slot(const DateTime& utc, std::string location = "L1", std::string visitType = "V1",
               std::string department = "D1") {
  // The members are filled in the order location, department, visit type, which differs from the
  // parameter order above. All three are strings, so a swap would still compile.
  return {std::move(location), std::move(department), std::move(visitType), utc};
}

WatchFetch fetched(std::vector<WatchSlot> slots) { return {true, std::move(slots), std::nullopt}; }

struct DecisionCase {
  const char* name;
  EarlierTimeWatch watch;
  WatchFetch fetch;
  // Failures in a row before this fetch; the decision returns the new count, which a success sets
  // back to 0.
  int failuresBefore;
  bool ended;
  std::optional<DateTime> notified;
  int failuresAfter;
  int nextCheck;  // with unitRandom 0.5: no spread
};

}  // namespace

// The wait is 600 seconds doubled for each failure in a row, up to 3600: one failure gives 1200,
// three would give 4800 and are cut to 3600. A retry-after can only lengthen it, so 30 leaves 1200
// unchanged while 5000 wins, even over the cap. An ended watch needs no further check and returns
// 0.
TEST(EarlierTimeWatchTest, DecisionTable) {
  const WatchPolicy policy;  // 600 s, ± 60 s, back-off up to an hour
  const DateTime d15 = DateTime::utc(2025, 1, 15, 17);
  const DateTime d13 = DateTime::utc(2025, 1, 13, 16);
  const DateTime later = DateTime::utc(2025, 1, 25, 17);
  EarlierTimeWatch alreadyNotified = watch();
  // Announced slots are remembered by their UTC ISO text. The entry must be spelled the way the
  // decision spells it, or the slot would be announced again.
  alreadyNotified.notifiedSlots.insert(d13.toIso8601String());
  // A slot has to start before the watch's limit, not at it, and one 90 minutes from now is too
  // soon to be announced. Of several matching slots the earliest not yet announced is chosen, even
  // when it comes last in the list.
  const std::vector<DecisionCase> cases{
      {"no earlier slot", watch(), fetched({slot(later)}), 0, false, std::nullopt, 0, 600},
      {"an earlier slot", watch(), fetched({slot(later), slot(d15)}), 0, false, d15, 0, 600},
      {"the earliest of two", watch(), fetched({slot(d15), slot(d13)}), 0, false, d13, 0, 600},
      {"other location", watch(), fetched({slot(d15, "L2")}), 0, false, std::nullopt, 0, 600},
      {"other visit type", watch(), fetched({slot(d15, "L1", "V2")}), 0, false, std::nullopt, 0,
       600},
      {"other department", watch(), fetched({slot(d15, "L1", "V1", "D9")}), 0, false,
       std::nullopt, 0, 600},
      {"at the watch's own time", watch(d15), fetched({slot(d15)}), 0, false, std::nullopt, 0,
       600},
      {"within two hours", watch(), fetched({slot(kNow.addMinutes(90))}), 0, false, std::nullopt,
       0, 600},
      {"already notified", alreadyNotified, fetched({slot(d13)}), 0, false, std::nullopt, 0, 600},
      {"notified one, a new one", alreadyNotified, fetched({slot(d13), slot(d15)}), 0, false, d15,
       0, 600},
      {"past watch", watch(kNow.addMinutes(-1)), fetched({slot(d15)}), 0, true, std::nullopt, 0,
       0},
      {"success resets the failures", watch(), fetched({}), 3, false, std::nullopt, 0, 600},
      {"first failure", watch(), WatchFetch{}, 0, false, std::nullopt, 1, 1200},
      {"third failure", watch(), WatchFetch{}, 2, false, std::nullopt, 3, 3600},
      {"back-off capped", watch(), WatchFetch{}, 9, false, std::nullopt, 10, 3600},
      {"retry-after longer", watch(), WatchFetch{false, {}, 5000}, 0, false, std::nullopt, 1,
       5000},
      {"retry-after shorter", watch(), WatchFetch{false, {}, 30}, 0, false, std::nullopt, 1,
       1200},
      {"retry-after on success", watch(), WatchFetch{true, {}, 900}, 0, false, std::nullopt, 0,
       900},
  };
  for (const DecisionCase& c : cases) {
    SCOPED_TRACE(c.name);
    const WatchDecision d = decideWatch(c.watch, c.fetch, c.failuresBefore, kNow, policy, 0.5);
    EXPECT_EQ(d.ended, c.ended);
    EXPECT_EQ(d.notify.has_value(), c.notified.has_value());
    if (d.notify && c.notified) {
      EXPECT_EQ(d.notify->utc, *c.notified);
    }
    EXPECT_EQ(d.consecutiveFailures, c.failuresAfter);
    EXPECT_EQ(d.nextCheckSeconds, c.nextCheck);
  }
}

// The random number moves the wait across 60 seconds on either side: 0.0 gives 600 - 60 = 540, and
// 0.999999 gives 659.99988, expected as 660, so the result is rounded and not cut off. The spread
// also applies after doubling: 1200 - 60 = 1140.
TEST(EarlierTimeWatchTest, SpreadAndShortPeriods) {
  const WatchPolicy policy;
  EXPECT_EQ(nextCheckSeconds(policy, 0, std::nullopt, 0.0), 540);
  EXPECT_EQ(nextCheckSeconds(policy, 0, std::nullopt, 0.999999), 660);
  EXPECT_EQ(nextCheckSeconds(policy, 1, std::nullopt, 0.0), 1140);
  // A five-second period gets no spread, so the random number has no effect, while a very long
  // period keeps the usual 60 seconds and does not scale it up.
  const WatchPolicy quick = WatchPolicy::withPeriod(5);
  EXPECT_EQ(quick.periodSeconds, 5);
  EXPECT_EQ(quick.jitterSeconds, 0);
  EXPECT_EQ(nextCheckSeconds(quick, 0, std::nullopt, 0.9), 5);
  // Failures double from the short period, up to the cap.
  EXPECT_EQ(nextCheckSeconds(quick, 1, std::nullopt, 0.5), 10);
  EXPECT_EQ(nextCheckSeconds(quick, 3, std::nullopt, 0.5), 40);
  EXPECT_EQ(WatchPolicy::withPeriod(7200).jitterSeconds, 60);
}

TEST(EarlierTimeWatchTest, KeptFormReadsBack) {
  EarlierTimeWatch w = watch();
  w.notifiedSlots = {"2025-01-13T16:00:00.000Z"};
  // Going through dumped text and not just the Json object also checks that the written form can
  // be parsed.
  const EarlierTimeWatch back = EarlierTimeWatch::fromJson(Json::parse(w.toJson().dump()));
  EXPECT_EQ(back.key(), w.key());
  EXPECT_EQ(back.epicDepartmentId, "D1");
  EXPECT_EQ(back.earlierThan, w.earlierThan.toUtc());
  EXPECT_EQ(back.notifiedSlots, w.notifiedSlots);
  // Only identifiers and dates are written.
  const Json written = w.toJson();
  // A field newly added to toJson fails here until it is listed, so the kept data cannot grow
  // unnoticed.
  for (const auto& [key, value] : written.items()) {
    EXPECT_TRUE(key == "provider_id" || key == "location_id" || key == "epic_department_id" ||
                key == "epic_visit_type_id" || key == "earlier_than" || key == "notified")
        << key;
  }
  // An unreadable date and a missing identifier both throw instead of yielding a half-filled
  // watch. Each copy starts from a fresh toJson, so it is broken in one way only.
  Json broken = w.toJson();
  broken["earlier_than"] = "soon";
  EXPECT_THROW(EarlierTimeWatch::fromJson(broken), JsonFormatError);
  broken = w.toJson();
  broken.erase("provider_id");
  EXPECT_THROW(EarlierTimeWatch::fromJson(broken), JsonFormatError);
}

// The booked wall clock has to become a real instant before it is compared. In the row for the
// watched visit, 09:00 marked UTC is really 17:00 UTC, equal to the limit and so not earlier;
// taken literally, 09:00 would lie before 17:00 and end the watch.
TEST(EarlierTimeWatchTest, BookingEndsTheWatch) {
  PatientAppointment a;
  a.providerId = "P1";
  a.locationId = "L1";
  a.epicVisitTypeId = "V1";
  // Booked times are the scheduling zone's wall clock marked UTC: 09:00 PST is 17:00 UTC.
  struct Case {
    const char* name;
    std::string provider, location, visitType;
    std::optional<DateTime> when;
    bool ends;
  };
  const EarlierTimeWatch w = watch(DateTime::utc(2025, 1, 20, 17));  // 20 Jan 09:00 PST
  const std::vector<Case> cases{
      {"earlier", "P1", "L1", "V1", DateTime::utc(2025, 1, 15, 9), true},
      {"the watched one itself", "P1", "L1", "V1", DateTime::utc(2025, 1, 20, 9), false},
      {"later", "P1", "L1", "V1", DateTime::utc(2025, 1, 22, 9), false},
      {"other doctor", "P2", "L1", "V1", DateTime::utc(2025, 1, 15, 9), false},
      {"other location", "P1", "L2", "V1", DateTime::utc(2025, 1, 15, 9), false},
      {"other visit type", "P1", "L1", "V2", DateTime::utc(2025, 1, 15, 9), false},
      {"undated", "P1", "L1", "V1", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    a.providerId = c.provider;
    a.locationId = c.location;
    a.epicVisitTypeId = c.visitType;
    a.appointmentDateTime = c.when;
    EXPECT_EQ(bookingEndsWatch(w, a), c.ends);
  }
}

// A cancelled visit holds no time: it ends no watch as a booking, but it ends the watch
// that was started from it (its doctor, location and visit type, earlier than its time).
TEST(EarlierTimeWatchTest, CancellationEndsTheWatchOfItsAppointment) {
  const EarlierTimeWatch w = watch(DateTime::utc(2025, 1, 20, 17));  // 20 Jan 09:00 PST
  struct Case {
    const char* name;
    std::string provider, status;
    DateTime when;
    // The same appointment is put to both functions, and a row may expect neither to end the
    // watch.
    bool endsByBooking, endsByCancellation;
  };
  const std::vector<Case> cases{
      {"the watched one cancelled", "P1", "Cancelled", DateTime::utc(2025, 1, 20, 9), false, true},
      {"the watched one kept", "P1", "Scheduled", DateTime::utc(2025, 1, 20, 9), false, false},
      {"an earlier one cancelled", "P1", "Cancelled", DateTime::utc(2025, 1, 15, 9), false, false},
      {"an earlier one booked", "P1", "Scheduled", DateTime::utc(2025, 1, 15, 9), true, false},
      {"another doctor's cancelled", "P2", "Cancelled", DateTime::utc(2025, 1, 20, 9), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PatientAppointment a;
    a.providerId = c.provider;
    a.locationId = "L1";
    a.epicVisitTypeId = "V1";
    a.appointmentDateTime = c.when;
    a.appointmentStatus = c.status;
    EXPECT_EQ(bookingEndsWatch(w, a), c.endsByBooking);
    EXPECT_EQ(cancellationEndsWatch(w, a), c.endsByCancellation);
  }
}

TEST(EarlierTimeWatchTest, WatchSlotsFlattenTheSchedule) {
  ProviderSchedule schedule;
  ScheduleDepartment department;
  department.locationId = "L1";
  department.epicDepartmentId = "D1";
  ScheduleSpecialty specialty;
  ScheduleVisitType visitType;
  visitType.epicVisitTypeId = "V1";
  ScheduleTimeSlot s;
  s.utc = DateTime::utc(2025, 1, 13, 16);
  // The tree is filled from the inside out because each assignment copies; a change to s after
  // this line would not reach the schedule.
  visitType.timeSlots = {s};
  specialty.visitTypes = {visitType};
  department.specialties = {specialty};
  schedule.departments = {department};
  const std::vector<WatchSlot> slots = watchSlots(schedule);
  ASSERT_EQ(slots.size(), 1u);
  EXPECT_EQ(slots[0], slot(DateTime::utc(2025, 1, 13, 16)));
}

// A visit is due while it is still ahead and at most 60 minutes away. With now at 04:00 PST, one
// at 05:00 is due, one at 05:01 is not yet, and one that began at 03:59 no longer is.
TEST(EarlierTimeWatchTest, RemindersSixtyMinutesAhead) {
  auto at = [](int hour, int minute, std::string id) {
    PatientAppointment a;
    a.appointmentId = std::move(id);
    a.providerName = "Dr Jane Smith";
    a.location.name = "Harbor Clinic";
    // The wall clock of the scheduling zone marked UTC (booked form): 9 Jan, hh:mm PST.
    a.appointmentDateTime = DateTime::utc(2025, 1, 9, hour, minute);
    return a;
  };
  // kNow is 04:00 PST.
  struct Case {
    const char* name;
    PatientAppointment appointment;
    std::set<std::string> reminded;
    bool due;
  };
  // Half an hour away, so only its status can keep it out.
  PatientAppointment cancelled = at(4, 30, "C");
  cancelled.appointmentStatus = "Cancelled";
  const std::vector<Case> cases{
      {"in 30 minutes", at(4, 30, "A"), {}, true},
      {"in exactly 60 minutes", at(5, 0, "A"), {}, true},
      {"in 61 minutes", at(5, 1, "A"), {}, false},
      {"started", at(3, 59, "A"), {}, false},
      {"already reminded", at(4, 30, "A"), {"A"}, false},
      {"cancelled", cancelled, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<PatientAppointment> list{c.appointment};
    EXPECT_EQ(dueReminders(list, kNow, c.reminded).size(), c.due ? 1u : 0u);
  }
  // The next one falls due 60 minutes before 06:15 PST: in 75 minutes.
  const std::vector<PatientAppointment> list{at(3, 0, "old"), at(6, 15, "B"), at(9, 0, "C")};
  // The visit at 03:00 is over and is skipped, and B falls due at 05:15, ahead of C at 08:00. Once
  // B and C have been reminded there is nothing left to wait for, and the result is empty, not 0.
  EXPECT_EQ(nextReminderInMs(list, kNow, {}), std::optional<std::int64_t>(75 * 60'000));
  EXPECT_EQ(nextReminderInMs(list, kNow, {"B", "C"}), std::nullopt);
  // The stored hour is shown as it is, 14:00 as 2:00 PM; converting it from UTC would print the
  // wrong time.
  EXPECT_EQ(reminderText(at(14, 0, "X")), "Appointment at 2:00 PM with Dr Jane Smith at Harbor Clinic");
}
