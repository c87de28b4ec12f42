#pragma once

// Records the accessibility events the program raises, as a platform bridge receives them
// (behind the secret-text guard), so tests see what a screen reader is told.

#include <QAccessible>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTest>
#include <vector>

#include "widgets/announcement.h"
#include "widgets/secret_text.h"

class AccessibleEventLog {
 public:
  struct Entry {
    QAccessible::Event type;
    QPointer<QObject> object;
    QAccessible::Role role;
    QString name;  // the object's accessible name when the event was raised
    QString text;  // inserted, removed or new value text of text and value events
  };

  AccessibleEventLog() {
    QAccessible::setActive(true);
    current() = this;
    QAccessible::installUpdateHandler(&AccessibleEventLog::record);
    guardSecretText();  // in front of the log, as it is in front of the bridge
  }
  ~AccessibleEventLog() {
    QAccessible::installUpdateHandler(nullptr);
    current() = nullptr;
    guardSecretText();
  }
  AccessibleEventLog(const AccessibleEventLog&) = delete;
  AccessibleEventLog& operator=(const AccessibleEventLog&) = delete;

  const std::vector<Entry>& entries() const { return entries_; }
  void clear() { entries_.clear(); }

  // The names of the notifications shown, in order: what a reader announces. Messages are
  // shown once the program is quiet for a moment: see `announcementsWhenQuiet`.
  QStringList announcements() const {
    QStringList spoken;
    for (const Entry& e : entries_) {
      if (e.type == QAccessible::ObjectShow && e.role == QAccessible::Notification) spoken << e.name;
    }
    return spoken;
  }

  // The announcements once every message asked for is shown.
  QStringList announcementsWhenQuiet() const {
    QTest::qWait(50);  // what the turns just queued announce
    if (!QTest::qWaitFor([] { return pendingAnnouncements() == 0; }, 5000)) {
      return {QStringLiteral("(messages still waiting)")};
    }
    return announcements();
  }

 private:
  static AccessibleEventLog*& current() {
    static AccessibleEventLog* log = nullptr;
    return log;
  }

  static void record(QAccessibleEvent* event) {
    AccessibleEventLog* log = current();
    if (!log) return;
    Entry entry{event->type(), event->object(), QAccessible::NoRole, {}, {}};
    if (QAccessibleInterface* iface = event->accessibleInterface()) {
      entry.role = iface->role();
      entry.name = iface->text(QAccessible::Name);
    }
    switch (event->type()) {
      case QAccessible::TextInserted:
        entry.text = static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
        break;
      case QAccessible::TextRemoved:
        entry.text = static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved();
        break;
      case QAccessible::TextUpdated: {
        auto* updated = static_cast<QAccessibleTextUpdateEvent*>(event);
        entry.text = updated->textRemoved() + QStringLiteral("|") + updated->textInserted();
        break;
      }
      case QAccessible::ValueChanged:
        entry.text = static_cast<QAccessibleValueChangeEvent*>(event)->value().toString();
        break;
      default:
        break;
    }
    log->entries_.push_back(entry);
  }

  std::vector<Entry> entries_;
};
