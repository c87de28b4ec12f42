// The message bars at the bottom of the window.

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <sstream>

#include "widgets/snackbar.h"
#include "style/theme.h"
#include "widgets/announcement.h"

namespace {

// Keeps the bar along the bottom edge of its window while the window changes size, and
// on screen while the pointer rests on it or it has the focus.
class BottomBar : public QLabel {
 public:
  // Plain text keeps markup in a message from being interpreted. The placing done here measures
  // with the label's initial font, so a caller that sets another font has to call place() again.
  BottomBar(QWidget* window, const QString& text) : QLabel(text, window) {
    setObjectName(QStringLiteral("snackbar"));
    setAccessibleName(text);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setMargin(14);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
      // The bar stays with no timer running; leaveEvent or focusOutEvent starts the next
      // countdown.
      if (underMouse() || hasFocus()) return;  // taken up again when left
      deleteLater();
    });
    window->installEventFilter(this);
    place();
  }

  // Keeps the longest duration asked for so far and counts it from now: a bar started with 3000
  // and asked again for 2500 runs another 3000.
  void startTimer(int milliseconds) {
    milliseconds_ = std::max(milliseconds_, milliseconds);
    timer_.start(milliseconds_);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return QLabel::eventFilter(watched, event);
  }

  // The height follows from the text wrapped at the window's full width, with 48 as the least, so
  // it depends on the current font. Raising keeps the bar above siblings added since.
  void place() {
    QWidget* window = parentWidget();
    const int width = window->width();
    const int height = std::max(48, heightForWidth(width));
    setGeometry(0, window->height() - height, width, height);
    raise();
  }

 protected:
  void enterEvent(QEnterEvent* event) override {
    timer_.stop();
    QLabel::enterEvent(event);
  }
  void leaveEvent(QEvent* event) override {
    // Starts the full duration again, not the rest of it. While focus still holds the bar,
    // focusOutEvent does this instead, so the countdown waits for the later of the two to end.
    if (!hasFocus()) timer_.start(milliseconds_);
    QLabel::leaveEvent(event);
  }
  void focusInEvent(QFocusEvent* event) override {
    timer_.stop();
    QLabel::focusInEvent(event);
  }
  void focusOutEvent(QFocusEvent* event) override {
    if (!underMouse()) timer_.start(milliseconds_);
    QLabel::focusOutEvent(event);
  }

 private:
  QTimer timer_;
  int milliseconds_ = 0;
};

void showBar(QWidget* screenContext, const std::string& message, int milliseconds,
             Argb background, int weight, int size) {
  if (!screenContext) return;
  QWidget* window = screenContext->window();
  const QString text = QString::fromStdString(message);
  // Reading time is the lower limit: ten words need 2600 ms, so a request for 1500 becomes 2600.
  const int shownFor = std::max(milliseconds, readingMilliseconds(message));
  // One bar at a time: a new message replaces the one shown; the same one stays.
  for (auto* old : window->findChildren<QLabel*>(QStringLiteral("snackbar"),
                                                 Qt::FindDirectChildrenOnly)) {
    auto* bar = dynamic_cast<BottomBar*>(old);
    // A bar already hidden for replacement may still be a child until its deletion runs, so only a
    // visible one counts as the same message. That bar keeps its colors and is not announced
    // again.
    if (bar && bar->isVisible() && bar->text() == text) {
      bar->startTimer(shownFor);
      return;
    }
    // Deletion waits for the event loop, so hiding comes first to clear the space at once.
    old->hide();
    old->deleteLater();
  }
  auto* bar = new BottomBar(window, text);
  bar->setAutoFillBackground(true);
  QPalette palette = bar->palette();
  palette.setColor(QPalette::Window, toQColor(AppConfig::colors().messageBarBackground(background)));
  palette.setColor(QPalette::WindowText, Qt::white);
  bar->setPalette(palette);
  bar->setFont(robotoFont(size, weight));
  // Placed again because the font set above changes the height the text needs.
  bar->place();
  bar->show();
  // The bar is a label, which a reader ignores when it appears.
  announce(window, text);
  bar->startTimer(shownFor);
}

}  // namespace

// Words are runs of characters between whitespace; an empty message still gets 2000 ms.
int readingMilliseconds(const std::string& message) {
  std::istringstream words(message);
  int count = 0;
  for (std::string word; words >> word;) ++count;
  return 2000 + 60 * count;
}

void showSnackbar(QWidget* screenContext, const std::string& message, double seconds) {
  const double whole = std::floor(seconds);
  // For 2.5 seconds this gives 2000 + 500 = 2500 ms.
  const int ms = static_cast<int>(whole) * 1000 + static_cast<int>(std::lround((seconds - whole) * 1000));
  showBar(screenContext, message, ms, NamedColors::red800, 700, 16);
}

void showNotice(QWidget* screenContext, const std::string& message, int milliseconds,
                Argb background) {
  showBar(screenContext, message, milliseconds, background, 500, 14);
}
