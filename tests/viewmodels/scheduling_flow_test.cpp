// The scheduling flow without its page: the first choices and their signals, opening on a
// wanted time, a refused booking that reads the schedule again (with the reload answered,
// failing or without a schedule), and booking against the reference service (booked, taken
// meanwhile, the answer lost after or before the service, the outcome unknown).

#include <QSignalSpy>
#include <QtTest>
#include <qcoro/qcorotimer.h>

#include "core/schedule_fixtures.h"
#include "models/search_detail_response.h"
#include "services/patient_service.h"
#include "services/provider_schedule_service.h"
#include "services/service_error.h"
#include "services/session_events.h"
#include "services/web_context.h"
#include "support/answer_losing_proxy.h"
#include "support/reference_service.h"
#include "support/test_support.h"
#include "viewmodels/scheduling_flow.h"

using namespace schedule_fixtures;
using testing_support::LogCapture;
using testing_support::runTask;

namespace {

// 18:00 UTC is late morning on the US Pacific coast, so a slot at kNow plus n days has the same
// calendar day in both zones. One day later is 11 March either way.
const DateTime kNow = DateTime::utc(2025, 3, 10, 18, 0);

// DEP-1 (L-1) with specialties S-1 (V-1, V-2) and S-2 (V-3); DEP-2 (L-2) with S-3 (V-4).
ProviderScheduleResponse twoDepartments(const Doctor& doctor) {
  // The schedule goes through the JSON parser, as an answer from the service would, so the flow
  // gets objects built by fromJson() and not by hand.
  Json body{{"ID", "D-100"},
            {"schedule",
             schedule({department("DEP-1", "L-1",
                                  {specialty("S-1", {visitType("V-1", true, {slot(kNow.addDays(1)),
                                                                             slot(kNow.addDays(2))}),
                                                     visitType("V-2", true, {slot(kNow.addDays(2))})}),
                                   specialty("S-2", {visitType("V-3", true, {slot(kNow.addDays(3))})})}),
                       department("DEP-2", "L-2",
                                  {specialty("S-3", {visitType("V-4", true, {slot(kNow.addDays(4))})})})})}};
  ProviderScheduleResponse response = ProviderScheduleResponse::fromJson(body, doctor);
  // The parser is given only the body, so the status is set separately.
  response.statusCode = 200;
  return response;
}

// Department DEP-1, specialty S-1, visit type V-1 and its first time.
void chooseEverything(SchedulingFlow& flow) {
  // The pointers handed to choose() point into the schedule owned by the flow. They are good only
  // while the flow keeps that schedule, so take them afresh after a reload or a replacement.
  ProviderSchedule& s = flow.schedule();
  ScheduleVisitType& v1 = s.departments[0].specialties[0].visitTypes[0];
  flow.choose({.department = &s.departments[0], .specialty = &s.departments[0].specialties[0],
               .visitType = &v1, .offstage = true, .focusedDay = toPST(v1.timeSlots[0].utc)});
  // A choice names only what changes. This second call sets the time and leaves the department,
  // specialty and visit type of the first call in place.
  flow.choose({.timeSlot = v1.timeSlots[0]});
}

// Stands in for the real save. The pause keeps the booking pending long enough for a test to look
// at the flow, and to call finishBooking(), before the refusal arrives.
QCoro::Task<SaveResult> refused() {
  co_await QCoro::sleepFor(std::chrono::milliseconds(20));
  co_return SaveResult{false, 409, "taken"};
}

// The space at the end of the pattern matters: it matches "appointment 201" in the log but not a
// path ending in "appointments".
int countPosts(const QString& log) {
  return static_cast<int>(log.count(QStringLiteral("POST /api/v1/patient/appointment ")));
}

}  // namespace

// Most tests feed the flow the fixture schedule under a pinned clock. The last one runs a real
// service process and puts a proxy in between when an answer or request must get lost.
class SchedulingFlowTest : public QObject {
  Q_OBJECT

 private:
  Doctor doctor_ = doctor();

 private slots:
  // Runs before every test and every data row. With time fixed at kNow, the fixture slots, one to
  // four days later, are always in the future.
  void init() {
    const std::int64_t ms = kNow.millisecondsSinceEpoch();
    clockx::setNow([ms] { return ms; });
  }
  void cleanup() { clockx::setNow({}); }

