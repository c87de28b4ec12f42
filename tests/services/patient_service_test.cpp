// The patient service and the context's patient operations against a scripted server.

#include <QFile>
#include <QtTest>

#include "auth_test_tokens.h"
#include "models/patient.h"
#include "services/http_client.h"
#include "services/patient_service.h"
#include "services/web_context.h"
#include "support/scripted_server.h"
#include "support/test_support.h"

using namespace testing_support;
using namespace test_tokens;

namespace {

// Checks how the patient service and the web context turn server answers into models, errors, log
// entries and false results. A test scripts the answers for each path, runs a call to its end with
// runTask, and then inspects the result and often the requests the server recorded. Several
// answers for one path are given out in order, which is how a refusal followed by a success is
// played. Before each test the script is cleared and both tokens are set, so tests start signed in
// but without a patient, and those that need one load it themselves. A missing fixture file aborts
// the whole run through qFatal.
QByteArray fixture(const char* name) {
  QFile file(QStringLiteral(PS_TEST_DATA_DIR "/") + QString::fromLatin1(name));
  if (!file.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", name);
  return file.readAll();
}

const QByteArray kInfo = "/api/v1/patient/info";
const QByteArray kAppointments = "/api/v1/patient/appointments";
const QByteArray kCareTeam = "/api/v1/patient/careteam";
const QByteArray kBook = "/api/v1/patient/appointment";
const QByteArray kRefresh = "/api/v1/authenticate/refresh";

// The id AP-9 differs from the AP-1 of the patient fixture, so a test can tell a replaced list
// from a kept one even though both hold one appointment.
const QByteArray kOneAppointment = R"({"appointments": [{
  "appointment_id": "AP-9", "provider_id": "D-9", "epic_provider_id": "E-9",
  "provider_name": "Ada Stone, MD", "appointment_date_time": "2030-06-01T17:00:00Z",
  "epic_department_id": "DEP-9", "department_address_line1": "9 Elm St",
  "department_city": "Lakewood", "department_state": "CA", "department_zip_code": "90712",
  "location_id": "L-9"}]})";

// D-7 serves the same purpose for the care team, whose first doctor in the fixture is D-100.
const QByteArray kOneCareTeamDoctor = R"({"care_team": [{"provider_id": "D-7",
  "name": "Kim Ito, MD", "accept_new_patients": true, "open_scheduling": false,
  "video_visits": true, "is_pcp": false, "is_specialist": true}]})";

// A booking request with fixed values, so that its JSON can be compared exactly. It carries no
// appointmentId, which lets a test tell the server's answer from the appointment that was sent.
PatientAppointment sampleAppointment() {
  PatientAppointment a;
  a.providerId = "D-100";
  a.epicProviderId = "EPIC-100";
  a.providerName = "Jane Smith, MD";
  a.appointmentDateTime = DateTime::utc(2030, 3, 11, 9, 0);
  a.epicDepartmentId = "DEP-1";
  a.departmentAddress1 = "100 Main St";
  a.departmentCity = "Long Beach";
  a.departmentState = "CA";
  a.departmentZip = "90802";
  a.locationId = "L-1";
  a.appointmentStatus = "Scheduled";
  return a;
}

}  // namespace

class PatientServiceTest : public QObject {
  Q_OBJECT

 private:
  // One server listens for the whole run; init() clears it, so scripted answers and recorded
  // requests do not carry over between tests.
  ScriptedServer server_;
  // The token string of the current test, kept to compare with the authorization header the server
  // received.
  std::string bearer_;

  // Puts the fixture patient straight into the context without a request, so that the refresh
  // tests begin with known parts: appointment AP-1 and care team doctor D-100.
  void loadFixturePatient() {
    webContext().setPatient(
        std::make_shared<Patient>(Patient::fromJson(Json::parse(fixture("patient_info.json").toStdString()))));
  }

 private slots:
  void initTestCase() { QVERIFY(server_.listen()); }

  void init() {
    isolateContext();
    server_.clear();
    serviceBaseUrl = server_.baseUrl().toStdString();
    bearer_ = token(patientClaims("maria", "P-1001"), 900);
    webContext().bearerToken.tokenValue = bearer_;
    // With a refresh token present, a 401 leads to a renewal request; a test that must not trigger
    // one resets this value.
    webContext().refreshToken.tokenValue = token(patientClaims("maria", "P-1001"), 86400);
  }

