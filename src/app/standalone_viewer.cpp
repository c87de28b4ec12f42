/*
 * Opens a JSON file in a window of its own, with the viewer as the first page of a page stack that
 * also becomes the program's root stack. Timing is a separate call on the opened window: it waits
 * for the next painted signal, so it has to be made before the viewer first paints.
 */
#include "app/standalone_viewer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>

#include "json_viewer/colored_json_viewer.h"
#include "json_viewer/json_document.h"
#include "json_viewer/json_viewer.h"
#include "shell/navigator.h"
#include "utilities/process_clock.h"

std::unique_ptr<StandaloneJsonWindow> StandaloneJsonWindow::open(const QString& path,
                                                                 QString* error) {
  std::shared_ptr<JsonDocument> document = JsonDocument::fromFile(path, error);
  if (!document) return nullptr;
  std::unique_ptr<StandaloneJsonWindow> window(new StandaloneJsonWindow());
  window->setWindowTitle(QCoreApplication::translate("StandaloneViewer", "Provider Search"));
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
  // Shared with the lambda, which is built before connect() returns the connection it has to cut.
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = connect(view, &ColoredJsonViewer::painted, this, [connection, exitAfter] {
    QObject::disconnect(*connection);
    std::printf("%.0f\n", millisecondsSinceProcessStart());
    std::fflush(stdout);
    // Posted to the event loop, so the paint in progress finishes before the program quits.
    if (exitAfter) QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
  });
}
