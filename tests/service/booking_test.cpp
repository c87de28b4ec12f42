/*
 * Books, cancels and moves appointments through a live service and checks that its answers, the
 * patient's list and the offered slots agree, also after a restart or a crash. findOpenSlot reads
 * a doctor's schedule, appointmentFor turns the slot into a request body, and book, cancel or
 * reschedule send it with the token of a signed-in patient. Afterwards appointmentsOf and
 * scheduleOffers ask the service again for the outcome. Each test starts its own process, so
 * bookings of one test take no slots from another. Tests about survival pass a temporary directory
 * as --data and start a second process on it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "clock.h"
#include "service_process.h"

namespace ps::test {
namespace {

// Holds copies of the JSON objects on the path to one slot: the department contains the specialty,
// which contains the visit type, which contains the slot. When no slot was found the members are
// null, and doctor.is_object() tells the two apart.
struct OpenSlot {
  Json doctor;  // detail form
  Json department, specialty, visitType, slot;
};

// The first open new-patient slot more than a day ahead, searching doctors in order.
OpenSlot findOpenSlot(httplib::Client& c, int firstId = 10001) {
  // Slots must start more than a day after this moment, so that one cannot slip into the past
  // while a test runs.
  auto now = nowSeconds();
  // Tries at most 200 ids, so 10001 to 10200 by default. An id whose answer has no schedule is
  // passed over, because the missing keys read as null and a loop over null does nothing.
  for (int id = firstId; id < firstId + 200; ++id) {
    Json s = body(c.Get(("/api/v1/scheduling/provider-schedule?ID=" + std::to_string(id)).c_str()));
    for (const auto& dep : s["schedule"]["departments"])
      for (const auto& sp : dep["specialties"])
        for (const auto& vt : sp["visit_types"])
          if (vt["is_new_patient_visit_type"] == true)
            for (const auto& slot : vt["time_slots"])
              if (parseIso(slot["utc"])->seconds > now + kDay) {
                // Asked only once a slot is found, which spares a second request for each doctor
                // passed over. The booking needs the doctor's detail form for its name and ids.
                Json detail = body(c.Get(("/api/v1/provider-search/detail?ID=" + std::to_string(id)).c_str()));
                return {detail["detail"], dep, sp, vt, slot};
              }
  }
  // Marks the test as failed but does not stop it. The caller gets an OpenSlot with null members
  // and has to cope with that, as openSlots does.
  ADD_FAILURE() << "no open slot";
  return {};
}

// The appointment as the client builds it: the slot's wall clock in the scheduling
// zone, marked "Z".
Json appointmentFor(const OpenSlot& s) {
  // The slot's true instant. A slot at 17:00 UTC is 09:00 in PST and is sent as 09:00 with a "Z",
  // so the text must not be read as a UTC time.
  Seconds utc = parseIso(s.slot["utc"])->seconds;
  const Json& a = s.department["address"];
  // A null second address line is sent as empty text, while the reason stays null when there is
  // none. The appointment id is null because the service assigns it and returns it as text.
  return Json{{"appointment_id", nullptr},
              {"provider_id", s.doctor["provider_id"]},
              {"epic_provider_id", s.doctor["epic_provider_id"]},
              {"provider_name", s.doctor["name"]["whole_name"]},
              {"appointment_date_time", isoPstWallClockZ(utc)},
              {"epic_department_id", s.department["epic_department_id"]},
              {"department_address_line1", a["address_line1"]},
              {"department_address_line2", a["address_line2"].is_null() ? Json("") : a["address_line2"]},
              {"department_city", a["city"]},
              {"department_state", a["state_code"]},
              {"department_zip_code", a["zip_code"]},
              {"location_id", s.department["location_id"]},
              {"epic_specialty_id", s.specialty["epic_specialty_id"]},
              {"specialty", s.specialty["epic_specialty_name"]},
              {"epic_visit_type_id", s.visitType["epic_visit_type_id"]},
              {"appointment_type", s.visitType["visit_type_name"]},
              {"appointment_reason", nullptr},
              {"status", "Scheduled"}};
}

httplib::Result book(httplib::Client& c, const std::string& token, const Json& appointment) {
  return c.Post("/api/v1/patient/appointment", httplib::Headers{{"Authorization", "Bearer " + token}},
                appointment.dump(), "application/json");
}

// Asks the service anew each time, so a test sees what was stored and not only what a booking or
// change answered.
Json appointmentsOf(httplib::Client& c, const std::string& token) {
  return body(c.Get("/api/v1/patient/appointments", httplib::Headers{{"Authorization", "Bearer " + token}}))["appointments"];
}

// Compares only the doctor and the instant. A time that has gone from one visit type but is still
// listed under another, or in another department, therefore counts as offered.
bool scheduleOffers(httplib::Client& c, const OpenSlot& s) {
  Json schedule = body(c.Get(("/api/v1/scheduling/provider-schedule?ID=" + s.doctor["provider_id"].get<std::string>()).c_str()));
  for (const auto& dep : schedule["schedule"]["departments"])
    for (const auto& sp : dep["specialties"])
      for (const auto& vt : sp["visit_types"])
        for (const auto& slot : vt["time_slots"])
          if (slot["utc"] == s.slot["utc"]) return true;
  return false;
}

TEST(BookingTest, BookingAnswers201WithTheAppointmentsAndTakesTheSlot) {
  ServiceProcess service;
  auto c = service.client();
  std::string token = signIn(c, kNewEmail, kNewPassword)["token"];
  // The new patient must start with no appointments, because the checks below expect exactly one
  // after the booking.
  ASSERT_TRUE(appointmentsOf(c, token).empty());
  OpenSlot slot = findOpenSlot(c);
  Json appointment = appointmentFor(slot);
  auto r = book(c, token, appointment);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 201) << r->body;
  Json answer = body(r)["appointments"];
  ASSERT_EQ(answer.size(), 1u);
  EXPECT_EQ(answer[0]["appointment_date_time"], appointment["appointment_date_time"]);
  EXPECT_EQ(answer[0]["provider_id"], appointment["provider_id"]);
  EXPECT_TRUE(answer[0]["appointment_id"].is_string());
  // The answer carries the doctor and the location as objects of their own, beyond the ids that
  // were sent.
  EXPECT_EQ(answer[0]["doctor"]["provider_id"], appointment["provider_id"]);
  EXPECT_EQ(answer[0]["location"]["location_id"], appointment["location_id"]);
  EXPECT_FALSE(scheduleOffers(c, slot));
  EXPECT_EQ(appointmentsOf(c, token).size(), 1u);

  // Booking also puts the doctor on the patient's care team, which a booking alone has to bring
  // about here.
  Json careTeam = body(c.Get("/api/v1/patient/careteam", httplib::Headers{{"Authorization", "Bearer " + token}}))["care_team"];
  ASSERT_EQ(careTeam.size(), 1u);
  EXPECT_EQ(careTeam[0]["provider_id"], appointment["provider_id"]);
  EXPECT_EQ(careTeam[0]["on_my_careteam"], 1);

  // The same request from the same patient is a conflict, not a second booking and not a repeated
  // success.
  auto again = book(c, token, appointment);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 409);
  EXPECT_TRUE(body(again)["error"].is_string());
}

// The demo control: a slot held in the taken file is neither offered nor bookable, and
// removing its line releases it at the next request.
TEST(BookingTest, TakenFileHoldsSlotsUntilTheLineIsRemoved) {
  TempDir dir;
  const std::filesystem::path taken = dir.path() / "taken.txt";
  // Writes a second file and renames it over the first, so the service never reads a half-written
  // list. The stream is a temporary, so it is flushed and closed at the end of its statement,
  // before the rename.
  auto write = [&taken](const std::string& text) {
    const std::filesystem::path next = taken.string() + ".new";
    std::ofstream(next) << text;
    std::filesystem::rename(next, taken);
  };
  // The file has to exist, empty, before the service starts with its path.
  write("");
  ServiceProcess service({"--taken-file", taken.string()});
  auto c = service.client();
  std::string token = signIn(c, kNewEmail, kNewPassword)["token"];
  OpenSlot slot = findOpenSlot(c);
  ASSERT_TRUE(scheduleOffers(c, slot));
  const std::string provider = slot.doctor["provider_id"];
  const std::string utc = slot.slot["utc"];
  // The first ten characters are the day in the form YYYY-MM-DD. It is taken from dateTime and not
  // from utc, because an evening slot in PST already lies on the next day in UTC.
  const std::string day = slot.slot["dateTime"].get<std::string>().substr(0, 10);  // PST date

  // A hold names a provider and either one instant or a whole day. The second text also starts
  // with a comment line, which must not keep the line after it from counting.
  for (const std::string& hold : {provider + " " + utc, "# comment\n" + provider + " " + day}) {
    SCOPED_TRACE(hold);
    write(hold + "\n");
    EXPECT_FALSE(scheduleOffers(c, slot));
    // The request is the one that succeeds at the end of the test, so the 409 comes from the hold
    // alone. Hiding the slot from the schedule would not be enough, since a client may still send
    // a time it read earlier.
    auto refused = book(c, token, appointmentFor(slot));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 409);
  }
  // Another doctor's hold leaves this slot alone.
  write("other-" + provider + " " + day + "\n");
  // The held name ends with this provider's id, so the check fails if names are matched by a part
  // instead of as a whole.
  EXPECT_TRUE(scheduleOffers(c, slot));
  // Released: offered again and bookable.
  write("");
  EXPECT_TRUE(scheduleOffers(c, slot));
  auto booked = book(c, token, appointmentFor(slot));
  ASSERT_TRUE(booked);
  EXPECT_EQ(booked->status, 201) << booked->body;
}

TEST(BookingTest, InvalidRequestsAreRefusedAndBookNothing) {
  ServiceProcess service;
  auto c = service.client();
  std::string token = signIn(c, kNewEmail, kNewPassword)["token"];
  OpenSlot slot = findOpenSlot(c);
  Json good = appointmentFor(slot);
  struct Case {
    std::string name;
    std::function<void(Json&)> change;
    int status;
  };
  // A body that lacks a field, has the wrong type or does not fit the known doctors, departments
  // and visit types answers 400. A well-formed time that is not an open slot answers 409, whether
  // it lies beside a slot or in the past.
  const std::vector<Case> cases = {
      {"no provider_id", [](Json& a) { a.erase("provider_id"); }, 400},
      {"numeric provider_id", [](Json& a) { a["provider_id"] = 10001; }, 400},
      {"no department city", [](Json& a) { a["department_city"] = nullptr; }, 400},
      {"no zip code", [](Json& a) { a.erase("department_zip_code"); }, 400},
      {"unknown provider", [](Json& a) { a["provider_id"] = "99999"; }, 400},
      {"wrong epic provider", [](Json& a) { a["epic_provider_id"] = "1"; }, 400},
      {"department of another location", [](Json& a) { a["epic_department_id"] = "1"; }, 400},
      {"unknown visit type", [](Json& a) { a["epic_visit_type_id"] = "0"; }, 400},
      {"no date", [](Json& a) { a.erase("appointment_date_time"); }, 400},
      {"not a date", [](Json& a) { a["appointment_date_time"] = "tomorrow at nine"; }, 400},
      {"reason is a number", [](Json& a) { a["appointment_reason"] = 5; }, 400},
      {"a minute off the slot", [](Json& a) {
         // Adds 60 seconds to the wall clock, so 09:00 becomes 09:01. The text is already in the
         // scheduling zone, so it is written back without a second zone shift.
         a["appointment_date_time"] = isoWallClockZ(parseIso(a["appointment_date_time"])->seconds + 60);
       }, 409},
      {"in the past", [](Json& a) { a["appointment_date_time"] = "2020-01-06T09:00:00.000Z"; }, 409},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // Each case changes a fresh copy, so that faults do not add up from one case to the next.
    Json a = good;
    k.change(a);
    auto r = book(c, token, a);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, k.status);
    EXPECT_TRUE(body(r)["error"].is_string());
  }
  // Text that is no JSON, valid JSON that is not an object, and an object cut off in the middle.
  // These go around book, which can send only well-formed JSON.
  for (std::string raw : {"not json", "[1,2]", "{\"provider_id\": "}) {
    auto r = c.Post("/api/v1/patient/appointment", httplib::Headers{{"Authorization", "Bearer " + token}}, raw,
                    "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 400) << raw;
  }
  // Checked once after the whole run: if any of the refused requests had booked or held the slot,
  // it would show here.
  EXPECT_TRUE(appointmentsOf(c, token).empty());
  EXPECT_TRUE(scheduleOffers(c, slot));
}

TEST(BookingTest, ConcurrentBookingsOfOneSlotGiveExactlyOneSuccess) {
  ServiceProcess service;
  auto c = service.client();
  std::string maria = signIn(c, kRichEmail, kRichPassword)["token"];
  std::string sam = signIn(c, kNewEmail, kNewPassword)["token"];
  // Built once and only read by the threads, so that they compete for exactly the same slot.
  Json appointment = appointmentFor(findOpenSlot(c, 10050));
  std::atomic<int> created{0}, conflicts{0}, other{0};
  std::vector<std::thread> threads;
  // Even numbers book for one patient and odd numbers for the other, four each, so the race is
  // between patients as well as between repeats of one patient. The number is captured by value
  // because the loop changes it while the threads run.
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] {
      // Each thread has its own client, so the requests can reach the service at the same time
      // instead of queueing on one connection.
      auto client = service.client();
      auto r = book(client, i % 2 ? maria : sam, appointment);
      if (r && r->status == 201) ++created;
      else if (r && r->status == 409) ++conflicts;
      else ++other;
    });
  // The threads use the service and the counters by reference, so they must have finished before
  // the counts are read and the test ends.
  for (auto& t : threads) t.join();
  EXPECT_EQ(created.load(), 1);
  // One success and seven conflicts make up the eight requests. A failed connection or another
  // status would land in other and break the sum.
  EXPECT_EQ(conflicts.load(), 7);
  EXPECT_EQ(other.load(), 0);
}

TEST(BookingTest, BookingsSurviveARestartWithTheSameDataDirectory) {
  TempDir data;
  Json appointment;
  OpenSlot slot;
  {
    ServiceProcess service({"--data", data.path().string()});
    auto c = service.client();
    std::string token = signIn(c, kRichEmail, kRichPassword)["token"];
    slot = findOpenSlot(c, 10020);
    appointment = appointmentFor(slot);
    ASSERT_EQ(book(c, token, appointment)->status, 201);
    // A clean stop reports exit code 0, and it must come before the look at the files, which are
    // the result of the shutdown.
    EXPECT_EQ(service.stop(), 0);
  }
  EXPECT_TRUE(std::filesystem::exists(data.path() / "bookings.json"));
  // No temporary file may stay behind next to the finished snapshot.
  EXPECT_FALSE(std::filesystem::exists(data.path() / "bookings.json.tmp"));
  ServiceProcess restarted({"--data", data.path().string()});
  auto c = restarted.client();
  std::string token = signIn(c, kRichEmail, kRichPassword)["token"];
  // Counts instead of stopping at the first match, so a booking loaded twice would be noticed.
  // This patient has other appointments too, hence the comparison by time and doctor.
  int found = 0;
  for (const auto& a : appointmentsOf(c, token))
    if (a["appointment_date_time"] == appointment["appointment_date_time"] && a["provider_id"] == appointment["provider_id"])
      ++found;
  EXPECT_EQ(found, 1);
  EXPECT_FALSE(scheduleOffers(c, slot));
  // The restored booking must block the slot for new requests and not merely appear in the list.
  EXPECT_EQ(book(c, token, appointment)->status, 409);
}

// Open slots of count different doctors.
std::vector<OpenSlot> openSlots(httplib::Client& c, int count, int firstId = 10001) {
  std::vector<OpenSlot> out;
  // The header has no step, because the body moves id to one past the doctor just found: a slot
  // with 10005 continues at 10006. That is what makes the doctors differ. The search starts at ids
  // below firstId + 400.
  for (int id = firstId; static_cast<int>(out.size()) < count && id < firstId + 400;) {
    OpenSlot s = findOpenSlot(c, id);
    // findOpenSlot has already reported the failure, and searching on would report it again. The
    // list is then shorter than asked for, so callers check its size.
    if (!s.doctor.is_object()) break;
    out.push_back(s);
    id = std::stoi(s.doctor["provider_id"].get<std::string>()) + 1;
  }
  return out;
}

TEST(BookingTest, FieldErrorsSayWhatIsWrongAndTextsHaveLimits) {
  ServiceProcess service;
  auto c = service.client();
  std::string token = signIn(c, kNewEmail, kNewPassword)["token"];
  OpenSlot slot = findOpenSlot(c, 10030);
  Json good = appointmentFor(slot);
  // One character that takes two bytes in UTF-8, which tells a limit in characters from a limit in
  // bytes.
  std::string eAcute = "\xc3\xa9";
  auto repeat = [](const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
  };
  struct Case {
    std::string name;
    std::function<void(Json&)> change;
    std::string message;
  };
  // The lengths lie one above the limit where the message names it: 201 against 200 and 1001
  // against 1000. Empty text counts as missing, just like an absent key. The messages are compared
  // as parts of the error sentence, so more text may surround them.
  const std::vector<Case> cases = {
      {"numeric provider_id", [](Json& a) { a["provider_id"] = 10001; }, "Field provider_id must be text, not a number"},
      {"city as a list", [](Json& a) { a["department_city"] = Json::array({"Long Beach"}); },
       "Field department_city must be text, not a list"},
      {"reason as true", [](Json& a) { a["appointment_reason"] = true; }, "Field appointment_reason must be text"},
      {"no provider_id", [](Json& a) { a.erase("provider_id"); }, "Missing required field: provider_id"},
      {"empty location_id", [](Json& a) { a["location_id"] = ""; }, "Missing required field: location_id"},
      {"provider name of 201 characters", [](Json& a) { a["provider_name"] = std::string(201, 'x'); },
       "Field provider_name is too long (at most 200 characters)"},
      {"address of 5000 characters", [](Json& a) { a["department_address_line1"] = std::string(5000, 'x'); },
       "Field department_address_line1 is too long"},
      {"reason of 1001 characters", [&](Json& a) { a["appointment_reason"] = repeat(eAcute, 1001); },
       "Field appointment_reason is too long (at most 1000 characters)"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Json a = good;
    k.change(a);
    auto r = book(c, token, a);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 400);
    EXPECT_NE(body(r)["error"].get<std::string>().find(k.message), std::string::npos) << body(r)["error"];
  }
  EXPECT_TRUE(appointmentsOf(c, token).empty());
  // Characters are counted, not bytes: a reason of 1000 two-byte characters is fine.
  Json a = good;
  // 1000 characters and 2000 bytes: a limit that counted bytes would refuse this.
  a["appointment_reason"] = repeat(eAcute, 1000);
  auto r = book(c, token, a);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 201) << r->body;
}

TEST(BookingTest, APatientHoldsABoundedNumberOfUpcomingBookings) {
  ServiceProcess service({"--max-bookings", "2"});
  auto c = service.client();
  std::string sam = signIn(c, kNewEmail, kNewPassword)["token"];
  // Different doctors, so that the bookings cannot collide with each other and the third is
  // refused for the limit alone.
  std::vector<OpenSlot> slots = openSlots(c, 3, 10060);
  ASSERT_EQ(slots.size(), 3u);
  EXPECT_EQ(book(c, sam, appointmentFor(slots[0]))->status, 201);
  EXPECT_EQ(book(c, sam, appointmentFor(slots[1]))->status, 201);
  auto refused = book(c, sam, appointmentFor(slots[2]));
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 409);
  // A taken slot answers 409 as well, so the wording has to show that it was the limit.
  EXPECT_NE(body(refused)["error"].get<std::string>().find("upcoming"), std::string::npos);
  EXPECT_EQ(appointmentsOf(c, sam).size(), 2u);
  // The refused booking must not have taken the slot on its way to the refusal.
  EXPECT_TRUE(scheduleOffers(c, slots[2]));
  // The limit is per patient.
  std::string maria = signIn(c, kRichEmail, kRichPassword)["token"];
  EXPECT_EQ(book(c, maria, appointmentFor(slots[2]))->status, 201);
}

// A file that cannot be opened gives an empty list, the same as an empty file. A last line without
// a line end is counted too.
std::vector<std::string> linesOf(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(BookingTest, BookingsGoToAJournalThatSurvivesACrash) {
  TempDir data;
  std::vector<OpenSlot> slots;
  {
    ServiceProcess service({"--data", data.path().string()});
    auto c = service.client();
    std::string token = signIn(c, kNewEmail, kNewPassword)["token"];
    slots = openSlots(c, 2, 10080);
    ASSERT_EQ(slots.size(), 2u);
    for (const auto& slot : slots) ASSERT_EQ(book(c, token, appointmentFor(slot))->status, 201);
    // Each booking adds a line; nothing is rewritten.
    EXPECT_EQ(linesOf(data.path() / "bookings.journal").size(), 2u);
    // While the first process runs there is only the journal. The snapshot must not exist yet, or
    // the restart below would not prove that the journal is enough.
    EXPECT_FALSE(std::filesystem::exists(data.path() / "bookings.json"));
    // Ends the process without the clean stop, so whatever the next one finds must have been
    // written when each booking was confirmed.
    service.crash();
  }
  // A line cut off by the crash was never confirmed; it is dropped, the rest kept.
  { std::ofstream(data.path() / "bookings.journal", std::ios::app) << R"({"entry": 3, "patient_id": "100)"; }
  {
    ServiceProcess restarted({"--data", data.path().string()});
    auto c = restarted.client();
    std::string token = signIn(c, kNewEmail, kNewPassword)["token"];
    EXPECT_EQ(appointmentsOf(c, token).size(), 2u);
    // Dropping the cut-off line is reported in the log, so the loss does not pass in silence.
    EXPECT_NE(restarted.errorOutput().find("unfinished last line"), std::string::npos) << restarted.errorOutput();
    // Start-up folds the journal into the snapshot.
    EXPECT_TRUE(std::filesystem::exists(data.path() / "bookings.json"));
    // The journal must be emptied once its entries are in the snapshot, or the next start would
    // find them in both places.
    EXPECT_TRUE(linesOf(data.path() / "bookings.journal").empty());
    for (const auto& slot : slots) EXPECT_EQ(book(c, token, appointmentFor(slot))->status, 409);
    EXPECT_EQ(restarted.stop(), 0);
  }
  // The journal was empty after the fold, so this third start gets both bookings from the
  // snapshot.
  ServiceProcess again({"--data", data.path().string()});
  auto c = again.client();
  EXPECT_EQ(appointmentsOf(c, signIn(c, kNewEmail, kNewPassword)["token"]).size(), 2u);
}

// The word in what becomes the last part of the path, "cancel" or "reschedule". Tests call this
// directly when they need a body that the two helpers below cannot build, such as one without an
// id.
httplib::Result postChange(httplib::Client& c, const std::string& token, const char* what, const Json& request) {
  return c.Post((std::string("/api/v1/patient/appointment/") + what).c_str(),
                httplib::Headers{{"Authorization", "Bearer " + token}}, request.dump(), "application/json");
}

// Without a reason the field is still sent, as JSON null, so leaving out the argument also tests
// that null is accepted.
httplib::Result cancel(httplib::Client& c, const std::string& token, const std::string& id,
                       const Json& reason = nullptr) {
  return postChange(c, token, "cancel", Json{{"appointment_id", id}, {"cancellation_reason", reason}});
}

// The new booking travels whole, in the same form that book sends, nested beside the id of the
// appointment it replaces.
httplib::Result reschedule(httplib::Client& c, const std::string& token, const std::string& id,
                           const Json& appointment) {
  return postChange(c, token, "reschedule", Json{{"appointment_id", id}, {"appointment", appointment}});
}

// The appointment of that id in a list; null when absent.
Json appointmentWithId(const Json& list, const std::string& id) {
  // Returned by value, so callers may index the result directly: on null the key reads as null,
  // and the comparison fails instead of throwing.
  for (const auto& a : list)
    if (a["appointment_id"] == id) return a;
  return nullptr;
}

TEST(CancelTest, CancelOutcomesFollowTheAppointmentsState) {
  ServiceProcess service;
  auto c = service.client();
  std::string maria = signIn(c, kRichEmail, kRichPassword)["token"];
  std::string sam = signIn(c, kNewEmail, kNewPassword)["token"];
  struct Case {
    std::string name;
    std::string token;
    Json request;
    int status;
    std::string message;  // a part of the error sentence
  };
  // The order matters, since the second row expects the first to have cancelled A100006. Another
  // patient's appointment answers 404 with the same words as an unknown id, so the answer does not
  // reveal that it exists. A state that forbids cancelling gives 409, and a malformed request
  // gives 400.
  const std::vector<Case> cases = {
      {"an upcoming one", maria, {{"appointment_id", "A100006"}, {"cancellation_reason", "Moving away"}}, 200, ""},
      {"the same again", maria, {{"appointment_id", "A100006"}}, 409, "already cancelled"},
      {"one cancelled long ago", maria, {{"appointment_id", "A100010"}}, 409, "already cancelled"},
      {"a completed one", maria, {{"appointment_id", "A100004"}}, 409, "taken place"},
      {"an unknown id", maria, {{"appointment_id", "A999999"}}, 404, "No appointment"},
      {"another patient's", sam, {{"appointment_id", "A100003"}}, 404, "No appointment"},
      {"no id", maria, {{"cancellation_reason", "x"}}, 400, "appointment_id"},
      {"a numeric id", maria, {{"appointment_id", 100003}}, 400, "appointment_id"},
      {"a reason of 1001 characters", maria,
       {{"appointment_id", "A100003"}, {"cancellation_reason", std::string(1001, 'x')}}, 400, "too long"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // Sent through postChange because some rows leave out the id or give it as a number, which
    // cancel cannot do.
    auto r = postChange(c, k.token, "cancel", k.request);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, k.status) << r->body;
    if (k.status >= 400) {
      EXPECT_NE(body(r)["error"].get<std::string>().find(k.message), std::string::npos) << r->body;
    }
  }
  // Read after the whole table, so that it also shows what the refused rows left behind.
  Json list = appointmentsOf(c, maria);
  Json cancelled = appointmentWithId(list, "A100006");
  EXPECT_EQ(cancelled["status"], "Cancelled");
  EXPECT_EQ(cancelled["cancellation_reason"], "Moving away");
  EXPECT_TRUE(parseIso(cancelled["cancelled_at"].get<std::string>()).has_value());
  // Refused requests changed nothing.
  EXPECT_EQ(appointmentWithId(list, "A100003")["status"], "Scheduled");
  EXPECT_EQ(appointmentWithId(list, "A100004")["status"], "Completed");
  // Without a token the request is refused like every patient request.
  auto anonymous = c.Post("/api/v1/patient/appointment/cancel", R"({"appointment_id": "A100003"})", "application/json");
  ASSERT_TRUE(anonymous);
  EXPECT_EQ(anonymous->status, 401);
}

TEST(CancelTest, AVisitWithinTheCutoffIsRefusedWithTheLocationsPhone) {
  // Five days ahead lies within 200 hours, 47 days ahead does not.
  ServiceProcess service({"--cancel-cutoff-hours", "200"});
  auto c = service.client();
  std::string maria = signIn(c, kRichEmail, kRichPassword)["token"];
  Json soon = appointmentWithId(appointmentsOf(c, maria), "A100003");
  const Json& contact = soon["location"]["contact_info"];
  // The number for appointments is expected in the sentence, with the location's general number in
  // its place when that field is not text.
  std::string phone = contact["appt_phone_number"].is_string() ? contact["appt_phone_number"] : contact["phone_number"];
  auto refused = cancel(c, maria, "A100003");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 409);
  std::string sentence = body(refused)["error"];
  EXPECT_NE(sentence.find("Call " + phone), std::string::npos) << sentence;
  EXPECT_NE(sentence.find("200 hours"), std::string::npos) << sentence;
  EXPECT_EQ(appointmentWithId(appointmentsOf(c, maria), "A100003")["status"], "Scheduled");
  // Moving it is refused the same way.
  OpenSlot slot = findOpenSlot(c, 10100);
  // The new slot is open, so this refusal comes from the old visit being inside the cutoff. The
  // slot must stay on offer afterwards.
  EXPECT_EQ(reschedule(c, maria, "A100003", appointmentFor(slot))->status, 409);
  EXPECT_TRUE(scheduleOffers(c, slot));
  EXPECT_EQ(cancel(c, maria, "A100007")->status, 200);
}

TEST(CancelTest, CancellingABookingOffersItsSlotAgain) {
  ServiceProcess service;
  auto c = service.client();
  std::string sam = signIn(c, kNewEmail, kNewPassword)["token"];
  OpenSlot slot = findOpenSlot(c, 10040);
  auto booked = book(c, sam, appointmentFor(slot));
  ASSERT_EQ(booked->status, 201);
  // This patient had no appointments before, so the first entry is the booking just made.
  std::string id = body(booked)["appointments"][0]["appointment_id"];
  ASSERT_FALSE(scheduleOffers(c, slot));
  auto r = cancel(c, sam, id, "Feeling better");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  // The answer to a cancellation is the whole updated list, with the doctor filled in as in any
  // other list.
  Json answered = appointmentWithId(body(r)["appointments"], id);
  EXPECT_EQ(answered["status"], "Cancelled");
  EXPECT_EQ(answered["cancellation_reason"], "Feeling better");
  EXPECT_TRUE(answered["doctor"].is_object());
  EXPECT_TRUE(scheduleOffers(c, slot));
  // The cancelled visit stays in the list, and another patient can take the slot.
  EXPECT_EQ(appointmentsOf(c, sam).size(), 1u);
  std::string maria = signIn(c, kRichEmail, kRichPassword)["token"];
  // A booking by someone else proves that the slot is truly free and not just shown again.
  EXPECT_EQ(book(c, maria, appointmentFor(slot))->status, 201);
  // The slot now belongs to another patient's booking, and repeating the old cancellation must not
  // touch it.
  EXPECT_EQ(cancel(c, sam, id)->status, 409);
}

TEST(RescheduleTest, ATakenNewTimeKeepsTheOldAppointmentAndAnOpenOneMovesIt) {
  // With a limit of one, a move that booked first and cancelled afterwards would meet the limit,
  // so this setting tests that the two are counted as one change.
  ServiceProcess service({"--max-bookings", "1"});
  auto c = service.client();
  std::string sam = signIn(c, kNewEmail, kNewPassword)["token"];
  std::string maria = signIn(c, kRichEmail, kRichPassword)["token"];
  // The first slot is the appointment to be moved, the second is taken by the other patient, and
  // the third is the open target.
  std::vector<OpenSlot> slots = openSlots(c, 3, 10120);
  ASSERT_EQ(slots.size(), 3u);
  auto booked = book(c, sam, appointmentFor(slots[0]));
  ASSERT_EQ(booked->status, 201);
  std::string oldId = body(booked)["appointments"][0]["appointment_id"];
  ASSERT_EQ(book(c, maria, appointmentFor(slots[1]))->status, 201);

  auto refused = reschedule(c, sam, oldId, appointmentFor(slots[1]));
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 409);
  // The sentence has to tell the patient that the old appointment stands, since the status alone
  // leaves that open.
  EXPECT_NE(body(refused)["error"].get<std::string>().find("kept"), std::string::npos) << refused->body;
  Json kept = appointmentsOf(c, sam);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0]["status"], "Scheduled");
  // A failed move must not release the old slot, not even for another patient to take.
  EXPECT_FALSE(scheduleOffers(c, slots[0]));

  // Moving holds the patient's one place: the limit of one upcoming booking is no obstacle.
  auto moved = reschedule(c, sam, oldId, appointmentFor(slots[2]));
  ASSERT_TRUE(moved);
  ASSERT_EQ(moved->status, 201) << moved->body;
  Json list = body(moved)["appointments"];
  // Two entries, because the old appointment stays in the list as cancelled beside its
  // replacement.
  ASSERT_EQ(list.size(), 2u);
  Json old = appointmentWithId(list, oldId);
  EXPECT_EQ(old["status"], "Cancelled");
  int active = 0;
  for (const auto& a : list)
    if (a["status"] == "Scheduled") {
      ++active;
      // The two entries point at each other: the new one by replaces and the old one by
      // replaced_by.
      EXPECT_EQ(a["replaces"], oldId);
      EXPECT_EQ(a["appointment_date_time"], appointmentFor(slots[2])["appointment_date_time"]);
      EXPECT_EQ(old["replaced_by"], a["appointment_id"]);
    }
  EXPECT_EQ(active, 1);
  EXPECT_TRUE(scheduleOffers(c, slots[0]));
  EXPECT_FALSE(scheduleOffers(c, slots[2]));
  // The old one is gone for good: it cannot be moved again.
  EXPECT_EQ(reschedule(c, sam, oldId, appointmentFor(slots[0]))->status, 409);
  // A malformed new booking is a 400 and changes nothing.
  Json broken = appointmentFor(slots[0]);
  broken.erase("provider_id");
  // Uses the id of the active appointment, so that the 400 comes from the broken booking and not
  // from the state of a cancelled one.
  EXPECT_EQ(reschedule(c, sam, old["replaced_by"], broken)->status, 400);
  // The old id is cancelled and would give 409, so the 400 shows that a missing booking is noticed
  // before the state is looked at.
  EXPECT_EQ(postChange(c, sam, "reschedule", Json{{"appointment_id", oldId}})->status, 400);
}

// A100007 belongs to the patient's prepared record and was not booked through the service, so a
// move has to work without an earlier booking behind it.
TEST(RescheduleTest, AGeneratedAppointmentIsMovedToABookedSlot) {
  ServiceProcess service;
  auto c = service.client();
  std::string maria = signIn(c, kRichEmail, kRichPassword)["token"];
  OpenSlot slot = findOpenSlot(c, 10140);
  auto moved = reschedule(c, maria, "A100007", appointmentFor(slot));
  ASSERT_TRUE(moved);
  ASSERT_EQ(moved->status, 201) << moved->body;
  Json list = appointmentsOf(c, maria);
  EXPECT_EQ(appointmentWithId(list, "A100007")["status"], "Cancelled");
  int replacing = 0;
  // Entries that replaced nothing may lack the key, and reading a missing key with [] is not
  // allowed on a const object, so value supplies null instead.
  for (const auto& a : list)
    if (a.value("replaces", Json()) == "A100007") ++replacing;
  EXPECT_EQ(replacing, 1);
  EXPECT_FALSE(scheduleOffers(c, slot));
}

TEST(CancelTest, CancellationsAndMovesSurviveACrashAndARestart) {
  TempDir data;
  std::vector<OpenSlot> slots;
  std::string bookedId, movedId;
  // Runs after the crash and again after the clean stop, so it must leave the state as it found
  // it. It reads the ids and slots by reference, because they are filled in later by the first
  // process.
  auto check = [&](httplib::Client& c, const std::string& maria) {
    Json list = appointmentsOf(c, maria);
    EXPECT_EQ(appointmentWithId(list, "A100006")["status"], "Cancelled");
    EXPECT_EQ(appointmentWithId(list, "A100006")["cancellation_reason"], "Travelling");
    EXPECT_EQ(appointmentWithId(list, bookedId)["status"], "Cancelled");
    EXPECT_EQ(appointmentWithId(list, "A100007")["status"], "Cancelled");
    Json moved = appointmentWithId(list, movedId);
    EXPECT_EQ(moved["status"], "Scheduled");
    EXPECT_EQ(moved["replaces"], "A100007");
    EXPECT_EQ(appointmentWithId(list, "A100003")["status"], "Scheduled");
    EXPECT_TRUE(scheduleOffers(c, slots[0]));
    EXPECT_FALSE(scheduleOffers(c, slots[1]));
    // Refused because the cancellation was restored. Being refused, it also changes nothing, which
    // keeps the check repeatable.
    EXPECT_EQ(cancel(c, maria, "A100006")->status, 409);
  };
  {
    ServiceProcess service({"--data", data.path().string()});
    auto c = service.client();
    std::string maria = signIn(c, kRichEmail, kRichPassword)["token"];
    slots = openSlots(c, 2, 10160);
    ASSERT_EQ(slots.size(), 2u);
    auto booked = book(c, maria, appointmentFor(slots[0]));
    ASSERT_EQ(booked->status, 201);
    // Kept in a named value on purpose: looping directly over a member of the temporary that body
    // returns could leave the loop with a reference to a destroyed object.
    const Json bookedList = body(booked)["appointments"];
    // This patient has prepared appointments too, so the booking is not simply the first entry.
    // Its id starts with "B" while theirs start with "A", and rfind with position 0 tests just the
    // start of the text.
    for (const auto& a : bookedList)
      if (a["appointment_id"].get<std::string>().rfind("B", 0) == 0) bookedId = a["appointment_id"];
    ASSERT_EQ(cancel(c, maria, "A100006", "Travelling")->status, 200);
    ASSERT_EQ(cancel(c, maria, bookedId)->status, 200);
    // The fourth change after one booking and two cancellations, which accounts for the four
    // journal lines expected below.
    auto moved = reschedule(c, maria, "A100007", appointmentFor(slots[1]));
    ASSERT_EQ(moved->status, 201);
    const Json movedList = body(moved)["appointments"];
    for (const auto& a : movedList)
      if (a.value("replaces", Json()) == "A100007") movedId = a["appointment_id"];
    // Without this id the later checks would look for an empty one and fail in a less obvious
    // place.
    ASSERT_FALSE(movedId.empty());
    // One journal line for each change: the move is one line, never half of it.
    EXPECT_EQ(linesOf(data.path() / "bookings.journal").size(), 4u);
    service.crash();
  }
  {
    // The journal is read back after a crash...
    ServiceProcess restarted({"--data", data.path().string()});
    auto c = restarted.client();
    check(c, signIn(c, kRichEmail, kRichPassword)["token"]);
    // The clean stop matters here, as the last process is meant to start from the files that it
    // leaves.
    EXPECT_EQ(restarted.stop(), 0);
  }
  // ...and the snapshot it was folded into after a clean stop.
  EXPECT_TRUE(linesOf(data.path() / "bookings.journal").empty());
  ServiceProcess again({"--data", data.path().string()});
  auto c = again.client();
  check(c, signIn(c, kRichEmail, kRichPassword)["token"]);
}

TEST(PatientTest, RichPatientHasAFullRecordAndAppointmentsAroundToday) {
  ServiceProcess service;
  auto c = service.client();
  std::string token = signIn(c, kRichEmail, kRichPassword)["token"];
  Json info = body(c.Get("/api/v1/patient/info", httplib::Headers{{"Authorization", "Bearer " + token}}));
  const Json& p = info["patient"];
  EXPECT_EQ(p["patient_id"], "100234");
  EXPECT_TRUE(p["user_name"].is_string());
  for (const char* list : {"phone", "email", "address", "insurance", "medications", "allergies", "conditions",
                           "care_team", "appointments"})
    EXPECT_FALSE(p[list].empty()) << list;
  EXPECT_FALSE(info["nok"].empty());
  EXPECT_FALSE(info["emergency_contacts"].empty());
  // A medication may lack a prescriber, but one that is given must have a name to show.
  for (const auto& m : p["medications"])
    EXPECT_TRUE(m["prescribing_provider"].is_null() || m["prescribing_provider"]["provider_name"].is_string());
  for (const auto& d : p["care_team"]) EXPECT_EQ(d["on_my_careteam"], 1);

  // Placement as the client computes it: the wall clock's day against today in the
  // scheduling zone, then the instant against a week before or after now.
  Seconds now = nowSeconds();
  // The current instant has to be shifted into the scheduling zone before its day is taken, or
  // late in the day in PST it would already be tomorrow.
  CivilTime today = civil(now, kPstOffset);
  std::set<std::string> seen;
  for (const auto& a : p["appointments"]) {
    ASSERT_TRUE(a["doctor"].is_object());
    ASSERT_TRUE(a["location"].is_object());
    // The text says "Z" but means the wall clock in PST, so this number is no true instant yet.
    // Subtracting the negative offset makes it one: 09:00 becomes 17:00 UTC.
    Seconds wallClock = parseIso(a["appointment_date_time"])->seconds;
    Seconds when = wallClock - kPstOffset;
    // The wall clock is local already, so its day is taken without an offset.
    CivilTime day = civil(wallClock);
    // The day is tested first, because a visit earlier or later today would otherwise count as
    // recent or upcoming. The order after that needs the week limits before the plain comparison
    // with now.
    if (day.year == today.year && day.month == today.month && day.day == today.day) seen.insert("today");
    else if (when < now - 7 * kDay) seen.insert("past");
    else if (when > now + 7 * kDay) seen.insert("future");
    else if (when < now) seen.insert("recent");
    else seen.insert("upcoming");
  }
  // Equal sets mean that each of the five groups holds at least one appointment, whatever the day
  // on which the test runs.
  EXPECT_EQ(seen, (std::set<std::string>{"today", "upcoming", "recent", "future", "past"}));

  // The second patient is the opposite case: a valid record whose lists are present but empty.
  std::string fresh = signIn(c, kNewEmail, kNewPassword)["token"];
  Json newInfo = body(c.Get("/api/v1/patient/info", httplib::Headers{{"Authorization", "Bearer " + fresh}}));
  EXPECT_EQ(newInfo["patient"]["patient_id"], "100871");
  EXPECT_TRUE(newInfo["patient"]["appointments"].empty());
  EXPECT_TRUE(newInfo["patient"]["care_team"].empty());
}

}  // namespace
}  // namespace ps::test
