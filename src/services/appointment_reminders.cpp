/*
 * Reminds of appointments that are due and sleeps on a single-shot timer between looks. start()
 * subscribes to the session's signals and looks at once; each look records the due appointments in
 * reminded_, passes them to the notifier if there is one, and plans the next look. Notification
 * ids arrive through a callback into sent_, by which onAction recognises its own notifications.
 * Sign-out runs stop(), which clears both sets.
 */
#include "services/appointment_reminders.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>

#include "models/earlier_time_watch.h"
#include "models/patient.h"
#include "services/web_context.h"
#include "services/shown_language.h"
#include "utilities/app_log.h"
#include "utilities/date_time.h"

namespace {
// Looks at least this often, so a suspended machine or a changed clock is caught up with.
constexpr std::int64_t maxWaitMs = 5 * 60 * 1000;
}  // namespace

// The object is created on first use and never deleted, so its destructor does not run at exit.
AppointmentReminders& AppointmentReminders::instance() {
  static auto* reminders = new AppointmentReminders;
  return *reminders;
}

AppointmentReminders::AppointmentReminders(QObject* parent)
    : QObject(parent), timer_(new QTimer(this)) {
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, &AppointmentReminders::checkNow);
}

// The old notifier is disconnected first, so its actions no longer reach onAction.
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
  // If no patient is loaded yet, this look returns without starting the timer, and patientChanged
  // brings the next one.
  checkNow();
}

void AppointmentReminders::stop() {
  running_ = false;
  timer_->stop();
  for (auto& connection : connections_) disconnect(connection);
  connections_.clear();
  // With the keys forgotten, an appointment still due after the next start() is reminded of again.
  reminded_.clear();
  sent_.clear();
}

int AppointmentReminders::msUntilNextCheck() const {
  return timer_->isActive() ? timer_->remainingTime() : -1;
}

QString shownReminderText(const PatientAppointment& a) {
  // One sentence per combination of the parts the appointment has (English as reminderText).
  const auto t = [](const char* text) {
    return QCoreApplication::translate("AppointmentReminders", text);
  };
  QString time;
  if (a.appointmentDateTime) {
    time = QString::fromStdString(formatDate(*a.appointmentDateTime, "h:mm a", shownLanguage()));
  }
  const QString doctor = a.providerName ? QString::fromStdString(*a.providerName) : QString();
  std::optional<std::string> place = a.location.name;
  // The place is the first text that is not empty among the location's name, its address's
  // location name and the department's address line.
  if (!place || place->empty()) place = a.location.address.locationName;
  if ((!place || place->empty()) && a.departmentAddress1 && !a.departmentAddress1->empty())
    place = a.departmentAddress1;
  const QString where = place ? QString::fromStdString(*place) : QString();
  // The three parts form a bit mask that indexes kShapes, so the order of the sentences must match
  // it. A time and a place without a doctor give 4 + 0 + 1 = 5, "Appointment at %1 at %3".
  const int shape = (time.isEmpty() ? 0 : 4) + (doctor.isEmpty() ? 0 : 2) + (where.isEmpty() ? 0 : 1);
  static const char* const kShapes[] = {
      QT_TRANSLATE_NOOP("AppointmentReminders", "Appointment"),
      QT_TRANSLATE_NOOP("AppointmentReminders", "Appointment at %3"),
      QT_TRANSLATE_NOOP("AppointmentReminders", "Appointment with %2"),
      QT_TRANSLATE_NOOP("AppointmentReminders", "Appointment with %2 at %3"),
      QT_TRANSLATE_NOOP("AppointmentReminders", "Appointment at %1"),
      QT_TRANSLATE_NOOP("AppointmentReminders", "Appointment at %1 at %3"),
      QT_TRANSLATE_NOOP("AppointmentReminders", "Appointment at %1 with %2"),
      QT_TRANSLATE_NOOP("AppointmentReminders", "Appointment at %1 with %2 at %3")};
  // Placeholders that a shape leaves out are filled with nothing.
  QString text = t(kShapes[shape]);
  text.replace(QLatin1String("%1"), time);
  text.replace(QLatin1String("%2"), doctor);
  text.replace(QLatin1String("%3"), where);
  return text;
}

void AppointmentReminders::checkNow() {
  if (!running_ || !webContext().hasPatient()) return;
  const std::vector<PatientAppointment>& list = webContext().patient().appointments.appointments;
  const DateTime now = DateTime::now();
  for (const PatientAppointment* appointment : dueReminders(list, now, reminded_)) {
    // Recorded before the signal goes out, so a checkNow() called from a receiver does not repeat
    // the reminder. It also counts as given when there is no notifier.
    reminded_.insert(reminderKey(*appointment));
    const QString text = shownReminderText(*appointment);
    clog.info("Reminder: " + reminderText(*appointment));
    emit reminderSent(text);
    if (!notifier_) continue;
    DesktopNotifier::Notification notification;
    notification.summary = text;
    notification.body = QCoreApplication::translate(
        "AppointmentReminders", "Please arrive 15 minutes before your appointment time");
    notification.actions = {QStringLiteral("show"),
                            QCoreApplication::translate("AppointmentReminders", "Show")};
    // The id may arrive after this object is gone, so the callback holds a guarded pointer.
    QPointer<AppointmentReminders> self(this);
    notifier_->notify(notification, [self](uint id) {
      if (self) self->sent_.insert(id);
    });
  }
  const std::optional<std::int64_t> next = nextReminderInMs(list, now, reminded_);
  // The wait is kept between 1 second and 5 minutes: a reminder 42 minutes away still means a look
  // in 5 minutes, and one due in 0 ms waits 1000 ms. The upper bound also makes the cast to int
  // fit.
  timer_->start(static_cast<int>(std::clamp<std::int64_t>(next.value_or(maxWaitMs), 1000, maxWaitMs)));
}

void AppointmentReminders::onAction(uint id, const QString& actionKey) {
  if (!sent_.count(id)) return;
  if (actionKey == QStringLiteral("show") || actionKey == QStringLiteral("default")) {
    emit dashboardRequested();
  }
}
