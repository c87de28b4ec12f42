#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
#include <cstdio>
#include <qcoro/qcorotask.h>

#include "app/my_app.h"
#include "services/app_preferences.h"
#include "services/default_profile_images.h"
#include "services/web_context.h"
#include "utilities/app_log.h"
#include "app/standalone_viewer.h"

namespace {

PackageInfo readPackageInfo() {
  return PackageInfo{QCoreApplication::applicationName().toStdString(), "provider-search",
                     PS_VERSION, PS_BUILD_NUMBER};
}

QCoro::Task<void> startUp(std::unique_ptr<MyApp>& shell) {
  try {
    co_await defaultProfileImages().loadDefaultProfileImages();
  } catch (const std::exception& e) {
    clog.exceptionError(std::string("Error initializing web context: ") + e.what(), e);
  }
  PackageInfo info = readPackageInfo();
  webContext().packageInfoValue = info;
  clog.info("App started: " + info.appName + ":" + info.packageName + " " + info.version + " - " +
            info.buildNumber);
  co_await webContext().loadAppPreferences();
  serviceBaseUrl = webContext().preferences.serviceHost();
  shell = std::make_unique<MyApp>(info, serviceBaseUrl);
  shell->show();
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Provider Search"));
  QApplication::setApplicationVersion(QStringLiteral(PS_VERSION "-" PS_BUILD_NUMBER));

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Provider Search: find doctors and locations, book appointments."));
  parser.addHelpOption();
  parser.addVersionOption();
  QCommandLineOption serviceUrl(
      QStringLiteral("service-url"),
      QStringLiteral("Service URL for this run (overrides the installation default)."),
      QStringLiteral("URL"));
  parser.addOption(serviceUrl);
  QCommandLineOption viewJson(
      QStringLiteral("view-json"),
      QStringLiteral("Open only the JSON viewer on FILE (read-only unless saved to a new file)."),
      QStringLiteral("FILE"));
  parser.addOption(viewJson);
  QCommandLineOption exitAfterFirstPaint(
      QStringLiteral("exit-after-first-paint"),
      QStringLiteral("With --view-json: print the milliseconds from process start to the "
                     "viewer's first painted frame, then quit."));
  parser.addOption(exitAfterFirstPaint);
  parser.process(app);
  if (parser.isSet(viewJson)) {
    QString error;
    auto window = StandaloneJsonWindow::open(parser.value(viewJson), &error);
    if (!window) {
      std::fprintf(stderr, "%s\n", qPrintable(error));
      return 1;
    }
    window->reportFirstPaint(parser.isSet(exitAfterFirstPaint));
    window->show();
    return app.exec();
  }
  if (parser.isSet(serviceUrl)) {
    overrideDefaultServiceHost(parser.value(serviceUrl).toStdString());
  }

  std::unique_ptr<MyApp> shell;
  QTimer::singleShot(0, [&shell] {
    [](std::unique_ptr<MyApp>& target) -> QCoro::Task<void> {
      try {
        co_await startUp(target);
      } catch (const std::exception& e) {
        clog.exceptionError("Error starting the application", e);
        QCoreApplication::exit(1);
      }
    }(shell);
  });
  return app.exec();
}
