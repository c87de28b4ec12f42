/*
 * Checks how the record of a patient's booking choices reacts to update messages: what a message
 * sets, which earlier choices it clears, which steps open up, and what appointment or text
 * results. The fixture freezes the clock and builds one doctor and a two-department schedule;
 * tests feed messages to updateSelections and read back fields and step states. Department,
 * specialty and visit type are raw pointers into the schedule's own records, so that schedule must
 * stay alive while they are used. The reload tests pass the result of rematchedTo back through
 * updateSelections.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "models/schedule_selections.h"
#include "schedule_fixtures.h"
#include "utilities/app_log.h"

namespace {

using namespace schedule_fixtures;

// In PST this is 10:00 on Monday 10 March. Fixture slots lie whole days later, so V-1's slot is
// 18:00 UTC on 11 March, 10:00 PST the same day, which is why the tests focus on 11 March.
const DateTime kNow = DateTime::utc(2025, 3, 10, 18, 0);

class SelectionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::int64_t ms = kNow.millisecondsSinceEpoch();
    // The lambda copies ms because the local is gone once SetUp returns, while the clock is read
    // during the test body.
    clockx::setNow([ms] { return ms; });
    // The doctor must be set before makeSchedule runs, because that dereferences doctor_ to read
    // the JSON.
    doctor_ = std::make_shared<const Doctor>(doctor());
    schedule_ = makeSchedule();
  }
  // Replaces the fixed clock with an empty function so the frozen time does not stay installed for
  // tests that run afterwards.
  void TearDown() override { clockx::setNow({}); }

  // DEP-1 (L-1) with two specialties, DEP-2 (L-2) with one.
  std::shared_ptr<ProviderSchedule> makeSchedule(bool withZip = true) const {
    // The uneven shape matters: choosing DEP-1 leaves the specialty open because there are two,
    // while DEP-2 has a single one and so triggers the automatic choice.
    Json json = schedule(
        {department("DEP-1", "L-1",
                    {specialty("S-1", {visitType("V-1", true, {slot(kNow.addDays(1))}),
                                       visitType("V-2", true, {slot(kNow.addDays(2))})}),
                     specialty("S-2", {visitType("V-3", true, {slot(kNow.addDays(3))})})}),
         department("DEP-2", "L-2", {specialty("S-3", {visitType("V-4", true, {slot(kNow.addDays(4))})})})});
    // Only DEP-1 loses its zip code, and that is the department fullyChosen picks. The schedule
    // still reads without it; the failure comes later, when the appointment is built.
    if (!withZip) json["departments"][0]["address"].erase("zip_code");
    return std::make_shared<ProviderSchedule>(ProviderSchedule::fromJson(json, *doctor_));
  }

  // The screen's first message, then department DEP-1, specialty S-1, visit type V-1, a slot.
  ScheduleSelections fullyChosen() {
    ScheduleSelections s(doctor_);
    // The schedule goes in a message of its own, as the screen sends it. The choices follow in a
    // second message and point into this same schedule_.
    s.updateSelections({.schedule = schedule_, .doctor = doctor_});
    // All choices travel in one message. A new specialty or a focused day would clear the slot if
    // sent alone, but values carried by the same message survive that clearing, so every field
    // ends up set.
    ScheduleSelectionUpdates pick;
    pick.department = &schedule_->departments[0];
    pick.specialty = &schedule_->departments[0].specialties[0];
    pick.visitType = &schedule_->departments[0].specialties[0].visitTypes[0];
    pick.focusedDay = DateTime::local(2025, 3, 11);
    pick.timeSlot = schedule_->departments[0].specialties[0].visitTypes[0].timeSlots[0];
    s.updateSelections(pick);
    return s;
  }

  std::shared_ptr<const Doctor> doctor_;
  std::shared_ptr<ProviderSchedule> schedule_;
  // Holds department copies made inside test messages. An update carries only a raw pointer, so
  // without an owner here the copy would be destroyed as soon as the lambda returned.
  std::vector<std::shared_ptr<ScheduleDepartment>> keep_;
};

// Steps run from doctor at index 0 to scheduleAppointment at index 5. A move that would leave this
// range returns the starting step instead of clamping to the end: location (1) plus 2 gives
// visitType (3), but location plus 9 stays at location.
TEST(ScheduleStep, Arithmetic) {
  struct Case {
    ScheduleStep from;
    int n;
    ScheduleStep expected;
  };
  const std::vector<Case> cases = {
      {ScheduleStep::timeSlot, 1, ScheduleStep::scheduleAppointment},
      {ScheduleStep::scheduleAppointment, 1, ScheduleStep::scheduleAppointment},
      {ScheduleStep::doctor, -1, ScheduleStep::doctor},
      {ScheduleStep::location, 2, ScheduleStep::visitType},
      {ScheduleStep::location, 9, ScheduleStep::location},
  };
  for (const auto& c : cases) {
    EXPECT_EQ((c.from + c.n).index, c.expected.index) << c.from.index << " + " << c.n;
    // Subtracting the negated count must land on the same step, so both operators are held to one
    // table.
    EXPECT_EQ((c.from - (-c.n)).index, c.expected.index);
  }
  // The position in values() has to equal the index; the step state test below relies on that
  // order when it compares whole lists.
  for (std::size_t i = 0; i < ScheduleStep::values().size(); ++i) {
    EXPECT_EQ(ScheduleStep::values()[i].index, static_cast<int>(i));
  }
  EXPECT_LT(ScheduleStep::specialty.compareTo(ScheduleStep::timeSlot), 0);
  EXPECT_EQ(toString(ScheduleStep::visitType.type), "ScheduleStepType.visitType");
  // number() counts from one, so specialty with index 2 reports 3.
  EXPECT_EQ(ScheduleStep::specialty.number(), 3);
}

TEST_F(SelectionsTest, FirstMessageKeepsTheScheduleAndTheOpeningDoctor) {
  ScheduleSelections s(doctor_);
  EXPECT_TRUE(s.offstage);
  // The doctor given to the constructor is not yet a selection; the field stays null until a
  // message brings it.
  EXPECT_FALSE(s.doctor);
  s.updateSelections({.schedule = schedule_, .doctor = doctor_, .offstage = false});
  EXPECT_EQ(s.schedule, schedule_);
  EXPECT_EQ(s.doctor, doctor_);
  EXPECT_FALSE(s.location.has_value()) << "the location comes with the department";
  EXPECT_FALSE(s.offstage);
  // Only doctor and schedule: location is ready, specialty hidden and disabled.
  EXPECT_EQ(s.stepState(ScheduleStep::location), ScheduleStepState::indexed);
  EXPECT_TRUE(s.canDisplayStep(ScheduleStep::location));
  EXPECT_EQ(s.stepState(ScheduleStep::specialty), ScheduleStepState::disabled);
  EXPECT_FALSE(s.canDisplayStep(ScheduleStep::specialty));

  // A different doctor clears the schedule again.
  auto other = std::make_shared<const Doctor>(doctor());
  // The new doctor comes from the same doctor() fixture, so it is the separate object, not
  // different content, that makes this a change and drops the schedule.
  s.updateSelections({.doctor = other});
  EXPECT_EQ(s.doctor, other);
  EXPECT_FALSE(s.schedule);
  ASSERT_TRUE(s.location.has_value()) << "a new doctor brings its own location";
  EXPECT_EQ(s.location->locationId, "L-1");
}

TEST_F(SelectionsTest, ClearingRules) {
  ScheduleDepartment& dep1 = schedule_->departments[0];
  ScheduleDepartment& dep2 = schedule_->departments[1];
  // The five flags say which fields are still set after the message. Each case starts from
  // fullyChosen, where all five are set, so a false means the message cleared that field.
  struct Case {
    const char* label;
    std::function<ScheduleSelectionUpdates()> message;
    bool department, specialty, visitType, timeSlot, focusedDay;
  };
  const std::vector<Case> cases = {
      {"same department again changes nothing", [&] { return ScheduleSelectionUpdates{.department = &dep1}; },
       true, true, true, true, true},
      {"equal but distinct department clears below it",
       [&] {
         auto copy = std::make_shared<ScheduleDepartment>(dep1);  // kept alive below
         // The copy has the same content as dep1 but another address, which is enough to count as
         // a new department. As it has two specialties, none is chosen automatically and the
         // specialty stays empty.
         keep_.push_back(copy);
         return ScheduleSelectionUpdates{.department = copy.get()};
       },
       true, false, false, false, true},
      {"new specialty clears visit type and slot",
       [&] { return ScheduleSelectionUpdates{.specialty = &dep1.specialties[1]}; }, true, true, false,
       false, true},
      {"new visit type clears the slot, keeps the day",
       [&] { return ScheduleSelectionUpdates{.visitType = &dep1.specialties[0].visitTypes[1]}; }, true,
       true, true, false, true},
      {"picking a day, even the same one, clears the slot",
       [&] { return ScheduleSelectionUpdates{.focusedDay = DateTime::local(2025, 3, 11)}; }, true, true,
       true, false, true},
      {"a new schedule clears every choice but the day",
       [&] { return ScheduleSelectionUpdates{.schedule = makeSchedule()}; }, false, false, false, false,
       true},
      {"a department with one specialty chooses it",
       [&] { return ScheduleSelectionUpdates{.department = &dep2, .specialty = &dep1.specialties[1]}; },
       true, true, false, false, true},
  };
  for (const auto& c : cases) {
    // A fresh object for each row keeps one message's clearing from affecting the next.
    ScheduleSelections s = fullyChosen();
    s.updateSelections(c.message());
    EXPECT_EQ(s.department != nullptr, c.department) << c.label;
    EXPECT_EQ(s.specialty != nullptr, c.specialty) << c.label;
    EXPECT_EQ(s.visitType != nullptr, c.visitType) << c.label;
    EXPECT_EQ(s.timeSlot.has_value(), c.timeSlot) << c.label;
    EXPECT_EQ(s.focusedDay.has_value(), c.focusedDay) << c.label;
  }
  ScheduleSelections s = fullyChosen();
  // The flags above cannot tell which specialty was kept, so the last case is repeated to compare
  // the pointer. The message names S-2 of DEP-1, yet S-3 is selected because DEP-2 offers nothing
  // else. Its only visit type, V-4, is not chosen the same way: the table expects none.
  s.updateSelections({.department = &dep2, .specialty = &dep1.specialties[1]});
  EXPECT_EQ(s.specialty, &dep2.specialties[0]) << "the department's only specialty wins";
  EXPECT_EQ(s.location->locationId, "L-2");
}

TEST_F(SelectionsTest, OnlyATimeSlotTouchesNothingElse) {
  ScheduleSelections s = fullyChosen();
  auto* visit = s.visitType;
  // Focusing the day that is already focused still removes the slot, which turns the final step
  // from available to disabled.
  s.updateSelections({.focusedDay = DateTime::local(2025, 3, 11)});
  EXPECT_EQ(s.stepState(ScheduleStep::scheduleAppointment), ScheduleStepState::disabled);
  EXPECT_FALSE(s.canDisplayStep(ScheduleStep::scheduleAppointment));
  // The slot alone restores the flow. The visit type pointer saved earlier must be unchanged,
  // showing that a slot message leaves the levels above it in place.
  s.updateSelections({.timeSlot = visit->timeSlots[0]});
  EXPECT_EQ(s.visitType, visit);
  EXPECT_EQ(s.stepState(ScheduleStep::timeSlot), ScheduleStepState::complete);
  EXPECT_EQ(s.stepState(ScheduleStep::scheduleAppointment), ScheduleStepState::indexed);
  EXPECT_TRUE(s.canDisplayStep(ScheduleStep::scheduleAppointment));
}

TEST_F(SelectionsTest, StepStatesAlongTheFlow) {
  using enum ScheduleStepState;
  ScheduleSelections s(doctor_);
  s.updateSelections({.schedule = schedule_, .doctor = doctor_});
  // Collects the states in step order, doctor first, so each expected list reads from left to
  // right along the flow.
  auto states = [&] {
    std::vector<ScheduleStepState> out;
    for (const auto& step : ScheduleStep::values()) out.push_back(s.stepState(step));
    return out;
  };
  // After the opening message the doctor is complete and location is the one step ready to act on.
  // Each further choice completes its step and moves the indexed state one place on.
  EXPECT_EQ(states(), (std::vector{complete, indexed, disabled, disabled, disabled, disabled}));
  // DEP-1 is used because it has two specialties; DEP-2 would fill in its only one and skip the
  // state where specialty is indexed.
  s.updateSelections({.department = &schedule_->departments[0]});
  EXPECT_EQ(states(), (std::vector{complete, complete, indexed, disabled, disabled, disabled}));
  s.updateSelections({.specialty = &schedule_->departments[0].specialties[0]});
  EXPECT_EQ(states(), (std::vector{complete, complete, complete, indexed, disabled, disabled}));
  s.updateSelections({.visitType = &schedule_->departments[0].specialties[0].visitTypes[0]});
  EXPECT_EQ(states(), (std::vector{complete, complete, complete, complete, indexed, disabled}));
  // No day has been focused in this flow, so the time slot step is shown as soon as a visit type
  // is chosen.
  EXPECT_TRUE(s.canDisplayStep(ScheduleStep::timeSlot));
}

TEST_F(SelectionsTest, AppointmentCarriesThePstWallClockMarkedUtc) {
  ScheduleSelections s = fullyChosen();
  // This replaces the slot with a round hour. PST is a fixed eight hours behind UTC here, even
  // though March 11 falls in daylight time: 17:00 becomes 09:00. The appointment writes that wall
  // clock with a Z suffix, so a reader must not convert it again.
  s.updateSelections({.timeSlot = ScheduleTimeSlot{DateTime::utc(2025, 3, 11, 17, 0), "x"}});
  PatientAppointment a = s.appointment();
  EXPECT_EQ(a.toJson()["appointment_date_time"], "2025-03-11T09:00:00.000Z");
  EXPECT_EQ(a.providerId, "D-100");
  EXPECT_EQ(a.epicProviderId, "EPIC-100");
  EXPECT_EQ(a.providerName, "Jane Smith, MD");
  EXPECT_EQ(a.epicDepartmentId, "DEP-1");
  EXPECT_EQ(a.departmentAddress1, "100 Main St");
  EXPECT_FALSE(a.departmentAddress2.has_value());
  EXPECT_EQ(a.departmentZip, "90802");
  EXPECT_EQ(a.locationId, "L-1");
  EXPECT_EQ(a.specialtyName, "Specialty S-1");
  EXPECT_EQ(a.epicVisitTypeId, "V-1");
  EXPECT_EQ(a.appointmentType, "New Patient V-1");
  EXPECT_EQ(a.appointmentStatus, "Scheduled");
  EXPECT_FALSE(a.appointmentId.has_value());
}

TEST_F(SelectionsTest, AppointmentFailures) {
  ScheduleSelections missing(doctor_);
  missing.updateSelections({.schedule = schedule_, .doctor = doctor_});
  // With no department, specialty, visit type or slot chosen, the message is this bare text,
  // without the prefix that the second failure carries.
  try {
    missing.appointment();
    ADD_FAILURE() << "expected a failure";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Missing required selections");
  }

  // Must be replaced before fullyChosen runs, since that helper takes its schedule and pointers
  // from schedule_.
  schedule_ = makeSchedule(/*withZip=*/false);
  ScheduleSelections noZip = fullyChosen();
  std::vector<std::string> lines;
  clog.setSink([&](std::string_view l) { lines.emplace_back(l); });
  try {
    noZip.appointment();
    ADD_FAILURE() << "expected a failure";
  } catch (const std::exception& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with("Error creating appointment: ")) << e.what();
  }
  // The sink writes into the local lines vector, so it is removed before the ASSERT, which could
  // return from the test early and leave a dangling reference behind.
  clog.resetSink();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].find("Error creating appointment"), std::string::npos);
}

