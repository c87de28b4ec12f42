// The whole patient road against the local reference service: sign in, load the patient
// context, load a doctor's schedule, choose a slot through the scheduling choices, book it,
// and see it after refreshing; and an expired bearer token renewed on the way.

#include <QtTest>

#include "models/patient.h"
#include "models/schedule_selections.h"
#include "models/search_detail_response.h"
#include "services/http_client.h"
#include "services/patient_service.h"
#include "services/provider_schedule_service.h"
#include "services/web_context.h"
#include "support/reference_service.h"
#include "support/test_support.h"

using namespace testing_support;

namespace {

// Runs the patient services end to end over real requests to a reference service, with answers
// that are not scripted. Each test signs in through the shared web context first, because the
// later calls work with the token and patient held there, and then reads back what the context,
// the credential store or the log contains. In the booking test each result feeds the next: care
// team ids lead to a doctor and schedule, these to the scheduling selections, and these to an
// appointment that is posted and looked up after a refresh.
struct Choice {
  std::shared_ptr<const Doctor> doctor;
  std::shared_ptr<ProviderSchedule> schedule;
};

}  // namespace

class PatientFlowTest : public QObject {
  Q_OBJECT

 private:
  ReferenceService service_;
  // The store handed back by isolateContext() before each test, kept so that a test can compare
  // the token saved there with the one in the context.
  std::shared_ptr<MemoryCredentialStore> store_;

  // The first doctor of the patient's care team, then of its appointments, that has a
  // schedule with an open department.
  Choice findSchedulableDoctor() {
    // Needs a loaded patient: careTeamProviderIds() throws when the context has none, so
    // initializePatientContext() must have succeeded before.
    std::vector<std::string> candidates = webContext().careTeamProviderIds();
    for (const auto& id : candidates) {
      SearchDetailServiceResponse detail = runTask(webContext().loadDetail(id));
      // Skipping here spares a schedule request for an id that gave no doctor or a doctor without
      // scheduling.
      if (!detail.doctor || !detail.doctor->offerScheduling()) continue;
      // The doctor is copied to the heap because detail ends with this loop pass, while the
      // returned Choice and the selections go on using the doctor.
      auto doctor = std::make_shared<const Doctor>(*detail.doctor);
      ProviderScheduleService scheduleService;
      ProviderScheduleResponse response =
          runTask(scheduleService.getProviderSchedule(ProviderScheduleServiceParameters(*doctor)));
      // The pointer is tested before it is followed, and the department list must not be empty
      // because the booking test takes its front() without another check.
      if (response.schedule && response.statusCode == 200 &&
          !response.schedule->openSchedulableDepartments().empty()) {
        return {doctor, response.schedule};
      }
    }
    // Both pointers are null here, which the caller detects by testing schedule.
    return {};
  }

 private slots:
  void initTestCase() {
    REQUIRE_REFERENCE_SERVICE(service_);
  }

  void init() {
    store_ = isolateContext();
    serviceBaseUrl = service_.baseUrl().toStdString();
  }

  void signInLoadScheduleBookAndRefresh() {
    QVERIFY(runTask(webContext().login("maria.garcia@example.com", "Demo-Patient-1")));
    QVERIFY(store_->entries().count("token"));
    QVERIFY(runTask(webContext().initializePatientContext()));
    const Patient& patient = webContext().patient();
    QVERIFY(patient.hasName());
    QVERIFY(patient.hasDemographics());
    QVERIFY(patient.hasCareTeam());
    QVERIFY(patient.phoneNumbers.isNotEmpty());
    QVERIFY(webContext().hasSearchOptions());
    // Copied as a number before booking, since the refresh changes the list in the context. The
    // later check expects exactly one more, so 2 would have to become 3.
    const size_t appointmentsBefore = patient.appointments.appointments.size();

    Choice choice = findSchedulableDoctor();
    QVERIFY2(choice.schedule, "no doctor of the patient offers an open schedule");

    // The screen's steps, each through updateSelections.
    ScheduleSelections selections(choice.doctor);
    selections.updateSelections({.schedule = choice.schedule, .doctor = choice.doctor});
    ScheduleDepartment* department = choice.schedule->openSchedulableDepartments().front();
    selections.updateSelections({.department = department});
    ScheduleSpecialty* specialty = nullptr;
    // Taken by reference so that the kept address is that of the department's own element and not
    // of a loop copy. The test for a null specialty keeps the first match.
    for (auto& s : department->specialties) {
      if (s.canOpenSchedule() && !specialty) specialty = &s;
    }
    QVERIFY(specialty);
    selections.updateSelections({.specialty = specialty});
    ScheduleVisitType* visitType = nullptr;
    for (auto* v : specialty->newVisitTypes()) {
      if (v->canOpenSchedule() && !visitType) visitType = v;
    }
    QVERIFY(visitType);
    selections.updateSelections({.visitType = visitType});
    // Asking the schedule for a slot, instead of naming a date, keeps the test independent of the
    // day it runs on.
    std::optional<ScheduleTimeSlot> slot = visitType->firstFutureTimeSlot();
    QVERIFY(slot);
    // The day comes from the slot's Pacific time, not its UTC date, as the two can differ: 02:00
    // UTC on January 16 is 18:00 on January 15 in PST.
    selections.updateSelections({.focusedDay = toPST(slot->utc)});
    QVERIFY(visitType->hasSlotsForDay(*selections.focusedDay));
    selections.updateSelections({.timeSlot = slot});
    QVERIFY(selections.stepState(ScheduleStep::scheduleAppointment) == ScheduleStepState::indexed);

    // Kept in a variable because it is used three times: to book, to find the booking in the
    // refreshed list, and to try the same slot again.
    PatientAppointment appointment = selections.appointment();
    PatientAppointments after = runTask(PatientService().addAppointment(appointment));
    QVERIFY(after.hasAppointments());

    QVERIFY(runTask(webContext().refreshAppointments()));
    QVERIFY(runTask(webContext().refreshCareTeam()));
    const auto& list = webContext().patient().appointments.appointments;
    QCOMPARE(list.size(), appointmentsBefore + 1);
    bool found = false;
    for (const auto& a : list) {
      // Provider, time and location must match in the same entry; the |= keeps a match found
      // earlier in the loop.
      found |= a.providerId == appointment.providerId &&
               a.appointmentDateTime == appointment.appointmentDateTime &&
               a.locationId == appointment.locationId;
    }
    QVERIFY2(found, "the booked appointment is not among the patient's appointments");

    // The same slot can't be booked twice.
    QVERIFY_THROWS_EXCEPTION(ServiceError, runTask(PatientService().addAppointment(appointment)));
  }

