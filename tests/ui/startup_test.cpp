// Starts the real client program offscreen and reads what start-up logs.
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

// Launches the built client as a child process and checks its output: the coloured start-up lines
// on standard error, then the version and help text on standard output. Each test makes its own
// QProcess, and only the start-up test uses the temporary directory.
class StartupTest : public QObject {
  Q_OBJECT
 private slots:
  void startUpLogsPackageAndPreferencesInTheirColors() {
    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // Points the client's configuration at an empty temporary directory, so the user's own
    // preferences neither affect the run nor get changed. It must be set before start(), which
    // hands the environment over.
    env.insert("XDG_CONFIG_HOME", dir_.path());
    client.setProcessEnvironment(env);
    client.start(QStringLiteral(PS_CLIENT_BINARY), {"--service-url", "http://127.0.0.1:9"});
    QVERIFY(client.waitForStarted(10000));
    QByteArray err;
    QElapsedTimer timer;
    timer.start();
    // Output can arrive in pieces, so it is collected until the last expected line is there, the
    // client exits or 30 seconds pass.
    while (!err.contains("App preferences loaded") && timer.elapsed() < 30000 &&
           client.state() == QProcess::Running) {
      client.waitForReadyRead(200);
      err += client.readAllStandardError();
    }
    client.kill();
    client.waitForFinished(5000);
    const QByteArray esc = "\x1b";
    QVERIFY2(err.contains(esc + "[95mApp started: Provider Search:provider-search " PS_VERSION
                                " - " PS_BUILD_NUMBER + esc + "[0m" + esc + "[90m => "),
             err.constData());
    QVERIFY2(err.contains(esc + "[95mApp preferences loaded" + esc + "[0m" + esc +
                          "[90m => AppPreferences::load (./src/services/app_preferences.cpp:"),
             err.constData());
    // Both texts were found above, so neither index is -1 and the comparison really tests their
    // order.
    QVERIFY(err.indexOf("App started") < err.indexOf("App preferences loaded"));
    QVERIFY(!err.contains("Error initializing web context"));
  }

  void versionAndHelpOptions() {
    QProcess client;
    client.start(QStringLiteral(PS_CLIENT_BINARY), {"--version"});
    QVERIFY(client.waitForFinished(10000));
    QCOMPARE(client.exitCode(), 0);
    QVERIFY(client.readAllStandardOutput().contains(PS_VERSION "-" PS_BUILD_NUMBER));
    client.start(QStringLiteral(PS_CLIENT_BINARY), {"--help"});
    QVERIFY(client.waitForFinished(10000));
    const QByteArray help = client.readAllStandardOutput();
    QVERIFY(help.contains("--service-url"));
    QVERIFY(help.contains("--view-json"));
  }

 private:
  QTemporaryDir dir_;
};

QTEST_GUILESS_MAIN(StartupTest)
#include "startup_test.moc"
