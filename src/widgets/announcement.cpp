#include "widgets/announcement.h"

#include <QAccessible>
#include <QDateTime>
#include <QAccessibleWidget>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <deque>

#include "widgets/secret_text.h"

namespace {

// How long a spoken message stays in the tree: long enough for the reader to ask for its
// name after the event, short enough that flat review does not collect old messages.
constexpr int kKeepMs = 8000;
// Two paths that report the same outcome (a message bar and a notice of one failure) are
// one utterance.
constexpr qint64 kRepeatMs = 1000;
// A reader keeps up once the program has raised no accessibility event for this long.
constexpr qint64 kQuietMs = 600;
constexpr int kQuietPollMs = 50;
constexpr qint64 kLongestWaitMs = 3000;

class SpokenMessage : public QWidget {
  Q_OBJECT
 public:
  SpokenMessage(QWidget* window, const QString& text) : QWidget(window) {
    setObjectName(QString::fromLatin1(kAnnouncementObjectName));
    setAccessibleName(text);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // One pixel in the corner: a reader skips objects without extents, and nothing shows.
    setGeometry(0, 0, 1, 1);
  }
};

class SpokenMessageAccessible : public QAccessibleWidget {
 public:
  explicit SpokenMessageAccessible(QWidget* widget)
      : QAccessibleWidget(widget, QAccessible::Notification) {}
  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name) return widget()->accessibleName();
    return {};
  }
};

QAccessibleInterface* spokenMessageFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("SpokenMessage") && object && object->isWidgetType()) {
    return new SpokenMessageAccessible(static_cast<QWidget*>(object));
  }
  return nullptr;
}

struct PendingMessage {
  QPointer<QWidget> window;
  QPointer<QWidget> context;
  QString text;
};

std::deque<PendingMessage>& pending() {
  static std::deque<PendingMessage> messages;
  return messages;
}

void show(const PendingMessage& pendingMessage) {
  // A message of a screen no longer shown (a busy state that ended in another page) is old.
  if (!pendingMessage.window || !pendingMessage.context || !pendingMessage.context->isVisible()) {
    return;
  }
  auto* message = new SpokenMessage(pendingMessage.window, pendingMessage.text);
  message->show();
  QPointer<QWidget> guard(message);
  QTimer::singleShot(kKeepMs, message, [guard] {
    if (guard) guard->deleteLater();
  });
}

// Orca drops "showing" events that arrive while its queue floods (a page that builds its
// cards raises a burst of events), so the messages wait, in order, until the program has
// raised no event for a moment, or for at most a few seconds.
void speakWhenQuiet(qint64 since) {
  static bool waiting = false;
  if (waiting) return;
  waiting = true;
  static QTimer* timer = [] {
    auto* t = new QTimer;
    t->setInterval(kQuietPollMs);
    return t;
  }();
  QObject::disconnect(timer, nullptr, nullptr, nullptr);
  QObject::connect(timer, &QTimer::timeout, [since] {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - lastAccessibleEventMs() < kQuietMs && now - since < kLongestWaitMs) return;
    timer->stop();
    waiting = false;
    std::deque<PendingMessage> due;
    due.swap(pending());
    for (const PendingMessage& message : due) show(message);
  });
  timer->start();
}

}  // namespace

void announce(QWidget* context, const QString& text) {
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(spokenMessageFactory);
    guardSecretText();  // which also notes when the program last raised an event
    return true;
  }();
  (void)factoryInstalled;
  if (!context || text.trimmed().isEmpty()) return;
  QWidget* window = context->window();
  if (!window) return;
  const QString spoken = text.simplified();
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  if (window->property("lastSpokenMessage").toString() == spoken &&
      now - window->property("lastSpokenAt").toLongLong() < kRepeatMs) {
    return;
  }
  window->setProperty("lastSpokenMessage", spoken);
  window->setProperty("lastSpokenAt", now);
  pending().push_back({QPointer<QWidget>(window), QPointer<QWidget>(context), spoken});
  speakWhenQuiet(now);
}


int pendingAnnouncements() { return static_cast<int>(pending().size()); }

#include "announcement.moc"
