// The request path every service call takes: which failures come out as which kind, which
// requests are sent again after a passing fault, and which never are.

#include <QTest>

#include "auth_test_tokens.h"
#include "services/directory_request.h"
#include "services/http_client.h"
#include "services/patient_service.h"
#include "services/service_error.h"
#include "services/web_context.h"
#include "support/scripted_server.h"
#include "support/test_support.h"

using namespace testing_support;
using namespace test_tokens;

Q_DECLARE_METATYPE(ScriptedReply)
Q_DECLARE_METATYPE(QList<ScriptedReply>)

namespace {

const QByteArray kPath = "/api/v1/provider-search/typeahead";
const QByteArray kGood = R"({"typeahead_results": []})";
// The outcome alone counts (the network stack may have repeated the request itself).
constexpr int kUncounted = 1000;

ScriptedReply status(int code, QList<QPair<QByteArray, QByteArray>> headers = {}) {
  return ScriptedReply{code, R"({"error": "failed"})", "application/json", false, headers};
}
ScriptedReply drop() { return ScriptedReply{200, {}, "application/json", true}; }
ScriptedReply late() { return ScriptedReply{200, kGood, "application/json", false, {}, 900}; }
ScriptedReply good() { return ScriptedReply{200, kGood}; }

}  // namespace

class RequestPathTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<ScriptedServer> server_;
  int savedTimeout_ = 0;

 private slots:
  void initTestCase() { savedTimeout_ = HttpClient::defaultTimeoutMs(); }
  void init() {
    isolateContext();
    server_ = std::make_unique<ScriptedServer>();
    QVERIFY(server_->listen());
    serviceBaseUrl = server_->baseUrl().toStdString();
    HttpClient::setDefaultTimeoutMs(300);
    HttpClient::setRetryWaits(20, 1000);
  }
  void cleanup() {
    server_.reset();
    HttpClient::setDefaultTimeoutMs(savedTimeout_);
    HttpClient::setRetryWaits(500, 5000);
  }

  void failuresByKind_data() {
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QList<ScriptedReply>>("replies");
    QTest::addColumn<QString>("outcome");  // "ok" or the error kind
    QTest::addColumn<int>("status");
    // Requests the service sees; negative: requests the client makes (its repeats plus one).
    QTest::addColumn<int>("requests");

    QTest::newRow("GET 200") << QByteArray("GET") << QList{good()} << "ok" << 0 << 1;
    QTest::newRow("GET 500 is not repeated")
        << QByteArray("GET") << QList{status(500), good()} << "status" << 500 << 1;
    QTest::newRow("GET 404 is not repeated")
        << QByteArray("GET") << QList{status(404), good()} << "status" << 404 << 1;
    // The network stack itself may send an idempotent request once more on a closed
    // connection, so the number of requests is not ours to count here: the repeats are.
    QTest::newRow("GET dropped three times")
        << QByteArray("GET") << QList{drop()} << "unreachable" << 0 << -3;
    QTest::newRow("GET late three times")
        << QByteArray("GET") << QList{late()} << "timed out" << 0 << 3;
    QTest::newRow("GET unreadable")
        << QByteArray("GET") << QList{ScriptedReply{200, "{not json"}} << "unreadable" << 0 << 1;
    QTest::newRow("GET 503 once, then 200")
        << QByteArray("GET") << QList{status(503), good()} << "ok" << 0 << 2;
    QTest::newRow("GET dropped once, then 200")
        << QByteArray("GET") << QList{drop(), good()} << "ok" << 0 << kUncounted;
    QTest::newRow("GET 502 and 504, then 200")
        << QByteArray("GET") << QList{status(502), status(504), good()} << "ok" << 0 << 3;
    QTest::newRow("GET 503 three times")
        << QByteArray("GET") << QList{status(503)} << "status" << 503 << 3;
    QTest::newRow("GET 503 with a short Retry-After, then 200")
        << QByteArray("GET") << QList{status(503, {{"Retry-After", "1"}}), good()} << "ok" << 0
        << 2;
    QTest::newRow("GET 503 with a Retry-After beyond the bound")
        << QByteArray("GET") << QList{status(503, {{"Retry-After", "120"}}), good()} << "status"
        << 503 << 1;
    QTest::newRow("POST 503 is not repeated")
        << QByteArray("POST") << QList{status(503), good()} << "status" << 503 << 1;
    QTest::newRow("POST dropped is not repeated")
        << QByteArray("POST") << QList{drop(), good()} << "unreachable" << 0 << 1;
    QTest::newRow("POST late is not repeated")
        << QByteArray("POST") << QList{late(), good()} << "timed out" << 0 << 1;
  }
  void failuresByKind() {
    QFETCH(QByteArray, method);
    QFETCH(QList<ScriptedReply>, replies);
    QFETCH(QString, outcome);
    QFETCH(int, status);
    QFETCH(int, requests);
    server_->script(kPath, replies);
    const QString url = server_->baseUrl() + QString::fromLatin1(kPath);
    LogCapture log;
    QString got = QStringLiteral("ok");
    int gotStatus = 0;
    std::string detail;
    try {
      if (method == "GET") {
        runTask(getDirectoryJson(url));
      } else {
        HttpClient client;
        try {
          runTask(client.post(url, "{}"));
        } catch (const HttpError& error) {
          throw ServiceError::fromHttpError(error);
        }
      }
    } catch (const ServiceError& error) {
      got = QString::fromStdString(kindName(error.kind()));
      gotStatus = error.status();
      detail = error.detail();
    }
    QCOMPARE(got, outcome);
    QCOMPARE(gotStatus, status);
    if (requests == kUncounted) {
    } else if (requests >= 0) {
      QCOMPARE(server_->requestsTo(kPath).size(), requests);
    } else {
      QCOMPARE(log.count("Repeating "), -requests - 1);
    }
    // A POST is never sent twice, neither by the client nor by the network stack.
    if (method == "POST") QCOMPARE(server_->requestsTo(kPath).size(), 1);
    // The technical line never carries the address of the request.
    QVERIFY2(detail.find("http://") == std::string::npos, detail.c_str());
    QVERIFY2(detail.find("127.0.0.1") == std::string::npos, detail.c_str());
  }

  void retryAfterIsHonoured() {
    server_->script(kPath, {status(503, {{"Retry-After", "1"}}), good()});
    LogCapture log;
    runTask(getDirectoryJson(server_->baseUrl() + QString::fromLatin1(kPath)));
    // The service's wait (1 s) wins over the shorter back-off (20 ms).
    QVERIFY(log.contains("after status 503 in 1000 ms"));
  }

  void aFailureIsNotLoggedOnTheWay() {
    // The caller decides what a failure means and logs it; the path itself says nothing
    // at error level.
    server_->script(kPath, {status(500)});
    LogCapture log;
    QVERIFY_THROWS_EXCEPTION(
        ServiceError, runTask(getDirectoryJson(server_->baseUrl() + QString::fromLatin1(kPath))));
    for (const std::string& entry : log.plainEntries()) {
      QVERIFY2(entry.find("ERROR") == std::string::npos && entry.find("HttpError") == std::string::npos,
               entry.c_str());
    }
  }

  // An authenticated request whose token is refused: the kind depends on what the renewal
  // met.
  void refusedTokenByRenewalOutcome_data() {
    QTest::addColumn<ScriptedReply>("renewal");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<bool>("signInEndedSignal");
    QTest::newRow("renewal refused") << status(401) << "sign-in ended" << true;
    QTest::newRow("renewal dropped") << drop() << "unreachable" << false;
    QTest::newRow("renewal failed with 503") << status(503) << "status" << false;
  }
  void refusedTokenByRenewalOutcome() {
    QFETCH(ScriptedReply, renewal);
    QFETCH(QString, outcome);
    QFETCH(bool, signInEndedSignal);
    webContext().bearerToken = OAuthToken(OAuthTokenType::bearerToken,
                                          token(patientClaims("maria", "P-1"), 900));
    webContext().refreshToken = OAuthToken(OAuthTokenType::refreshToken,
                                           token(patientClaims("maria", "P-1"), 86400));
    server_->script("/api/v1/patient/appointments", {status(401)});
    server_->script("/api/v1/authenticate/refresh", {renewal});
    int ended = 0;
    QObject::connect(&webContext().session(), &SessionEvents::signInEnded, [&] { ++ended; });
    QString got;
    try {
      runTask(PatientService().getPatientAppointments());
    } catch (const ServiceError& error) {
      got = QString::fromStdString(kindName(error.kind()));
    }
    QCOMPARE(got, outcome);
    QCOMPARE(ended > 0, signInEndedSignal);
    // A POST is never repeated: one renewal request, whatever it met.
    QCOMPARE(server_->requestsTo("/api/v1/authenticate/refresh").size(), 1);
  }
};

QTEST_GUILESS_MAIN(RequestPathTest)
#include "request_path_test.moc"
