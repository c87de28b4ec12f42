// The program as a desktop installs it: `cmake --install` into a temporary prefix, the menu
// entry and the AppStream data through their validators and against the program itself, the
// icon on the window, usage and version in a terminal without a display, the first-frame
// report of the start-up benchmark, and the About dialog's texts, keys and screenshots.

#include <Qsci/qsciglobal.h>

#include <QAccessible>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <nlohmann/json.hpp>

#include "app/my_app.h"
#include "program_info.h"
#include "screens/about/about_dialog.h"
#include "support/test_support.h"
#include "ui/ui_test_helpers.h"
#include "utilities/app_config.h"

namespace {

// What one child process left behind. An exitCode of -1 marks a program that could not be started
// or that crashed, so neither is mistaken for the 0 or 1 the tests expect.
struct Run {
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
};

// Runs a program to its end and blocks the caller meanwhile. No shell is involved: each argument
// reaches the program as it stands, so a path with spaces needs no quoting.
Run run(const QString& program, const QStringList& arguments,
        const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(program, arguments);
  Run result;
  // A program that does not start has no output, so the reason goes into err, where the callers'
  // failure messages print it.
  if (!process.waitForStarted(10000)) {
    result.err = process.errorString().toUtf8();
    return result;
  }
  process.waitForFinished(60000);
  // After a crash exitCode() has no meaning, hence the look at exitStatus() first.
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  // The two streams stay apart because usageWithoutDisplay checks which of them a text was printed
  // on.
  result.out = process.readAllStandardOutput();
  result.err = process.readAllStandardError();
  return result;
}

// Keys of the [Desktop Entry] group.
QMap<QString, QString> readDesktopEntry(const QString& path) {
  QMap<QString, QString> keys;
  QFile file(path);
  // A file that cannot be opened gives an empty map; the caller then fails at its first
  // comparison, with an empty value.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return keys;
  bool inEntry = false;
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    if (line.startsWith(u'[')) {
      // Another group, such as a desktop action, may have its own Name or Exec. Leaving the main
      // group here keeps those from replacing the main values, since insert() overwrites an
      // existing key.
      inEntry = line == QStringLiteral("[Desktop Entry]");
      continue;
    }
    const qsizetype eq = line.indexOf(u'=');
    // The split is at the first equals sign and needs a key before it: "Exec=tool --mode=x" gives
    // the key Exec and the value "tool --mode=x", while "=x" is dropped.
    if (inEntry && eq > 0) keys.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
  }
  return keys;
}

// Draws the SVG scaled to fill a square picture of size by size pixels.
QImage render(QSvgRenderer& svg, int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels. Without this fill the parts the SVG leaves open would
  // differ from run to run, and so would the comparison with the window icon.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  svg.render(&painter);
  return image;
}

// The name a screen reader would get for the widget, or an empty string if the widget has no
// accessible interface.
QString accessibleName(QWidget* widget) {
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
  return node ? node->text(QAccessible::Name) : QString();
}

// One id names the menu entry, the icon and the AppStream file, so the tests build all three paths
// from it.
const QString kAppId = QStringLiteral(PS_APP_ID);

}  // namespace

// QtTest calls initTestCase first, then the tests in the order they are declared, and
// cleanupTestCase last. The install tree is made once and then only read. The About tests set
// global state (package info, service address, theme) and do not put it back, so a test that
// depends on one of these must set it itself before calling openAbout.
class DesktopTest : public QObject {
  Q_OBJECT
 private slots:
  // If a check in here fails, QtTest runs none of the tests, so they can take a complete install
  // tree for granted.
  void initTestCase() {
    testing_support::isolateContext();
    QVERIFY(prefix_.isValid());
    // --prefix replaces the prefix chosen when the build was configured, which sends the files to
    // the temporary directory.
    const Run install = run(QStringLiteral(PS_CMAKE_COMMAND),
                            {"--install", PS_BUILD_DIR, "--prefix", prefix_.path()});
    QVERIFY2(install.exitCode == 0, install.out + install.err);
  }

