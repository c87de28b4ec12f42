/*
 * Puts bullets in place of the text in accessibility events from line edits that hide their input.
 * guardSecretText hooks guardedUpdate into Qt and stores the handler it displaced; an event then
 * gets a time stamp, passes through guardedSecretEvent and leaves through forward, as a masked
 * copy or as it came.
 */
#include "widgets/secret_text.h"

#include <QAccessible>
#include <QDateTime>
#include <QLineEdit>
#include <memory>

namespace {

QAccessible::UpdateHandler& nextHandler() {
  static QAccessible::UpdateHandler handler = nullptr;
  return handler;
}

// Password, NoEcho and PasswordEchoOnEdit all count as secret; a null object or another kind of
// widget does not.
bool isSecretField(QObject* object) {
  const auto* edit = qobject_cast<QLineEdit*>(object);
  return edit && edit->echoMode() != QLineEdit::Normal;
}

// One bullet per UTF-16 unit keeps the length, so positions in the event still match the field:
// "abc" becomes three bullets.
QString masked(const QString& text) { return QString(text.size(), QChar(0x2022)); }

void guardedUpdate(QAccessibleEvent* event);

void forward(QAccessibleEvent* event) {
  if (QAccessible::UpdateHandler next = nextHandler()) {
    next(event);
    return;
  }
  // No handler of our own behind us: the platform bridge gets it, which Qt reaches only
  // while no handler is installed.
  QAccessible::installUpdateHandler(nullptr);
  // With guardedUpdate still installed, this call would come straight back here and never end.
  QAccessible::updateAccessibility(event);
  QAccessible::installUpdateHandler(guardedUpdate);
}

long long& lastEventMs() {
  static long long ms = 0;
  return ms;
}

void guardedUpdate(QAccessibleEvent* event) {
  lastEventMs() = QDateTime::currentMSecsSinceEpoch();
  // Owns only the masked copy, which is freed after forwarding; the original stays the caller's.
  std::unique_ptr<QAccessibleEvent> guarded(guardedSecretEvent(event));
  forward(guarded ? guarded.get() : event);
}

}  // namespace

QAccessibleEvent* guardedSecretEvent(QAccessibleEvent* event) {
  if (!event || !isSecretField(event->object())) return nullptr;
  QObject* field = event->object();
  switch (event->type()) {
    case QAccessible::TextInserted: {
      const auto* inserted = static_cast<QAccessibleTextInsertEvent*>(event);
      return new QAccessibleTextInsertEvent(field, inserted->changePosition(),
                                            masked(inserted->textInserted()));
    }
    case QAccessible::TextRemoved: {
      const auto* removed = static_cast<QAccessibleTextRemoveEvent*>(event);
      return new QAccessibleTextRemoveEvent(field, removed->changePosition(),
                                            masked(removed->textRemoved()));
    }
    case QAccessible::TextUpdated: {
      const auto* updated = static_cast<QAccessibleTextUpdateEvent*>(event);
      return new QAccessibleTextUpdateEvent(field, updated->changePosition(),
                                            masked(updated->textRemoved()),
                                            masked(updated->textInserted()));
    }
    case QAccessible::ValueChanged: {
      const auto* changed = static_cast<QAccessibleValueChangeEvent*>(event);
      return new QAccessibleValueChangeEvent(field, masked(changed->value().toString()));
    }
    default:
      return nullptr;
  }
}

long long lastAccessibleEventMs() { return lastEventMs(); }

void guardSecretText() {
  const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(guardedUpdate);
  // On a repeated call previous is guardedUpdate itself; storing it would make forward call the
  // guard without end.
  if (previous != guardedUpdate) nextHandler() = previous;
}
