// Credentials never follow a redirect to another origin: the sign-in form, the refresh form
// and a request with a bearer token, each answered with 302, 307 and 308 pointing at a
// second server on another port. Redirects without credentials are still followed.

#include <QtTest>

#include "auth_test_tokens.h"
#include "services/http_client.h"
#include "services/web_context.h"
#include "support/scripted_server.h"
#include "support/test_support.h"

using namespace testing_support;
using namespace test_tokens;

namespace {
const QByteArray kSignIn = "/api/v1/authenticate";
const QByteArray kRefresh = "/api/v1/authenticate/refresh";
const QByteArray kPatient = "/api/v1/patient/careteam";
const QByteArray kDirectory = "/api/v1/provider-search/doctors/options";
}  // namespace

// Requests start at service_, which answers with a redirect to elsewhere_. Where credentials are
// involved the test demands three things: the call fails, elsewhere_ records nothing, and the log
// names the refused origin without any token text. Two counter-tests keep the rule from being too
// strict.
class AuthRedirectTest : public QObject {
  Q_OBJECT

 private:
  ScriptedServer service_;
  ScriptedServer elsewhere_;  // same host, another port: another origin
  // Kept from isolateContext() so that a test can see what the context stored.
  std::shared_ptr<MemoryCredentialStore> store_;
  std::string bearer_;
  std::string refresh_;

  // Builds an absolute Location from the target's base URL, so the target must already be
  // listening.
  ScriptedReply redirect(int status, const ScriptedServer& to, const QByteArray& path) const {
    ScriptedReply reply{status, {}};
    reply.headers = {{"Location", to.baseUrl().toUtf8() + path}};
    return reply;
  }

 private slots:
  void initTestCase() {
    QVERIFY(service_.listen());
    QVERIFY(elsewhere_.listen());
    // The host is the same, so the port alone makes the origins differ; with equal ports the tests
    // would show nothing.
    QVERIFY(service_.port() != elsewhere_.port());
  }

  void init() {
    store_ = isolateContext();
    service_.clear();
    elsewhere_.clear();
    serviceBaseUrl = service_.baseUrl().toStdString();
    bearer_ = token(patientClaims("maria", "P-1"), 900);
    refresh_ = token(patientClaims("maria", "P-1"), 86400);
    webContext().bearerToken.tokenValue = bearer_;
    webContext().refreshToken.tokenValue = refresh_;
    // Whatever reaches the other origin would be answered as a success.
    elsewhere_.setHandler([this](const RecordedRequest&) {
      return ScriptedReply{200, tokenAnswer(bearer_, refresh_)};
    });
  }

  void credentialsStayWithTheirOrigin_data() {
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("status");
    // Three kinds of request times three statuses gives nine rows. Clients commonly turn a POST
    // into a GET on 302, while 307 and 308 keep the method and the body, so the form itself would
    // travel.
    for (const char* request : {"sign-in", "refresh", "bearer"}) {
      for (int status : {302, 307, 308}) {
        QTest::addRow("%s, %d", request, status) << QString(request) << status;
      }
    }
  }

  void credentialsStayWithTheirOrigin() {
    QFETCH(QString, request);
    QFETCH(int, status);
    const QByteArray path = request == "sign-in" ? kSignIn : request == "refresh" ? kRefresh
                                                                                   : kPatient;
    // The redirect keeps the path, so a followed request would look like the original one to the
    // second server.
    service_.script(path, {redirect(status, elsewhere_, path)});
    LogCapture log;
    // Starts as true so that the bearer branch, where a refusal shows as an exception, fails the
    // check below if get() simply returns.
    bool succeeded = true;
    if (request == "sign-in") {
      const SignInResult result = runTask(webContext().signIn("maria.garcia@example.com", "pw"));
      succeeded = result.ok();
      QCOMPARE(result.outcome, SignInResult::Outcome::redirectRefused);
    } else if (request == "refresh") {
      // This call answers just yes or no, so the reason for the failure is checked through the
      // log.
      succeeded = runTask(webContext().refreshLogin());
    } else {
      auto client = webContext().authenticatedClient();
      try {
        runTask(client->get(service_.baseUrl() + QString::fromLatin1(kPatient)));
      } catch (const HttpError& error) {
        succeeded = false;
        QCOMPARE(error.failure(), HttpFailure::redirectRefused);
      }
    }
    QVERIFY(!succeeded);
    // The refused request is not tried again at its own origin either.
    QCOMPARE(service_.requestsTo(path).size(), 1);
    QVERIFY2(elsewhere_.requests().isEmpty(), "credentials reached another origin");
    QCOMPARE(log.count("Redirect refused"), 1);
    QVERIFY(log.contains(originOf(QUrl(elsewhere_.baseUrl())).toStdString()));
    QVERIFY(!log.contains(bearer_));
    QVERIFY(!log.contains(refresh_));
    // Nothing of the failed attempt was stored.
    QVERIFY(store_->entries().empty());
  }

  void sameOriginRedirectOfCredentialsIsFollowed() {
    // A 307 within one origin must repeat the POST with its form, which the method and the start
    // of the body confirm below.
    service_.script(kSignIn, {redirect(307, service_, "/api/v1/authenticate-moved")});
    service_.script("/api/v1/authenticate-moved", {{200, tokenAnswer(bearer_, refresh_)}});
    QVERIFY(runTask(webContext().login("maria.garcia@example.com", "pw")));
    const auto moved = service_.requestsTo("/api/v1/authenticate-moved");
    QCOMPARE(moved.size(), 1);
    QCOMPARE(moved[0].method, QByteArray("POST"));
    QVERIFY(moved[0].body.startsWith("userNameOrEmail="));
  }

  void redirectWithoutCredentialsIsFollowed_data() {
    QTest::addColumn<int>("status");
    QTest::newRow("302") << 302;
    QTest::newRow("308") << 308;
  }

  void redirectWithoutCredentialsIsFollowed() {
    QFETCH(int, status);
    service_.script(kDirectory, {redirect(status, elsewhere_, kDirectory)});
    elsewhere_.script(kDirectory, {{200, R"({"ok":true})"}});
    // A plain HttpClient, not the authenticated one: the context holds a bearer here, yet the
    // redirected request must arrive without it.
    HttpClient client;
    HttpResponse response = runTask(client.get(service_.baseUrl() + QString::fromLatin1(kDirectory)));
    QCOMPARE(response.status, 200);
    QCOMPARE(elsewhere_.requestsTo(kDirectory).size(), 1);
    QVERIFY(!elsewhere_.requests()[0].headers.contains("authorization"));
  }
};

QTEST_GUILESS_MAIN(AuthRedirectTest)
#include "auth_redirect_test.moc"
