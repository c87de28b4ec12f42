#include "widgets/announcement.h"

#include <QAccessible>
#include <QDateTime>
#include <QAccessibleWidget>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// How long a spoken message stays in the tree: long enough for the reader to ask for its
// name after the event, short enough that flat review does not collect old messages.
constexpr int kKeepMs = 8000;
// Two paths that report the same outcome (a message bar and a notice of one failure) are
// one utterance.
constexpr qint64 kRepeatMs = 1000;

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

}  // namespace

void announce(QWidget* context, const QString& text) {
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(spokenMessageFactory);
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
  auto* message = new SpokenMessage(window, spoken);
  message->show();
  QPointer<QWidget> guard(message);
  QTimer::singleShot(kKeepMs, message, [guard] {
    if (guard) guard->deleteLater();
  });
}

#include "announcement.moc"
