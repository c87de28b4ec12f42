// Sign-in and token renewal against a scripted server on 127.0.0.1.

#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QtTest>

#include "auth_test_tokens.h"
#include "models/patient.h"
#include "services/http_client.h"
#include "services/web_context.h"
#include "support/scripted_server.h"
#include "support/test_support.h"

using namespace testing_support;
using namespace test_tokens;

namespace {

// Form fields in the order sent, decoded as a form decoder would.
QList<QPair<QString, QString>> formFields(const QByteArray& body) {
  // Each part is cut at its first '=', so a value may itself contain '='. A part without '=' gives
  // its whole text as both name and value, and an empty body gives one pair of empty strings.
  QList<QPair<QString, QString>> out;
  for (const QByteArray& part : body.split('&')) {
    int eq = part.indexOf('=');
    QByteArray name = part.left(eq);
    QByteArray value = part.mid(eq + 1);
    // Plus signs must become spaces before percent-decoding. "a%2Bb+c" turns into "a%2Bb c" and
    // then "a+b c"; in the other order the decoded plus would be lost as well. Names are not
    // percent-decoded, which is enough for the plain names checked here.
    value.replace('+', ' ');
    out.append({QString::fromUtf8(name), QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
  }
  return out;
}

// Order and duplicates are kept, so comparing this list with an expected one also catches a field
// that is extra, repeated or out of place.
QStringList fieldNames(const QByteArray& body) {
  QStringList names;
  for (const auto& [name, value] : formFields(body)) names << name;
  return names;
}

// Returns the first match. The "<absent>" marker keeps a missing field apart from one that was
// sent with an empty value.
QString field(const QByteArray& body, const QString& name) {
  for (const auto& [n, v] : formFields(body)) {
    if (n == name) return v;
  }
  return QStringLiteral("<absent>");
}

}  // namespace

// Qt Test runs the private slots, and a slot named with the suffix _data fills the rows for the
// slot of the same name. init() and cleanup() surround each row, so rows share nothing but the
// listening server. A _data slot runs before init() of its first row, so it makes its own tokens
// and does not use bearer_ or refresh_.
class AuthSignInTest : public QObject {
  Q_OBJECT

 private:
  // Both tokens' payloads were decoded by the reader of the answer, on a thread other than
  // this one, and their claims are the ones sent.
  static void verifyReadOffThisThread() {
    // Expects a finished login or refresh whose two tokens both name maria. The thread id is
    // copied before claims() is called, so the check concerns who decoded the payload earlier, not
    // this reading. A failed QVERIFY returns from this helper only; the failure is recorded, but
    // the calling test runs on.
    for (const OAuthToken* held : {&webContext().bearerToken, &webContext().refreshToken}) {
      const std::optional<std::thread::id> readOn = held->payloadDecodedOn();
      QVERIFY(readOn.has_value());
      QVERIFY(*readOn != std::this_thread::get_id());
      QCOMPARE(held->claims().value("userName", std::string()), std::string("maria"));
    }
  }

  // Listens once for the whole run, so its port stays the same; scripts and recorded requests are
  // dropped by clear() in init().
  ScriptedServer server_;
  // The store that isolateContext() hands back, replaced before each row. Tests write to it to
  // stage an earlier sign-in and read its entries to see what was persisted.
  std::shared_ptr<MemoryCredentialStore> store_;
  // Default answer pair for patient P-1: the bearer token lasts 900 seconds, the refresh token
  // 86400. The different lifetimes also keep the two texts apart, so a swap of the tokens would
  // show.
  std::string bearer_;
  std::string refresh_;

 private slots:
  // If listening fails here, Qt Test runs none of the tests, so the others need not check the
  // server.
  void initTestCase() { QVERIFY(server_.listen()); }

  // The base URL is set again each time because several tests point it at another host or port.
  void init() {
    store_ = isolateContext();
    server_.clear();
    serviceBaseUrl = server_.baseUrl().toStdString();
    bearer_ = token(patientClaims("maria", "P-1"), 900);
    refresh_ = token(patientClaims("maria", "P-1"), 86400);
  }

  // Qt Test calls this after a failed row too, so a fixed clock or a 300 ms time-out cannot leak
  // into the next test.
  void cleanup() {
    clockx::setNow({});
    HttpClient::setDefaultTimeoutMs(30000);
  }

  void loginSendsFormEncodedCredentials_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("withCoordinates");
    // Holds the characters that have a meaning in a form body. Sent raw, the '&' would end the
    // password after "a", the '+' would be read as a space, and the '%' would start an escape.
    QTest::newRow("ampersand and plus, with coordinates") << "a&b+c=d e%" << true;
    QTest::newRow("plain, without coordinates") << "Demo-Patient-1" << false;
    // Checks that the password travels as percent-encoded UTF-8: toStdString() gives UTF-8 bytes,
    // and formFields() decodes them as UTF-8.
    QTest::newRow("non-ASCII") << QStringLiteral("pässwörd+ß") << false;
  }

  void loginSendsFormEncodedCredentials() {
    QFETCH(QString, password);
    QFETCH(bool, withCoordinates);
    server_.script("/api/v1/authenticate", {{200, tokenAnswer(bearer_, refresh_)}});
    // A default GeoLocation is a real position, not zeros: the body is expected to end with
    // longitude -118.18131 and latitude 33.78091.
    if (withCoordinates) webContext().coordinates = GeoLocation{};

    QVERIFY(runTask(webContext().login("maria.garcia+test@example.com", password.toStdString())));

    auto sent = server_.requestsTo("/api/v1/authenticate");
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].method, QByteArray("POST"));
    QCOMPARE(sent[0].headers.value("content-type"),
             QByteArray("application/x-www-form-urlencoded"));
    // The plus in the address matters: unescaped, it would come back from the decoder as a space.
    QCOMPARE(field(sent[0].body, "userNameOrEmail"), QString("maria.garcia+test@example.com"));
    QCOMPARE(field(sent[0].body, "password"), password);
    if (withCoordinates) {
      QCOMPARE(fieldNames(sent[0].body),
               QStringList({"userNameOrEmail", "password", "longitude", "latitude"}));
      // Shortest decimal text, longitude first.
      QVERIFY(sent[0].body.endsWith("&longitude=-118.18131&latitude=33.78091"));
    } else {
      // Without coordinates the two fields are left out entirely, not sent empty or as "null".
      QCOMPARE(fieldNames(sent[0].body), QStringList({"userNameOrEmail", "password"}));
    }
  }

  void loginStoresBothTokensAndLogsWithoutTokenTexts() {
    server_.script("/api/v1/authenticate", {{200, tokenAnswer(bearer_, refresh_)}});
    // Must exist before the login starts, since the lines checked below are written during it.
    LogCapture log;
    QVERIFY(runTask(webContext().login("maria.garcia@example.com", "Demo-Patient-1")));

    // The tokens have to arrive in two places, the context used for later requests and the
    // credential store; the next checks cover both.
    QCOMPARE(webContext().bearerToken.tokenValue.value_or(""), bearer_);
    QCOMPARE(webContext().refreshToken.tokenValue.value_or(""), refresh_);
    QCOMPARE(store_->entries().at("token"), bearer_);
    QCOMPARE(store_->entries().at("refreshToken"), refresh_);
    // The answer and its tokens' claims were read on a worker, not on this (the UI) thread,
    // although the answer is a few hundred bytes.
    verifyReadOffThisThread();

    // Expiry depends on when init() made the tokens, so the expected text is built from the stored
    // tokens and not written out.
    const std::string expires =
        webContext().bearerToken.expiration()->toDisplayString();
    const std::string refreshExpires =
        webContext().refreshToken.expiration()->toDisplayString();
    // Lines in the order they must be logged. The claims lists leave out exp, which is shown
    // separately as the expiration.
    const std::vector<std::string> expected = {
        "Logged In - maria::u-P-1 (Test maria)",
        "\tToken Expires " + expires + ", Refresh Token Expires " + refreshExpires,
        "Token claims: {userName: maria, userID: u-P-1, name: Test maria, patientId: P-1}, "
        "expiration: " + expires,
        "Refresh token claims: {userName: maria, userID: u-P-1, name: Test maria, patientId: "
        "P-1}, expiration: " + refreshExpires,
    };
    auto entries = log.plainEntries();
    // Comparing the sizes first makes the test return on a mismatch, so entries[i] below stays in
    // range. It also means one additional log line fails the test.
    QCOMPARE(entries.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      // Only the part up to " => " is compared; the text after it is left open.
      QVERIFY2(entries[i].starts_with(expected[i] + " => "), entries[i].c_str());
    }
    // Searches whole entries, including the part after " => " that the prefix check skips.
    for (const auto& entry : entries) {
      QVERIFY(entry.find(bearer_) == std::string::npos);
      QVERIFY(entry.find(refresh_) == std::string::npos);
      QVERIFY(entry.find("Demo-Patient-1") == std::string::npos);
    }
  }

  void expirationWithoutExpIsWrittenAsNull() {
    // With no lifetime given the token carries no exp claim. Such a token is still accepted at
    // login, and its expiry is logged as the word null.
    std::string noExp = token(patientClaims("sam", "P-2"), std::nullopt);
    server_.script("/api/v1/authenticate", {{200, tokenAnswer(noExp, noExp)}});
    LogCapture log;
    QVERIFY(runTask(webContext().login("sam.lee@example.com", "Demo-Patient-2")));
    QVERIFY(log.contains("\tToken Expires null, Refresh Token Expires null"));
  }

  void badTokenAnswersFailTheLogin_data() {
    QTest::addColumn<QByteArray>("body");
    const std::string good = token(patientClaims("maria", "P-1"));
    // A bearer token alone is not enough: the login must fail although "token" is well formed.
    QTest::newRow("no refreshToken")
        << QByteArray::fromStdString(Json{{"token", good}}.dump());
    // The number 42 must be refused, not converted to the text "42".
    QTest::newRow("refreshToken not text")
        << QByteArray::fromStdString(Json{{"token", good}, {"refreshToken", 42}}.dump());
    // userName, userID and name at the payload's top level, not under "claims".
    const std::string topLevel = makeJwt(
        Json{{"userName", "maria"}, {"userID", "u-1"}, {"name", "Maria"},
             {"exp", epochSecondsFromNow(900)}});
    QTest::newRow("claims at top level only")
        << tokenAnswer(topLevel, token(patientClaims("maria", "P-1")));
    // Here the claims are in the right place, but userID is the number 7. The fault is in the
    // bearer token; the refresh token is good.
    QTest::newRow("claim not text")
        << tokenAnswer(token(Json{{"userName", "maria"}, {"userID", 7}, {"name", "M"}}), good);
    QTest::newRow("body not JSON") << QByteArray("<html>oops</html>");
    // Valid JSON, so parsing succeeds and the answer has to be refused for not being an object.
    QTest::newRow("body a list") << QByteArray("[]");
  }

  void badTokenAnswersFailTheLogin() {
    QFETCH(QByteArray, body);
    server_.script("/api/v1/authenticate", {{200, body}});
    LogCapture log;
    // The status is 200 in each row, so the failure can come only from reading the answer.
    QVERIFY(!runTask(webContext().login("maria.garcia@example.com", "pw")));
    QCOMPARE(log.count("Error initializing patient context"), 1);
    QVERIFY(!log.contains("Logged In"));
    // Nothing may be stored, not even the good token that some of these answers contain.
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
    // A patient is set beforehand so that clearing it can be told from never having had one.
    webContext().setPatient(std::make_shared<Patient>());
    // The body holds a usable token pair whatever the status, so the status alone decides. A login
    // that looked only at the body would wrongly succeed here.
    server_.script("/api/v1/authenticate", {{status, tokenAnswer(bearer_, refresh_)}});
    QVERIFY(!runTask(webContext().login("maria.garcia@example.com", "wrong")));
    QCOMPARE(webContext().hasPatient(), !patientCleared);
    QVERIFY(!webContext().bearerToken.tokenValue.has_value());
    QVERIFY(store_->entries().empty());
  }

  void loginWithoutAnswerFails() {
    // The last value drops the connection, so the client sees no answer at all in spite of the
    // scripted 200.
    server_.script("/api/v1/authenticate", {{200, {}, "application/json", true}});
    QVERIFY(!runTask(webContext().login("maria.garcia@example.com", "pw")));
  }

  void credentialsNeverGoOverPlainHttpToOtherHosts_data() {
    QTest::addColumn<QString>("base");
    QTest::newRow("plain http, remote name") << "http://provider-search.example.org";
    // This address is from a range reserved for documentation, so the row does not depend on a
    // real machine.
    QTest::newRow("plain http, remote address") << "http://192.0.2.10:8080";
    // The host is loopback, but that exception must not cover a scheme other than HTTP.
    QTest::newRow("other scheme") << "ftp://127.0.0.1";
  }

  void credentialsNeverGoOverPlainHttpToOtherHosts() {
    QFETCH(QString, base);
    serviceBaseUrl = base.toStdString();
    // Without a refresh token refreshLogin() would stop before looking at the URL, and the second
    // refusal would not be logged.
    webContext().refreshToken.tokenValue = refresh_;
    webContext().setPatient(std::make_shared<Patient>());
    LogCapture log;
    QVERIFY(!runTask(webContext().login("maria.garcia@example.com", "secret-pw")));
    QVERIFY(!runTask(webContext().refreshLogin()));
    // Two refusals are expected, one from login() and one from refreshLogin().
    QCOMPARE(log.count("refused: credentials are sent only over HTTPS or to a loopback host"), 2);
    QVERIFY(!log.contains("secret-pw"));
    QVERIFY(!webContext().hasPatient());
  }

  void refreshSendsPatientIdAndBothTokens() {
    webContext().bearerToken.tokenValue = bearer_;
    webContext().refreshToken.tokenValue = refresh_;
    webContext().coordinates = GeoLocation{};
    // Lifetimes of 1800 and 7200 seconds differ from the 900 and 86400 of the old pair, so the
    // checks below can tell a replaced token from one that was kept.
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
    // No patient is set in this test; P-1 stands in the claims of the two tokens.
    QCOMPARE(field(sent[0].body, "patientID"), QString("P-1"));
    QCOMPARE(field(sent[0].body, "token").toStdString(), bearer_);
    QCOMPARE(field(sent[0].body, "refreshToken").toStdString(), refresh_);
    QCOMPARE(webContext().bearerToken.tokenValue.value_or(""), newBearer);
    QCOMPARE(store_->entries().at("refreshToken"), newRefresh);
    verifyReadOffThisThread();
  }

  void refreshWritesNullForMissingIdAndBearer() {
    // A refresh token without a patient id, and no bearer token at all.
    webContext().refreshToken.tokenValue =
        token(Json{{"userName", "maria"}, {"userID", "u"}, {"name", "M"}}, 3600);
    server_.script("/api/v1/authenticate/refresh", {{200, tokenAnswer(bearer_, refresh_)}});
    QVERIFY(runTask(webContext().refreshLogin()));
    auto sent = server_.requestsTo("/api/v1/authenticate/refresh");
    QCOMPARE(sent.size(), 1);
    // The raw body is compared, so this fixes both the field order and the literal word null.
    // Missing values are written here, whereas login() leaves out missing coordinates.
    QVERIFY(sent[0].body.startsWith("patientID=null&token=null&refreshToken="));
  }

  void refreshWithoutUsableRefreshTokenSendsNothing_data() {
    QTest::addColumn<bool>("hasValue");
    QTest::addColumn<qint64>("expiresIn");
    QTest::newRow("expired a second ago") << true << qint64(-1);
    // The lifetime is not used in this row, because no token is made when hasValue is false.
    QTest::newRow("no refresh token") << false << qint64(0);
  }

  void refreshWithoutUsableRefreshTokenSendsNothing() {
    QFETCH(bool, hasValue);
    QFETCH(qint64, expiresIn);
    // Set before the token is made, so the one-second margin does not depend on how long the test
    // takes.
    clockx::setNow([] { return std::int64_t(1'741'651'200'000); });  // fixed instant
    if (hasValue) {
      webContext().refreshToken.tokenValue = token(patientClaims("maria", "P-1"), expiresIn);
    }
    webContext().setPatient(std::make_shared<Patient>());
    // A good answer stands ready on purpose: if a request were sent after all, the refresh would
    // succeed and the test would fail.
    server_.script("/api/v1/authenticate/refresh", {{200, tokenAnswer(bearer_, refresh_)}});
    QVERIFY(!runTask(webContext().refreshLogin()));
    QVERIFY(server_.requests().isEmpty());
    QVERIFY(!webContext().hasPatient());
  }

  // A refused refresh clears the patient; one whose answer was lost does not (the sign-in
  // may well stand).
  void refreshFailuresClearThePatient_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<bool>("patientKept");
    QTest::newRow("401") << 401 << false << false;
    // A 2xx status other than 200 counts as a refusal, even though the body holds valid tokens.
    QTest::newRow("202") << 202 << false << false;
    // The 200 never reaches the client, because the connection is dropped first.
    QTest::newRow("no answer") << 200 << true << true;
  }

  void refreshFailuresClearThePatient() {
    QFETCH(int, status);
    QFETCH(bool, drop);
    QFETCH(bool, patientKept);
    webContext().refreshToken.tokenValue = refresh_;
    webContext().setPatient(std::make_shared<Patient>());
    server_.script("/api/v1/authenticate/refresh",
                   {{status, tokenAnswer(bearer_, refresh_), "application/json", drop}});
    QVERIFY(!runTask(webContext().refreshLogin()));
    QCOMPARE(webContext().hasPatient(), patientKept);
    // The refresh token stays in memory in each of these cases, also after a 401; refreshLogin()
    // itself does not discard it.
    QCOMPARE(webContext().refreshToken.tokenValue.value_or(""), refresh_);
    // Never sent twice: a refresh token may be spent by the first send.
    QCOMPARE(server_.requestsTo("/api/v1/authenticate/refresh").size(), 1);
  }

  // The Login button with a stored sign-in whose renewal finds no answer: a network
  // failure, not a wrong password, and the stored sign-in stays for the next try.
  void lostRenewalAnswerKeepsTheStoredSignIn() {
    // The four entries together make up a stored sign-in: both tokens, the origin that issued them
    // and the account they belong to. They are written straight to the store, as if left by an
    // earlier run.
    runTask(store_->write("token", bearer_));
    runTask(store_->write("refreshToken", refresh_));
    runTask(store_->write("tokenHost", originOf(QUrl(server_.baseUrl())).toStdString()));
    runTask(store_->write("tokenAccount", "maria.garcia@example.com"));
    ScriptedReply drop;
    drop.dropConnection = true;
    server_.script("/api/v1/authenticate/refresh", {drop});
    const SignInResult result =
        runTask(webContext().signInFromLoginForm("maria.garcia@example.com", "pw"));
    QVERIFY(!result.ok());
    QVERIFY(result.withoutAnswer());
    QVERIFY(QString::fromStdString(result.message()).startsWith("The service could not be reached"));
    // The typed password must not be tried after a lost answer. Compare
    // failedRenewalFallsBackToTheTypedCredentials, where the service refuses with 401 and the
    // password is used.
    QCOMPARE(server_.requestsTo("/api/v1/authenticate").size(), 0);
    QCOMPARE(store_->entries().at("refreshToken"), refresh_);
    QCOMPARE(store_->entries().count("tokenHost"), std::size_t(1));
  }

  // The Login button: stored sign-in or typed credentials.
  void typedCredentialsWinOverAnotherAccount_data() {
    QTest::addColumn<QString>("storedHost");  // "this", "other", "none"
    QTest::addColumn<QString>("email");
    QTest::addColumn<int>("signInStatus");
    QTest::addColumn<bool>("refreshUsed");
    QTest::addColumn<QString>("signInAs");  // the e-mail sent to sign in, or empty
    QTest::addColumn<QString>("message");   // empty when signed in
    QTest::addColumn<QString>("storedAccount");  // whose sign-in is stored afterwards
    const QString maria = "maria.garcia@example.com";
    const QString sam = "sam.lee@example.com";
    QTest::newRow("empty e-mail uses the stored sign-in")
        << "this" << "" << 200 << true << "" << "" << maria;
    // The typed address is matched to the stored account without regard to case, so no new sign-in
    // is sent.
    QTest::newRow("the same account, other case")
        << "this" << "Maria.Garcia@Example.com" << 200 << true << "" << "" << maria;
    // "maria" is not the stored account name but the userName claim inside the stored tokens,
    // which also counts as the same account.
    QTest::newRow("the user name of the stored claims")
        << "this" << "maria" << 200 << true << "" << "" << maria;
    // A wrong password for sam must not cost maria her stored sign-in, though the context may not
    // go on using her tokens.
    QTest::newRow("another account, wrong password")
        << "this" << sam << 401 << false << sam << "Invalid email address or password" << maria;
    QTest::newRow("another account, right password")
        << "this" << sam << 200 << false << sam << "" << sam;
    // Nothing usable is left here: the stored tokens belong elsewhere and no address was typed. No
    // request is sent and the store ends up empty.
    QTest::newRow("tokens of another service, empty e-mail")
        << "other" << "" << 200 << false << "" << "Email address is required" << "";
    QTest::newRow("tokens of another service, same account")
        << "other" << maria << 200 << false << maria << "" << maria;
    // Tokens whose origin is unknown are treated like those of another service, so the typed
    // credentials are sent instead.
    QTest::newRow("tokens without their service")
        << "none" << maria << 200 << false << maria << "" << maria;
  }

  void typedCredentialsWinOverAnotherAccount() {
    QFETCH(QString, storedHost);
    QFETCH(QString, email);
    QFETCH(int, signInStatus);
    QFETCH(bool, refreshUsed);
    QFETCH(QString, signInAs);
    QFETCH(QString, message);
    QFETCH(QString, storedAccount);
    // Maria signed in earlier; her tokens are stored.
    runTask(store_->write("token", bearer_));
    runTask(store_->write("refreshToken", refresh_));
    runTask(store_->write("tokenAccount", "maria.garcia@example.com"));
    // For "none" no tokenHost is written, which leaves tokens without an origin.
    if (storedHost == "this") {
      runTask(store_->write("tokenHost", originOf(QUrl(server_.baseUrl())).toStdString()));
    } else if (storedHost == "other") {
      runTask(store_->write("tokenHost", "https://provider-search.example.org:443"));
    }
    const std::string samBearer = token(patientClaims("sam", "P-2"), 900);
    const std::string samRefresh = token(patientClaims("sam", "P-2"), 86400);
    // Differs from refresh_ by its lifetime, so a renewal visibly replaces the stored refresh
    // token.
    const std::string mariaRefresh = token(patientClaims("maria", "P-1"), 7200);
    server_.script("/api/v1/authenticate/refresh", {{200, tokenAnswer(bearer_, mariaRefresh)}});
    // The answer carries the tokens of whoever signs in, which lets the stored account be checked
    // against the right pair. In the 401 row its tokens must be ignored.
    server_.script("/api/v1/authenticate",
                   {{signInStatus, signInAs.startsWith("sam") ? tokenAnswer(samBearer, samRefresh)
                                                             : tokenAnswer(bearer_, refresh_)}});

    const SignInResult result = runTask(
        webContext().signInFromLoginForm(email.toStdString(), "typed-password"));

    QCOMPARE(QString::fromStdString(result.message()), message);
    QCOMPARE(server_.requestsTo("/api/v1/authenticate/refresh").size(), refreshUsed ? 1 : 0);
    const auto signIns = server_.requestsTo("/api/v1/authenticate");
    QCOMPARE(signIns.size(), signInAs.isEmpty() ? 0 : 1);
    if (!signInAs.isEmpty()) {
      QCOMPARE(field(signIns[0].body, "userNameOrEmail"), signInAs);
      QCOMPARE(field(signIns[0].body, "password"), QString("typed-password"));
    }
    // The stored refresh token never goes to a service that did not issue it.
    for (const auto& request : server_.requests()) {
      // Searching the raw body works because a JWT consists of base64url characters and dots,
      // which need no percent-encoding.
      QVERIFY(!request.body.contains(QByteArray::fromStdString(refresh_)) || storedHost == "this");
    }
    const auto& stored = store_->entries();
    if (storedAccount.isEmpty()) {
      QVERIFY(stored.empty());
    } else {
      QCOMPARE(QString::fromStdString(stored.at("tokenAccount")), storedAccount);
      QCOMPARE(stored.at("tokenHost"), originOf(QUrl(server_.baseUrl())).toStdString());
    }
    if (result.ok()) {
      // Memory and store must hold the same refresh token after a success, whether it came from a
      // renewal or from a new sign-in.
      QCOMPARE(stored.at("refreshToken"), *webContext().refreshToken.tokenValue);
    } else {
      // A failed typed sign-in leaves no other patient's tokens in use.
      QVERIFY(!webContext().isValidContext());
      // refresh_ is maria's original token, so this shows that the failed attempt neither removed
      // nor replaced it.
      if (!storedAccount.isEmpty()) QCOMPARE(stored.at("refreshToken"), refresh_);
    }
  }

  void failedRenewalFallsBackToTheTypedCredentials() {
    runTask(store_->write("token", bearer_));
    runTask(store_->write("refreshToken", refresh_));
    runTask(store_->write("tokenHost", originOf(QUrl(server_.baseUrl())).toStdString()));
    runTask(store_->write("tokenAccount", "maria.garcia@example.com"));
    // An actual refusal, unlike a dropped connection, lets the login form go on to the typed
    // credentials.
    server_.script("/api/v1/authenticate/refresh", {{401, R"({"error":"revoked"})"}});
    server_.script("/api/v1/authenticate", {{200, tokenAnswer(bearer_, refresh_)}});
    const SignInResult result =
        runTask(webContext().signInFromLoginForm("maria.garcia@example.com", "pw"));
    QVERIFY(result.ok());
    QCOMPARE(server_.requestsTo("/api/v1/authenticate/refresh").size(), 1);
    QCOMPARE(server_.requestsTo("/api/v1/authenticate").size(), 1);
    // The clearing of the refused tokens finished before the new ones were stored.
    QCOMPARE(store_->entries().at("refreshToken"), refresh_);
    QCOMPARE(store_->entries().count("tokenHost"), std::size_t(1));
  }

  void readingAStoredEntryKeepsIt() {
    runTask(store_->write("refreshToken", refresh_));
    QCOMPARE(runTask(store_->read("refreshToken")).value_or(""), refresh_);
    // The second read would come back empty if reading took the entry out of the store.
    QCOMPARE(runTask(store_->read("refreshToken")).value_or(""), refresh_);
    QCOMPARE(store_->entries().at("refreshToken"), refresh_);
  }

  void signingOutRemovesEverythingStored() {
    server_.script("/api/v1/authenticate", {{200, tokenAnswer(bearer_, refresh_)}});
    QVERIFY(runTask(webContext().login("maria.garcia@example.com", "pw")));
    // Four entries: token, refreshToken, tokenHost and tokenAccount. A change that stores more
    // must also remove it on sign-out.
    QCOMPARE(store_->entries().size(), std::size_t(4));
    runTask(webContext().clearTokensFromPreferences());
    QVERIFY(store_->entries().empty());
    QVERIFY(!webContext().refreshToken.tokenValue);
    QVERIFY(!webContext().tokenAccount);
  }

  // What the login screen says for each way a sign-in can fail.
  void signInMessages_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("retryAfter");
    QTest::addColumn<QString>("special");  // "drop", "slow", "insecure", "tls", "refused"
    QTest::addColumn<QString>("message");  // a trailing "…" compares the beginning only
    // Used by rows that fail before a good answer can be used, so the message must come from the
    // connection problem and not from the body.
    const QByteArray good = tokenAnswer(token(patientClaims("maria", "P-1")),
                                        token(patientClaims("maria", "P-1")));
    const QByteArray error = R"({"error":"x"})";
    QTest::newRow("401") << 401 << error << QByteArray() << ""
                         << "Invalid email address or password";
    QTest::newRow("400") << 400 << error << QByteArray() << ""
                         << "The service failed to sign you in (status 400)";
    QTest::newRow("500") << 500 << error << QByteArray() << ""
                         << "The service failed to sign you in (status 500)";
    QTest::newRow("503") << 503 << error << QByteArray() << ""
                         << "The service failed to sign you in (status 503)";
    QTest::newRow("204") << 204 << QByteArray() << QByteArray() << ""
                         << "The service failed to sign you in (status 204)";
    QTest::newRow("429 with Retry-After") << 429 << error << QByteArray("42") << ""
                                          << "Too many attempts, try again in 42 seconds";
    // The date is two minutes after the instant fixed in signInMessages(), 00:02:00 minus
    // 00:00:00, hence 120 seconds.
    QTest::newRow("429 with a date") << 429 << error
                                     << QByteArray("Tue, 11 Mar 2025 00:02:00 GMT") << ""
                                     << "Too many attempts, try again in 120 seconds";
    QTest::newRow("429 without Retry-After") << 429 << error << QByteArray() << ""
                                             << "Too many attempts, try again later";
    QTest::newRow("malformed 200") << 200 << QByteArray("<html>busy</html>") << QByteArray()
                                   << "" << "The service sent an answer that could not be read";
    QTest::newRow("dropped") << 200 << good << QByteArray() << "drop"
                             << "The service could not be reached (…";
    QTest::newRow("refused") << 200 << good << QByteArray() << "refused"
                             << "The service could not be reached (…";
    // The time-out set for this row is 300 ms, which the message shows as 0.3 seconds.
    QTest::newRow("time-out") << 200 << good << QByteArray() << "slow"
                              << "The service did not answer within 0.3 seconds";
    QTest::newRow("insecure URL") << 200 << good << QByteArray() << "insecure"
                                  << "The connection to the service is not secure; nothing was sent";
    QTest::newRow("TLS failure") << 200 << good << QByteArray() << "tls"
                                 << "The service could not be reached: the secure connection "
                                    "failed (…";
  }

  void signInMessages() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, retryAfter);
    QFETCH(QString, special);
    QFETCH(QString, message);
    // Needed for the row with a Retry-After date, whose waiting time is counted from the current
    // time.
    clockx::setNow([] { return std::int64_t(1'741'651'200'000); });  // 2025-03-11 00:00:00 UTC
    ScriptedReply reply{status, body, "application/json", special == "drop"};
    if (!retryAfter.isEmpty()) reply.headers = {{"Retry-After", retryAfter}};
    // The reply is held back for 5000 ms against a limit of 300 ms, so the time-out comes first by
    // a wide margin. cleanup() restores the default limit.
    if (special == "slow") {
      HttpClient::setDefaultTimeoutMs(300);
      reply.delayMs = 5000;
    }
    server_.script("/api/v1/authenticate", {reply});
    // Declared outside the branches because it must still be listening while the sign-in runs
    // below.
    QTcpServer notTls;
    if (special == "insecure") {
      serviceBaseUrl = "http://provider-search.example.org";
    } else if (special == "refused") {
      // Listening gives a free port number, and leaving this block closes the server again. The
      // later connection then meets a port on which nobody listens and is refused.
      QTcpServer closed;
      QVERIFY(closed.listen(QHostAddress::LocalHost));
      serviceBaseUrl = "http://127.0.0.1:" + std::to_string(closed.serverPort());
    } else if (special == "tls") {
      if (!QSslSocket::supportsSsl()) QSKIP("no TLS backend");
      // Answers a TLS hello with plain text.
      QVERIFY(notTls.listen(QHostAddress::LocalHost));
      // Runs from the event loop while the sign-in is waiting. The loop takes each pending
      // connection, since one signal may stand for several.
      connect(&notTls, &QTcpServer::newConnection, &notTls, [&notTls] {
        while (QTcpSocket* socket = notTls.nextPendingConnection()) {
          socket->write("HTTP/1.1 400 Plain\r\nContent-Length: 0\r\n\r\n");
          socket->disconnectFromHost();
        }
      });
      serviceBaseUrl = "https://127.0.0.1:" + std::to_string(notTls.serverPort());
    }
    LogCapture log;
    const SignInResult result =
        runTask(webContext().signInFromLoginForm("maria.garcia@example.com", "secret-pw"));
    const QString shown = QString::fromStdString(result.message());
    // Takes off the "…" and compares the rest as a beginning. The expected text ends with an open
    // bracket, so the shown message must also close it; the reason between them varies by platform
    // and is not checked.
    if (message.endsWith(QStringLiteral("…"))) {
      QVERIFY2(shown.startsWith(message.chopped(1)) && shown.endsWith(')'), qPrintable(shown));
    } else {
      QCOMPARE(shown, message);
    }
    QVERIFY(!result.ok());
    QVERIFY(!log.contains("secret-pw"));
  }

  // A service that rotates refresh tokens: each refresh answers a new pair, and a refresh
  // token that was already used is refused.
  void twoRefreshesInARowWithRotatingTokens() {
    // The handler below holds these three by reference, so the test can follow the server's state
    // between calls.
    int issued = 0;
    std::string current = token(patientClaims("maria", "P-1"), 86400);
    std::vector<std::string> presented;
    server_.setHandler([&](const RecordedRequest& request) {
      const std::string sent = field(request.body, "refreshToken").toStdString();
      // Recorded before the token is judged, so refused tokens are listed too.
      presented.push_back(sent);
      if (request.path != "/api/v1/authenticate/refresh" || sent != current) {
        return ScriptedReply{401, R"({"error":"Invalid or expired refresh token"})"};
      }
      Json claims = patientClaims("maria", "P-1");
      // The counter makes each new token's text unique. Otherwise two tokens made within the same
      // second would have equal claims and expiry and could be identical, and rotation would not
      // show.
      claims["rotation"] = ++issued;
      current = token(claims, 86400);
      return ScriptedReply{200, tokenAnswer(token(claims, 900), current)};
    });
    webContext().bearerToken.tokenValue = bearer_;
    webContext().refreshToken.tokenValue = current;
    const std::string first = current;

    QVERIFY(runTask(webContext().refreshLogin()));
    // Copied now because the next refresh overwrites current inside the handler.
    const std::string second = current;
    QCOMPARE(*webContext().refreshToken.tokenValue, second);
    QCOMPARE(store_->entries().at("refreshToken"), second);
    QVERIFY(runTask(webContext().refreshLogin()));
    QCOMPARE(*webContext().refreshToken.tokenValue, current);
    QCOMPARE(store_->entries().at("refreshToken"), current);
    // Shows that the second refresh sent the token received from the first, and that neither call
    // sent its token twice.
    QVERIFY(presented == (std::vector<std::string>{first, second}));

    // The service refuses a used one; the client never presents it again on its own.
    webContext().refreshToken.tokenValue = first;
    QVERIFY(!runTask(webContext().refreshLogin()));
    // Still two after the third call: the used token was refused and no new pair was issued.
    QCOMPARE(issued, 2);
  }
};

// Starts the tests with an event loop but no GUI, which is enough for the sockets and timers used
// here.
QTEST_GUILESS_MAIN(AuthSignInTest)
#include "auth_signin_test.moc"
