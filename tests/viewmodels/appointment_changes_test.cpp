// Cancelling and moving an appointment against the reference service: every outcome of a
// cancellation (cancelled, refused with the service's sentence, not offered, the answer
// lost after or before the service, the outcome unknown) and of a move (moved, the new
// time taken, the answer lost), with the loaded patient following the service.

#include <QSignalSpy>
#include <QtTest>

#include "models/search_detail_response.h"
#include "services/patient_service.h"
#include "services/provider_schedule_service.h"
#include "services/session_events.h"
#include "services/web_context.h"
#include "support/answer_losing_proxy.h"
#include "support/reference_service.h"
#include "support/test_support.h"
#include "viewmodels/appointment_changes.h"

using testing_support::runTask;

namespace {

// Returns a pointer into the patient held by the web context, or null when no appointment has this
// id. Callers that need the appointment after the patient is loaded again must copy it, as both
// tests do.
const PatientAppointment* loaded(const std::string& id) {
  for (const PatientAppointment& a : webContext().patient().appointments.appointments) {
    if (a.appointmentId == id) return &a;
  }
  return nullptr;
}

// Reduces a phone number to its ASCII digits, so that a number matches however each side
// punctuates it: "(555) 010-2000" and "555-010-2000" both give "5550102000".
std::string digitsOf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c >= '0' && c <= '9') out += c;
  }
  return out;
}

// The schedule of `old`'s doctor with a new open time chosen (its own visit type where the
// schedule offers it a time, else the first one that does).
struct NewTime {
  ProviderScheduleResponse response;
  std::shared_ptr<const Doctor> doctor;
  std::unique_ptr<ScheduleSelections> selections;
};

// Loads the doctor, then the schedule, and walks it down to a visit type with a future slot. If a
// step fails or nothing is open, `selections` stays null, which the caller must check. The
// specialty and visit type are selected by address inside the schedule, so the result carries the
// response and doctor along with the selections.
NewTime chooseNewTime(const PatientAppointment& old) {
  NewTime out;
  SearchDetailServiceResponse detail = runTask(webContext().loadDetail(old.doctor.providerId));
  if (!detail.doctor) return out;
  out.doctor = std::make_shared<const Doctor>(*detail.doctor);
  out.response = runTask(ProviderScheduleService().getProviderSchedule(
      ProviderScheduleServiceParameters(*out.doctor)));
  if (!out.response.schedule) return out;
  auto schedule = out.response.schedule;
  // Two passes over the whole schedule: the first accepts only the old appointment's visit type,
  // the second accepts any. A matching type in the last department therefore still wins over
  // another type in the first.
  for (bool sameType : {true, false}) {
    for (ScheduleDepartment* department : schedule->openSchedulableDepartments()) {
      for (ScheduleSpecialty& specialty : department->specialties) {
        for (ScheduleVisitType& visitType : specialty.visitTypes) {
          if (sameType && visitType.epicVisitTypeId != old.epicVisitTypeId.value_or("")) continue;
          std::optional<ScheduleTimeSlot> first = visitType.firstFutureTimeSlot();
          if (!visitType.canOpenSchedule() || !first) continue;
          auto selections = std::make_unique<ScheduleSelections>(out.doctor);
          // The choices go in from the widest to the narrowest, ending with the slot. The focused
          // day is derived from that same slot in Pacific time, so the two agree: a slot at 02:00
          // UTC on the 5th belongs to the 4th.
          selections->updateSelections({.schedule = schedule, .doctor = out.doctor});
          selections->updateSelections({.department = department});
          selections->updateSelections({.specialty = &specialty});
          selections->updateSelections({.visitType = &visitType});
          selections->updateSelections({.focusedDay = toPST(first->utc)});
          selections->updateSelections({.timeSlot = first});
          out.selections = std::move(selections);
          return out;
        }
      }
    }
  }
  return out;
}

}  // namespace

