/*
 * Checks how a provider's schedule is read from JSON, written back and queried for bookable slots.
 * The fixtures build departments, specialties, visit types and slots as nested JSON, and fromJson
 * turns them into records, using the doctor to resolve location ids. The test class holds the
 * clock at one instant, so that slot times given relative to it fall on a known side of the
 * two-hour rule. The last tests cover the response object that carries a schedule together with an
 * id and a status.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "models/provider_schedule.h"
#include "schedule_fixtures.h"
#include "utilities/app_log.h"

namespace {

using namespace schedule_fixtures;

// Monday 10 March 2025, 18:00 UTC.
const DateTime kNow = DateTime::utc(2025, 3, 10, 18, 0);

// Fixes the current time for each test and supplies a fresh doctor. The doctor is built before
// SetUp runs, so it is created while the clock is not yet fixed.
class ScheduleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::int64_t ms = kNow.millisecondsSinceEpoch();
    clockx::setNow([ms] { return ms; });
  }
  // The empty function takes the fixed clock away again, so that it does not reach tests outside
  // this class.
  void TearDown() override { clockx::setNow({}); }
  Doctor doctor_ = doctor();
};

// Returns the keys in iteration order. The expected lists are not alphabetical, so comparing with
// them also checks that the writer's order of members is kept.
std::vector<std::string> keysOf(const Json& object) {
  std::vector<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
  return keys;
}

TEST_F(ScheduleTest, ReadsAndWritesEveryLevel) {
  Json json = schedule({department("DEP-1", "L-2",
                                   {specialty("S-1", {visitType("V-1", true, {slot(kNow.addDays(1))})})})});
  ProviderSchedule s = ProviderSchedule::fromJson(json, doctor_);
  ASSERT_EQ(s.departments.size(), 1u);
  const ScheduleDepartment& d = s.departments[0];
  // The JSON names only the id L-2; the location record itself is looked up among those of the
  // doctor.
  ASSERT_TRUE(d.location.has_value());
  EXPECT_EQ(d.location->locationName(), "Harbor Clinic");
  EXPECT_EQ(d.address.zipCode, "90802");
  const ScheduleVisitType& v = d.specialties[0].visitTypes[0];
  ASSERT_EQ(v.visitTypeAliases.size(), 1u);
  EXPECT_FALSE(v.visitTypeAliases[0].isNewPatientVisitType) << "null reads as false";
  EXPECT_EQ(v.timeSlots[0].utc, kNow.addDays(1).toUtc());

  Json written = s.toJson();
  EXPECT_EQ(keysOf(written), (std::vector<std::string>{"provider_id", "epic_provider_id", "npi",
                                                      "name", "provider_website_url", "departments"}));
  const Json& wd = written["departments"][0];
  EXPECT_EQ(keysOf(wd), (std::vector<std::string>{"epic_department_id", "location_id", "address",
                                                 "instructions", "specialties"}));
  const Json& wv = wd["specialties"][0]["visit_types"][0];
  EXPECT_EQ(keysOf(wv),
            (std::vector<std::string>{"provider_visit_type_id", "epic_visit_type_id",
                                      "epic_visit_type_name", "visit_type_name",
                                      "visit_type_aliases", "is_new_patient_visit_type",
                                      "is_existing_patient_visit_type", "is_video_visit",
                                      "is_tytocare_visit", "instructions", "time_slots"}));
  // The slot lies one day after the fixed time of 10 March, 18:00 UTC. It is written in UTC with
  // milliseconds and a Z.
  EXPECT_EQ(wv["time_slots"][0]["utc"], "2025-03-11T18:00:00.000Z");
  EXPECT_EQ(wv["visit_type_aliases"][0]["alias"], "NP");
  // The writer's plural key is not the reader's: aliases do not come back.
  ScheduleVisitType reread = ScheduleVisitType::fromJson(wv);
  EXPECT_TRUE(reread.visitTypeAliases.empty());
}

TEST_F(ScheduleTest, MissingRequiredValuesFailTheRead) {
  // One defect per case: spoil changes a single value in a document that is otherwise complete.
  struct Case {
    const char* label;
    std::function<void(Json&)> spoil;
  };
  // The cases reach down through each level, from the schedule to a slot and an alias. The alias
  // case edits visit_type_alias, the singular key that is read, not the plural one that is
  // written.
  const std::vector<Case> cases = {
      {"schedule npi", [](Json& s) { s.erase("npi"); }},
      {"department id null", [](Json& s) { s["departments"][0]["epic_department_id"] = nullptr; }},
      {"specialty name", [](Json& s) { s["departments"][0]["specialties"][0].erase("epic_specialty_name"); }},
      {"visit type flag as text",
       [](Json& s) { s["departments"][0]["specialties"][0]["visit_types"][0]["is_video_visit"] = "no"; }},
      {"slot without utc",
       [](Json& s) { s["departments"][0]["specialties"][0]["visit_types"][0]["time_slots"][0].erase("utc"); }},
      {"slot with a bad date",
       [](Json& s) { s["departments"][0]["specialties"][0]["visit_types"][0]["time_slots"][0]["utc"] = "soon"; }},
      {"alias without sequence",
       [](Json& s) { s["departments"][0]["specialties"][0]["visit_types"][0]["visit_type_alias"][0].erase("sequence"); }},
      {"department not an object", [](Json& s) { s["departments"][0] = "DEP"; }},
  };
  for (const auto& c : cases) {
    // The document is rebuilt for each case, so a defect from one round cannot cause the failure
    // expected in the next.
    Json json = schedule({department("DEP-1", "L-1",
                                     {specialty("S-1", {visitType("V-1", true, {slot(kNow)})})})});
    c.spoil(json);
    EXPECT_THROW(ProviderSchedule::fromJson(json, doctor_), JsonFormatError) << c.label;
  }
}

TEST_F(ScheduleTest, DepartmentAtAnUnknownLocationFails) {
  std::vector<std::string> lines;
  // The sink refers to a local vector, so it has to be reset before this test returns.
  clog.setSink([&](std::string_view l) { lines.emplace_back(l); });
  // The first department resolves and the second does not. One unknown location fails the whole
  // read instead of leaving that department out.
  Json json = schedule({department("DEP-1", "L-1", {}), department("DEP-9", "L-9", {})});
  try {
    ProviderSchedule::fromJson(json, doctor_);
    // ADD_FAILURE lets the test continue, so the sink is still reset below. A fatal assertion at
    // this point would return first.
    ADD_FAILURE() << "expected a failure";
  } catch (const JsonFormatError& e) {
    EXPECT_STREQ(e.what(), "Failed to find location for ID: L-9 in provider locations");
  }
  clog.resetSink();
  // Checked before the first entry is used, since indexing an empty vector is undefined.
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].find("Location not found: L-9"), std::string::npos);
}

TEST_F(ScheduleTest, DefaultsAndOpenDepartments) {
  const Json openVisit = visitType("V-1", true, {slot(kNow.addDays(2))});
  // One schedule with the answers expected from it: whether a default department and a default
  // specialty exist, and the ids of the departments that can be opened.
  struct Case {
    const char* label;
    Json json;
    bool defaultDepartment;
    bool defaultSpecialty;
    std::vector<std::string> open;
  };
  // A default exists only where there is no choice: one department, and for the specialty also
  // just one within it. Being open is separate from that. An empty id of the department, specialty
  // or visit type leaves both defaults in place but closes the department, and so does having only
  // a visit type for existing patients.
  const std::vector<Case> cases = {
      {"one department, one specialty",
       schedule({department("DEP-1", "L-1", {specialty("S-1", {openVisit})})}), true, true, {"DEP-1"}},
      {"one department, two specialties",
       schedule({department("DEP-1", "L-1", {specialty("S-1", {openVisit}), specialty("S-2", {})})}),
       true, false, {"DEP-1"}},
      {"two departments, one openable",
       schedule({department("DEP-1", "L-1", {specialty("S-1", {openVisit})}), department("DEP-2", "L-2", {})}),
       false, false, {"DEP-1"}},
      {"empty department id", schedule({department("", "L-1", {specialty("S-1", {openVisit})})}), true,
       true, {}},
      {"empty specialty id", schedule({department("DEP-1", "L-1", {specialty("", {openVisit})})}), true,
       true, {}},
      {"empty visit type id",
       schedule({department("DEP-1", "L-1", {specialty("S-1", {visitType("", true, {slot(kNow.addDays(2))})})})}),
       true, true, {}},
      {"only an existing-patient visit type",
       schedule({department("DEP-1", "L-1", {specialty("S-1", {visitType("V", false, {slot(kNow.addDays(2))})})})}),
       true, true, {}},
  };
  for (const auto& c : cases) {
    ProviderSchedule s = ProviderSchedule::fromJson(c.json, doctor_);
    // The defaults are pointers that are null when there is none, so the comparison turns them
    // into the yes or no of the table.
    EXPECT_EQ(s.defaultDepartment() != nullptr, c.defaultDepartment) << c.label;
    EXPECT_EQ(s.defaultSpecialty() != nullptr, c.defaultSpecialty) << c.label;
    std::vector<std::string> open;
    for (auto* d : s.openSchedulableDepartments()) open.push_back(d->epicDepartmentId);
    EXPECT_EQ(open, c.open) << c.label;
  }
}

TEST_F(ScheduleTest, SpecialtiesAcrossDepartments) {
  ProviderSchedule s = ProviderSchedule::fromJson(
      schedule({department("DEP-1", "L-1", {specialty("S-1", {}), specialty("S-2", {})}),
                department("DEP-2", "L-2", {specialty("S-1", {})})}),
      doctor_);
  EXPECT_EQ(s.specialties().size(), 3u) << "equal but distinct records are all kept";
  // The entries point into the schedule's own records, department by department, so index 2 is the
  // first specialty of the second department. They stay usable only while the schedule and its
  // vectors are left in place.
  EXPECT_EQ(s.specialties()[2], &s.departments[1].specialties[0]);
  // This list repeats a name for each record, in contrast to specialtyNamesOnce in the next test.
  EXPECT_EQ(s.specialtyNames(), "Specialty S-1, Specialty S-2, Specialty S-1");
}

TEST_F(ScheduleTest, SpecialtyNamesOnce) {
  struct Case {
    const char* label;
    Json json;
    std::string expected;
  };
  // The first occurrence of a name decides its place. With S-1, S-2 in one department and S-2, S-1
  // in the next, the result is S-1, S-2; with S-2 before S-1 that order stays, so the names are
  // not sorted.
  const std::vector<Case> cases{
      {"the same specialty at two locations",
       schedule({department("DEP-1", "L-1", {specialty("S-1", {}), specialty("S-2", {})}),
                 department("DEP-2", "L-2", {specialty("S-2", {}), specialty("S-1", {})})}),
       "Specialty S-1, Specialty S-2"},
      {"distinct specialties keep their order",
       schedule({department("DEP-1", "L-1", {specialty("S-2", {})}),
                 department("DEP-2", "L-2", {specialty("S-1", {})})}),
       "Specialty S-2, Specialty S-1"},
      {"no specialties", schedule({department("DEP-1", "L-1", {})}), ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProviderSchedule::fromJson(c.json, doctor_).specialtyNamesOnce(), c.expected)
        << c.label;
  }
}

TEST_F(ScheduleTest, TheTwoHourRule) {
  struct Case {
    const char* label;
    std::int64_t minutesAhead;
    bool future;
  };
  // A slot counts as future only when it is more than 120 minutes ahead. Exactly 120 is already
  // too late and 121 is enough.
  const std::vector<Case> cases = {
      {"1 h 59 min ahead", 119, false},
      {"exactly 2 h ahead", 120, false},
      {"2 h 1 min ahead", 121, true},
      {"an hour ago", -60, false},
  };
  for (const auto& c : cases) {
    ScheduleVisitType v = ScheduleVisitType::fromJson(
        visitType("V-1", true, {slot(kNow.addMinutes(c.minutesAhead))}));
    // Built by hand with just an id and the visit type, since newVisitTypes is the only thing
    // asked of it.
    ScheduleSpecialty s;
    s.epicSpecialtyId = "S";
    s.visitTypes = {v};
    EXPECT_EQ(v.timeSlots[0].isFuture(), c.future) << c.label;
    // Having slots and being listed as a new-patient visit type do not depend on the time, so both
    // hold even for a slot an hour ago. Only the checks below them follow the two-hour rule.
    EXPECT_TRUE(v.hasTimeSlots()) << c.label;
    EXPECT_EQ(s.newVisitTypes().size(), 1u) << c.label;
    EXPECT_EQ(v.canOpenSchedule(), c.future) << c.label;
    EXPECT_EQ(v.firstFutureTimeSlot().has_value(), c.future) << c.label;
  }
}

TEST_F(ScheduleTest, FutureAppointmentsSortTheSlotsInPlace) {
  ScheduleVisitType v = ScheduleVisitType::fromJson(visitType(
      "V-1", true,
      {slot(kNow.addDays(3)), slot(kNow.addHours(-5)), slot(kNow.addDays(1)), slot(kNow.addHours(1))}));
  // This call reorders the visit type's own slots, so it has to come before the checks of
  // timeSlots at the end. The input order of +3 days, -5 hours, +1 day, +1 hour becomes -5 hours,
  // +1 hour, +1 day, +3 days.
  auto future = v.futureAppointments();
  // The slot one hour ahead is left out along with the past one, because it is within the two-hour
  // limit.
  ASSERT_EQ(future.size(), 2u);
  EXPECT_EQ(future[0].utc, kNow.addDays(1).toUtc());
  EXPECT_EQ(v.firstFutureTimeSlot()->utc, kNow.addDays(1).toUtc());
  EXPECT_EQ(v.lastFutureTimeSlot()->utc, kNow.addDays(3).toUtc());
  // Slots that are not future are sorted but not removed.
  ASSERT_EQ(v.timeSlots.size(), 4u);
  EXPECT_EQ(v.timeSlots[0].utc, kNow.addHours(-5).toUtc());
  EXPECT_EQ(v.timeSlots[3].utc, kNow.addDays(3).toUtc());
}

TEST_F(ScheduleTest, SlotsBelongToTheirPstDay) {
  // PST here means a fixed eight hours behind UTC, although daylight time was in force in
  // California on this date. With seven hours, 07:30 UTC on 11 March would be 00:30 on the 11th
  // and the first slot would change its day.
  ScheduleVisitType v = ScheduleVisitType::fromJson(visitType(
      "V-1", true,
      {slot(DateTime::utc(2025, 3, 11, 7, 30)),    // 23:30 on 10 March in PST
       slot(DateTime::utc(2025, 3, 10, 8, 0)),     // 00:00 on 10 March, already past
       slot(DateTime::utc(2025, 3, 10, 19, 0)),    // 11:00 on 10 March, less than 2 h ahead
       slot(DateTime::utc(2025, 3, 11, 8, 0))}));  // 00:00 on 11 March
  // A day to ask for and the number of slots on it.
  struct Case {
    const char* label;
    DateTime day;
    std::size_t count;
  };
  // Only the calendar date of the argument counts, not its instant. Midnight UTC on 10 March is
  // 16:00 on the 9th in PST, yet it asks for the 10th. The count of 3 includes the past slot and
  // the one less than two hours ahead, so the two-hour rule plays no part here.
  const std::vector<Case> cases = {
      {"10 March, local midnight", DateTime::local(2025, 3, 10), 3},
      {"10 March, late in the day", DateTime::local(2025, 3, 10, 23, 59), 3},
      {"10 March as a UTC date", DateTime::utc(2025, 3, 10), 3},
      {"11 March", DateTime::local(2025, 3, 11, 12, 0), 1},
      {"12 March", DateTime::local(2025, 3, 12), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(v.timeSlotsForDay(c.day).size(), c.count) << c.label;
    EXPECT_EQ(v.hasSlotsForDay(c.day), c.count > 0) << c.label;
  }
  // Index 0 is still the first slot given, although it is not the earliest: unlike
  // futureAppointments, the day queries leave the order alone.
  EXPECT_EQ(toPST(v.timeSlots[0].utc).toDisplayString(), "2025-03-10 23:30:00.000");
  EXPECT_EQ(v.timeSlots[0].toString(), "this.dateTime=service text  utc.toPST=Monday 3/10 11:30 PM PST");
}

TEST_F(ScheduleTest, ResponseFromAnAnswer) {
  const Json scheduleJson = schedule({department("DEP-1", "L-1", {})});
  // A null body pointer is modelled by an empty optional. The id and status are those expected in
  // the result, not those passed in.
  struct Case {
    const char* label;
    std::optional<Json> body;
    bool hasSchedule;
    std::optional<std::string> id;
    std::optional<int> status;
  };
  const std::vector<Case> cases = {
      {"no body", std::nullopt, false, std::nullopt, std::nullopt},
      {"body without schedule", Json{{"ID", "D-100"}, {"error", "closed"}}, false, std::nullopt,
       std::nullopt},
      {"body with schedule", Json{{"ID", "D-100"}, {"schedule", scheduleJson}, {"duration", "12ms"}},
       true, "D-100", 200},
      {"body a list", Json::array(), false, std::nullopt, std::nullopt},
  };
  // The status 200 is passed in each round, but it reaches the result only together with a
  // schedule. The id behaves the same way: D-100 is dropped when the body has an error and no
  // schedule. A list as body gives an empty response and does not throw.
  for (const auto& c : cases) {
    auto r = ProviderScheduleResponse::fromResponse(c.body ? &*c.body : nullptr, 200, doctor_);
    EXPECT_EQ(r.schedule != nullptr, c.hasSchedule) << c.label;
    EXPECT_EQ(r.id, c.id) << c.label;
    EXPECT_EQ(r.statusCode, c.status) << c.label;
    EXPECT_FALSE(r.errorMessage.has_value()) << c.label;
  }
}

TEST_F(ScheduleTest, ResponseJsonBothWays) {
  // The input carries a status and an error message to show that fromJson takes neither of them
  // over, although toJson writes both keys.
  Json edited{{"ID", "D-100"}, {"schedule", schedule({department("DEP-1", "L-1", {})})},
              {"duration", "9ms"}, {"statusCode", 200}, {"errorMessage", "ignored"}};
  auto r = ProviderScheduleResponse::fromJson(edited, doctor_);
  ASSERT_TRUE(r.schedule);
  EXPECT_EQ(r.duration, "9ms");
  EXPECT_FALSE(r.statusCode.has_value());
  EXPECT_FALSE(r.errorMessage.has_value());
  Json written = r.toJson();
  EXPECT_EQ(keysOf(written),
            (std::vector<std::string>{"ID", "schedule", "duration", "statusCode", "errorMessage"}));
  // A value that is not set is written as null and its key stays, so the set of keys does not
  // depend on what is known.
  EXPECT_TRUE(written["statusCode"].is_null());

  // Unlike fromResponse, which answers a body without a schedule with an empty response, fromJson
  // treats the missing schedule as a format error.
  EXPECT_THROW(ProviderScheduleResponse::fromJson(Json{{"ID", "D-100"}}, doctor_), JsonFormatError);
  // A response without a schedule cannot be written either. The kind of exception is left open
  // here.
  EXPECT_ANY_THROW(ProviderScheduleResponse{}.toJson());
}

}  // namespace
