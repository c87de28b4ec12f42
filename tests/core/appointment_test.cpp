/*
 * Checks how appointments are read from the service's JSON, placed in time around the present,
 * ordered, chosen for the dashboard, spoken, written back and turned into reminders and calendar
 * files. Most tests build records with appointmentJson, read them through fromJson and compare the
 * results with a table of cases, with the label naming the case that failed. The fixture fixes the
 * present at kNow before each test, and a test may move it again with setNow. The later tests also
 * change the machine's time zone, since the results must not depend on it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "machine_zone.h"
#include "models/appointment.h"
#include "models/appointment_calendar.h"
#include "models/earlier_time_watch.h"
#include "utilities/app_log.h"
#include "utilities/extensions.h"
#include "utilities/icalendar.h"

namespace {

// Wednesday 12 March 2025, 12:00 local (the tests run with TZ=America/Los_Angeles).
const DateTime kNow = DateTime::local(2025, 3, 12, 12, 0);

// Fixes the clock for each test, so that words such as "Today" have one right answer whenever the
// tests run.
class AppointmentTest : public ::testing::Test {
 protected:
  void SetUp() override { setNow(kNow); }
  // Puts an empty function in place of the fixed clock, so one test's present does not carry over
  // into the next.
  void TearDown() override { clockx::setNow({}); }
  // The instant is turned into milliseconds once and captured by value. The clock therefore stands
  // still, and it keeps naming the same instant when a test changes the machine's zone afterwards.
  static void setNow(const DateTime& now) {
    const std::int64_t ms = now.millisecondsSinceEpoch();
    clockx::setNow([ms] { return ms; });
  }
};

// A record with the keys a full read needs; a test erases or overwrites one to get a faulty
// record. Optional keys such as "department_address_line2" and "appointment_type" are left out on
// purpose, and a missing `when` becomes a JSON null, not an absent key.
Json appointmentJson(const std::string& id, const std::optional<DateTime>& when,
                     const std::string& providerId = "D-1") {
  Json j{{"appointment_id", id},
         {"provider_id", providerId},
         {"epic_provider_id", "E-" + providerId},
         {"provider_name", "Dr " + providerId},
         {"appointment_date_time", when ? Json(when->toIso8601String()) : Json(nullptr)},
         {"epic_department_id", "DEP-1"},
         {"department_address_line1", "100 Main St"},
         {"department_city", "Long Beach"},
         {"department_state", "CA"},
         {"department_zip_code", "90802"},
         {"location_id", "L-1"},
         {"status", "Scheduled"}};
  return j;
}

// Goes through fromJson instead of filling the fields, so the tests see the appointment as the
// reader delivers it.
PatientAppointment at(const std::string& id, const std::optional<DateTime>& when) {
  return PatientAppointment::fromJson(appointmentJson(id, when));
}

// Reduces a list to its ids, in order, so that one comparison checks both the selection and the
// sorting. An appointment without an id shows as "?".
std::vector<std::string> ids(const std::vector<PatientAppointment>& list) {
  std::vector<std::string> out;
  for (const auto& a : list) out.push_back(a.appointmentId.value_or("?"));
  return out;
}

// whenSort ranks the groups and whenDescription names them: 4 today, 3 upcoming, 2 recent, 1
// future, 0 past, -1 without a date. The calendar day comes first, so 09:00 today is "Today" at
// noon although it is over. Outside today the limit is seven days: exactly 7 days ago still counts
// as recent, while 7 days and one minute ahead is already "Future".
TEST_F(AppointmentTest, PlacementInTime) {
  struct Case {
    const char* label;
    std::optional<DateTime> when;
    int sort;
    const char* description;
  };
  const std::vector<Case> cases = {
      {"no date", std::nullopt, -1, ""},
      {"09:00 today, already passed", DateTime::local(2025, 3, 12, 9, 0), 4, "Today"},
      {"23:00 today, still ahead", DateTime::local(2025, 3, 12, 23, 0), 4, "Today"},
      {"exactly now", kNow, 4, "Today"},
      {"3 days ago", kNow.addDays(-3), 2, "Recent"},
      {"8 days ago", kNow.addDays(-8), 0, "Past"},
      {"in 3 days", kNow.addDays(3), 3, "Upcoming"},
      {"in 8 days", kNow.addDays(8), 1, "Future"},
      {"exactly 7 days ago is still recent", kNow.addDays(-7), 2, "Recent"},
      {"7 days and a minute ahead", kNow.addDays(7).addMinutes(1), 1, "Future"},
  };
  for (const auto& c : cases) {
    PatientAppointment a = at("A", c.when);
    EXPECT_EQ(a.whenSort(), c.sort) << c.label;
    EXPECT_EQ(a.whenDescription(), c.description) << c.label;
  }
}

// Asks the same object at 8:00 and at 18:00, on either side of its 9:00 time; the day decides, not
// the hour.
TEST_F(AppointmentTest, TodayCountsWhetherNineHasPassedOrNot) {
  PatientAppointment nine = at("A", DateTime::local(2025, 3, 12, 9, 0));
  setNow(DateTime::local(2025, 3, 12, 8, 0));
  EXPECT_EQ(nine.whenSort(), 4);
  setNow(DateTime::local(2025, 3, 12, 18, 0));
  EXPECT_EQ(nine.whenSort(), 4);
}

// The input is deliberately out of order. Groups come in falling whenSort, undated last. Within
// today, upcoming and future the earliest comes first, while recent and past run backwards from
// the latest, so "recent-3" stands before "recent-5" and "old-10" before "old-40".
TEST_F(AppointmentTest, ListOrder) {
  Json list = Json::array({
      appointmentJson("undated", std::nullopt),
      appointmentJson("old-40", kNow.addDays(-40)),
      appointmentJson("old-10", kNow.addDays(-10)),
      appointmentJson("future-20", kNow.addDays(20)),
      appointmentJson("future-9", kNow.addDays(9)),
      appointmentJson("recent-5", kNow.addDays(-5)),
      appointmentJson("recent-3", kNow.addDays(-3)),
      appointmentJson("upcoming-4", kNow.addDays(4)),
      appointmentJson("upcoming-2", kNow.addDays(2)),
      appointmentJson("today-15", DateTime::local(2025, 3, 12, 15, 0)),
      appointmentJson("today-10", DateTime::local(2025, 3, 12, 10, 0)),
  });
  PatientAppointments all = PatientAppointments::fromJson(list);
  EXPECT_EQ(ids(all.appointments),
            (std::vector<std::string>{"today-10", "today-15", "upcoming-2", "upcoming-4",
                                      "recent-3", "recent-5", "future-9", "future-20", "old-10",
                                      "old-40", "undated"}));
  // compareTo is negative when the left one belongs earlier in the list: 10:00 today against 15:00
  // today.
  EXPECT_LT(all.appointments[0].compareTo(all.appointments[1]), 0);
  // Index 4 is "recent-3" and index 2 is "upcoming-2", so this compares across groups, where the
  // lower whenSort goes later.
  EXPECT_GT(all.appointments[4].compareTo(all.appointments[2]), 0);
  // The numbers are whenSort values, 2 for recent and 0 for past. The result follows the list's
  // own order, and upcoming, future and undated ones drop out.
  EXPECT_EQ(ids(all.filteredAppointments({2, 0})),
            (std::vector<std::string>{"recent-3", "recent-5", "old-10", "old-40"}));
}

// The dashboard falls back in steps. If anything is today, upcoming or recent, those are shown and
// a visit 30 days ago is left off. Otherwise a future visit is shown without the past ones, and
// only when there is none of these does the past appear.
TEST_F(AppointmentTest, DashboardSelection) {
  struct Case {
    const char* label;
    std::vector<std::pair<std::string, int>> daysFromNow;  // id, days (offset of kNow)
    std::vector<std::string> dashboard;
  };
  const std::vector<Case> cases = {
      {"past and future only: the future one", {{"past", -30}, {"future", 30}}, {"future"}},
      {"only past: all, most recent first", {{"p40", -40}, {"p10", -10}}, {"p10", "p40"}},
      {"today, in 2 days, 2 days ago; 30 days ago left off",
       {{"old", -30}, {"ago2", -2}, {"in2", 2}, {"today", 0}},
       {"today", "in2", "ago2"}},
      {"nothing dated", {}, {}},
  };
  for (const auto& c : cases) {
    // An undated appointment is in the list of each case and in none of the expected results, so
    // the last case also proves that a list with only undated entries gives an empty dashboard.
    Json list = Json::array({appointmentJson("undated", std::nullopt)});
    for (const auto& [id, days] : c.daysFromNow) list.push_back(appointmentJson(id, kNow.addDays(days)));
    PatientAppointments appointments = PatientAppointments::fromJson(list);
    EXPECT_EQ(ids(appointments.dashboardAppointments()), c.dashboard) << c.label;
    // The yes-or-no question must agree with the list itself, or a caller could show an empty
    // section or hide a filled one.
    EXPECT_EQ(appointments.hasDashboardAppointments(), !c.dashboard.empty()) << c.label;
  }
}

// A cancelled visit is no longer today's, upcoming or ahead; a recent cancelled one stays
// as history, and past ones are shown as before.
TEST_F(AppointmentTest, DashboardLeavesOutCancelledComingVisits) {
  struct Case {
    const char* label;
    std::vector<std::pair<std::string, int>> daysFromNow;  // id (x: cancelled), days
    std::vector<std::string> dashboard;
  };
  // Cancelled visits are removed before the fallback is chosen, not after it. With a cancelled
  // visit in 20 days and an old one 40 days ago, the cancelled one must not claim the future step
  // and leave the dashboard empty: the old one is shown.
  const std::vector<Case> cases = {
      {"cancelled today and in 2 days", {{"xToday", 0}, {"xIn2", 2}, {"in3", 3}}, {"in3"}},
      {"a cancelled future one gives way to the next", {{"xIn20", 20}, {"in30", 30}}, {"in30"}},
      {"only cancelled coming ones: the past", {{"xIn20", 20}, {"p40", -40}}, {"p40"}},
      {"a cancelled recent one stays", {{"xAgo2", -2}, {"in2", 2}}, {"in2", "xAgo2"}},
  };
  for (const auto& c : cases) {
    Json list = Json::array();
    for (const auto& [id, days] : c.daysFromNow) {
      Json a = appointmentJson(id, kNow.addDays(days));
      // The id's first letter carries the status, so the expected lists show at a glance that
      // "xAgo2" is a cancelled visit which stays.
      if (id.front() == 'x') a["status"] = "Cancelled";
      list.push_back(a);
    }
    PatientAppointments appointments = PatientAppointments::fromJson(list);
    EXPECT_EQ(ids(appointments.dashboardAppointments()), c.dashboard) << c.label;
  }
  // Both spellings, "Cancelled" and "Canceled", have to count as cancelled.
  Json spelledOtherwise = appointmentJson("c", kNow);
  spelledOtherwise["status"] = "Canceled";
  EXPECT_TRUE(PatientAppointment::fromJson(spelledOtherwise).isCancelled());
  EXPECT_FALSE(at("s", kNow).isCancelled());
}

// The nested doctor and location are read for display but must not go back in the body, which
// carries only the flat fields.
TEST_F(AppointmentTest, BookingBodyLeavesOutDoctorAndLocation) {
  Json json = appointmentJson("A-1", DateTime::utc(2025, 3, 20, 9, 0));
  json["doctor"] = {{"provider_id", "D-1"},          {"name", "Jane Smith"},
                    {"accept_new_patients", true},   {"open_scheduling", true},
                    {"video_visits", false},         {"is_pcp", true},
                    {"is_specialist", false}};
  json["location"] = {{"location_id", "L-1"},   {"name", "Main Clinic"}, {"address", Json::object()},
                      {"contact_info", Json::object()}, {"reserve_my_spot", Json::object()},
                      {"flags", Json::object()},         {"open_when", Json::object()},
                      {"provider_count", 3}};
  PatientAppointment a = PatientAppointment::fromJson(json);
  // Besides the nested data, reading sets a search keyword that tells where the record came from;
  // it is not in the JSON above.
  EXPECT_EQ(a.doctor.wholeName, "Jane Smith");
  EXPECT_EQ(a.doctor.searchKeyword.value_or(""), "appointmentDoctor");
  EXPECT_EQ(a.location.name, "Main Clinic");
  EXPECT_EQ(a.location.searchKeyword.value_or(""), "appointmentLocation");

  Json written = a.toJson();
  std::vector<std::string> keys;
  // Keys are collected in the order they are written, so the comparison below fails on a changed
  // order as well as on an added or missing key. Twelve come from the input's flat fields; the
  // other six, such as "specialty", were absent there and are still written.
  for (auto it = written.begin(); it != written.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "appointment_id", "provider_id", "epic_provider_id", "provider_name",
                      "appointment_date_time", "epic_department_id", "department_address_line1",
                      "department_address_line2", "department_city", "department_state",
                      "department_zip_code", "location_id", "epic_specialty_id", "specialty",
                      "epic_visit_type_id", "appointment_type", "appointment_reason", "status"}));
  EXPECT_EQ(written["appointment_date_time"], "2025-03-20T09:00:00.000Z");
  // A field that was never given is written as null and its key is kept.
  EXPECT_TRUE(written["department_address_line2"].is_null());
}

// doctor and location are plain records, not optional ones, so code that reads them needs no check
// for absence but has to expect empty strings and an empty provider list.
TEST_F(AppointmentTest, AbsentDoctorAndLocationGiveEmptyRecords) {
  PatientAppointment a = at("A", kNow);
  EXPECT_EQ(a.doctor.providerId, "");
  EXPECT_EQ(a.location.locationId, "");
  EXPECT_TRUE(a.location.providers.empty());
}

// Fields are read in a fixed order and reading stops at the first bad one. What came before is
// kept, what follows stays unset, and the appointment remains in the list. Without a city the
// address line is there but the location id is not; with an unreadable date the provider's name is
// there but the department id is not.
TEST_F(AppointmentTest, PartialReadKeepsEarlierFieldsAndStaysInTheList) {
  // Collects log lines for as long as it lives. The sink holds a pointer to this object, so the
  // destructor has to take the sink away before `lines` is gone, also when an ASSERT leaves the
  // test early.
  struct Logs {
    std::vector<std::string> lines;
    Logs() { clog.setSink([this](std::string_view l) { lines.emplace_back(l); }); }
    ~Logs() { clog.resetSink(); }
  } logs;
  Json broken = appointmentJson("broken", kNow.addDays(1));
  broken.erase("department_city");
  Json badDate = appointmentJson("bad-date", std::nullopt);
  badDate["appointment_date_time"] = "next Tuesday";
  PatientAppointments list = PatientAppointments::fromJson(Json::array({broken, badDate}));
  ASSERT_EQ(list.appointments.size(), 2u);
  // "broken" comes first because its date was read before the missing city stopped the reading;
  // "bad-date" ends up undated and sorts last.
  const PatientAppointment& b = list.appointments[0];
  EXPECT_EQ(b.appointmentId, "broken");
  EXPECT_EQ(b.departmentAddress1, "100 Main St");
  EXPECT_FALSE(b.departmentCity.has_value());
  EXPECT_FALSE(b.locationId.has_value());
  const PatientAppointment& d = list.appointments[1];
  EXPECT_EQ(d.providerName, "Dr D-1");
  EXPECT_FALSE(d.appointmentDateTime.has_value());
  EXPECT_FALSE(d.epicDepartmentId.has_value());
  int errors = 0;
  // The escape character after the class name keeps the message for the whole list,
  // "PatientAppointments", from being counted here.
  for (const auto& l : logs.lines) errors += l.find("Error parsing PatientAppointment\x1b") != std::string::npos;
  EXPECT_EQ(errors, 2);

  // An element that is not an object ends the list.
  Logs listLogs;
  // The good record after the number 7 is lost too: the list is cut at that element, not stitched
  // together around it.
  PatientAppointments cut = PatientAppointments::fromJson(
      Json::array({appointmentJson("ok", kNow), 7, appointmentJson("lost", kNow)}));
  EXPECT_EQ(ids(cut.appointments), (std::vector<std::string>{"ok"}));
  bool logged = false;
  for (const auto& l : listLogs.lines) logged |= l.find("Error parsing PatientAppointments") != std::string::npos;
  EXPECT_TRUE(logged);
}

// unreadCount covers both records that were kept but read only in part and elements that never
// made it into the list, so kept and unread may overlap: three records with a wrong id give 3 kept
// and 3 unread.
TEST_F(AppointmentTest, UnreadAppointmentsAreCountedWithTheFirstReason) {
  // Swallows the expected error lines. The sink is taken off again at the end, which is reached
  // because the checks in between are EXPECTs and do not leave the test.
  clog.setSink([](std::string_view) {});
  Json wrongId = appointmentJson("x", kNow);
  wrongId["appointment_id"] = 7;
  Json noCity = appointmentJson("no-city", kNow.addDays(2));
  noCity.erase("department_city");
  const Json fine = appointmentJson("fine", kNow.addDays(1));
  struct Case {
    const char* name;
    Json list;
    std::size_t kept;
    std::size_t unread;
    std::string reason;
  };
  // A null list counts as no appointments and not as an error, while a string in its place counts
  // as one unread. In the list of four with a 7 in second place, one is kept and three are unread:
  // the 7 and the two good records behind it. The reason is the first one met, so a later wrong id
  // does not replace the missing city.
  const std::vector<Case> cases = {
      {"all read", Json::array({fine, fine}), 2, 0, ""},
      {"absent list", Json(nullptr), 0, 0, ""},
      {"every id of the wrong type", Json::array({wrongId, wrongId, wrongId}), 3, 3,
       "Invalid value for \"appointment_id\": expected string, got integer"},
      {"one record stops at a missing key", Json::array({fine, noCity}), 2, 1,
       "Missing required key \"department_city\""},
      {"a non-object ends the list", Json::array({fine, 7, fine, fine}), 1, 3,
       "a list element is not an object"},
      {"the first reason is kept", Json::array({noCity, wrongId}), 2, 2,
       "Missing required key \"department_city\""},
      {"not a list", Json("soon"), 0, 1, "the list is a string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PatientAppointments list = PatientAppointments::fromJson(c.list);
    EXPECT_EQ(list.appointments.size(), c.kept);
    EXPECT_EQ(list.unreadCount, c.unread);
    EXPECT_EQ(list.hasUnreadAppointments(), c.unread > 0);
    EXPECT_EQ(list.firstUnreadReason, c.reason);
  }
  clog.resetSink();
}

// The label is put together from parts, and an empty part goes along with its comma. Times made
// with DateTime::utc stand for the wall clock here: 17:15 is spoken as "5:15 PM Pacific" without
// any shift of hours.
TEST_F(AppointmentTest, SpokenLabelReadsPlacementTypeTimeDoctorAndPlace) {
  struct Case {
    const char* label;
    std::optional<DateTime> when;
    const char* type;
    const char* place;
    const char* spoken;
  };
  const std::vector<Case> cases = {
      {"today", DateTime::utc(2025, 3, 12, 17, 15), "Office Visit", "Main Clinic",
       "Today, Office Visit, Wednesday, March 12, 2025 at 5:15 PM Pacific, with Dr D-1, at Main Clinic"},
      {"upcoming", DateTime::utc(2025, 3, 15, 8, 0), "Video Visit", "Main Clinic",
       "Upcoming, Video Visit, Saturday, March 15, 2025 at 8:00 AM Pacific, with Dr D-1, at Main Clinic"},
      {"recent", DateTime::utc(2025, 3, 9, 12, 30), "Office Visit", "Main Clinic",
       "Recent, Office Visit, Sunday, March 9, 2025 at 12:30 PM Pacific, with Dr D-1, at Main Clinic"},
      {"past", DateTime::utc(2025, 3, 1, 9, 5), "Office Visit", "Main Clinic",
       "Past, Office Visit, Saturday, March 1, 2025 at 9:05 AM Pacific, with Dr D-1, at Main Clinic"},
      {"future", DateTime::utc(2025, 4, 2, 23, 45), "Office Visit", "Main Clinic",
       "Future, Office Visit, Wednesday, April 2, 2025 at 11:45 PM Pacific, with Dr D-1, at Main Clinic"},
      {"no date", std::nullopt, "Office Visit", "Main Clinic",
       "Office Visit, no date, with Dr D-1, at Main Clinic"},
      {"no visit type, no place", DateTime::utc(2025, 3, 15, 8, 0), "", "",
       "Upcoming, Saturday, March 15, 2025 at 8:00 AM Pacific, with Dr D-1"},
  };
  for (const auto& c : cases) {
    PatientAppointment a = at("A", c.when);
    // The JSON has no visit type or nested location, so both are set after reading; an empty
    // string in the table means the field is left as read.
    if (*c.type) a.appointmentType = c.type;
    if (*c.place) a.location.address.locationName = c.place;
    EXPECT_EQ(a.spokenLabel(), c.spoken) << c.label;
    // The log's form stays as it was.
    EXPECT_EQ(a.semanticsLabelString().rfind("Appointment with Dr D-1 at ", 0), 0u) << c.label;
  }
}

// A UTC time keeps its "Z" and milliseconds in the text, and a missing one is printed as "null".
TEST_F(AppointmentTest, TextFormsAndProviderIds) {
  PatientAppointment utc = at("A-7", DateTime::utc(2025, 3, 20, 17, 5));
  EXPECT_EQ(utc.toString(), "Appointment ID: A-7 with Dr D-1 on 2025-03-20 17:05:00.000Z");
  EXPECT_EQ(utc.semanticsLabelString(), "Appointment with Dr D-1 at 2025-03-20 17:05:00.000Z");
  EXPECT_EQ(at("A-8", std::nullopt).toString(), "Appointment ID: A-8 with Dr D-1 on null");

  PatientAppointments list = PatientAppointments::fromJson(Json::array(
      {appointmentJson("1", kNow.addDays(1), "D-2"), appointmentJson("2", kNow.addDays(2), "D-1"),
       appointmentJson("3", kNow.addDays(3), "D-2")}));
  // Each provider appears once, at the place of its first appointment, not sorted: "D-2" has the
  // earliest visit and so comes before "D-1".
  EXPECT_EQ(list.distinctProviderIds(), (std::vector<std::string>{"D-2", "D-1"}));
  EXPECT_TRUE(PatientAppointments::fromJson(nullptr).appointments.empty());
}

// Appointment times are the scheduling zone's wall clock (PST, UTC-8 all year) as the
// service writes them; whatever zone the machine is in, the placement, the follow-up
// choice, the reminder and the calendar file all name the same instant.
TEST_F(AppointmentTest, TimesMeetNowTheSameInEveryMachineZone) {
  struct Zone {
    const char* name;
    int januaryOffsetHours;  // proves the zone took effect
  };
  const std::vector<Zone> zones = {{"UTC", 0},
                                   {"America/Los_Angeles", -8},
                                   {"America/New_York", -5},
                                   {"Asia/Tokyo", 9},
                                   {"Pacific/Kiritimati", 14}};
  // One row holds a present instant, the time as sent and the answers expected of it. The two
  // inputs read a "Z" differently: in nowUtc it is real UTC, in `sent` it only closes the wall
  // clock's digits.
  struct Case {
    const char* label;
    const char* nowUtc;  // the real present instant
    const char* sent;    // "appointment_date_time" as the service answers it
    int sort;
    const char* description;
    bool passed;
    bool today;
    const char* cardText;  // the wall clock the card shows
    const char* dtstart;   // the calendar file's start, in UTC
    bool remindNow;
    // Milliseconds until the next reminder falls due: 0 when it is due already, nothing when the
    // visit has passed.
    std::optional<std::int64_t> remindInMs;
  };
  constexpr std::int64_t minute = 60'000;
  // 7:50 AM PST on Saturday 2 January 2027 is 15:50 UTC; 11:30 PM PST is 07:30 UTC next day.
  const char* morning = "2027-01-02T15:50:00Z";
  // In the scheduling zone it is still 2 January, but in the other zones of the table it is
  // already the 3rd. A day taken from the machine's clock would get "Today" wrong here.
  const char* lateEvening = "2027-01-03T07:30:00Z";
  // A reminder falls due 60 minutes before the visit. From 7:50 to 11:00 is 190 minutes, so it is
  // due in 130; at 11:30 PM a visit at 11:45 PM or 12:15 AM is less than an hour off and due at
  // once. The calendar start adds eight hours, 11:00 becoming 19:00 UTC. Just after midnight, a
  // visit of an hour ago is "Recent", since its day is over.
  const std::vector<Case> cases = {
      {"11:00 AM today, booked at 7:50 AM", morning, "2027-01-02T11:00:00Z", 4, "Today", false,
       true, "Jan 2, 2027, 11:00 AM", "20270102T190000Z", false, 130 * minute},
      {"5:30 PM today", morning, "2027-01-02T17:30:00Z", 4, "Today", false, true,
       "Jan 2, 2027, 5:30 PM", "20270103T013000Z", false, 520 * minute},
      {"an explicit offset names the instant", morning, "2027-01-02T11:00:00-08:00", 4, "Today",
       false, true, "Jan 2, 2027, 11:00 AM", "20270102T190000Z", false, 130 * minute},
      {"the same instant written in Tokyo time", morning, "2027-01-03T04:00:00+09:00", 4, "Today",
       false, true, "Jan 2, 2027, 11:00 AM", "20270102T190000Z", false, 130 * minute},
      {"a time without zone is the wall clock too", morning, "2027-01-02T11:00:00", 4, "Today",
       false, true, "Jan 2, 2027, 11:00 AM", "20270102T190000Z", false, 130 * minute},
      {"one hour ago", morning, "2027-01-02T06:50:00Z", 4, "Today", true, true,
       "Jan 2, 2027, 6:50 AM", "20270102T145000Z", false, std::nullopt},
      {"11:45 PM today at 11:30 PM", lateEvening, "2027-01-02T23:45:00Z", 4, "Today", false, true,
       "Jan 2, 2027, 11:45 PM", "20270103T074500Z", true, 0},
      {"12:15 AM tomorrow at 11:30 PM", lateEvening, "2027-01-03T00:15:00Z", 3, "Upcoming", false,
       false, "Jan 3, 2027, 12:15 AM", "20270103T081500Z", true, 0},
      {"one hour ago, before midnight", "2027-01-03T08:30:00Z", "2027-01-02T23:30:00Z", 2,
       "Recent", true, false, "Jan 2, 2027, 11:30 PM", "20270103T073000Z", false, std::nullopt},
      {"in 3 days", morning, "2027-01-05T11:00:00Z", 3, "Upcoming", false, false,
       "Jan 5, 2027, 11:00 AM", "20270105T190000Z", false, (3 * 24 * 60 + 130) * minute},
      {"3 days ago", morning, "2026-12-30T11:00:00Z", 2, "Recent", true, false,
       "Dec 30, 2026, 11:00 AM", "20261230T190000Z", false, std::nullopt},
      {"in 8 days", morning, "2027-01-10T11:00:00Z", 1, "Future", false, false,
       "Jan 10, 2027, 11:00 AM", "20270110T190000Z", false, (8 * 24 * 60 + 130) * minute},
      {"8 days ago", morning, "2026-12-25T11:00:00Z", 0, "Past", true, false,
       "Dec 25, 2026, 11:00 AM", "20261225T190000Z", false, std::nullopt},
  };
  for (const Zone& zone : zones) {
    MachineZone machine(zone.name);
    // Noon UTC minus local noon is the zone's offset: in Tokyo local noon is 03:00 UTC, which
    // gives +9 hours. This stops the test when the zone did not take effect, as the cases would
    // otherwise pass without having tried it.
    ASSERT_EQ(DateTime::utc(2027, 1, 2, 12).millisecondsSinceEpoch() -
                  DateTime::local(2027, 1, 2, 12).millisecondsSinceEpoch(),
              zone.januaryOffsetHours * 3'600'000LL)
        << zone.name << " is not available";
    for (const Case& c : cases) {
      const std::string label = std::string(zone.name) + ": " + c.label;
      setNow(DateTime::parse(c.nowUtc));
      // The record starts undated and gets the raw text, so the reader parses exactly what the
      // table says and not a form produced by DateTime.
      Json json = appointmentJson("A-1", std::nullopt);
      json["appointment_date_time"] = c.sent;
      json["appointment_type"] = "New Patient Visit";
      const PatientAppointment a = PatientAppointment::fromJson(json);
      // The checks below dereference the time, so a failed read has to end the test here.
      ASSERT_TRUE(a.appointmentDateTime) << label;
      EXPECT_EQ(a.whenSort(), c.sort) << label;
      EXPECT_EQ(a.whenDescription(), c.description) << label;
      // The same question asked in three ways, through the appointment, hasPassed and isAfterNow,
      // must have one answer. No case falls exactly on the present, so the last is simply the
      // opposite of the others.
      EXPECT_EQ(a.hasPassedAt(DateTime::now()), c.passed) << label;
      EXPECT_EQ(hasPassed(*a.appointmentDateTime), c.passed) << label;
      EXPECT_EQ(isAfterNow(*a.appointmentDateTime), !c.passed) << label;
      EXPECT_EQ(isToday(*a.appointmentDateTime), c.today) << label;
      EXPECT_EQ(toAppointmentFormat(*a.appointmentDateTime), c.cardText) << label;

      const std::string ics =
          icalendar::write(appointmentCalendarEvent(a, "http://h", DateTime::now()));
      // The line breaks on both sides make this match the whole DTSTART line, so a value with
      // extra characters or a missing "Z" is not taken for the right one.
      EXPECT_NE(ics.find(std::string("\r\nDTSTART:") + c.dtstart + "\r\n"), std::string::npos)
          << label << "\n" << ics;
      const std::vector<PatientAppointment> list{a};
      EXPECT_EQ(dueReminders(list, DateTime::now(), {}).size(), c.remindNow ? 1u : 0u) << label;
      // Both reminder functions get the same list and present as one pair: where dueReminders
      // returns the visit, this one answers 0.
      EXPECT_EQ(nextReminderInMs(list, DateTime::now(), {}), c.remindInMs) << label;
    }
  }
}

// Reading keeps what the service wrote; a time with an offset is kept as its wall clock,
// which the service reads back as the same instant.
TEST_F(AppointmentTest, WrittenTimesStayTheWallClock) {
  // "Z" and "+00:00" are not the same here. "11:00:00Z" is the wall clock and stays 11:00, but
  // "19:00:00+00:00" names an instant and is written as 11:00, eight hours earlier. A time sent
  // without a zone is written without one.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"2027-01-02T11:00:00Z", "2027-01-02T11:00:00.000Z"},
      {"2027-01-02T11:00:00.000Z", "2027-01-02T11:00:00.000Z"},
      {"2027-01-02T11:00:00-08:00", "2027-01-02T11:00:00.000Z"},
      {"2027-01-02T19:00:00+00:00", "2027-01-02T11:00:00.000Z"},
      {"2027-01-02T11:00:00", "2027-01-02T11:00:00.000"},
  };
  for (const auto& [sent, written] : cases) {
    Json json = appointmentJson("A-1", std::nullopt);
    json["appointment_date_time"] = sent;
    EXPECT_EQ(PatientAppointment::fromJson(json).toJson()["appointment_date_time"], written)
        << sent;
  }
}

// Ordering and selection compare several visits with the present, so they are checked in each zone
// as a whole list. At this instant it is already 3 January in Tokyo and Kiritimati, where the
// machine's date would make the 12:15 AM visit today's.
TEST_F(AppointmentTest, DashboardAndOrderInEveryMachineZone) {
  // At 7:50 AM PST: a visit at 11:00 AM (ahead), one at 6:50 AM (over), 12:15 AM tomorrow,
  // 3 days ago and 8 days ago.
  const Json list = Json::array({
      appointmentJson("ago8", std::nullopt), appointmentJson("ago3", std::nullopt),
      appointmentJson("tomorrow", std::nullopt), appointmentJson("at11", std::nullopt),
      appointmentJson("at650", std::nullopt)});
  // Matched to the list above by position: the first time belongs to "ago8", the last to "at650".
  const std::vector<const char*> times = {"2026-12-25T11:00:00Z", "2026-12-30T11:00:00Z",
                                          "2027-01-03T00:15:00Z", "2027-01-02T11:00:00Z",
                                          "2027-01-02T06:50:00Z"};
  for (const char* zone : {"UTC", "America/Los_Angeles", "America/New_York", "Asia/Tokyo",
                           "Pacific/Kiritimati"}) {
    MachineZone machine(zone);
    setNow(DateTime::parse("2027-01-02T15:50:00Z"));
    // A fresh copy for each zone; the dates go into it as raw text and are read under that zone.
    Json dated = list;
    for (std::size_t i = 0; i < times.size(); ++i) dated[i]["appointment_date_time"] = times[i];
    const PatientAppointments all = PatientAppointments::fromJson(dated);
    // The visit at 6:50 AM is over but leads the list, since today's visits run by time of day
    // whether or not they have passed.
    EXPECT_EQ(ids(all.appointments),
              (std::vector<std::string>{"at650", "at11", "tomorrow", "ago3", "ago8"}))
        << zone;
    // Only "ago8" is left off: eight days back is past the limit for recent, and there are nearer
    // visits to show.
    EXPECT_EQ(ids(all.dashboardAppointments()),
              (std::vector<std::string>{"at650", "at11", "tomorrow", "ago3"}))
        << zone;
  }
}

}  // namespace
