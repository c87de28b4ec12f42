/*
 * Exercises the shared webContext(): getters that throw until their value is loaded, the token
 * check, the way of tokens into the credential store and back, and the search coordinates. Two
 * free helpers, for credential-carrying URLs and for form encoding, are tested alongside. Before
 * each test init() isolates the context and keeps the in-memory store it gets back, so a test can
 * set tokens on the context and look at what reached the store.
 */
#include <QTest>

#include "services/credential_store.h"
#include "services/http_client.h"
#include "services/web_context.h"
#include "support/test_support.h"
#include "utilities/base64url.h"

using namespace testing_support;

namespace {
// Builds a token of three dot-separated parts, header, payload and signature, the first two in
// base64url. The signature is just the text "sig", so the tests that expect such a token to be
// valid rely on its expiry alone.
std::string token(std::int64_t exp) {
  return encodeBase64Url(R"({"alg":"HS256"})") + "." +
         encodeBase64Url(R"({"exp":)" + std::to_string(exp) + R"(,"claims":{"patientId":"p1"}})") +
         ".sig";
}
std::string tokenWithoutExp() {
  return encodeBase64Url(R"({"alg":"HS256"})") + "." + encodeBase64Url(R"({"claims":{}})") + ".sig";
}
// The exp claim counts seconds, the clock milliseconds.
std::int64_t nowSeconds() { return clockx::nowMilliseconds() / 1000; }
}  // namespace

class WebContextTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { store_ = isolateContext(); }

  void failingGettersNameWhatIsMissing() {
    // Turns the outcome of a call into text. A call that does not throw gives "no error", so the
    // comparison fails and shows that text.
    auto message = [](auto&& call) -> std::string {
      try {
        call();
      } catch (const std::exception& e) {
        return e.what();
      }
      return "no error";
    };
    QCOMPARE(message([] { webContext().patient(); }), std::string("Patient not loaded"));
    QCOMPARE(message([] { webContext().searchOptions(); }),
             std::string("Search options not loaded"));
    QCOMPARE(message([] { webContext().packageInfo(); }), std::string("Package info not loaded"));
    QCOMPARE(message([] { webContext().version(); }), std::string("Package info not loaded"));
    QCOMPARE(message([] { webContext().buildNumber(); }), std::string("Package info not loaded"));
    // Version and build number are both read from this one value, which is why they failed above
    // with the package info message.
    webContext().packageInfoValue = PackageInfo{"Provider Search", "provider-search", "1.2.3", "7"};
    QCOMPARE(webContext().version(), std::string("1.2.3"));
    QCOMPARE(webContext().buildNumber(), std::string("7"));
  }

  void validContextNeedsTwoUnexpiredTokens_data() {
    QTest::addColumn<int>("bearer");   // 0 none, 1 valid, 2 expired, 3 no exp
    QTest::addColumn<int>("refresh");
    QTest::addColumn<bool>("valid");
    QTest::newRow("both valid") << 1 << 1 << true;
    QTest::newRow("bearer expired") << 2 << 1 << false;
    QTest::newRow("refresh missing") << 1 << 0 << false;
    QTest::newRow("refresh expired") << 1 << 2 << false;
    // A token without an expiry counts as unexpired.
    QTest::newRow("neither has exp") << 3 << 3 << true;
  }
  void validContextNeedsTwoUnexpiredTokens() {
    QFETCH(int, bearer);
    QFETCH(int, refresh);
    QFETCH(bool, valid);
    // Maps the codes of the data table to tokens. With the clock at 1000 s, kind 1 expires at 1060
    // and kind 2 expired at 999; the 60 s leave the test time to finish before a valid token runs
    // out.
    auto make = [](int kind) -> std::optional<std::string> {
      switch (kind) {
        case 1: return token(nowSeconds() + 60);
        case 2: return token(nowSeconds() - 1);
        case 3: return tokenWithoutExp();
        default: return std::nullopt;
      }
    };
    webContext().bearerToken.tokenValue = make(bearer);
    webContext().refreshToken.tokenValue = make(refresh);
    QCOMPARE(webContext().isValidContext(), valid);
  }

  void tokensAreStoredUnderTheirKeysAndCleared() {
    webContext().bearerToken.tokenValue = token(nowSeconds() + 60);
    // A different expiry makes the two tokens differ, so storing them under each other's key would
    // be noticed.
    webContext().refreshToken.tokenValue = token(nowSeconds() + 120);
    runTask(webContext().saveTokensToPreferences());
    QCOMPARE(store_->entries().at("token"), *webContext().bearerToken.tokenValue);
    QCOMPARE(store_->entries().at("refreshToken"), *webContext().refreshToken.tokenValue);

    const auto savedBearer = webContext().bearerToken.tokenValue;
    // Emptied first, so that the values checked below must have come from the store.
    webContext().bearerToken.tokenValue.reset();
    webContext().refreshToken.tokenValue.reset();
    runTask(webContext().loadTokensFromPreferences());
    QCOMPARE(webContext().bearerToken.tokenValue, savedBearer);
    QVERIFY(webContext().refreshToken.tokenValue.has_value());

    // Clearing has to empty both places: the store and the tokens held by the context.
    runTask(webContext().clearTokensFromPreferences());
    QVERIFY(store_->entries().empty());
    QVERIFY(!webContext().bearerToken.tokenValue);
    QVERIFY(!webContext().refreshToken.tokenValue);
  }

  void coordinatesAreTheFixedSearchPoint() {
    runTask(webContext().loadCoordinates());
    QVERIFY(webContext().coordinates.has_value());
    QCOMPARE(webContext().coordinates->lon, -118.18131);
    QCOMPARE(webContext().coordinates->lat, 33.78091);
  }

  // HTTPS may go to any host, plain HTTP only to the machine itself. A private network address is
  // not loopback, and a loopback address does not make up for another scheme.
  void loopbackAndHttpsOnlyCarryCredentials_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("https") << "https://service.example.org/api/v1/x" << true;
    QTest::newRow("loopback ip") << "http://127.0.0.1:8080/api" << true;
    QTest::newRow("localhost") << "http://localhost:8080/api" << true;
    QTest::newRow("ipv6 loopback") << "http://[::1]:8080/api" << true;
    QTest::newRow("plain http") << "http://service.example.org/api" << false;
    QTest::newRow("lan host") << "http://192.168.1.10/api" << false;
    QTest::newRow("other scheme") << "ftp://127.0.0.1/api" << false;
  }
  void loopbackAndHttpsOnlyCarryCredentials() {
    QFETCH(QString, url);
    QFETCH(bool, allowed);
    QCOMPARE(isSecureOrLoopback(QUrl(url)), allowed);
  }

  // A space is written as "+", so a real plus must become %2B, and "&" and "=" are escaped because
  // they separate fields and values.
  void formEncodingKeepsAmpersandAndPlus() {
    QCOMPARE(formEncode("a&b+c d=e"), QByteArray("a%26b%2Bc+d%3De"));
    QCOMPARE(formEncode("user@example.com"), QByteArray("user%40example.com"));
  }

 private:
  std::shared_ptr<MemoryCredentialStore> store_;
};

QTEST_GUILESS_MAIN(WebContextTest)
#include "web_context_test.moc"
