#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <qcoro/qcorotask.h>

#include "app/my_app.h"
#include "app/screen_router.h"
#include "app/standalone_viewer.h"
#include "program_info.h"
#include "services/app_preferences.h"
#include "services/shown_language.h"
#include "style/language.h"
#include "services/default_profile_images.h"
#include "services/offline_copy_file.h"
#include "services/web_context.h"
#include "utilities/app_log.h"
#include "utilities/json_bounds.h"
#include "utilities/process_clock.h"
#include "widgets/accessible_parts.h"
#include "widgets/after_first_paint.h"
#include "widgets/ui_zoom.h"

namespace {

PackageInfo readPackageInfo() {
  return PackageInfo{QCoreApplication::applicationName().toStdString(), "provider-search",
                     PS_VERSION, PS_BUILD_NUMBER};
}

enum class FirstPaint { quiet, report, reportAndExit };

// An option the GUI application takes itself (-platform, -style, ...; one or two dashes).
bool isToolkitOption(const QString& argument) {
  static const QStringList names{
      "platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger",
      "qwindowgeometry", "geometry", "qwindowicon", "icon", "qwindowtitle", "title",
      "reverse", "session", "display", "name", "style", "stylesheet", "widgetcount",
      "nograb", "dograb", "visual", "ncols", "cmap", "sync", "qwindowscreen"};
  if (!argument.startsWith(u'-')) return false;
  QString name = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
  name = name.section(u'=', 0, 0);
  return names.contains(name);
}

QCoro::Task<void> startUp(std::unique_ptr<MyApp>& shell, FirstPaint firstPaint) {
  PackageInfo info = readPackageInfo();
  webContext().packageInfoValue = info;
  clog.info("App started: " + info.appName + ":" + info.packageName + " " + info.version + " - " +
            info.buildNumber);
  co_await webContext().loadAppPreferences();
  // The chosen language, or the desktop's, before the first text is built.
  switchLanguage(startLanguage(webContext().preferences.language()));
  removeExpiredOfflineCopy();
  // The stored zoom, before the first window exists.
  UiZoom::instance().setPercent(webContext().preferences.zoomPercent());
  prefetchLoginLogo();  // the stored theme names the logo
  // The shell applies the host: every request is built on it.
  shell = std::make_unique<MyApp>(info, webContext().preferences.serviceHost());
  // The cards' stand-in pictures; the login screen does not show them.
  afterFirstPaint(shell->firstPage(), [] {
    loadDefaultProfileImagesOnce();
    // The first error entry's trace then does not stall the window.
    prepareStackTraces();
  });
  if (firstPaint != FirstPaint::quiet) {
    // The milliseconds from process start to the login screen's first frame (for the
    // start-up benchmark), then quits when asked to.
    afterFirstPaint(shell->firstPage(), [quit = firstPaint == FirstPaint::reportAndExit] {
      std::printf("%.0f\n", millisecondsSinceProcessStart());
      std::fflush(stdout);
      if (quit) QCoreApplication::exit(0);
    });
  }
  shell->show();
}

// Two lines of Qt's own help that Qt's Spanish file lacks; the program's file has them.
[[maybe_unused]] constexpr const char* kQtHelpLines[] = {
    QT_TRANSLATE_NOOP("QCommandLineParser", "Displays help on commandline options."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Displays help including Qt specific options.")};

// The options and their help texts, in the language installed when it is made.
struct CommandLine {
  static QString text(const char* source) { return QCoreApplication::translate("CommandLine", source); }

  QCommandLineParser parser;
  QCommandLineOption help = parser.addHelpOption();
  QCommandLineOption version = parser.addVersionOption();
  QCommandLineOption serviceUrl{
      QStringLiteral("service-url"),
      text(QT_TRANSLATE_NOOP("CommandLine",
                             "Service URL for this run (overrides the installation default).")),
      text(QT_TRANSLATE_NOOP("CommandLine", "URL"))};
  QCommandLineOption viewJson{
      QStringLiteral("view-json"),
      text(QT_TRANSLATE_NOOP("CommandLine", "Open only the JSON viewer on FILE (read-only unless "
                                            "saved to a new file).")),
      text(QT_TRANSLATE_NOOP("CommandLine", "FILE"))};
  QCommandLineOption reportFirstPaint{
      QStringLiteral("report-first-paint"),
      text(QT_TRANSLATE_NOOP("CommandLine",
                             "Print the milliseconds from process start to the first painted "
                             "frame of the login screen (or of the viewer with --view-json)."))};
  QCommandLineOption exitAfterFirstPaint{
      QStringLiteral("exit-after-first-paint"),
      text(QT_TRANSLATE_NOOP("CommandLine", "Like --report-first-paint, then quit."))};
  QCommandLineOption watchPeriod{
      QStringLiteral("watch-period"),
      text(QT_TRANSLATE_NOOP("CommandLine", "Seconds between two looks of an earlier-time watch "
                                            "(default 600; for demos and tests).")),
      text(QT_TRANSLATE_NOOP("CommandLine", "SECONDS"))};

  CommandLine() {
    parser.setApplicationDescription(text(QT_TRANSLATE_NOOP(
        "CommandLine", "Provider Search: find doctors and locations, book appointments.")));
    for (const QCommandLineOption* option :
         {&serviceUrl, &viewJson, &reportFirstPaint, &exitAfterFirstPaint, &watchPeriod}) {
      parser.addOption(*option);
    }
  }
};

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication::setApplicationName(QStringLiteral(PS_APP_NAME));
  QCoreApplication::setApplicationVersion(QStringLiteral(PS_VERSION "-" PS_BUILD_NUMBER));

  auto commandLine = std::make_unique<CommandLine>();
  // Usage, version and argument errors answer in a terminal without a display (over SSH,
  // say): they are handled before the GUI application, which needs one, is created. With
  // the toolkit's own options present, the GUI application takes them out first.
  {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const bool parsed = commandLine->parser.parse(arguments);
    const bool toolkitOptions =
        std::any_of(arguments.cbegin() + 1, arguments.cend(), isToolkitOption);
    if (!toolkitOptions &&
        (!parsed || commandLine->parser.isSet(commandLine->help) ||
         commandLine->parser.isSet(commandLine->version))) {
      QCoreApplication terminal(argc, argv);
      // The help and the errors in the desktop's language (Qt's own lines included).
      installLanguage(startLanguage(std::nullopt));
      commandLine = std::make_unique<CommandLine>();
      commandLine->parser.process(terminal);  // prints usage, version or the error, and exits
    }
  }

  QApplication app(argc, argv);
  // The window's application id on Wayland; it names the menu entry and the icon.
  QGuiApplication::setDesktopFileName(QStringLiteral(PS_APP_ID));
  installAccessibleParts();
  installLanguage(startLanguage(std::nullopt));
  commandLine = std::make_unique<CommandLine>();
  QCommandLineParser& parser = commandLine->parser;
  const CommandLine& options = *commandLine;
  parser.process(app);
  if (parser.isSet(options.viewJson)) {
    switchLanguage(startLanguage(std::nullopt));
    QString error;
    std::unique_ptr<StandaloneJsonWindow> window =
        StandaloneJsonWindow::open(parser.value(options.viewJson), &error);
    if (window) window->reportFirstPaint(parser.isSet(options.exitAfterFirstPaint));
    if (!window) {
      std::fprintf(stderr, "%s\n", qPrintable(error));
      return 1;
    }
    window->show();
    return app.exec();
  }
  if (parser.isSet(options.watchPeriod)) {
    bool ok = false;
    const int seconds = parser.value(options.watchPeriod).toInt(&ok);
    if (!ok || seconds < 1 || seconds > 86400) {
      std::fprintf(stderr, "%s\n",
                   qPrintable(CommandLine::text(QT_TRANSLATE_NOOP(
                       "CommandLine",
                       "--watch-period takes a whole number of seconds from 1 to 86400"))));
      return 2;
    }
    overrideWatchPeriodSeconds(seconds);
  }
  if (parser.isSet(options.serviceUrl)) {
    overrideDefaultServiceHost(parser.value(options.serviceUrl).toStdString());
  }
  jsonx::setMaxAnswerBytes(maxAnswerBytesSetting());
  const FirstPaint firstPaint = parser.isSet(options.exitAfterFirstPaint) ? FirstPaint::reportAndExit
                                : parser.isSet(options.reportFirstPaint)  ? FirstPaint::report
                                                                  : FirstPaint::quiet;

  std::unique_ptr<MyApp> shell;
  QTimer::singleShot(0, [&shell, firstPaint] {
    [](std::unique_ptr<MyApp>& target, FirstPaint paint) -> QCoro::Task<void> {
      try {
        co_await startUp(target, paint);
      } catch (const std::exception& e) {
        clog.exceptionError("Error starting the application", e);
        QCoreApplication::exit(1);
      }
    }(shell, firstPaint);
  });
  return app.exec();
}
