// Sign-in and token renewal against a scripted server on 127.0.0.1.

#include <QUrlQuery>
#include <QtTest>

#include "auth_test_tokens.h"
#include "models/patient.h"
#include "services/web_context.h"
#include "support/scripted_server.h"
#include "support/test_support.h"

using namespace testing_support;
using namespace test_tokens;

namespace {

// Form fields in the order sent, decoded as a form decoder would.
QList<QPair<QString, QString>> formFields(const QByteArray& body) {
  QList<QPair<QString, QString>> out;
  for (const QByteArray& part : body.split('&')) {
    int eq = part.indexOf('=');
    QByteArray name = part.left(eq);
    QByteArray value = part.mid(eq + 1);
    value.replace('+', ' ');
    out.append({QString::fromUtf8(name), QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
  }
  return out;
}

QStringList fieldNames(const QByteArray& body) {
  QStringList names;
  for (const auto& [name, value] : formFields(body)) names << name;
  return names;
}

QString field(const QByteArray& body, const QString& name) {
  for (const auto& [n, v] : formFields(body)) {
    if (n == name) return v;
  }
  return QStringLiteral("<absent>");
}

}  // namespace

class AuthSignInTest : public QObject {
  Q_OBJECT

 private:
  ScriptedServer server_;
  std::shared_ptr<MemoryCredentialStore> store_;
  std::string bearer_;
  std::string refresh_;

 private slots:
  void initTestCase() { QVERIFY(server_.listen()); }

  void init() {
    store_ = isolateContext();
    server_.clear();
    serviceBaseUrl = server_.baseUrl().toStdString();
    bearer_ = token(patientClaims("maria", "P-1"), 900);
    refresh_ = token(patientClaims("maria", "P-1"), 86400);
  }

  void cleanup() { clockx::setNow({}); }

  void loginSendsFormEncodedCredentials_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("withCoordinates");
    QTest::newRow("ampersand and plus, with coordinates") << "a&b+c=d e%" << true;
    QTest::newRow("plain, without coordinates") << "Demo-Patient-1" << false;
    QTest::newRow("non-ASCII") << QStringLiteral("pässwörd+ß") << false;
  }

  void loginSendsFormEncodedCredentials() {
    QFETCH(QString, password);
    QFETCH(bool, withCoordinates);
    server_.script("/api/v1/authenticate", {{200, tokenAnswer(bearer_, refresh_)}});
    if (withCoordinates) webContext().coordinates = GeoLocation{};

    QVERIFY(runTask(webContext().login("maria.garcia+test@example.com", password.toStdString())));

    auto sent = server_.requestsTo("/api/v1/authenticate");
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].method, QByteArray("POST"));
    QCOMPARE(sent[0].headers.value("content-type"),
             QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(field(sent[0].body, "userNameOrEmail"), QString("maria.garcia+test@example.com"));
    QCOMPARE(field(sent[0].body, "password"), password);
    if (withCoordinates) {
      QCOMPARE(fieldNames(sent[0].body),
               QStringList({"userNameOrEmail", "password", "longitude", "latitude"}));
      // Shortest decimal text, longitude first.
      QVERIFY(sent[0].body.endsWith("&longitude=-118.18131&latitude=33.78091"));
    } else {
      QCOMPARE(fieldNames(sent[0].body), QStringList({"userNameOrEmail", "password"}));
    }
  }

  void loginStoresBothTokensAndLogsWithoutTokenTexts() {
    server_.script("/api/v1/authenticate", {{200, tokenAnswer(bearer_, refresh_)}});
    LogCapture log;
    QVERIFY(runTask(webContext().login("maria.garcia@example.com", "Demo-Patient-1")));

    QCOMPARE(webContext().bearerToken.tokenValue.value_or(""), bearer_);
    QCOMPARE(webContext().refreshToken.tokenValue.value_or(""), refresh_);
    QCOMPARE(store_->entries().at("token"), bearer_);
    QCOMPARE(store_->entries().at("refreshToken"), refresh_);

    const std::string expires =
        webContext().bearerToken.expiration()->toDisplayString();
    const std::string refreshExpires =
        webContext().refreshToken.expiration()->toDisplayString();
    const std::vector<std::string> expected = {
        "Logged In - maria::u-P-1 (Test maria)",
        "\tToken Expires " + expires + ", Refresh Token Expires " + refreshExpires,
        "Token claims: {userName: maria, userID: u-P-1, name: Test maria, patientId: P-1}, "
        "expiration: " + expires,
        "Refresh token claims: {userName: maria, userID: u-P-1, name: Test maria, patientId: "
        "P-1}, expiration: " + refreshExpires,
    };
    auto entries = log.plainEntries();
    QCOMPARE(entries.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      QVERIFY2(entries[i].starts_with(expected[i] + " => "), entries[i].c_str());
    }
    for (const auto& entry : entries) {
      QVERIFY(entry.find(bearer_) == std::string::npos);
      QVERIFY(entry.find(refresh_) == std::string::npos);
      QVERIFY(entry.find("Demo-Patient-1") == std::string::npos);
    }
  }

