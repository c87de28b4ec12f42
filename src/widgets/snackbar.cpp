// The message bars at the bottom of the window.

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cmath>

#include "widgets/snackbar.h"
#include "style/theme.h"
#include "widgets/announcement.h"

namespace {

// Keeps the bar along the bottom edge of its window while the window changes size.
class BottomBar : public QLabel {
 public:
  BottomBar(QWidget* window, const QString& text) : QLabel(text, window) {
    setObjectName(QStringLiteral("snackbar"));
    setAccessibleName(text);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setMargin(14);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    window->installEventFilter(this);
    place();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return QLabel::eventFilter(watched, event);
  }

  void place() {
    QWidget* window = parentWidget();
    const int width = window->width();
    const int height = std::max(48, heightForWidth(width));
    setGeometry(0, window->height() - height, width, height);
    raise();
  }
};

void showBar(QWidget* screenContext, const std::string& message, int milliseconds,
             Argb background, int weight, int size) {
  if (!screenContext) return;
  QWidget* window = screenContext->window();
  // One bar at a time: a new message replaces the one shown.
  for (QLabel* old : window->findChildren<QLabel*>(QStringLiteral("snackbar"),
                                                   Qt::FindDirectChildrenOnly)) {
    old->hide();
    old->deleteLater();
  }
  auto* bar = new BottomBar(window, QString::fromStdString(message));
  bar->setAutoFillBackground(true);
  QPalette palette = bar->palette();
  palette.setColor(QPalette::Window, toQColor(background));
  palette.setColor(QPalette::WindowText, Qt::white);
  bar->setPalette(palette);
  bar->setFont(robotoFont(size, weight));
  bar->place();
  bar->show();
  // The bar is a label, which a reader ignores when it appears.
  announce(window, QString::fromStdString(message));
  QPointer<QLabel> guard(bar);
  QTimer::singleShot(std::max(0, milliseconds), bar, [guard] {
    if (guard) guard->deleteLater();
  });
}

}  // namespace

void showSnackbar(QWidget* screenContext, const std::string& message, double seconds) {
  const double whole = std::floor(seconds);
  const int ms = static_cast<int>(whole) * 1000 + static_cast<int>(std::lround((seconds - whole) * 1000));
  showBar(screenContext, message, ms, NamedColors::red500, 700, 16);
}

void showNotice(QWidget* screenContext, const std::string& message, int milliseconds,
                Argb background) {
  showBar(screenContext, message, milliseconds, background, 500, 14);
}
