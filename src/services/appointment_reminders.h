#pragma once

// Reminds of each upcoming appointment of the signed-in patient 60 minutes before it
// starts, once, as a desktop notification whose "Show" action asks for the dashboard.
// Runs while the program runs and the patient is signed in.

#include <QObject>
#include <QPointer>
#include <QString>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "services/desktop_notifier.h"

class QTimer;
class PatientAppointment;

// The reminder's sentence in the language shown ("Appointment at 2:00 PM with Dr Jane Smith
// at Harbor Clinic" in English, as reminderText writes it for the log).
QString shownReminderText(const PatientAppointment& appointment);

class AppointmentReminders : public QObject {
  Q_OBJECT
 public:
  static AppointmentReminders& instance();
  explicit AppointmentReminders(QObject* parent = nullptr);

  void setNotifier(DesktopNotifier* notifier);
  void start();
  void stop();
  bool isRunning() const { return running_; }
  // Gives the reminders due now and plans the next look.
  void checkNow();
  // Milliseconds until the next look (-1 when none is planned).
  int msUntilNextCheck() const;
  const std::set<std::string>& reminded() const { return reminded_; }

 signals:
  void dashboardRequested();
  void reminderSent(const QString& text);

 private:
  void onAction(uint id, const QString& actionKey);
  QPointer<DesktopNotifier> notifier_;
  QTimer* timer_;
  std::set<std::string> reminded_;
  std::set<uint> sent_;
  std::vector<QMetaObject::Connection> connections_;
  bool running_ = false;
};