  void expirationWithoutExpIsWrittenAsNull() {
    std::string noExp = token(patientClaims("sam", "P-2"), std::nullopt);
    server_.script("/api/v1/authenticate", {{200, tokenAnswer(noExp, noExp)}});
    LogCapture log;
    QVERIFY(runTask(webContext().login("sam.lee@example.com", "Demo-Patient-2")));
    QVERIFY(log.contains("\tToken Expires null, Refresh Token Expires null"));
  }

  void badTokenAnswersFailTheLogin_data() {
    QTest::addColumn<QByteArray>("body");
    const std::string good = token(patientClaims("maria", "P-1"));
    QTest::newRow("no refreshToken")
        << QByteArray::fromStdString(Json{{"token", good}}.dump());
    QTest::newRow("refreshToken not text")
        << QByteArray::fromStdString(Json{{"token", good}, {"refreshToken", 42}}.dump());
    // userName, userID and name at the payload's top level, not under "claims".
    const std::string topLevel = makeJwt(
        Json{{"userName", "maria"}, {"userID", "u-1"}, {"name", "Maria"},
             {"exp", epochSecondsFromNow(900)}});
    QTest::newRow("claims at top level only")
        << tokenAnswer(topLevel, token(patientClaims("maria", "P-1")));
    QTest::newRow("claim not text")
        << tokenAnswer(token(Json{{"userName", "maria"}, {"userID", 7}, {"name", "M"}}), good);
    QTest::newRow("body not JSON") << QByteArray("<html>oops</html>");
    QTest::newRow("body a list") << QByteArray("[]");
  }

  void badTokenAnswersFailTheLogin() {
    QFETCH(QByteArray, body);
    server_.script("/api/v1/authenticate", {{200, body}});
    LogCapture log;
    QVERIFY(!runTask(webContext().login("maria.garcia@example.com", "pw")));
    QCOMPARE(log.count("Error initializing patient context"), 1);
    QVERIFY(!log.contains("Logged In"));
    QVERIFY(store_->entries().empty());
  }

