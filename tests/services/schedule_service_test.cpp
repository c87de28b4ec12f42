// The provider schedule service against a scripted server.

#include <QtTest>

#include "services/http_client.h"
#include "services/http_client.h"
#include "services/provider_schedule_service.h"
#include "services/service_error.h"
#include "services/web_context.h"
#include "support/scripted_server.h"
#include "support/test_support.h"

using namespace testing_support;

namespace {

const QByteArray kPath = "/api/v1/scheduling/provider-schedule";

// The provider that the schedule is asked for. Its ID ends up in the query, and its only location,
// L-1, is what the departments of an answer are matched against.
Doctor doctorWithLocations() {
  Doctor d;
  d.providerId = "D-100";
  d.wholeName = "Jane Smith, MD";
  DoctorLocation main;
  main.locationId = "L-1";
  main.address.locationName = "Main Clinic";
  d.locations = {main};
  return d;
}

// A complete answer with one department. Only the location ID varies: L-1 matches the provider
// above, while an ID such as L-404 matches none of its locations.
QByteArray scheduleBody(const std::string& locationId) {
  Json body{{"ID", "D-100"},
            {"duration", "14ms"},
            {"schedule",
             {{"provider_id", "D-100"},
              {"epic_provider_id", "EPIC-100"},
              {"npi", "1234567890"},
              {"name", "Jane Smith, MD"},
              {"departments",
               Json::array({{{"epic_department_id", "DEP-1"},
                             {"location_id", locationId},
                             {"address", {{"address_line1", "100 Main St"}}},
                             {"specialties", Json::array()}}})}}}};
  return QByteArray::fromStdString(body.dump());
}

}  // namespace

class ScheduleServiceTest : public QObject {
  Q_OBJECT

 private:
  // One server serves all tests, so its port stays the same; init() clears its scripts and
  // recorded requests, which lets a test count its own requests from zero.
  ScriptedServer server_;

  // Runs one schedule request to its end. A failure leaves as the ServiceError that the tests
  // below catch. Without an argument the service is given a null client.
  ProviderScheduleResponse load(std::shared_ptr<HttpClient> client = nullptr) {
    ProviderScheduleService service(std::move(client));
    return runTask(service.getProviderSchedule(ProviderScheduleServiceParameters(doctorWithLocations())));
  }

 private slots:
  void initTestCase() { QVERIFY(server_.listen()); }

  void init() {
    isolateContext();
    server_.clear();
    serviceBaseUrl = server_.baseUrl().toStdString();
    // A signed-in context: the schedule request must still carry no bearer token.
    webContext().bearerToken.tokenValue = "a.b.c";
  }

  void loadsTheScheduleUnauthenticated() {
    server_.script(kPath, {{200, scheduleBody("L-1")}});
    ProviderScheduleResponse r = load();
    QVERIFY(r.schedule);
    QCOMPARE(r.id.value_or(""), std::string("D-100"));
    QCOMPARE(r.duration.value_or(""), std::string("14ms"));
    QCOMPARE(r.statusCode.value_or(0), 200);
    QVERIFY(!r.errorMessage);
    // The answer holds just the ID L-1 and a street line, so this name can only have come from the
    // provider passed in with the request.
    QCOMPARE(r.schedule->departments[0].location->locationName(), std::string("Main Clinic"));
    auto sent = server_.requestsTo(kPath);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].query, QByteArray("ID=D-100"));
    // The scripted server stores header names in lower case, so they have to be looked up that
    // way, whatever case the client sent.
    QCOMPARE(sent[0].headers.value("accept"), QByteArray("application/json"));
    QVERIFY(!sent[0].headers.contains("authorization"));
  }

  // A 200 with an error text is an answer, not a failure. The body has no ID, yet the response
  // carries D-100, the ID of the provider asked for.
  void answersWithoutScheduleGiveAResponseWithoutSchedule() {
    server_.script(kPath, {{200, R"({"error": "No open slots", "duration": "3ms"})"}});
    ProviderScheduleResponse r = load();
    QVERIFY(!r.schedule);
    QCOMPARE(r.id.value_or(""), std::string("D-100"));
    QCOMPARE(r.statusCode.value_or(0), 200);
    QCOMPARE(QString::fromStdString(r.errorMessage.value_or("")), QStringLiteral("No open slots"));
    QCOMPARE(QString::fromStdString(r.duration.value_or("")), QStringLiteral("3ms"));
  }

  // A failed request is never a schedule-less answer: it reaches the caller by kind.
  void failuresReachTheCaller_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<QString>("kind");
    QTest::newRow("200, not JSON") << 200 << QByteArray("<html/>") << false << "unreadable";
    QTest::newRow("refused: 500") << 500 << QByteArray(R"({"error": "boom", "duration": "1ms"})")
                                  << false << "status";
    QTest::newRow("refused: 404") << 404 << QByteArray("{}") << false << "status";
    QTest::newRow("no answer") << 200 << QByteArray() << true << "unreachable";
  }
  void failuresReachTheCaller() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, drop);
    QFETCH(QString, kind);
    // The dropped request may be sent again by the client, so the first wait is cut to 10 ms to
    // keep that row quick.
    HttpClient::setRetryWaits(10, 1000);
    // A single scripted reply is used for every request to the path, so a repeated request meets
    // the same fault again.
    server_.script(kPath, {{status, body, "application/json", drop}});
    LogCapture log;
    // Stays empty when load() returns normally, so a failure passed off as an answer does not
    // match the expected kind.
    QString got;
    try {
      load();
    } catch (const ServiceError& error) {
      got = QString::fromStdString(kindName(error.kind()));
      // The status is compared for refusals only; the other rows are told apart by kind alone.
      if (error.kind() == ServiceErrorKind::status) QCOMPARE(error.status(), status);
    }
    HttpClient::setRetryWaits(500, 5000);
    QCOMPARE(got, kind);
    QVERIFY(!log.contains("HttpError "));
  }

  // The JSON is well formed, but its department names a location the provider does not have. That
  // makes the whole answer unreadable instead of giving a schedule with a gap.
  void unknownDepartmentLocationRaises() {
    server_.script(kPath, {{200, scheduleBody("L-404")}});
    LogCapture log;
    try {
      load();
      QFAIL("expected a failure");
    } catch (const ServiceError& e) {
      QCOMPARE(e.kind(), ServiceErrorKind::unreadable);
      QCOMPARE(e.detail(), std::string("The answer could not be read: Failed to find location for "
                                       "ID: L-404 in provider locations"));
    }
    QVERIFY(log.contains("Location not found: L-404"));
  }

  // The header is set on this client alone, so finding it in the recorded request shows that the
  // service used the client it was given and did not make its own.
  void runsOnTheGivenClient() {
    server_.script(kPath, {{200, scheduleBody("L-1")}});
    auto client = std::make_shared<HttpClient>();
    client->setDefaultHeader("X-Trace", "t-1");
    QVERIFY(load(client).schedule);
    auto sent = server_.requestsTo(kPath);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].headers.value("x-trace"), QByteArray("t-1"));
  }
};

QTEST_GUILESS_MAIN(ScheduleServiceTest)
#include "schedule_service_test.moc"
