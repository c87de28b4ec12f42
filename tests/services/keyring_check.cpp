// Stores and reads both tokens through the desktop's real Secret Service.
// Runs under dbus-run-session with an unlocked gnome-keyring (see run_keyring_test.sh).
#include <QTest>

#include "services/credential_store.h"
#include "services/web_context.h"
#include "support/test_support.h"

using namespace testing_support;

// Writes both tokens through the context, reads them back through a second store object, then
// clears them and looks with a third. The objects share one service name, so what passes between
// them goes through the secret service and not through memory. The second test needs the opposite
// surroundings, a process without that service, and is skipped unless its environment variable is
// set.
class KeyringTest : public QObject {
  Q_OBJECT
 private slots:
  void bothTokensRoundTripThroughTheSecretService() {
    isolateContext();
    auto store = std::make_shared<KeychainCredentialStore>("provider-search-keyring-test");
    webContext().setCredentialStore(store);
    LogCapture log;
    webContext().bearerToken.tokenValue = "bearer.token.text";
    webContext().refreshToken.tokenValue = "refresh.token.text";
    runTask(webContext().saveTokensToPreferences());
    // Without this check the round trip could rest on the in-memory fallback.
    QVERIFY2(!store->usingMemoryFallback(), "no secret service answered");

    // A fresh store object reads what the service keeps.
    auto reader = std::make_shared<KeychainCredentialStore>("provider-search-keyring-test");
    webContext().setCredentialStore(reader);
    // Emptied first, so the values compared below can come only from the load.
    webContext().bearerToken.tokenValue.reset();
    webContext().refreshToken.tokenValue.reset();
    runTask(webContext().loadTokensFromPreferences());
    QCOMPARE(webContext().bearerToken.tokenValue, std::optional<std::string>("bearer.token.text"));
    QCOMPARE(webContext().refreshToken.tokenValue,
             std::optional<std::string>("refresh.token.text"));
    QVERIFY(!reader->usingMemoryFallback());

    runTask(webContext().clearTokensFromPreferences());
    auto after = std::make_shared<KeychainCredentialStore>("provider-search-keyring-test");
    // An absent entry reads as no value, not as an error.
    QVERIFY(!runTask(after->read("token")).has_value());
    QVERIFY(!runTask(after->read("refreshToken")).has_value());
    // Token texts never reach the log.
    QVERIFY(!log.contains("bearer.token.text"));
    QVERIFY(!log.contains("refresh.token.text"));
  }

  void missingSecretServiceKeepsTokensInMemoryWithOneWarning() {
    // Runs in its own process whose session bus points nowhere (see CMakeLists.txt).
    if (qEnvironmentVariable("PS_NO_SECRET_SERVICE") != QLatin1String("1")) {
      QSKIP("runs in its own process without a secret service");
    }
    LogCapture log;
    KeychainCredentialStore store("provider-search-keyring-test-nobus");
    runTask(store.write("token", "t1"));
    runTask(store.write("refreshToken", "t2"));
    QCOMPARE(runTask(store.read("token")), std::optional<std::string>("t1"));
    QCOMPARE(runTask(store.read("refreshToken")), std::optional<std::string>("t2"));
    runTask(store.remove("token"));
    QVERIFY(!runTask(store.read("token")).has_value());
    // Asked after the calls above, which are what make the store find no service.
    QVERIFY(store.usingMemoryFallback());
    // Six store operations ran without a service, yet the warning appears once.
    QCOMPARE(log.count("No secret service available"), 1);
    QVERIFY(!log.contains("t1"));
  }
};

QTEST_GUILESS_MAIN(KeyringTest)
#include "keyring_check.moc"