  // Compares the whole list of installed files, so a file too many fails just as a missing one
  // does.
  void installLayout() {
    QStringList expected{
        QStringLiteral("bin/provider-search"),
        QStringLiteral("share/applications/") + kAppId + QStringLiteral(".desktop"),
        QStringLiteral("share/icons/hicolor/scalable/apps/") + kAppId + QStringLiteral(".svg"),
        QStringLiteral("share/metainfo/") + kAppId + QStringLiteral(".metainfo.xml"),
    };
    // The service belongs to the install only in builds that are set up for it.
    if (PS_SERVICE_INSTALLED) expected << QStringLiteral("bin/provider-search-service");
    QStringList installed;
    QDirIterator it(prefix_.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) installed << QDir(prefix_.path()).relativeFilePath(it.next());
    // The directory iterator promises no order and QCOMPARE goes element by element, so both lists
    // are sorted.
    installed.sort();
    expected.sort();
    QCOMPARE(installed, expected);
    for (const QString& program : installed.filter(QStringLiteral("bin/"))) {
      QVERIFY2(QFileInfo(prefix_.filePath(program)).isExecutable(), qPrintable(program));
    }
  }

  // Each row holds a tool, its arguments, the file below the prefix and the marks by which that
  // tool's output shows a problem.
  void validators_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("complaints");  // what marks an error or a warning line
    QTest::newRow("desktop entry")
        << "desktop-file-validate" << QStringList()
        << QStringLiteral("share/applications/") + kAppId + ".desktop"
        << QStringList{": error:", ": warning:"};
    // --no-net keeps the validator from looking up the links in the file, so the result does not
    // depend on a connection.
    QTest::newRow("metainfo") << "appstreamcli" << QStringList{"validate", "--no-net"}
                              << QStringLiteral("share/metainfo/") + kAppId + ".metainfo.xml"
                              << QStringList{"E:", "W:"};
  }

  void validators() {
    QFETCH(QString, tool);
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QFETCH(QStringList, complaints);
    // Searches PATH. A tool that is not installed fails the test instead of skipping it, so the
    // check cannot drop out unnoticed.
    const QString program = QStandardPaths::findExecutable(tool);
    QVERIFY2(!program.isEmpty(), qPrintable(tool + " is missing; run scripts/install-deps.sh"));
    // The file goes last, after the tool's own arguments; the list changed here is the copy
    // fetched for this row.
    const Run check = run(program, arguments << prefix_.filePath(file));
    const QString report = QString::fromUtf8(check.out + check.err);
    QVERIFY2(check.exitCode == 0, qPrintable(report));
    // A validator may exit with 0 and still print warnings, so the text is searched too. A line
    // like "x.desktop: warning: ..." fails the test, and the whole report is shown.
    for (const QString& line : report.split(u'\n')) {
      for (const QString& complaint : complaints) {
        QVERIFY2(!line.contains(complaint), qPrintable(report));
      }
    }
  }

  // Follows the menu entry the way a launcher does: from Exec to an installed executable, from
  // Icon to a file in the icon theme, and from the window class to the name the program gives
  // itself.
  void desktopEntryStartsTheProgram() {
    const auto entry =
        readDesktopEntry(prefix_.filePath("share/applications/" + kAppId + ".desktop"));
    QCOMPARE(entry.value("Type"), QStringLiteral("Application"));
    // The program takes no URLs or files from a launcher: no field codes on the Exec line.
    const QString exec = entry.value("Exec");
    QVERIFY2(!exec.contains(u'%'), qPrintable(exec));
    // The first word is the program; options may follow it. split() returns at least one element
    // even for an empty string, so constFirst() is valid when Exec is missing, and the checks
    // below then fail.
    const QString program = exec.split(u' ').constFirst();
    QCOMPARE(entry.value("TryExec"), program);
    QVERIFY(QFileInfo(prefix_.filePath("bin/" + program)).isExecutable());
    QCOMPARE(entry.value("Icon"), kAppId);
    // An icon theme is searched by name without extension, so the installed file must be called
    // exactly like the Icon value.
    QVERIFY(QFileInfo::exists(prefix_.filePath("share/icons/hicolor/scalable/apps/" +
                                               entry.value("Icon") + ".svg")));
    QVERIFY(!entry.value("GenericName").isEmpty());
    QVERIFY(!entry.value("Comment").isEmpty());
    // Categories is a list in which each item ends with a semicolon, the last one included.
    QVERIFY(entry.value("Categories").endsWith(u';'));

    // On X11 the window's class is the application name, which --version prints before the
    // version: the menu entry must name the same class to be matched with the window.
    const Run version = run(prefix_.filePath("bin/" + program), {"--version"}, noDisplay());
    QCOMPARE(version.exitCode, 0);
    const QString printed = QString::fromUtf8(version.out).trimmed();
    // The literals join into one string: version 1.2.3 and build 45 would give " 1.2.3-45".
    const QString suffix = QStringLiteral(" " PS_VERSION "-" PS_BUILD_NUMBER);
    // This must hold before the name is cut out below, because chopped() removes a number of
    // characters without looking at them.
    QVERIFY2(printed.endsWith(suffix), qPrintable(printed));
    // With the suffix " 1.2.3-45", nine characters go and "Provider Search 1.2.3-45" leaves
    // "Provider Search".
    QCOMPARE(entry.value("StartupWMClass"), printed.chopped(suffix.size()));
    QCOMPARE(entry.value("Name"), printed.chopped(suffix.size()));
  }

  // Reads the AppStream file in one pass and collects the values to check. Elements are matched by
  // name alone, wherever they stand. For id, launchable and binary the last one wins, for release
  // the first.
  void metainfoDescribesTheProgram() {
    QFile file(prefix_.filePath("share/metainfo/" + kAppId + ".metainfo.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString id, launchable, binary, firstRelease, rating;
    QStringList images;
    bool defaultShot = false;
    // atEnd() also turns true at a syntax error, so broken XML ends the loop; hasError() below
    // tells the two cases apart.
    while (!xml.atEnd()) {
      xml.readNext();
      if (!xml.isStartElement()) continue;
      const auto name = xml.name();
      if (name == u"id") {
        id = xml.readElementText();
      } else if (name == u"launchable") {
        launchable = xml.readElementText();
      } else if (name == u"binary") {
        binary = xml.readElementText();
      } else if (name == u"release" && firstRelease.isEmpty()) {
        // Only the first release in the file is kept. It has to be the version being built, so a
        // new version needs its own entry at the top.
        firstRelease = xml.attributes().value("version").toString();
      } else if (name == u"content_rating") {
        rating = xml.attributes().value("type").toString();
      } else if (name == u"screenshot") {
        // One screenshot marked as default is enough, whatever its position.
        defaultShot = defaultShot || xml.attributes().value("type") == u"default";
      } else if (name == u"image") {
        images << xml.readElementText();
      }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(id, kAppId);
    QCOMPARE(launchable, kAppId + ".desktop");
    QVERIFY(QFileInfo::exists(prefix_.filePath("share/applications/" + launchable)));
    QCOMPARE(binary, QStringLiteral("provider-search"));
    QCOMPARE(firstRelease, QStringLiteral(PS_VERSION));
    QVERIFY2(rating.startsWith("oars-"), qPrintable(rating));
    // The software centre shows the README's pictures; each one is in docs/screenshots/.
    QVERIFY(!images.isEmpty());
    QVERIFY(defaultShot);
    for (const QString& url : images) {
      QVERIFY2(url.startsWith("https://"), qPrintable(url));
      // The part after the last slash is the file name: ".../screenshots/a.png" gives "a.png",
      // which must exist in the source tree.
      const QString name = url.section(u'/', -1);
      QVERIFY2(QFileInfo::exists(QStringLiteral(PS_SOURCE_DIR "/docs/screenshots/") + name),
               qPrintable(url));
    }
  }

  // Compares the running window's icon with the installed file pixel by pixel, at a small, a
  // medium and a large size.
  void iconIsTheWindowIcon() {
    QSvgRenderer installed(prefix_.filePath("share/icons/hicolor/scalable/apps/" + kAppId +
                                            ".svg"));
    QVERIFY(installed.isValid());
    // render() stretches the drawing to a square, which would distort an icon with unequal sides.
    QCOMPARE(installed.viewBox().width(), installed.viewBox().height());
    MyApp window(PackageInfo{"Provider Search", "provider-search", "1.2.3", "45"},
                 "http://127.0.0.1:9");
    // Set once the first frame is out.
    window.show();
    // The icon is not there right after show(), so the check is repeated while events are
    // processed, until it holds or time runs out.
    QTRY_VERIFY(!window.windowIcon().isNull());
    for (int size : {16, 48, 128}) {
      // Both pictures are brought to the same pixel format, so that the comparison is about
      // colours and not about how they are stored.
      const QImage fromWindow =
          window.windowIcon().pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
      const QImage fromFile = render(installed, size).convertToFormat(QImage::Format_ARGB32);
      // QIcon may return a smaller pixmap than the one asked for; this reports such a case as a
      // wrong size.
      QCOMPARE(fromWindow.size(), QSize(size, size));
      QVERIFY2(fromWindow == fromFile, qPrintable(QString::number(size)));
    }
    // Two fully transparent pictures would also be equal above, so the centre pixel has to be
    // opaque.
    QImage large = render(installed, 128);
    QVERIFY(qAlpha(large.pixel(64, 64)) == 255);  // drawn, not an empty picture
  }

  // The rows cover a normal answer (exit code 0) and wrong usage (exit code 1). An option placed
  // after another one must still be seen, and an option at the very end has no value.
  void usageWithoutDisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("printed");  // on standard output when 0, else on standard error
    const QString version = QStringLiteral("Provider Search " PS_VERSION "-" PS_BUILD_NUMBER);
    QTest::newRow("--version") << QStringList{"--version"} << 0 << QStringList{version};
    QTest::newRow("-v after an option")
        << QStringList{"--service-url", "http://127.0.0.1:9", "-v"} << 0 << QStringList{version};
    QTest::newRow("--help") << QStringList{"--help"} << 0
                            << QStringList{"Usage:", "--service-url", "--view-json",
                                           "--report-first-paint"};
    QTest::newRow("-h") << QStringList{"-h"} << 0 << QStringList{"Usage:", "--version"};
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 1
                                    << QStringList{"Unknown option 'bogus'."};
    QTest::newRow("missing value") << QStringList{"--service-url"} << 1
                                   << QStringList{"Missing value after '--service-url'."};
  }

  // The program must answer these arguments before it needs a window system; one that opened a
  // display first would fail here.
  void usageWithoutDisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, printed);
    const Run client = run(prefix_.filePath("bin/provider-search"), arguments, noDisplay());
    QVERIFY2(client.exitCode == exitCode, client.err.constData());
    const QByteArray& stream = exitCode == 0 ? client.out : client.err;
    for (const QString& text : printed) {
      // The texts are fragments, so the wording around them may change without breaking the test.
      QVERIFY2(stream.contains(text.toUtf8()), stream.constData());
    }
  }

  // The start-up benchmark reads this number; the client quits after the first login frame.
  void loginFirstPaintIsReported() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform draws without a display, so a first frame comes even on a machine
    // that has none.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", config_.path());
    const Run client = run(QStringLiteral(PS_CLIENT_BINARY),
                           {"--service-url", "http://127.0.0.1:9", "--exit-after-first-paint"},
                           env);
    QVERIFY2(client.exitCode == 0, client.err.constData());
    bool number = false;
    // The whole output must be one number. A second line on standard output would make the
    // conversion fail.
    const double ms = client.out.trimmed().toDouble(&number);
    QVERIFY2(number && ms > 0, client.out.constData());
  }

  // The installed program (one file, installLayout) opens the JSON viewer, and a file it cannot read is a clear message and a
  // failed exit, not a crash.
  void installedProgramIsOneExecutable() {
    QTemporaryDir data;
    QFile json(data.filePath(QStringLiteral("answer.json")));
    QVERIFY(json.open(QIODevice::WriteOnly));
    json.write(R"({"doctors": [{"id": 1, "name": "Ann"}]})");
    // Closing writes out the buffered text; the viewer, a separate process, could otherwise find
    // an empty file.
    json.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", config_.path());
    const Run viewer = run(prefix_.filePath("bin/provider-search"),
                           {"--view-json", json.fileName(), "--exit-after-first-paint"}, env);
    QVERIFY2(viewer.exitCode == 0, viewer.err.constData());
    bool number = false;
    QVERIFY2(viewer.out.trimmed().toDouble(&number) > 0 && number, viewer.out.constData());

    // This file is never created. Its full path must appear in the error, so that the user can
    // tell which file was meant.
    const QString absent = data.filePath(QStringLiteral("absent.json"));
    const Run missing = run(prefix_.filePath("bin/provider-search"),
                            {"--view-json", absent, "--exit-after-first-paint"}, env);
    QCOMPARE(missing.exitCode, 1);
    QVERIFY2(missing.err.contains(absent.toUtf8()), missing.err.constData());
  }

  // The package info and the service address are set first, with values unlike the build's own, so
  // the texts prove that the dialog shows these and not built-in ones.
  void aboutDialogTexts() {
    webContext().packageInfoValue = PackageInfo{"Provider Search", "provider-search", "1.2.3", "45"};
    serviceBaseUrl = "http://127.0.0.1:8123";
    QDialog* dialog = openAbout();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("About Provider Search"));
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    const QList<std::pair<const char*, QString>> texts{
        {"aboutTitle", QStringLiteral("Provider Search")},
        {"aboutVersion", QStringLiteral("Version 1.2.3 - Build 45")},
        {"aboutService", QStringLiteral("Service: http://127.0.0.1:8123")},
        {"aboutLicense", QStringLiteral("License: " PS_LICENSE_TEXT)},
    };
    for (const auto& [name, text] : texts) {
      auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(name));
      QVERIFY2(label, name);
      QCOMPARE(label->text(), text);
      // A screen reader must be told the same as the eye sees.
      QCOMPARE(accessibleName(label), text);
    }
    // With an empty licence text the label would read "License: " and still match the comparison
    // above.
    QVERIFY(QStringLiteral(PS_LICENSE_TEXT).size() > 0);
    dialog->close();
  }

  // Without package info the dialog has to fall back on the version and build number compiled into
  // the program.
  void aboutDialogBeforeStartUpShowsBuiltInVersion() {
    webContext().packageInfoValue.reset();
    QDialog* dialog = openAbout();
    QVERIFY(dialog);
    auto* version = dialog->findChild<QLabel*>(QStringLiteral("aboutVersion"));
    QVERIFY(version);
    QCOMPARE(version->text(), QStringLiteral("Version " PS_VERSION " - Build " PS_BUILD_NUMBER));
    dialog->close();
  }

  void aboutDialogLibraries_data() {
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("version");
    // qVersion() is the Qt loaded at run time, while the other rows use version constants fixed at
    // compile time.
    QTest::newRow("Qt") << "Qt" << QString::fromLatin1(qVersion());
    QTest::newRow("QCoro") << "QCoro" << PS_QCORO_VERSION;
    QTest::newRow("QScintilla") << "QScintilla" << QSCINTILLA_VERSION_STR;
    QTest::newRow("QtKeychain") << "QtKeychain" << PS_QTKEYCHAIN_VERSION;
    QTest::newRow("nlohmann/json") << "nlohmann/json"
                                   << QStringLiteral("%1.%2.%3")
                                          .arg(NLOHMANN_JSON_VERSION_MAJOR)
                                          .arg(NLOHMANN_JSON_VERSION_MINOR)
                                          .arg(NLOHMANN_JSON_VERSION_PATCH);
  }

  void aboutDialogLibraries() {
    QFETCH(QString, library);
    QFETCH(QString, version);
    // Checks the expected value itself: an empty or incomplete version from the build would
    // otherwise match a label that is just as wrong.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(version).hasMatch(),
             qPrintable(version));
    QDialog* dialog = openAbout();
    QVERIFY(dialog);
    // The value label is found by its object name, the prefix and the library joined, as in
    // "aboutLibrary:Qt".
    auto* value = dialog->findChild<QLabel*>(QStringLiteral("aboutLibrary:") + library);
    QVERIFY(value);
    QCOMPARE(value->text(), version);
    QCOMPARE(accessibleName(value), library + QStringLiteral(" version ") + version);
    // The visible library name is a second label, tied to the value as its buddy; the loop looks
    // for that pair.
    bool named = false;
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
      named = named || (label->buddy() == value && label->text() == library);
    }
    QVERIFY(named);
    dialog->close();
  }

  void aboutDialogClosesFromKeyboard_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Escape") << int(Qt::Key_Escape);
    QTest::newRow("Return on Close") << int(Qt::Key_Return);
    QTest::newRow("Space on Close") << int(Qt::Key_Space);
  }

  void aboutDialogClosesFromKeyboard() {
    QFETCH(int, key);
    // QPointer turns null when the dialog is deleted, which is what the last line waits for. A
    // plain pointer would be left dangling.
    QPointer<QDialog> dialog = openAbout();
    QVERIFY(dialog);
    // Keyboard focus is settled only once the window is active, so focusWidget() is asked after
    // this wait.
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    auto* close = qobject_cast<QPushButton*>(dialog->focusWidget());
    QVERIFY(close);
    // An ampersand in a button text marks the shortcut letter. It is removed from a copy here, and
    // must not show up in the accessible name.
    QCOMPARE(close->text().remove(u'&'), QStringLiteral("Close"));
    QCOMPARE(accessibleName(close), QStringLiteral("Close"));
    // Return and Space press the focused button. Escape is not used by the button and passes on to
    // the dialog, which closes on it.
    QTest::keyClick(close, static_cast<Qt::Key>(key));
    QTRY_VERIFY(dialog.isNull());  // closed and deleted
  }

  void aboutDialogScreenshots_data() {
    QTest::addColumn<int>("theme");
    QTest::newRow("light") << int(ColorTheme::light);
    QTest::newRow("dark") << int(ColorTheme::dark);
  }

  void aboutDialogScreenshots() {
    QFETCH(int, theme);
    // The theme is chosen before the dialog is created, so the dialog is built with its colours.
    setCurrentTheme(static_cast<ColorTheme>(theme));
    webContext().packageInfoValue =
        PackageInfo{"Provider Search", "provider-search", PS_VERSION, PS_BUILD_NUMBER};
    serviceBaseUrl = "http://127.0.0.1:8123";
    QDialog* dialog = openAbout();
    QVERIFY(dialog);
    // The colours are compared before the picture is taken, so a dialog in the wrong theme fails
    // and is not saved.
    QCOMPARE(dialog->palette().color(QPalette::Window),
             QColor::fromRgba(AppConfig::colors().screenBackground));
    QCOMPARE(dialog->palette().color(QPalette::WindowText),
             QColor::fromRgba(AppConfig::colors().bodyText));
    ui_test::saveScreenshot(dialog, QStringLiteral("about_") + ui_test::themeName());
    dialog->close();
  }

  // Deletes the parent window, and any dialog still belonging to it, while the application is
  // still running.
  void cleanupTestCase() { parent_.reset(); }

 private:
  // Environment for a terminal without a display. QT_QPA_PLATFORM goes too, because a test run set
  // to offscreen would hide that the program needs a display. The settings directory is a
  // temporary one, so the user's own configuration is not touched.
  QProcessEnvironment noDisplay() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
    env.insert("XDG_CONFIG_HOME", config_.path());
    return env;
  }

  // Opens the About dialog over a parent window that is made on first use and then shared. Returns
  // null if no dialog appears or it does not reach the screen in time, so callers check the result
  // first.
  QDialog* openAbout() {
    if (!parent_) {
      parent_ = std::make_unique<QWidget>();
      parent_->resize(480, 640);
      parent_->show();
    }
    showAboutDialog(parent_.get());
    // A dialog closed by an earlier test may still await deletion. Children are listed in the
    // order they were added, so the last one is the dialog just opened.
    const auto dialogs = parent_->findChildren<QDialog*>(QStringLiteral("aboutDialog"));
    QDialog* dialog = dialogs.isEmpty() ? nullptr : dialogs.constLast();
    if (dialog && !QTest::qWaitForWindowExposed(dialog)) return nullptr;
    return dialog;
  }

  // The install tree, filled by initTestCase and removed together with the test object.
  QTemporaryDir prefix_;
  // Settings directory for the started programs, shared by the tests that run them.
  QTemporaryDir config_;
  std::unique_ptr<QWidget> parent_;
};

// Provides main() with an application object. The .moc file has to be included below because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"