  void loginFailuresByStatus_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("patientCleared");
    // Error statuses fail in the HTTP client; a 2xx other than 200 clears the patient.
    QTest::newRow("401") << 401 << false;
    QTest::newRow("500") << 500 << false;
    QTest::newRow("201") << 201 << true;
    QTest::newRow("204") << 204 << true;
  }

  void loginFailuresByStatus() {
    QFETCH(int, status);
    QFETCH(bool, patientCleared);
    webContext().setPatient(std::make_shared<Patient>());
    server_.script("/api/v1/authenticate", {{status, tokenAnswer(bearer_, refresh_)}});
    QVERIFY(!runTask(webContext().login("maria.garcia@example.com", "wrong")));
    QCOMPARE(webContext().hasPatient(), !patientCleared);
    QVERIFY(!webContext().bearerToken.tokenValue.has_value());
    QVERIFY(store_->entries().empty());
  }

  void loginWithoutAnswerFails() {
    server_.script("/api/v1/authenticate", {{200, {}, "application/json", true}});
    QVERIFY(!runTask(webContext().login("maria.garcia@example.com", "pw")));
  }

  void credentialsNeverGoOverPlainHttpToOtherHosts_data() {
    QTest::addColumn<QString>("base");
    QTest::newRow("plain http, remote name") << "http://provider-search.example.org";
    QTest::newRow("plain http, remote address") << "http://192.0.2.10:8080";
    QTest::newRow("other scheme") << "ftp://127.0.0.1";
  }

  void credentialsNeverGoOverPlainHttpToOtherHosts() {
    QFETCH(QString, base);
    serviceBaseUrl = base.toStdString();
    webContext().refreshToken.tokenValue = refresh_;
    webContext().setPatient(std::make_shared<Patient>());
    LogCapture log;
    QVERIFY(!runTask(webContext().login("maria.garcia@example.com", "secret-pw")));
    QVERIFY(!runTask(webContext().refreshLogin()));
    QCOMPARE(log.count("refused: credentials are sent only over HTTPS or to a loopback host"), 2);
    QVERIFY(!log.contains("secret-pw"));
    QVERIFY(!webContext().hasPatient());
  }

  void refreshSendsPatientIdAndBothTokens() {
    webContext().bearerToken.tokenValue = bearer_;
    webContext().refreshToken.tokenValue = refresh_;
    webContext().coordinates = GeoLocation{};
    const std::string newBearer = token(patientClaims("maria", "P-1"), 1800);
    const std::string newRefresh = token(patientClaims("maria", "P-1"), 7200);
    server_.script("/api/v1/authenticate/refresh", {{200, tokenAnswer(newBearer, newRefresh)}});

    QVERIFY(runTask(webContext().refreshLogin()));

    auto sent = server_.requestsTo("/api/v1/authenticate/refresh");
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].headers.value("content-type"),
             QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(fieldNames(sent[0].body),
             QStringList({"patientID", "token", "refreshToken", "longitude", "latitude"}));
    QCOMPARE(field(sent[0].body, "patientID"), QString("P-1"));
    QCOMPARE(field(sent[0].body, "token").toStdString(), bearer_);
    QCOMPARE(field(sent[0].body, "refreshToken").toStdString(), refresh_);
    QCOMPARE(webContext().bearerToken.tokenValue.value_or(""), newBearer);
    QCOMPARE(store_->entries().at("refreshToken"), newRefresh);
  }

  void refreshWritesNullForMissingIdAndBearer() {
    // A refresh token without a patient id, and no bearer token at all.
    webContext().refreshToken.tokenValue =
        token(Json{{"userName", "maria"}, {"userID", "u"}, {"name", "M"}}, 3600);
    server_.script("/api/v1/authenticate/refresh", {{200, tokenAnswer(bearer_, refresh_)}});
    QVERIFY(runTask(webContext().refreshLogin()));
    auto sent = server_.requestsTo("/api/v1/authenticate/refresh");
    QCOMPARE(sent.size(), 1);
    QVERIFY(sent[0].body.startsWith("patientID=null&token=null&refreshToken="));
  }

  void refreshWithoutUsableRefreshTokenSendsNothing_data() {
    QTest::addColumn<bool>("hasValue");
    QTest::addColumn<qint64>("expiresIn");
    QTest::newRow("expired a second ago") << true << qint64(-1);
    QTest::newRow("no refresh token") << false << qint64(0);
  }

  void refreshWithoutUsableRefreshTokenSendsNothing() {
    QFETCH(bool, hasValue);
    QFETCH(qint64, expiresIn);
    clockx::setNow([] { return std::int64_t(1'741'651'200'000); });  // fixed instant
    if (hasValue) {
      webContext().refreshToken.tokenValue = token(patientClaims("maria", "P-1"), expiresIn);
    }
    webContext().setPatient(std::make_shared<Patient>());
    server_.script("/api/v1/authenticate/refresh", {{200, tokenAnswer(bearer_, refresh_)}});
    QVERIFY(!runTask(webContext().refreshLogin()));
    QVERIFY(server_.requests().isEmpty());
    QVERIFY(!webContext().hasPatient());
  }

  void refreshFailuresClearThePatient_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("drop");
    QTest::newRow("401") << 401 << false;
    QTest::newRow("202") << 202 << false;
    QTest::newRow("no answer") << 200 << true;
  }

  void refreshFailuresClearThePatient() {
    QFETCH(int, status);
    QFETCH(bool, drop);
    webContext().refreshToken.tokenValue = refresh_;
    webContext().setPatient(std::make_shared<Patient>());
    server_.script("/api/v1/authenticate/refresh",
                   {{status, tokenAnswer(bearer_, refresh_), "application/json", drop}});
    QVERIFY(!runTask(webContext().refreshLogin()));
    QVERIFY(!webContext().hasPatient());
    QCOMPARE(webContext().refreshToken.tokenValue.value_or(""), refresh_);
  }
};

QTEST_GUILESS_MAIN(AuthSignInTest)
#include "auth_signin_test.moc"