// A schedule read again after a refused booking: the choices it still offers stay (now
// pointing into it), one it no longer offers goes with every choice below it, the day stays
// and the refused time never comes along.
TEST_F(SelectionsTest, ChoicesCarriedOverToAReloadedSchedule) {
  // Builds a visit type with one slot a day ahead, so rows differ only in ids and nesting.
  const auto v = [](const std::string& id) {
    return visitType(id, true, {slot(kNow.addDays(1))});
  };
  struct Case {
    const char* label;
    std::function<Json()> fresh;
    const char* department;  // ids expected afterwards, "" for none
    const char* specialty;
    const char* visitType;
  };
  const std::vector<Case> cases = {
      {"everything still offered stays",
       [&] {
         // Two specialties are offered on purpose. With only S-1 left, the automatic choice would
         // select it even if the rematch had lost it, and the row would prove nothing.
         return schedule({department("DEP-1", "L-1", {specialty("S-1", {v("V-1"), v("V-2")}),
                                                       specialty("S-2", {v("V-3")})})});
       },
       "DEP-1", "S-1", "V-1"},
      {"a visit type gone is dropped alone",
       [&] {
         return schedule({department("DEP-1", "L-1", {specialty("S-1", {v("V-2")}),
                                                       specialty("S-2", {v("V-3")})})});
       },
       "DEP-1", "S-1", ""},
      {"a visit type under another provider id is another visit type",
       [&] {
         Json json = schedule({department("DEP-1", "L-1", {specialty("S-1", {v("V-1")}),
                                                            specialty("S-2", {v("V-3")})})});
         // The epic id stays V-1 and only the provider's id changes, so a match needs both ids to
         // agree.
         json["departments"][0]["specialties"][0]["visit_types"][0]["provider_visit_type_id"] = "PV-9";
         return json;
       },
       "DEP-1", "S-1", ""},
      {"a specialty gone is dropped with the visit type",
       [&] {
         // V-1 is still offered, but under S-2. It is not carried over, because a visit type is
         // looked up only beneath the specialty that was matched.
         return schedule({department("DEP-1", "L-1", {specialty("S-2", {v("V-1")}),
                                                       specialty("S-4", {v("V-3")})})});
       },
       "DEP-1", "", ""},
      {"a department left with one specialty chooses it",
       [&] { return schedule({department("DEP-1", "L-1", {specialty("S-2", {v("V-1")})})}); },
       "DEP-1", "S-2", ""},
      {"a department gone drops every choice",
       [&] { return schedule({department("DEP-2", "L-2", {specialty("S-1", {v("V-1")})})}); },
       "", "", ""},
      {"the same department id at another location is another location",
       [&] { return schedule({department("DEP-1", "L-2", {specialty("S-1", {v("V-1")})})}); },
       "", "", ""},
  };
  for (const auto& c : cases) {
    ScheduleSelections s = fullyChosen();
    // A slot must be chosen beforehand, otherwise its absence after the reload would show nothing.
    ASSERT_TRUE(s.timeSlot.has_value());
    auto fresh = std::make_shared<ProviderSchedule>(ProviderSchedule::fromJson(c.fresh(), *doctor_));
    const ScheduleSelectionUpdates updates = s.rematchedTo(fresh);
    // Checked on the message itself as well as on the result below, so the refused time is neither
    // sent nor left behind.
    EXPECT_FALSE(updates.timeSlot.has_value()) << c.label;
    s.updateSelections(updates);
    EXPECT_EQ(s.schedule, fresh) << c.label;
    EXPECT_EQ(s.doctor, doctor_) << c.label;
    EXPECT_FALSE(s.timeSlot.has_value()) << c.label;
    ASSERT_TRUE(s.focusedDay.has_value()) << c.label;
    EXPECT_EQ(s.focusedDay->fields().day, 11) << c.label;
    // The conditional yields a std::string, so the comparison with the expected id is by text, and
    // an unset choice compares as empty.
    EXPECT_EQ(s.department ? s.department->epicDepartmentId : "", c.department) << c.label;
    EXPECT_EQ(s.specialty ? s.specialty->epicSpecialtyId : "", c.specialty) << c.label;
    EXPECT_EQ(s.visitType ? s.visitType->epicVisitTypeId : "", c.visitType) << c.label;
    // What stays belongs to the new schedule, not to the old one.
    bool inFresh = !s.department;
    // Equal ids would also pass for a pointer left in the old schedule, so the address is searched
    // for among the new departments. An unset department counts as a pass.
    for (const auto& d : fresh->departments) inFresh |= &d == s.department;
    EXPECT_TRUE(inFresh) << c.label;
    if (s.department) {
      EXPECT_EQ(s.location->locationId, "L-1") << c.label;
    }
  }
}

