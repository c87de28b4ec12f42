/*
 * Checks how the application preferences are loaded, saved and defaulted, with a QSettings store
 * as the other side. A test seeds or reads that store through storedSettings(), runs the load or
 * save task to its end and then asks the getters of the shared webContext(). init() runs before
 * each test function and prepares that context anew.
 */
#include <QSettings>
#include <QTest>

#include "services/web_context.h"
#include "support/test_support.h"

using namespace testing_support;

namespace {
// Opened afresh for each use: the temporary writes its changes out when it is destroyed at the end
// of the statement, so a load on the next line finds them.
QSettings storedSettings() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("ProviderSearch"),
                   QStringLiteral("provider-search"));
}
}  // namespace

class PreferencesTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    isolateContext();
    // A value inherited from the shell would win over the built-in host and break the comparisons
    // with PS_DEFAULT_SERVICE_HOST.
    qunsetenv("PS_DEFAULT_SERVICE_HOST");
  }

  void firstRunGivesLightThemeAndDefaultHost() {
    LogCapture log;
    runTask(webContext().loadAppPreferences());
    QVERIFY(webContext().preferences.theme() == ColorTheme::light);
    QVERIFY(currentTheme() == ColorTheme::light);
    QCOMPARE(webContext().preferences.serviceHost(), std::string(PS_DEFAULT_SERVICE_HOST));
    QVERIFY(log.contains("App preferences loaded"));
    QVERIFY(!log.contains("Theme not loaded"));
    runTask(webContext().saveAppPreferences());
    QCOMPARE(storedSettings().value("theme").toString(), QStringLiteral("ColorTheme.light"));
    QCOMPARE(storedSettings().value("serviceHost").toString(),
             QStringLiteral(PS_DEFAULT_SERVICE_HOST));
  }

  void storedDarkThemeIsApplied() {
    storedSettings().setValue("theme", "ColorTheme.dark");
    runTask(webContext().loadAppPreferences());
    QVERIFY(webContext().preferences.theme() == ColorTheme::dark);
    QVERIFY(currentTheme() == ColorTheme::dark);
    QCOMPARE(AppConfig::colors().screenBackground, NamedColors::black);
  }

  // The host is written on save but not taken back on load, so a stored one has no effect.
  void storedHostIsNotApplied() {
    storedSettings().setValue("serviceHost", "https://elsewhere.example.com");
    runTask(webContext().loadAppPreferences());
    QCOMPARE(webContext().preferences.serviceHost(), std::string(PS_DEFAULT_SERVICE_HOST));
  }

  void unknownStoredThemeFallsBackToLight() {
    storedSettings().setValue("theme", "ColorTheme.sepia");
    runTask(webContext().loadAppPreferences());
    QVERIFY(webContext().preferences.theme() == ColorTheme::light);
  }

  // The default before a load is dark, whereas a load that finds no stored theme gives light.
  void themeGetterBeforeLoadUsesDarkAndLogs() {
    LogCapture log;
    QVERIFY(webContext().preferences.theme() == ColorTheme::dark);
    QVERIFY(log.contains("Theme not loaded, using default: ColorTheme.dark"));
  }

  void hostGetterBeforeLoadUsesDefaultAndLogs() {
    LogCapture log;
    QCOMPARE(webContext().preferences.serviceHost(), std::string(PS_DEFAULT_SERVICE_HOST));
    QVERIFY(log.contains(std::string("Service host not loaded or set, using default: ") +
                         PS_DEFAULT_SERVICE_HOST));
  }

  void environmentOverridesTheInstallationDefault() {
    qputenv("PS_DEFAULT_SERVICE_HOST", "http://127.0.0.1:9");
    runTask(webContext().loadAppPreferences());
    QCOMPARE(webContext().preferences.serviceHost(), std::string("http://127.0.0.1:9"));
    qunsetenv("PS_DEFAULT_SERVICE_HOST");
  }
};

QTEST_GUILESS_MAIN(PreferencesTest)
#include "preferences_test.moc"
