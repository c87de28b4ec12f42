/*
 * Sends reminders for the signed-in patient's appointments from a single-shot timer that
 * checkNow() sets again after each look. start() also ties checkNow() to appointment and patient
 * changes, and signing out calls stop(). reminded_ prevents repeats, while sent_ links a
 * notification's id to the later click handled in onAction().
 */
#include "services/appointment_reminders.h"

#include <QTimer>
#include <algorithm>

#include "models/earlier_time_watch.h"
#include "models/patient.h"
#include "services/web_context.h"
#include "utilities/app_log.h"

namespace {
// Looks at least this often, so a suspended machine or a changed clock is caught up with.
constexpr std::int64_t maxWaitMs = 5 * 60 * 1000;
}  // namespace

AppointmentReminders& AppointmentReminders::instance() {
  // Never deleted, so no destructor runs during exit after the application object has gone.
  static auto* reminders = new AppointmentReminders;
  return *reminders;
}

AppointmentReminders::AppointmentReminders(QObject* parent)
    : QObject(parent), timer_(new QTimer(this)) {
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, &AppointmentReminders::checkNow);
}

// Passing null turns desktop notifications off; checkNow() still emits reminderSent.
void AppointmentReminders::setNotifier(DesktopNotifier* notifier) {
  if (notifier_) disconnect(notifier_, nullptr, this, nullptr);
  notifier_ = notifier;
  if (notifier_) connect(notifier_, &DesktopNotifier::actionInvoked, this, &AppointmentReminders::onAction);
}

void AppointmentReminders::start() {
  if (running_) return;
  running_ = true;
  SessionEvents& session = webContext().session();
  connections_.push_back(connect(&session, &SessionEvents::appointmentsChanged, this,
                                 &AppointmentReminders::checkNow));
  connections_.push_back(connect(&session, &SessionEvents::patientChanged, this,
                                 &AppointmentReminders::checkNow));
  connections_.push_back(connect(&session, &SessionEvents::signedOut, this, &AppointmentReminders::stop));
  checkNow();
}

// Forgets both sets, so nothing carries over to the next patient and clicks on notifications
// recorded earlier are ignored.
void AppointmentReminders::stop() {
  running_ = false;
  timer_->stop();
  for (auto& connection : connections_) disconnect(connection);
  connections_.clear();
  reminded_.clear();
  sent_.clear();
}

int AppointmentReminders::msUntilNextCheck() const {
  return timer_->isActive() ? timer_->remainingTime() : -1;
}

void AppointmentReminders::checkNow() {
  // Without a patient no new look is planned; the patientChanged connection brings the check back.
  if (!running_ || !webContext().hasPatient()) return;
  const std::vector<PatientAppointment>& list = webContext().patient().appointments.appointments;
  const DateTime now = DateTime::now();
  for (const PatientAppointment* appointment : dueReminders(list, now, reminded_)) {
    // Recorded before anything is emitted, so a check set off by a listener does not send the same
    // reminder again.
    reminded_.insert(reminderKey(*appointment));
    const QString text = QString::fromStdString(reminderText(*appointment));
    clog.info("Reminder: " + text.toStdString());
    emit reminderSent(text);
    if (!notifier_) continue;
    DesktopNotifier::Notification notification;
    notification.summary = text;
    notification.body = QStringLiteral("Please arrive 15 minutes before your appointment time");
    notification.actions = {QStringLiteral("show"), QStringLiteral("Show")};
    // The id arrives through a callback that may run after this object is gone, hence the guarded
    // pointer.
    QPointer<AppointmentReminders> self(this);
    notifier_->notify(notification, [self](uint id) {
      if (self) self->sent_.insert(id);
    });
  }
  const std::optional<std::int64_t> next = nextReminderInMs(list, now, reminded_);
  // Kept between one second and five minutes: a reminder due in 20 minutes gives a wait of 300000
  // ms, one due in 200 ms gives 1000 ms.
  timer_->start(static_cast<int>(std::clamp<std::int64_t>(next.value_or(maxWaitMs), 1000, maxWaitMs)));
}

void AppointmentReminders::onAction(uint id, const QString& actionKey) {
  // The notifier may report clicks on notifications that this class did not send.
  if (!sent_.count(id)) return;
  if (actionKey == QStringLiteral("show") || actionKey == QStringLiteral("default")) {
    emit dashboardRequested();
  }
}
