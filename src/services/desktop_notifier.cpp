/*
 * Reaches the desktop's notification service over the session bus and keeps track of whether it
 * answers. Construction subscribes to button presses and sends a probe. Each later send has its
 * own reply watcher, and its outcome updates the same availability state, so a service that comes
 * back is noticed by the next successful send. Replies arrive through the event loop, so one must
 * be running for any of them to be handled.
 */
#include "services/desktop_notifier.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QVariantMap>

#include "utilities/app_log.h"

void DesktopNotifier::setAvailability(Availability availability) {
  // Listeners hear of changes only: a second failed send in a row neither logs nor emits again.
  if (availability == availability_) return;
  availability_ = availability;
  if (availability == Availability::unavailable) {
    clog.warning("No desktop notification service answers on the session bus");
  }
  emit availabilityChanged(availability);
}

namespace {

// The service name doubles as the interface name here, hence its two uses.
QDBusMessage notificationCall(const QString& method) {
  return QDBusMessage::createMethodCall(QString::fromLatin1(DbusNotifier::service),
                                        QString::fromLatin1(DbusNotifier::path),
                                        QString::fromLatin1(DbusNotifier::service), method);
}

}  // namespace

DbusNotifier::DbusNotifier(QObject* parent) : DesktopNotifier(parent) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    // Nobody can be connected to the signal yet during construction, so an owner has to read
    // availability() for this outcome.
    setAvailability(Availability::unavailable);
    return;
  }
  connected_ = bus.connect(QString::fromLatin1(service), QString::fromLatin1(path),
                           QString::fromLatin1(service), QStringLiteral("ActionInvoked"), this,
                           SLOT(onActionInvoked(uint, QString)));
  // Whether anyone answers, asked without waiting.
  auto* probe = new QDBusPendingCallWatcher(
      bus.asyncCall(notificationCall(QStringLiteral("GetServerInformation")), 5000), this);
  connect(probe, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
    // The watcher is still emitting its own signal, so it may not be deleted directly. An error
    // here includes the 5000 ms running out.
    call->deleteLater();
    setAvailability(call->isError() ? Availability::unavailable : Availability::available);
  });
}

void DbusNotifier::notify(const Notification& notification, std::function<void(uint id)> sent) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    setAvailability(Availability::unavailable);
    return;
  }
  QDBusMessage call = notificationCall(QStringLiteral("Notify"));
  QVariantMap hints;
  const QString desktopEntry = QGuiApplication::desktopFileName();
  if (!desktopEntry.isEmpty()) hints.insert(QStringLiteral("desktop-entry"), desktopEntry);
  const QString appName = QCoreApplication::applicationName().isEmpty()
                              ? QStringLiteral("Provider Search")
                              : QCoreApplication::applicationName();
  // Order and exact types form the D-Bus signature the service expects (susssasa{sv}i). The uint 0
  // replaces no earlier notification, and the int -1 leaves the display time to the service.
  call << appName << uint(0) << desktopEntry << notification.summary << notification.body
       << notification.actions << hints << int(-1);
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 10000), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, sent = std::move(sent)](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            QDBusPendingReply<uint> reply = *finished;
            if (reply.isError()) {
              clog.warning("Desktop notification not sent: " +
                           reply.error().message().toStdString());
              setAvailability(Availability::unavailable);
              return;
            }
            setAvailability(Availability::available);
            // An empty function is allowed and skipped. The id passed on is the one later action
            // signals carry.
            if (sent) sent(reply.value());
          });
}

void DbusNotifier::onActionInvoked(uint id, const QString& actionKey) {
  // Ids are passed on unfiltered; a receiver has to recognise its own.
  emit actionInvoked(id, actionKey);
}