  void firstChoicesAndWhatTheyReport() {
    SchedulingFlow flow(twoDepartments(doctor_), doctor_);
    QSignalSpy changed(&flow, &SchedulingFlow::selectionsChanged);
    flow.start();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toBool(), true);  // the first drawing is measured
    // A reference, not a copy: the checks below read the current choices after each call.
    const ScheduleSelections& s = flow.selections();
    QCOMPARE(s.doctor, flow.doctor());
    // Both sides are pointers, so this asks for the very same schedule object and not for equal
    // content.
    QCOMPARE(s.schedule, flow.response().schedule);
    QVERIFY(!s.department);  // two locations: the patient chooses
    // The page's only-offer choice while drawing: applied, no redraw asked.
    flow.takeOffered({.department = &flow.schedule().departments[1]});
    QCOMPARE(changed.count(), 1);
    QCOMPARE(s.department->epicDepartmentId, std::string("DEP-2"));
    QCOMPARE(s.specialty->epicSpecialtyId, std::string("S-3"));  // its only specialty
    // A choice without a measuring pass says so.
    flow.choose({.department = &flow.schedule().departments[0]});
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).toBool(), false);
    // S-3 belongs to DEP-2 and is dropped with it. DEP-1 offers two specialties, so none is filled
    // in, unlike the single one of DEP-2 above.
    QVERIFY(!s.specialty);
    // The calendar's first day is set once; a picked day is never replaced by it.
    flow.showDayIfNone(DateTime::local(2025, 3, 12));
    flow.showDayIfNone(DateTime::local(2025, 3, 20));
    // The first call set 12 March, so the later call with the 20th changed nothing.
    QCOMPARE(s.focusedDay->fields().day, 12);
  }

  void editedScheduleStartsOverOrIsRefused() {
    SchedulingFlow flow(twoDepartments(doctor_), doctor_);
    flow.start();
    chooseEverything(flow);
    Json edited = flow.response().toJson();
    edited["schedule"]["departments"].erase(1);  // one location left
    flow.replaceResponse(edited);
    // With DEP-2 erased there is only one location, so it is chosen without the patient. DEP-1
    // still has two specialties, so the filling in stops there and the earlier visit type and time
    // are gone.
    QCOMPARE(flow.selections().department->epicDepartmentId, std::string("DEP-1"));
    QVERIFY(!flow.selections().visitType);
    QVERIFY(!flow.selections().timeSlot);
    // Kept as a bare address, to show below that a refused replacement leaves the same object in
    // use.
    auto* kept = flow.selections().schedule.get();
    // A body without a schedule is refused. The extra parentheses keep the comma inside the braces
    // from being read as a separator of macro arguments.
    QVERIFY_THROWS_EXCEPTION(std::exception, flow.replaceResponse((Json{{"ID", "D-100"}})));
    Json unreadable = edited;
    // One missing department id is enough to make the whole document unreadable. The exception
    // must come before the flow touches its current schedule.
    unreadable["schedule"]["departments"][0].erase("epic_department_id");
    QVERIFY_THROWS_EXCEPTION(std::exception, flow.replaceResponse(unreadable));
    QCOMPARE(flow.selections().schedule.get(), kept);
  }

  void openingOnAWantedTime_data() {
    QTest::addColumn<QString>("locationId");
    QTest::addColumn<QString>("visitTypeId");
    QTest::addColumn<int>("dayOffset");  // of the wanted time; the V-1 times are days 1 and 2
    QTest::addColumn<int>("expected");
    QTest::newRow("still open") << "L-1" << "V-1" << 2 << int(SchedulingFlow::Preselection::chosen);
    // Day 5 is 15 March. L-1 offers V-1 only on the 11th and 12th, so the visit type is found but
    // the time is not.
    QTest::newRow("taken meanwhile") << "L-1" << "V-1" << 5 << int(SchedulingFlow::Preselection::timeTaken);
    // V-1 exists, but only at L-1. The visit type is looked up within the wanted location, not
    // across the whole schedule.
    QTest::newRow("visit type gone") << "L-2" << "V-1" << 1 << int(SchedulingFlow::Preselection::notOffered);
    QTest::newRow("location gone") << "L-9" << "V-4" << 4 << int(SchedulingFlow::Preselection::notOffered);
  }
  void openingOnAWantedTime() {
    QFETCH(QString, locationId);
    QFETCH(QString, visitTypeId);
    QFETCH(int, dayOffset);
    QFETCH(int, expected);
    SchedulingFlow flow(twoDepartments(doctor_), doctor_);
    flow.start();
    // Created after start(), so the signal of the first drawing is not counted.
    QSignalSpy changed(&flow, &SchedulingFlow::selectionsChanged);
    const DateTime wanted = kNow.addDays(dayOffset);
    const auto outcome = flow.preselect(locationId.toStdString(), visitTypeId.toStdString(), wanted);
    QCOMPARE(int(outcome), expected);
    const ScheduleSelections& s = flow.selections();
    // When the location or visit type is missing, nothing is half applied: no signal is sent and
    // no visit type is set.
    if (outcome == SchedulingFlow::Preselection::notOffered) {
      QCOMPARE(changed.count(), 0);
      QVERIFY(!s.visitType);
      return;
    }
    QCOMPARE(changed.count(), 1);
    QCOMPARE(s.department->locationId, locationId.toStdString());
    QCOMPARE(s.visitType->epicVisitTypeId, visitTypeId.toStdString());
    // The focused day is a Pacific day, so the wanted time is converted before comparing. It is
    // set even when the time is taken, which opens the calendar on the 15th in that row.
    QCOMPARE(s.focusedDay->fields().day, toPST(wanted).fields().day);
    QCOMPARE(s.timeSlot.has_value(), outcome == SchedulingFlow::Preselection::chosen);
    if (s.timeSlot) QVERIFY(s.timeSlot->utc == wanted);
  }

  // A response without a schedule may still be given to the flow and started. preselect() reports
  // the case as a result, while schedule() throws, so callers have to check before using it.
  void noScheduleNoPreselection() {
    ProviderScheduleResponse empty;
    SchedulingFlow flow(empty, doctor_);
    flow.start();
    QCOMPARE(int(flow.preselect("L-1", "V-1", kNow)), int(SchedulingFlow::Preselection::noSchedule));
    QVERIFY_THROWS_EXCEPTION(std::exception, flow.schedule());
  }

  // A refused booking reads the schedule again; what the reload brings decides what stays.
  void refusedBookingReadsTheScheduleAgain_data() {
    QTest::addColumn<QString>("reload");
    QTest::newRow("answered") << "answered";
    QTest::newRow("fails") << "fails";
    QTest::newRow("no schedule") << "none";
  }
  void refusedBookingReadsTheScheduleAgain() {
    QFETCH(QString, reload);
    SchedulingFlow flow(twoDepartments(doctor_), doctor_);
    flow.start();
    chooseEverything(flow);
    int fetches = 0;
    std::string fetchedFor;
    // The doctor is taken by value so that the coroutine frame holds its own copy across the
    // sleep. The counters are captured by reference, so the test can read them afterwards.
    flow.setScheduleFetch([&, reload](Doctor d) -> QCoro::Task<ProviderScheduleResponse> {
      ++fetches;
      fetchedFor = d.providerId;
      co_await QCoro::sleepFor(std::chrono::milliseconds(10));
      // The reload can go wrong in two ways: an exception when nothing answers, or an ordinary
      // response with an error status and no schedule.
      if (reload == "fails") throw ServiceError(ServiceErrorKind::unreachable, "No answer from the service.");
      if (reload == "none") {
        ProviderScheduleResponse r;
        r.statusCode = 500;
        co_return r;
      }
      co_return twoDepartments(d);
    });
    flow.setSaveFunction(refused);
    // The address tells later whether the schedule was replaced. The visit type id is copied as a
    // string because its object may go away with the old schedule.
    auto* before = flow.selections().schedule.get();
    const std::string visitType = flow.selections().visitType->epicVisitTypeId;
    QSignalSpy saved(&flow, &SchedulingFlow::saveFinished);
    QSignalSpy reloaded(&flow, &SchedulingFlow::scheduleReloaded);
    QSignalSpy finished(&flow, &SchedulingFlow::bookingFinished);
    QSignalSpy handedOver(&flow, &SchedulingFlow::patientHandedOver);
    LogCapture log;

    // A QCoro task starts at once and runs to its first suspension, here the sleep in refused().
    // The flow is therefore already booking, though no event loop has run yet.
    QCoro::Task<SaveResult> save = flow.save();
    QVERIFY(flow.isBooking());
    QVERIFY(!flow.saveDone());
    // The patient closes the dialog before the outcome: the flow waits for it.
    runTask(flow.finishBooking());
    QCOMPARE(saved.count(), 1);
    QVERIFY(!flow.saveResult().saved);
    QCOMPARE(flow.saveResult().status, 409);
    QCOMPARE(fetches, 1);
    QCOMPARE(fetchedFor, std::string("D-100"));
    // The reload is reported once in all three rows, also when it brought nothing, so a listener
    // is not left waiting.
    QCOMPARE(reloaded.count(), 1);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QCOMPARE(handedOver.count(), 0);
    QVERIFY(!flow.isBooking());
    const ScheduleSelections& s = flow.selections();
    QVERIFY(!s.timeSlot);  // the refused time is never chosen again by itself
    QVERIFY(s.visitType);
    // Compared by id: after an answered reload the choice has to point into the new schedule,
    // where V-1 is a different object.
    QCOMPARE(s.visitType->epicVisitTypeId, visitType);
    QVERIFY(s.focusedDay);
    if (reload == "answered") {
      QVERIFY(s.schedule.get() != before);
      QCOMPARE(s.schedule, flow.response().schedule);
    } else {
      // A failed or empty reload leaves the old schedule in use. Only the exception is logged with
      // this text; the response without a schedule is not.
      QCOMPARE(s.schedule.get(), before);
      QCOMPARE(log.contains("The schedule could not be read again"), reload == "fails");
    }
  }

  // Against the reference service: the flow's own save and its follow-up.
  void bookingAgainstTheService_data() {
    QTest::addColumn<QString>("scenario");
    QTest::newRow("booked") << "booked";
    QTest::newRow("taken meanwhile") << "taken";
    QTest::newRow("answer lost after the save") << "lost";
    QTest::newRow("request lost before the service") << "dropped";
    QTest::newRow("answer lost, outcome unknown") << "unknown";
  }
  void bookingAgainstTheService() {
    QFETCH(QString, scenario);
    // init() pinned the clock to March 2025, but the service runs as its own process and does not
    // see that override. Its open times have to be judged without it.
    clockx::setNow({});
    ReferenceService service;
    QStringList args;
    // The first read of the appointments is the one after the booking.
    if (scenario == "unknown") args << "--fail" << "/api/v1/patient/appointments=500";
    REQUIRE_REFERENCE_SERVICE(service, args);
    testing_support::isolateContext();
    // The address is global and is set before the login. It is changed again further down, once a
    // proxy is in use.
    serviceBaseUrl = service.baseUrl().toStdString();
    QVERIFY(runTask(webContext().login("maria.garcia@example.com", "Demo-Patient-1")));
    QVERIFY(runTask(webContext().initializePatientContext()));
    // A doctor of the care team with an open time.
    std::unique_ptr<SchedulingFlow> flow;
    // Looks for the first doctor with a bookable time. Doctors without scheduling, without a
    // schedule or with an error status are passed over.
    for (const std::string& id : webContext().careTeamProviderIds()) {
      SearchDetailServiceResponse detail = runTask(webContext().loadDetail(id));
      if (!detail.doctor || !detail.doctor->offerScheduling()) continue;
      ProviderScheduleResponse response = runTask(ProviderScheduleService().getProviderSchedule(
          ProviderScheduleServiceParameters(*detail.doctor)));
      if (!response.schedule || response.statusCode != 200) continue;
      auto candidate = std::make_unique<SchedulingFlow>(response, *detail.doctor);
      candidate->start();
      for (ScheduleDepartment* department : candidate->schedule().openSchedulableDepartments()) {
        for (ScheduleSpecialty& specialty : department->specialties) {
          for (ScheduleVisitType* visitType : specialty.newVisitTypes()) {
            std::optional<ScheduleTimeSlot> first = visitType->firstFutureTimeSlot();
            // Once a time is chosen, candidate has been moved from and is null. Testing flow first
            // keeps the remaining visit types of this specialty from calling choose() through it.
            if (flow || !visitType->canOpenSchedule() || !first) continue;
            candidate->choose({.department = department, .specialty = &specialty,
                               .visitType = visitType, .focusedDay = toPST(first->utc)});
            candidate->choose({.timeSlot = first});
            // Moving the unique_ptr hands over ownership but leaves the flow where it is, so the
            // department and visit type pointers just chosen stay valid.
            flow = std::move(candidate);
          }
          // Each loop level needs its own break, or the next specialty, department or doctor would
          // be tried with a null candidate.
          if (flow) break;
        }
        if (flow) break;
      }
      if (flow) break;
    }
    QVERIFY2(flow, "no doctor of the care team has an open time");
    // Copied before the save, because a refusal clears the chosen time and replaces the schedule
    // it came from.
    const PatientAppointment expected = flow->selections().appointment();
    const std::string visitType = flow->selections().visitType->epicVisitTypeId;
    auto* schedule = flow->selections().schedule.get();
    const size_t before = webContext().patient().appointments.appointments.size();
    QString serviceLog = service.standardError();
    if (scenario == "taken") {
      // Someone else books the time first.
      runTask(PatientService().addAppointment(expected));
      // The log of the other process arrives with a delay. Waiting for this line puts the foreign
      // booking into postsBefore; otherwise it would be counted as one sent by the flow.
      QTRY_VERIFY((serviceLog += service.standardError())
                      .contains(QStringLiteral("POST /api/v1/patient/appointment 201")));
    }
    const int postsBefore = countPosts(serviceLog);
    std::unique_ptr<AnswerLosingProxy> proxy;
    if (scenario == "lost" || scenario == "dropped" || scenario == "unknown") {
      // The pattern ends with a space, so it fits the booking request but not the reading of the
      // appointments, which the flow needs to find out what became of a lost answer.
      proxy = std::make_unique<AnswerLosingProxy>(
          service.port(), "POST /api/v1/patient/appointment ",
          scenario == "dropped" ? AnswerLosingProxy::Loss::beforeService
                                : AnswerLosingProxy::Loss::afterService);
      QVERIFY(proxy->listen());
      // Switched only now, so that the login and the search for a doctor went straight to the
      // service.
      serviceBaseUrl = proxy->baseUrl().toStdString();
    }
    QSignalSpy finished(flow.get(), &SchedulingFlow::bookingFinished);
    QSignalSpy handedOver(flow.get(), &SchedulingFlow::patientHandedOver);
    QSignalSpy patientChanged(&webContext().session(), &SessionEvents::patientChanged);

    // Here the outcome is known before finishBooking() is called, the reverse of the refused
    // booking test, where the dialog closes first.
    const SaveResult result = runTask(flow->save());
    QVERIFY(flow->saveDone());
    runTask(flow->finishBooking());
    // Gives late signals and the last log lines time to arrive before they are counted.
    QTest::qWait(50);
    serviceLog += service.standardError();
    // Never sent twice; the service saw it unless it was cut off first.
    QCOMPARE(countPosts(serviceLog) - postsBefore, scenario == "dropped" ? 0 : 1);
    if (proxy) QCOMPARE(proxy->lostAnswers(), 1);
    // A lost answer still counts as booked, because the service stored the appointment and the
    // flow can find it. With the reading of the appointments failing as well, the outcome stays
    // unknown and is not reported as saved.
    const bool saved = scenario == "booked" || scenario == "lost";
    QCOMPARE(result.saved, saved);
    QCOMPARE(result.outcomeUnknown, scenario == "unknown");
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), saved);
    // The patient is handed over only after a confirmed booking, while bookingFinished comes in
    // every scenario and carries the result.
    QCOMPARE(handedOver.count(), saved ? 1 : 0);
    QVERIFY(!flow->isBooking());
    if (scenario == "taken") {
      QCOMPARE(result.status, 409);
      QVERIFY(QString::fromStdString(result.reason).contains(QStringLiteral("choose another time")));
    }
    if (scenario == "dropped") {
      QVERIFY(QString::fromStdString(result.reason).contains(QStringLiteral("could not be reached")));
    }
    if (scenario == "unknown") {
      QVERIFY(QString::fromStdString(result.reason).contains(QStringLiteral("check your appointments")));
    }
    if (saved) {
      QCOMPARE(patientChanged.count(), 1);
      const auto& list = webContext().patient().appointments.appointments;
      QCOMPARE(list.size(), before + 1);
      bool found = false;
      for (const auto& a : list) {
        // Matched by provider, location and time, so the test does not depend on where in the list
        // the new appointment lands.
        found |= a.providerId == expected.providerId && a.locationId == expected.locationId &&
                 a.appointmentDateTime == expected.appointmentDateTime;
      }
      QVERIFY(found);
      return;
    }
    // Not booked (or not known): the schedule read again, the same visit type, no time.
    QCOMPARE(patientChanged.count(), 0);
    // A different address shows that the schedule was really read again. This includes the unknown
    // outcome, where the old time must not be offered as still chosen.
    QVERIFY(flow->selections().schedule.get() != schedule);
    QVERIFY(!flow->selections().timeSlot);
    QVERIFY(flow->selections().visitType);
    QCOMPARE(flow->selections().visitType->epicVisitTypeId, visitType);
  }
};

// The coroutines, timers and network calls need the application object that this macro creates.
QTEST_MAIN(SchedulingFlowTest)
#include "scheduling_flow_test.moc"