// Nothing chosen yet: only the schedule and the opening doctor come along.
TEST_F(SelectionsTest, NothingChosenCarriesOnlyTheSchedule) {
  ScheduleSelections s(doctor_);
  s.updateSelections({.schedule = schedule_, .doctor = doctor_});
  auto fresh = makeSchedule();
  const ScheduleSelectionUpdates updates = s.rematchedTo(fresh);
  EXPECT_EQ(updates.schedule, fresh);
  EXPECT_EQ(updates.doctor, doctor_);
  EXPECT_EQ(updates.department, nullptr);
  EXPECT_EQ(updates.specialty, nullptr);
  EXPECT_EQ(updates.visitType, nullptr);
  // The day is carried over only if one was focused; here it stays empty.
  EXPECT_FALSE(updates.focusedDay.has_value());
}

TEST_F(SelectionsTest, UpdateTextForms) {
  ScheduleSelectionUpdates u;
  u.schedule = schedule_;
  u.department = &schedule_->departments[0];
  u.timeSlot = ScheduleTimeSlot{DateTime::utc(2025, 3, 11, 17, 0), "x"};
  u.offstage = false;
  u.focusedDay = DateTime::local(2025, 3, 11);
  // Unset fields (doctor, specialty, visit type) are left out rather than printed as null. The
  // schedule is shown by its provider's name, the department by its address, and the slot's 17:00
  // UTC as 9:00 AM PST.
  EXPECT_EQ(u.toString(),
            "{schedule: Jane Smith, MD, department: 100 Main St, Long Beach, CA 90802, "
            "timeSlot: Tuesday 3/11 9:00 AM PST, offstage: false, focusDate: Tuesday 3/11 12:00 AM PST}");
  Json json = u.toJson();
  std::vector<std::string> keys;
  for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
  // Compares names and order together. The order is the writer's, not alphabetical, and focusedDay
  // appears under the key focusDate.
  EXPECT_EQ(keys, (std::vector<std::string>{"schedule", "department", "timeSlot", "offstage", "focusDate"}));
  EXPECT_EQ(json["timeSlot"]["utc"], "2025-03-11T17:00:00.000Z");
}

}  // namespace