// Each data row starts its own reference service and signs in afresh, because the web context, the
// service address and the remembered offers are shared by the whole process.
class AppointmentChangesTest : public QObject {
  Q_OBJECT

 private:
  // Clears the context and the remembered "not offered" answers first, so that one row's refusal
  // can't decide the next. The base address must be set before the login, which already talks to
  // the service.
  void signIn(ReferenceService& service) {
    testing_support::isolateContext();
    resetChangeOffers();
    serviceBaseUrl = service.baseUrl().toStdString();
    QVERIFY(runTask(webContext().login("maria.garcia@example.com", "Demo-Patient-1")));
    QVERIFY(runTask(webContext().initializePatientContext()));
  }

 private slots:
  // Each row gives the appointment, the arguments the service starts with, where the exchange is
  // cut, and what must then hold. `cancelledAfter` is the state on the service, separate from the
  // outcome shown to the patient.
  void cancelOutcomes_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("serviceArgs");
    QTest::addColumn<QString>("loss");  // "", "after", "before"
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("sentence");  // a part of it
    QTest::addColumn<bool>("cancelledAfter");
    const auto done = static_cast<int>(ChangeOutcome::done);
    const auto refused = static_cast<int>(ChangeOutcome::refused);
    const auto notOffered = static_cast<int>(ChangeOutcome::notOffered);
    const auto unknown = static_cast<int>(ChangeOutcome::unknown);
    const QString path = QString::fromLatin1(kCancelAppointmentPath);
    QTest::newRow("cancelled") << "A100006" << QStringList{} << "" << done
                               << "Appointment cancelled" << true;
    // Refused, yet `cancelledAfter` is true: the appointment was cancelled before the request and
    // stays so.
    QTest::newRow("already cancelled") << "A100010" << QStringList{} << "" << refused
                                       << "already cancelled" << true;
    QTest::newRow("within the cutoff")
        << "A100003" << QStringList{"--cancel-cutoff-hours", "200"} << "" << refused << "Call "
        << false;
    // `cancelledAfter` is false here because the id never turns up in the service's list, so the
    // flag keeps its initial value.
    QTest::newRow("unknown to the service") << "A999999" << QStringList{} << "" << refused
                                            << "No appointment" << false;
    QTest::newRow("404 on the path") << "A100006" << QStringList{"--fail", path + "=404"} << ""
                                     << notOffered
                                     << "Cancelling online is not offered by this health system"
                                     << false;
    QTest::newRow("501 on the path") << "A100006" << QStringList{"--fail", path + "=501"} << ""
                                     << notOffered << "Call " << false;
    // Same appointment, lost at two points. After the service has acted, the result must still be
    // done; before it, the result must be refused and the appointment kept.
    QTest::newRow("answer lost after the service") << "A100006" << QStringList{} << "after"
                                                   << done << "Appointment cancelled" << true;
    QTest::newRow("request lost before the service") << "A100006" << QStringList{} << "before"
                                                     << refused << "not cancelled" << false;
    // With the list failing as well, nothing can settle what happened, so the outcome is unknown.
    // The test stops before comparing `cancelledAfter` in this row.
    QTest::newRow("answer lost, appointments unreadable")
        << "A100006" << QStringList{"--fail", "/api/v1/patient/appointments=500"} << "after"
        << unknown << "check your appointments" << true;
  }

  void cancelOutcomes() {
    QFETCH(QString, id);
    QFETCH(QStringList, serviceArgs);
    QFETCH(QString, loss);
    QFETCH(int, outcome);
    QFETCH(QString, sentence);
    QFETCH(bool, cancelledAfter);
    ReferenceService service;
    REQUIRE_REFERENCE_SERVICE(service, serviceArgs);
    signIn(service);
    PatientAppointment appointment;
    if (const PatientAppointment* held = loaded(id.toStdString())) {
      appointment = *held;
    } else {
      // One the service does not know: another appointment's fields under an unknown id.
      appointment = *loaded("A100006");
      appointment.appointmentId = id.toStdString();
    }
    // The proxy comes in only after sign-in, so login and loading go straight to the service. The
    // trailing space in the pattern ends the path in the request line, so a longer path doesn't
    // match. It is declared outside the block to stay alive through the cancellation.
    std::unique_ptr<AnswerLosingProxy> proxy;
    if (!loss.isEmpty()) {
      proxy = std::make_unique<AnswerLosingProxy>(
          service.port(), QByteArray("POST ") + kCancelAppointmentPath + " ",
          loss == "before" ? AnswerLosingProxy::Loss::beforeService
                           : AnswerLosingProxy::Loss::afterService);
      QVERIFY(proxy->listen());
      serviceBaseUrl = proxy->baseUrl().toStdString();
    }
    const ChangeResult result = runTask(cancelAppointment(appointment, "Feeling better"));
    QCOMPARE(static_cast<int>(result.outcome), outcome);
    QVERIFY2(QString::fromStdString(result.sentence).contains(sentence), result.sentence.c_str());
    // Confirms that the planned loss took place, exactly once; otherwise a row could pass without
    // its fault ever occurring.
    if (proxy) QCOMPARE(proxy->lostAnswers(), 1);
    if (QTest::currentDataTag() == QByteArray("within the cutoff")) {
      const LocationContactInfo& contact = appointment.location.contactInfo;
      // The appointment line is preferred and the general number is the fallback. The refusal must
      // contain that number's digits.
      const std::string phone = contact.apptPhoneNumber.value_or(contact.phoneNumber.value_or(""));
      QVERIFY(!phone.empty());
      QVERIFY2(digitsOf(result.sentence).find(digitsOf(phone)) != std::string::npos,
               result.sentence.c_str());
    }
    // Not offered: the rest of the session says so without asking again.
    QCOMPARE(changeNotOffered(AppointmentChange::cancel, appointment).has_value(),
             outcome == static_cast<int>(ChangeOutcome::notOffered));

    // What the service holds now, read past any proxy and fault.
    serviceBaseUrl = service.baseUrl().toStdString();
    // This fault sits in the service itself, so even a direct read of the list would fail.
    if (serviceArgs.contains("/api/v1/patient/appointments=500")) return;
    PatientAppointments held = runTask(PatientService().getPatientAppointments());
    bool cancelled = false;
    for (const PatientAppointment& a : held.appointments) {
      if (a.appointmentId == id.toStdString()) cancelled = a.isCancelled();
    }
    QCOMPARE(cancelled, cancelledAfter);
    // The loaded patient follows whenever the list was read.
    if (const PatientAppointment* mine = loaded(id.toStdString()); mine && outcome != static_cast<int>(ChangeOutcome::unknown)) {
      QCOMPARE(mine->isCancelled(), cancelledAfter);
    }
  }

  void rescheduleOutcomes_data() {
    QTest::addColumn<QString>("scenario");
    QTest::newRow("moved") << "moved";
    QTest::newRow("new time taken") << "taken";
    QTest::newRow("answer lost") << "lost";
    QTest::newRow("not offered") << "not offered";
  }

  void rescheduleOutcomes() {
    QFETCH(QString, scenario);
    ReferenceService service;
    QStringList args;
    // Here a 405 on the path must count as not offered, as 404 and 501 do for cancelling.
    if (scenario == "not offered") args << "--fail" << QString::fromLatin1(kRescheduleAppointmentPath) + "=405";
    REQUIRE_REFERENCE_SERVICE(service, args);
    signIn(service);
    // A copy, because signing in again in the "taken" scenario reloads the patient.
    const PatientAppointment old = *loaded("A100007");
    // The time is chosen before anyone else books it, so in the "taken" scenario the selections
    // still show as open a slot that is already gone.
    NewTime next = chooseNewTime(old);
    QVERIFY2(next.selections, "the doctor of A100007 offers no open time");
    const PatientAppointment wanted = next.selections->appointment();
    if (scenario == "taken") {
      // Another patient takes the time first.
      QVERIFY(runTask(webContext().login("sam.lee@example.com", "Demo-Patient-2")));
      runTask(PatientService().addAppointment(wanted));
      // Brings back the first patient with a fresh context; the selections in `next` are kept from
      // before.
      signIn(service);
    }
    std::unique_ptr<AnswerLosingProxy> proxy;
    if (scenario == "lost") {
      proxy = std::make_unique<AnswerLosingProxy>(
          service.port(), QByteArray("POST ") + kRescheduleAppointmentPath + " ",
          AnswerLosingProxy::Loss::afterService);
      QVERIFY(proxy->listen());
      serviceBaseUrl = proxy->baseUrl().toStdString();
    }
    // Created after the last sign-in, so that only signals from the save are counted.
    QSignalSpy changed(&webContext().session(), &SessionEvents::appointmentsChanged);
    const SaveResult result = runTask(saveRescheduled(old, *next.selections));
    const bool moved = scenario == "moved" || scenario == "lost";
    QCOMPARE(result.saved, moved);
    // Also holds for the lost answer: only the answer to the move is dropped, and the appointment
    // list can still be read.
    QVERIFY(!result.outcomeUnknown);
    if (scenario == "taken") {
      // The conflict must leave the old appointment alone, and the reason must name the old time
      // so the patient knows what still stands.
      QCOMPARE(result.status, 409);
      QVERIFY2(QString::fromStdString(result.reason).contains(QStringLiteral("is kept as it was")),
               result.reason.c_str());
      QVERIFY(QString::fromStdString(result.reason)
                  .contains(QString::fromStdString(appointmentTimeText(old))));
    }
    if (scenario == "not offered") {
      QVERIFY2(QString::fromStdString(result.reason)
                   .contains(QStringLiteral("Rescheduling online is not offered by this health system")),
               result.reason.c_str());
      // The refusal is remembered per kind of change: rescheduling is now marked as not offered
      // while cancelling remains available.
      QVERIFY(changeNotOffered(AppointmentChange::reschedule, old));
      QVERIFY(!changeNotOffered(AppointmentChange::cancel, old));
    }
    if (moved) QVERIFY(changed.count() >= 1);

    // The service holds exactly one appointment for the move: the new one, or the old one.
    serviceBaseUrl = service.baseUrl().toStdString();
    PatientAppointments held = runTask(PatientService().getPatientAppointments());
    int replacing = 0;
    bool oldCancelled = false;
    for (const PatientAppointment& a : held.appointments) {
      if (a.appointmentId == old.appointmentId) oldCancelled = a.isCancelled();
      // Matched by provider and time, since the new appointment's id isn't known beforehand. When
      // another patient took the slot the count stays 0, because the list read is the signed-in
      // patient's own.
      if (!a.isCancelled() && a.providerId == wanted.providerId &&
          a.appointmentDateTime == wanted.appointmentDateTime) {
        ++replacing;
      }
    }
    // A move means the old appointment is cancelled and one new one exists (true and 1); without a
    // move it is false and 0. Checking both catches a patient left with two appointments or with
    // none.
    QCOMPARE(oldCancelled, moved);
    QCOMPARE(replacing, moved ? 1 : 0);
    if (moved) {
      // The old appointment stays in the loaded list marked as cancelled, so it must still be
      // found by its id.
      const PatientAppointment* mine = loaded(*old.appointmentId);
      QVERIFY(mine && mine->isCancelled());
    }
  }
};

// Supplies `main` with a Qt application. The moc output is included below because the `Q_OBJECT`
// class is defined in this source file, not in a header.
QTEST_MAIN(AppointmentChangesTest)
#include "appointment_changes_test.moc"
