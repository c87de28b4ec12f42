#include "widgets/after_first_paint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

namespace {

// Watches every paint of the program until one reaches the widget or a widget inside it: a
// widget fully covered by its children gets no paint event of its own.
class FirstPaintWatcher : public QObject {
 public:
  FirstPaintWatcher(QWidget* widget, std::function<void()> callback)
      : QObject(widget), widget_(widget), callback_(std::move(callback)) {
    QCoreApplication::instance()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
    auto* painted = static_cast<QWidget*>(watched);
    if (painted != widget_ && !widget_->isAncestorOf(painted)) return false;
    QCoreApplication::instance()->removeEventFilter(this);
    // Queued: the rest of the frame is painted and flushed first.
    QTimer::singleShot(0, this, [this] {
      const auto callback = std::move(callback_);
      deleteLater();
      callback();
    });
    return false;
  }

 private:
  QWidget* widget_;
  std::function<void()> callback_;
};

}  // namespace

void afterFirstPaint(QWidget* widget, std::function<void()> callback) {
  if (widget && callback && QCoreApplication::instance()) {
    new FirstPaintWatcher(widget, std::move(callback));
  }
}