  void getPatientReadsTheWholeBody() {
    server_.script(kInfo, {{200, fixture("patient_info.json")}});
    Patient p = runTask(PatientService().getPatient());
    QCOMPARE(p.patientId, std::string("P-1001"));
    QCOMPARE(p.wholeName(), std::string("Maria Garcia"));
    QCOMPARE(p.nok.relations.size(), size_t(1));
    QCOMPARE(p.appointments.appointments.size(), size_t(1));
    auto sent = server_.requestsTo(kInfo);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].method, QByteArray("GET"));
    // Shows that the service takes the bearer token from the context by itself, as the caller
    // passes none.
    QCOMPARE(sent[0].headers.value("authorization"), "Bearer " + QByteArray::fromStdString(bearer_));
  }

  // Each row pairs a path with a 2xx status its operation does not accept. The message differs per
  // operation and ends with the status, as in "Error getting patient info: 204".
  void otherSuccessStatusesBecomeTheOperationsFailure_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("info 204") << kInfo << 204 << "Error getting patient info: 204";
    QTest::newRow("appointments 201") << kAppointments << 201 << "Error getting patient appointments: 201";
    QTest::newRow("careteam 202") << kCareTeam << 202 << "Error getting patient careteam: 202";
    QTest::newRow("booking 200 is fine, 202 is not") << kBook << 202 << "Error adding patient appointment: 202";
  }

  void otherSuccessStatusesBecomeTheOperationsFailure() {
    QFETCH(QByteArray, path);
    QFETCH(int, status);
    QFETCH(QString, message);
    // One body holds both lists, so the appointment and care team answers would be readable and
    // the failure must come from the status alone.
    server_.script(path, {{status, R"({"appointments": [], "care_team": []})"}});
    PatientService service;
    try {
      // Just one of the four conditions holds for a row, and its call should throw; QFAIL is
      // reached only when it returns normally.
      if (path == kInfo) runTask(service.getPatient());
      if (path == kAppointments) runTask(service.getPatientAppointments());
      if (path == kCareTeam) runTask(service.getPatientCareTeam());
      if (path == kBook) runTask(service.addAppointment(sampleAppointment()));
      QFAIL("expected a failure");
    } catch (const ServiceError& error) {
      QCOMPARE(QString::fromStdString(error.detail()), message);
      QCOMPARE(error.kind(), ServiceErrorKind::status);
      QCOMPARE(error.status(), status);
    }
  }

  void errorStatusesReachTheCallerUnchanged() {
    server_.script(kAppointments, {{500, R"({"error":"down"})"}});
    try {
      runTask(PatientService().getPatientAppointments());
      QFAIL("expected a failure");
    } catch (const ServiceError& error) {
      // The kind separates a refused request from an answer that arrived but could not be read,
      // which has the kind unreadable.
      QCOMPARE(error.kind(), ServiceErrorKind::status);
      QCOMPARE(error.status(), 500);
    }
  }

  void absentOrNullListsGiveEmptyResults_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("absent") << QByteArray("{}");
    QTest::newRow("null") << QByteArray(R"({"appointments": null, "care_team": null})");
  }

  void absentOrNullListsGiveEmptyResults() {
    QFETCH(QByteArray, body);
    // Both paths get the same body, since each call reads only its own key. A missing key and an
    // explicit null must both end as an empty list and not as an unreadable answer.
    server_.script(kAppointments, {{200, body}});
    server_.script(kCareTeam, {{200, body}});
    QVERIFY(!runTask(PatientService().getPatientAppointments()).hasAppointments());
    QVERIFY(!runTask(PatientService().getPatientCareTeam()).isNotEmpty());
  }

  void bookingSendsTheAppointmentAsJson() {
    server_.script(kBook, {{201, R"({"appointments": []})"}});
    PatientAppointments after = runTask(PatientService().addAppointment(sampleAppointment()));
    QVERIFY(!after.hasAppointments());
    auto sent = server_.requestsTo(kBook);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].method, QByteArray("POST"));
    QCOMPARE(sent[0].headers.value("content-type"), QByteArray("application/json"));
    QCOMPARE(sent[0].headers.value("accept"), QByteArray("*/*"));
    Json body = Json::parse(sent[0].body.toStdString());
    // Comparing parsed JSON makes key order and spacing irrelevant.
    QCOMPARE(body, sampleAppointment().toJson());
    // The literal text fixes the wire format of the time: UTC, with milliseconds and a Z. The
    // comparison above could not show this, because both of its sides come from the same toJson().
    QCOMPARE(body["appointment_date_time"].get<std::string>(), std::string("2030-03-11T09:00:00.000Z"));
    QVERIFY(!body.contains("doctor"));
  }

  void bookingAnsweredTwoHundredAlsoSucceeds() {
    // Booking accepts 200 as well as the 201 used in the previous test. The result is built from
    // the answer's body, hence AP-9, an id the sent appointment never had.
    server_.script(kBook, {{200, kOneAppointment}});
    PatientAppointments after = runTask(PatientService().addAppointment(sampleAppointment()));
    QCOMPARE(after.appointments.size(), size_t(1));
    QCOMPARE(after.appointments[0].appointmentId.value_or(""), std::string("AP-9"));
  }

  void expiredBearerOnCareTeamIsRenewedOnce() {
    const std::string newBearer = token(patientClaims("maria", "P-1001"), 1800);
    // The first request for the care team is answered with 401 and the repeated one with 200.
    server_.script(kCareTeam, {{401, R"({"error":"expired"})"}, {200, kOneCareTeamDoctor}});
    // The answer brings a new bearer token but repeats the current refresh token.
    server_.script(kRefresh, {{200, tokenAnswer(newBearer, *webContext().refreshToken.tokenValue)}});
    PatientCareTeam team = runTask(PatientService().getPatientCareTeam());
    QCOMPARE(team.careTeam.size(), size_t(1));
    QCOMPARE(team.careTeam[0].providerId, std::string("D-7"));
    QCOMPARE(server_.requestsTo(kRefresh).size(), 1);
    auto sent = server_.requestsTo(kCareTeam);
    // Exactly two requests and a single renewal show that the call is repeated once and does not
    // loop.
    QCOMPARE(sent.size(), 2);
    // The repeat must carry the renewed token; sending the old one again would be refused by a
    // real service.
    QCOMPARE(sent[1].headers.value("authorization"), "Bearer " + QByteArray::fromStdString(newBearer));
  }

  void loadPatientLogsAndRaisesFailures() {
    // Valid JSON with status 200 but no patient_id, so the failure arises while the patient is
    // being read and not in the transfer. The error detail has to name the missing key.
    server_.script(kInfo, {{200, R"({"user_name": "no id"})"}});
    LogCapture log;
    try {
      runTask(webContext().loadPatient());
      QFAIL("expected a failure");
    } catch (const ServiceError& error) {
      QCOMPARE(error.kind(), ServiceErrorKind::unreadable);
      QVERIFY2(error.detail().find("\"patient_id\"") != std::string::npos, error.detail().c_str());
    }
    // Logged once and still raised: loadPatient() leaves the failure to its caller, whereas
    // initializePatientContext() and the refreshes turn it into false.
    QCOMPARE(log.count("Error loading patient from JSON"), 1);
  }

  void initializePatientContextLoadsPatientAndOptions() {
    server_.script(kInfo, {{200, fixture("patient_info.json")}});
    // Both option paths need an answer, and an empty object is enough for the context to count the
    // search options as loaded.
    server_.script("/api/v1/provider-search/doctors/options", {{200, "{}"}});
    server_.script("/api/v1/provider-search/locations/options", {{200, "{}"}});
    QVERIFY(runTask(webContext().initializePatientContext()));
    QVERIFY(webContext().hasPatient());
    QVERIFY(webContext().hasSearchOptions());
    QCOMPARE(webContext().patient().patientId, std::string("P-1001"));
    // Care team first, then the condition's provider, then the appointment's.
    QCOMPARE(webContext().careTeamProviderIds(), (std::vector<std::string>{"D-100", "D-200", "D-300"}));
    // The options requests carry no bearer token.
    auto options = server_.requestsTo("/api/v1/provider-search/doctors/options");
    QCOMPARE(options.size(), 1);
    // Checked although init() has set a bearer token, so the header is left out on purpose and not
    // for want of a token.
    QVERIFY(!options[0].headers.contains("authorization"));
  }

  // The last column is the expected state after the failure: with 500 for the patient nothing is
  // stored, while with 200 for the patient and 503 for the options the patient stays in the
  // context.
  void initializePatientContextTurnsFailuresIntoFalse_data() {
    QTest::addColumn<int>("infoStatus");
    QTest::addColumn<int>("optionsStatus");
    QTest::addColumn<bool>("patientStored");
    QTest::newRow("patient fails") << 500 << 200 << false;
    QTest::newRow("options fail") << 200 << 503 << true;
  }

  void initializePatientContextTurnsFailuresIntoFalse() {
    QFETCH(int, infoStatus);
    QFETCH(int, optionsStatus);
    QFETCH(bool, patientStored);
    webContext().refreshToken.tokenValue.reset();  // a 401 would otherwise be renewed
    // The complete patient body is sent even with status 500, so a patient that is not stored was
    // rejected for the status and not for missing data.
    server_.script(kInfo, {{infoStatus, fixture("patient_info.json")}});
    server_.script("/api/v1/provider-search/doctors/options", {{optionsStatus, "{}"}});
    server_.script("/api/v1/provider-search/locations/options", {{optionsStatus, "{}"}});
    LogCapture log;
    QVERIFY(!runTask(webContext().initializePatientContext()));
    // One entry for the whole operation, also in the row where both option paths answer 503.
    QCOMPARE(log.count("Error initializing patient context"), 1);
    QCOMPARE(webContext().hasPatient(), patientStored);
    QVERIFY(!webContext().hasSearchOptions());
  }

  void careTeamProviderIdsNeedAPatient() {
    try {
      // init() leaves the context without a patient. The call then throws instead of returning an
      // empty list, which a caller could mistake for a patient without providers.
      webContext().careTeamProviderIds();
      QFAIL("expected a failure");
    } catch (const std::exception& e) {
      QCOMPARE(std::string(e.what()), std::string("Patient not loaded"));
    }
  }

  void refreshesReplaceTheirPartOfThePatient() {
    loadFixturePatient();
    server_.script(kAppointments, {{200, kOneAppointment}});
    server_.script(kCareTeam, {{200, kOneCareTeamDoctor}});
    QVERIFY(runTask(webContext().refreshAppointments()));
    QVERIFY(runTask(webContext().refreshCareTeam()));
    const Patient& p = webContext().patient();
    // The fixture also has one appointment, so the size alone would not prove a replacement; the
    // change of id from AP-1 to AP-9 does.
    QCOMPARE(p.appointments.appointments.size(), size_t(1));
    QCOMPARE(p.appointments.appointments[0].appointmentId.value_or(""), std::string("AP-9"));
    QCOMPARE(p.careTeam.careTeam[0].providerId, std::string("D-7"));
    QCOMPARE(p.conditions.conditions.size(), size_t(1));  // the rest stays
  }

  void refreshesNeverRaise() {
    LogCapture log;
    // No patient is loaded at this point, so there is nothing to put a new list into; the refresh
    // logs the reason and returns false.
    QVERIFY(!runTask(webContext().refreshAppointments()));
    QVERIFY(log.contains("Error refreshing appointments: Patient not loaded"));
    QVERIFY(!runTask(webContext().refreshCareTeam()));
    QVERIFY(log.contains("Patient not loaded"));

    loadFixturePatient();
    // Two different failures follow: a status the operation does not accept, and a body with
    // status 200 that is not JSON.
    server_.script(kAppointments, {{204, {}}});
    server_.script(kCareTeam, {{200, "not json"}});
    QVERIFY(!runTask(webContext().refreshAppointments()));
    // The entry joins the refresh's own prefix with the detail of the service error, so the log
    // shows both the step and its cause.
    QVERIFY(log.contains("Error refreshing appointments: Error getting patient appointments: 204"));
    QVERIFY(!runTask(webContext().refreshCareTeam()));
    const Patient& p = webContext().patient();
    // A failed refresh must leave the earlier data in place, so AP-1 and D-100 are still there and
    // the patient is not left with empty lists.
    QCOMPARE(p.appointments.appointments[0].appointmentId.value_or(""), std::string("AP-1"));
    QCOMPARE(p.careTeam.careTeam[0].providerId, std::string("D-100"));
  }
};

QTEST_GUILESS_MAIN(PatientServiceTest)
#include "patient_service_test.moc"
