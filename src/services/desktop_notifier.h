#pragma once

// Desktop notifications: the freedesktop notification service on the session bus
// (org.freedesktop.Notifications), reached through Qt D-Bus without blocking the UI
// thread. Tests put their own notification service on a private bus, or a recording
// notifier in its place.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class DesktopNotifier : public QObject {
  Q_OBJECT
 public:
  enum class Availability { unknown, available, unavailable };

  struct Notification {
    QString summary;
    QString body;
    QStringList actions;  // key, label, key, label, ...
  };

  using QObject::QObject;
  // `sent` gets the notification's id once the service took it; nothing is called when
  // it did not (the notifier then reports that it is unavailable).
  virtual void notify(const Notification& notification, std::function<void(uint id)> sent) = 0;
  Availability availability() const { return availability_; }

 signals:
  void actionInvoked(uint id, const QString& actionKey);
  void availabilityChanged(DesktopNotifier::Availability availability);

 protected:
  void setAvailability(Availability availability);

 private:
  Availability availability_ = Availability::unknown;
};

class DbusNotifier : public DesktopNotifier {
  Q_OBJECT
 public:
  static constexpr const char* service = "org.freedesktop.Notifications";
  static constexpr const char* path = "/org/freedesktop/Notifications";

  explicit DbusNotifier(QObject* parent = nullptr);
  void notify(const Notification& notification, std::function<void(uint id)> sent) override;

 private slots:
  void onActionInvoked(uint id, const QString& actionKey);

 private:
  bool connected_ = false;
};
