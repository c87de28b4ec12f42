#include "app/standalone_viewer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "app/navigator.h"
#include "json_viewer/colored_json_viewer.h"
#include "json_viewer/json_document.h"
#include "json_viewer/json_viewer.h"

double millisecondsSinceProcessStart() {
  std::ifstream stat("/proc/self/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto close = all.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(all.substr(close + 2));
  std::string field;
  // Field 3 (state) comes first; the start time is field 22.
  for (int i = 3; i < 22 && fields >> field; ++i) {
  }
  unsigned long long startTicks = 0;
  if (!(fields >> startTicks)) return -1;
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const double ticksPerSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
  const double nowMs = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
  return nowMs - static_cast<double>(startTicks) * 1000.0 / ticksPerSecond;
}

std::unique_ptr<StandaloneJsonWindow> StandaloneJsonWindow::open(const QString& path,
                                                                 QString* error) {
  std::shared_ptr<JsonDocument> document = JsonDocument::fromFile(path, error);
  if (!document) return nullptr;
  std::unique_ptr<StandaloneJsonWindow> window(new StandaloneJsonWindow());
  window->setWindowTitle(QStringLiteral("Provider Search"));
  window->resize(1024, 768);
  window->navigator_ = new Navigator(window.get());
  window->setCentralWidget(window->navigator_);
  Navigator::setRoot(window->navigator_);
  window->viewer_ = JsonViewer::forDocument(document, QFileInfo(path).fileName());
  window->navigator_->push(window->viewer_, QStringLiteral("JSONViewer"));
  return window;
}

void StandaloneJsonWindow::reportFirstPaint(bool exitAfter) {
  ColoredJsonViewer* view = viewer_ ? viewer_->coloredView() : nullptr;
  if (!view) return;
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = connect(view, &ColoredJsonViewer::painted, this, [connection, exitAfter] {
    QObject::disconnect(*connection);
    std::printf("%.0f\n", millisecondsSinceProcessStart());
    std::fflush(stdout);
    if (exitAfter) QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
  });
}