  void expiredBearerIsRenewedOnTheWay() {
    QVERIFY(runTask(webContext().login("sam.lee@example.com", "Demo-Patient-2")));
    const std::string original = *webContext().bearerToken.tokenValue;
    // A bearer token the service no longer accepts (its signature spoiled).
    webContext().bearerToken.tokenValue = original.substr(0, original.size() - 2) + "xx";
    // The caller sees only a patient and no exception: the refused request, the renewal and the
    // repeat all happen inside this one call.
    Patient sam = runTask(PatientService().getPatient());
    QVERIFY(!sam.patientId.empty());
    QVERIFY(webContext().bearerToken.tokenValue != original.substr(0, original.size() - 2) + "xx");
    // The renewed token must reach the store as well as the context, so the two may not drift
    // apart.
    QCOMPARE(store_->entries().at("token"), *webContext().bearerToken.tokenValue);
  }

  // The log names the patient only in the sign-in line: no address, birth date, SSN,
  // phone or e-mail address of the record reaches it.
  void logKeepsNoPersonalDataOfTheRecord() {
    // Declared outside the inner block so that the entries outlive the LogCapture, which covers
    // just the sign-in, loading and refreshes.
    std::vector<std::string> lines;
    {
      LogCapture log;
      QVERIFY(runTask(webContext().login("maria.garcia@example.com", "Demo-Patient-1")));
      QVERIFY(runTask(webContext().initializePatientContext()));
      QVERIFY(runTask(webContext().refreshAppointments()));
      QVERIFY(runTask(webContext().refreshCareTeam()));
      lines = log.plainEntries();
    }
    const Patient& patient = webContext().patient();
    std::vector<std::string> personal;
    QVERIFY(patient.dob);
    // Ten characters keep the date and drop the time: 1980-05-02T00:00:00 would give 1980-05-02.
    // The next line adds the date as displayed, so either form in the log is noticed.
    personal.push_back(patient.dob->toIso8601String().substr(0, 10));
    personal.push_back(patient.dob->toDisplayString().substr(0, 10));
    QVERIFY(patient.ssn);
    personal.push_back(*patient.ssn);
    QVERIFY(patient.phoneNumbers.isNotEmpty());
    for (const auto& phone : patient.phoneNumbers.phoneNumbers) {
      personal.push_back(phone.phoneNumber.value_or(""));
    }
    QVERIFY(patient.addresses.isNotEmpty());
    for (const auto& address : patient.addresses.addresses) {
      personal.push_back(address.address1.value_or(""));
      if (address.zip) personal.push_back(*address.zip);
    }
    for (const auto& mail : patient.emailAddresses.emailAddresses) {
      personal.push_back(mail.emailAddress.value_or(""));
    }
    bool signInLine = false;
    for (const auto& line : lines) {
      // Finding this line also proves that the capture worked; with no entries at all, the search
      // for personal values would pass without testing anything.
      signInLine |= line.starts_with("Logged In - maria.garcia::");
      for (const auto& value : personal) {
        // Absent values were stored as empty strings and must be passed over, because find("")
        // succeeds at position 0 of any line.
        QVERIFY2(value.empty() || line.find(value) == std::string::npos,
                 (value + " in the log line: " + line).c_str());
      }
    }
    QVERIFY(signInLine);
    // Two date forms, the SSN, one phone and one address make five entries certain by now, so the
    // record must supply at least three more for the search to count as broad enough.
    QVERIFY(personal.size() >= 8);
  }

  void wrongPasswordFailsQuietly() {
    LogCapture log;
    // A refused sign-in is reported as false, not as an exception, and must leave the bearer token
    // unset.
    QVERIFY(!runTask(webContext().login("maria.garcia@example.com", "not-the-password")));
    QVERIFY(!webContext().bearerToken.tokenValue);
    QVERIFY(!log.contains("not-the-password"));
  }
};

QTEST_GUILESS_MAIN(PatientFlowTest)
#include "patient_flow_test.moc"
