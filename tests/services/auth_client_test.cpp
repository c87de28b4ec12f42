// The authenticated client: bearer header on every request, one renewal on 401.

#include <QtTest>

#include "auth_test_tokens.h"
#include "services/http_client.h"
#include "services/network_session.h"
#include "services/web_context.h"
#include "support/scripted_server.h"
#include "support/test_support.h"

using namespace testing_support;
using namespace test_tokens;

namespace {
// Byte arrays, because these paths serve as script keys on the server and, through fromLatin1 in
// url(), as the tail of the request address.
const QByteArray kPath = "/api/v1/patient/careteam";
const QByteArray kRefresh = "/api/v1/authenticate/refresh";
const QByteArray kOkBody = R"({"care_team": []})";
}  // namespace

// Each test scripts replies by path, sends GETs through webContext().authenticatedClient(), then
// checks both ends: what the caller got and which requests the server recorded. A path's replies
// are played in order and the last one repeats, so a single scripted 401 answers the first send
// and its repeat alike. Tokens live in the shared context, which init() sets up again before each
// test.
class AuthClientTest : public QObject {
  Q_OBJECT

 private:
  ScriptedServer server_;
  std::string bearer_;
  std::string refresh_;
  std::string newBearer_;

  QString url() const { return server_.baseUrl() + QString::fromLatin1(kPath); }

  // Runs one GET through a fresh authenticated client; the status, or the failure's status.
  int getStatus(QByteArray* body = nullptr) {
    // The client is read anew on each call, so a change a test makes to webContext() between two
    // calls takes effect.
    auto client = webContext().authenticatedClient();
    try {
      HttpResponse response = runTask(client->get(url()));
      if (body) *body = response.body;
      return response.status;
    } catch (const HttpError& error) {
      // Negated to tell a thrown failure from a returned response: a 401 that reaches the caller
      // gives -401. A lost answer has status 0 and gives 0.
      return -error.status();
    }
  }

 private slots:
  // Must come before init(), which reads the server's base URL.
  void initTestCase() { QVERIFY(server_.listen()); }

  void init() {
    isolateContext();
    server_.clear();
    // The renewal request is built from this address by the context itself, so it has to point at
    // the scripted server as url() does.
    serviceBaseUrl = server_.baseUrl().toStdString();
    // The three lifetimes (900, 86400 and 1800 seconds) make three different token texts, so a
    // recorded header shows which token was sent.
    bearer_ = token(patientClaims("maria", "P-1"), 900);
    refresh_ = token(patientClaims("maria", "P-1"), 86400);
    newBearer_ = token(patientClaims("maria", "P-1"), 1800);
    webContext().bearerToken.tokenValue = bearer_;
    webContext().refreshToken.tokenValue = refresh_;
  }

  void requestStepSetsBearerAndAccept() {
    server_.script(kPath, {{200, kOkBody}});
    QCOMPARE(getStatus(), 200);
    auto sent = server_.requestsTo(kPath);
    // QCOMPARE leaves the test on a mismatch, so the size check also guards the indexing below.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].headers.value("authorization"), "Bearer " + QByteArray::fromStdString(bearer_));
    QCOMPARE(sent[0].headers.value("accept"), QByteArray("*/*"));
  }

