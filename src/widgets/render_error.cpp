/*
 * Swaps a host widget's content and turns a throwing build into a visible error line. buildGuarded
 * sends both the built widget and the error label through setSingleChild, so either one replaces
 * what the host held before.
 */
#include "widgets/render_error.h"

#include <QCoreApplication>
#include <QVBoxLayout>

#include "utilities/app_log.h"

// Both arguments go in with one arg call, so a "%2" inside the label is not replaced by the error.
QLabel* makeRenderErrorLabel(const std::string& label, const std::string& error) {
  // In the language shown; the label and the error are technical and stay as written.
  auto* text = new QLabel(QCoreApplication::translate("RenderError", "Render error for %1, message %2")
                              .arg(QString::fromStdString(label), QString::fromStdString(error)));
  text->setObjectName(QStringLiteral("renderError"));
  text->setTextFormat(Qt::PlainText);
  text->setStyleSheet(QStringLiteral("color: #f44336;"));
  return text;
}

void setSingleChild(QWidget* host, QWidget* child) {
  auto* layout = qobject_cast<QVBoxLayout*>(host->layout());
  if (!layout) {
    layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
  }
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      // deleteLater waits for the event loop, so hiding takes the old widget off screen now.
      w->hide();
      w->deleteLater();
    }
    // takeAt hands over the layout item, and deleting it does not delete its widget.
    delete item;
  }
  // A null child leaves the host empty.
  if (child) layout->addWidget(child);
}

bool buildGuarded(QWidget* host, const std::string& logPrefix, const std::string& label,
                  const std::function<QWidget*()>& build) {
  try {
    setSingleChild(host, build());
    return true;
  } catch (const std::exception& e) {
    clog.error(logPrefix + e.what(), LogColor::red, currentStackTrace());
    setSingleChild(host, makeRenderErrorLabel(label, e.what()));
  } catch (...) {
    clog.error(logPrefix + "unknown error", LogColor::red, currentStackTrace());
    setSingleChild(host, makeRenderErrorLabel(label, "unknown error"));
  }
  return false;
}

BoxNoOp::BoxNoOp(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("boxNoOp"));
  setFixedSize(0, 0);
}