  // The whole renewal path: a 401 for the old bearer, one request to kRefresh, then the same GET
  // with the new bearer. The caller sees just the final 200 and its body.
  void expiredBearerIsRenewedOnceAndRepeated() {
    server_.script(kPath, {{401, R"({"error":"expired"})"}, {200, kOkBody}});
    server_.script(kRefresh, {{200, tokenAnswer(newBearer_, refresh_)}});
    QByteArray body;
    QCOMPARE(getStatus(&body), 200);
    QCOMPARE(body, kOkBody);
    QCOMPARE(server_.requestsTo(kRefresh).size(), 1);
    auto sent = server_.requestsTo(kPath);
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent[0].headers.value("authorization"), "Bearer " + QByteArray::fromStdString(bearer_));
    QCOMPARE(sent[1].headers.value("authorization"),
             "Bearer " + QByteArray::fromStdString(newBearer_));
    QCOMPARE(sent[1].headers.value("accept"), QByteArray("*/*"));
    // The renewed token must reach the shared context too, not just the repeated request, or the
    // next client would start with the expired one.
    QCOMPARE(webContext().bearerToken.tokenValue.value_or(""), newBearer_);
  }

  // The repeat gets 401 again although its bearer is new. One renewal and two GETs show that the
  // client gives up there instead of looping.
  void secondUnauthorizedIsNotRenewedAgain() {
    server_.script(kPath, {{401, R"({"error":"expired"})"}});  // every time
    server_.script(kRefresh, {{200, tokenAnswer(newBearer_, refresh_)}});
    QCOMPARE(getStatus(), -401);
    QCOMPARE(server_.requestsTo(kRefresh).size(), 1);
    QCOMPARE(server_.requestsTo(kPath).size(), 2);
  }

  void repeatFailureReachesTheCaller() {
    server_.script(kPath, {{401, {}}, {503, R"({"error":"down"})"}});
    server_.script(kRefresh, {{200, tokenAnswer(newBearer_, refresh_)}});
    // Calls the client directly instead of getStatus(), because the body of the failure is checked
    // as well as its status: both must come from the repeat's 503, not from the first 401.
    auto client = webContext().authenticatedClient();
    try {
      runTask(client->get(url()));
      QFAIL("the repeat's failure must reach the caller");
    } catch (const HttpError& error) {
      QCOMPARE(error.status(), 503);
      QCOMPARE(error.body(), QByteArray(R"({"error":"down"})"));
    }
  }

  // Just the refused row expects a renewal request, since the refusal is learned from the service.
  // An expired or absent refresh token is noticed before anything is sent.
  void unauthorizedWithoutRenewalPassesTheFailureOn_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("refreshState");
    QTest::addColumn<int>("refreshRequests");
    QTest::newRow("401, refresh token expired") << 401 << "expired" << 0;
    QTest::newRow("401, no refresh token") << 401 << "none" << 0;
    QTest::newRow("401, refresh refused") << 401 << "refused" << 1;
    QTest::newRow("403 is not renewed") << 403 << "valid" << 0;
    QTest::newRow("500 is not renewed") << 500 << "valid" << 0;
  }

  void unauthorizedWithoutRenewalPassesTheFailureOn() {
    QFETCH(int, status);
    QFETCH(QString, refreshState);
    QFETCH(int, refreshRequests);
    if (refreshState == "expired") {
      // A negative lifetime puts the expiry five seconds in the past.
      webContext().refreshToken.tokenValue = token(patientClaims("maria", "P-1"), -5);
    } else if (refreshState == "none") {
      webContext().refreshToken.tokenValue.reset();
    }
    // A wrongful repeat would receive the 200, so it would show in the returned status as well as
    // in the request count.
    server_.script(kPath, {{status, R"({"error":"no"})"}, {200, kOkBody}});
    // In the 403 and 500 rows a renewal would succeed, so the zero count there shows that the
    // status alone rules it out.
    server_.script(kRefresh, {{refreshState == "refused" ? 401 : 200,
                               tokenAnswer(newBearer_, refresh_)}});
    QCOMPARE(getStatus(), -status);
    QCOMPARE(server_.requestsTo(kRefresh).size(), refreshRequests);
    QCOMPARE(server_.requestsTo(kPath).size(), 1);
  }

  void noAnswerIsNotRenewed() {
    // The last field drops the connection instead of answering.
    server_.script(kPath, {{200, {}, "application/json", true}});
    QCOMPARE(getStatus(), 0);
    QVERIFY(server_.requestsTo(kRefresh).isEmpty());
  }

  void eachReadGivesAFreshClientWithTheCurrentBearer() {
    // Changes the context's token by hand between two GETs, without a renewal, to show that the
    // second client does not carry on with the first one's bearer.
    server_.script(kPath, {{200, kOkBody}});
    QCOMPARE(getStatus(), 200);
    webContext().bearerToken.tokenValue = newBearer_;
    QCOMPARE(getStatus(), 200);
    auto sent = server_.requestsTo(kPath);
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent[1].headers.value("authorization"),
             "Bearer " + QByteArray::fromStdString(newBearer_));
  }

  void bearerIsWithheldFromPlainHttpToOtherHosts_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("carriesBearer");
    QTest::newRow("plain http, remote") << "http://192.0.2.10:9/api/v1/patient/info" << false;
    QTest::newRow("https, remote") << "https://provider-search.example.org/x" << true;
    QTest::newRow("plain http, localhost") << "http://localhost:9/api/v1/patient/info" << true;
  }

  void bearerIsWithheldFromPlainHttpToOtherHosts() {
    QFETCH(QString, address);
    QFETCH(bool, carriesBearer);
    // Sees the request after the bearer step, then spoils the URL so nothing leaves.
    struct Recorder : HttpInterceptor {
      QByteArray authorization;
      void onRequest(HttpRequest& request) override {
        authorization = request.header("Authorization");
        // The empty URL makes send() throw, which the test expects; the header has been recorded
        // by then.
        request.url = QUrl();
      }
    };
    auto recorder = std::make_shared<Recorder>();
    auto client = webContext().authenticatedClient();
    client->addInterceptor(recorder);
    HttpRequest request;
    request.url = QUrl(address);
    LogCapture log;
    QVERIFY_THROWS_EXCEPTION(HttpError, runTask(client->send(request)));
    const QByteArray withBearer = "Bearer " + QByteArray::fromStdString(bearer_);
    // Compares a yes or no with the row, so the same line covers the sent and the withheld bearer.
    // A withheld bearer must also leave a log entry, without the token's text.
    QCOMPARE(recorder->authorization == withBearer, carriesBearer);
    QCOMPARE(log.contains("Bearer token withheld"), !carriesBearer);
    QVERIFY(!log.contains(bearer_));
  }

  // Three requests fail with 401 together: one renewal, then each repeats once.
  void concurrentUnauthorizedRequestsShareOneRenewal_data() {
    QTest::addColumn<int>("refreshStatus");
    QTest::newRow("renewal succeeds") << 200;
    QTest::newRow("renewal refused") << 401;
  }

  void concurrentUnauthorizedRequestsShareOneRenewal() {
    QFETCH(int, refreshStatus);
    // Three 401s for the three first sends; the closing 200 repeats for as many retries as follow.
    // With a good renewal that makes 3 + 3 = 6 requests, with a refused one 3.
    server_.script(kPath, {{401, {}}, {401, {}}, {401, {}}, {200, kOkBody}});
    // The renewal answers late, so the other two failures arrive while it runs.
    ScriptedReply renewal{refreshStatus, tokenAnswer(newBearer_, refresh_)};
    renewal.delayMs = 300;
    server_.script(kRefresh, {renewal});

    // Captures nothing and takes the target by value, because the coroutine outlives the call and
    // keeps copies of its parameters. The status reference stays valid since the array outlives
    // the tasks.
    auto fetch = [](QString target, int& status) -> QCoro::Task<void> {
      auto client = webContext().authenticatedClient();
      try {
        status = (co_await client->get(target)).status;
      } catch (const HttpError& error) {
        status = -error.status();
      }
    };
    int statuses[3] = {0, 0, 0};
    std::vector<QCoro::Task<void>> tasks;
    // A QCoro::Task starts running when it is created, so the three GETs are under way before the
    // first one is waited for.
    for (int& status : statuses) tasks.push_back(fetch(url(), status));
    for (auto& task : tasks) runTask(std::move(task));

    QCOMPARE(server_.requestsTo(kRefresh).size(), 1);
    const auto sent = server_.requestsTo(kPath);
    if (refreshStatus == 200) {
      for (int status : statuses) QCOMPARE(status, 200);
      QCOMPARE(sent.size(), 6);
      // The late renewal holds the repeats back until the first sends have arrived, so requests 0
      // to 2 carry the old bearer and 3 to 5 the new one.
      for (int i = 0; i < 3; ++i) {
        QCOMPARE(sent[i].headers.value("authorization"),
                 "Bearer " + QByteArray::fromStdString(bearer_));
        QCOMPARE(sent[i + 3].headers.value("authorization"),
                 "Bearer " + QByteArray::fromStdString(newBearer_));
      }
    } else {
      for (int status : statuses) QCOMPARE(status, -401);
      QCOMPARE(sent.size(), 3);
    }
    // Holds after a success and after a refusal: the shared renewal has to end either way.
    QVERIFY(!webContext().isRenewingTokens());
  }

  // A 401 to a request sent before a renewal that has finished needs no second renewal.
  void staleBearerIsRepeatedWithoutAnotherRenewal() {
    server_.script(kPath, {{401, {}}, {200, kOkBody}});
    // Sends with the token that a renewal has replaced meanwhile.
    struct StaleBearer : HttpInterceptor {
      QByteArray value;
      void onRequest(HttpRequest& request) override { request.setHeader("Authorization", value); }
    };
    auto stale = std::make_shared<StaleBearer>();
    stale->value = "Bearer " + QByteArray::fromStdString(bearer_);
    auto client = webContext().authenticatedClient();
    client->addInterceptor(stale);
    // The context now holds a newer token than the one the interceptor sends, as if a renewal had
    // finished in between.
    webContext().bearerToken.tokenValue = newBearer_;
    QCOMPARE(runTask(client->get(url())).status, 200);
    QVERIFY(server_.requestsTo(kRefresh).isEmpty());
    const auto sent = server_.requestsTo(kPath);
    QCOMPARE(sent.size(), 2);
    // The interceptor would write the old bearer again, so the repeat must get its header from the
    // context.
    QCOMPARE(sent[1].headers.value("authorization"),
             "Bearer " + QByteArray::fromStdString(newBearer_));
  }

  void clientsShareOneSessionWithoutCookies() {
    auto first = webContext().authenticatedClient();
    HttpClient plain;
    QCOMPARE(&first->networkAccessManager(), &sharedNetworkAccessManager());
    QCOMPARE(&plain.networkAccessManager(), &sharedNetworkAccessManager());
    // With one shared network manager, a stored cookie would go out with the next client's request
    // as well. The second GET must therefore carry none.
    ScriptedReply withCookie{200, kOkBody};
    withCookie.headers = {{"Set-Cookie", "session=abc; Path=/"}};
    server_.script(kPath, {withCookie, {200, kOkBody}});
    QCOMPARE(getStatus(), 200);
    QCOMPARE(getStatus(), 200);
    const auto sent = server_.requestsTo(kPath);
    QCOMPARE(sent.size(), 2);
    QVERIFY(!sent[1].headers.contains("cookie"));
  }

  void requestTimeOutIsReported() {
    HttpClient::setDefaultTimeoutMs(200);
    HttpClient client;
    // The client took its 200 ms when it was constructed, so the default can go back at once,
    // before a failing check could leave it changed for other tests.
    HttpClient::setDefaultTimeoutMs(30000);
    QCOMPARE(client.timeoutMs(), 200);
    ScriptedReply slow{200, kOkBody};
    slow.delayMs = 5000;
    server_.script(kPath, {slow});
    try {
      runTask(client.get(url()));
      QFAIL("a late answer must fail");
    } catch (const HttpError& error) {
      QCOMPARE(error.failure(), HttpFailure::timedOut);
      QVERIFY(QString::fromUtf8(error.what()).endsWith("no answer within 200 ms"));
    }
  }
};

// Waiting for replies needs an event loop but no display.
QTEST_GUILESS_MAIN(AuthClientTest)
#include "auth_client_test.moc"
