/*
 * Turns a scheduling choice or a booked appointment into a watch for an earlier time, and ties the
 * desktop alerts to pages of the app. A WatchDraft is built first and is none when a needed part
 * is missing; a button or menu entry later hands it to the shared watcher. In the other direction,
 * signals of the watcher and the reminders lead back to a screen's navigator, where a booking page
 * or the dashboard comes up. Menu and alert handlers hold their screen through a QPointer, since
 * it can be gone when they run.
 */
#include "screens/watch/watch_actions.h"

#include <algorithm>
#include <QCoreApplication>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include "screens/appointments/appointment_change_actions.h"
#include "screens/scheduling/provider_scheduling.h"
#include "shell/router.h"
#include "widgets/snackbar.h"
#include "shell/navigator.h"
#include "utilities/date_time.h"
#include "models/patient.h"
#include "models/schedule_selections.h"
#include "screens/detail/schedule_launch.h"
#include "services/appointment_reminders.h"
#include "services/earlier_time_watcher.h"
#include "services/watch_store.h"
#include "services/web_context.h"
#include "style/fonts.h"
#include "style/language.h"
#include "style/theme.h"
#include "utilities/app_log.h"
#include "utilities/extensions.h"

namespace {

const auto alarmAddIcon = static_cast<MaterialIcon>(0xe856);  // alarm_add

// The name inside the nested record wins; the doctor's own wholeName serves when the record or its
// name is absent. A nested name that is present but empty is still returned as it is.
std::string doctorNameOf(const Doctor& doctor) {
  if (doctor.name && doctor.name->wholeName) return *doctor.name->wholeName;
  return doctor.wholeName;
}

// Searches the whole page stack, not just its top, so that callers can make sure a page is there
// before they go back to it.
bool hasPage(const Navigator* navigator, const QString& name) {
  for (int i = 0; i < navigator->pageCount(); ++i) {
    if (navigator->nameAt(i) == name) return true;
  }
  return false;
}

// Accepts null and then does nothing. A minimised window is restored first, because raising and
// activating alone would leave it minimised.
void bringForward(QWidget* widget) {
  QWidget* window = widget ? widget->window() : nullptr;
  if (!window) return;
  if (window->isMinimized()) window->showNormal();
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace

// The calendar day is read in the scheduling zone, and its midnight is turned back into an
// instant. With the zone eight hours behind UTC, 03:00 UTC on 15 January is still 19:00 on the
// 14th there, so the result is 08:00 UTC on the 14th. Cutting the UTC time to its date would give
// the wrong day here.
DateTime schedulingDayStart(const DateTime& instant) {
  const DateFields day = toPST(instant).fields();
  return fromPST(DateTime::utc(day.year, day.month, day.day));
}

// Doctor, department and visit type must all be chosen. The doctor record goes along in the draft,
// so startWatch can pass it to the watcher.
std::optional<WatchDraft> watchDraftFrom(const ScheduleSelections& s, const DateTime& earlierThan) {
  if (!s.doctor || !s.department || !s.visitType) return std::nullopt;
  WatchDraft draft;
  draft.watch.providerId = s.doctor->providerId;
  draft.watch.locationId = s.department->locationId;
  draft.watch.epicDepartmentId = s.department->epicDepartmentId;
  draft.watch.epicVisitTypeId = s.visitType->epicVisitTypeId;
  draft.watch.earlierThan = earlierThan.toUtc();
  draft.doctorName = doctorNameOf(*s.doctor);
  draft.visitTypeName = s.visitType->visitTypeName;
  draft.doctor = s.doctor;
  return draft;
}

std::optional<WatchDraft> watchDraftFrom(const PatientAppointment& a) {
  // An id that is present but empty counts as missing, and so does an undated appointment. These
  // checks come first because the lines below dereference the fields without testing them again.
  if (!a.appointmentDateTime || !a.providerId || a.providerId->empty() || !a.locationId ||
      a.locationId->empty() || !a.epicVisitTypeId || a.epicVisitTypeId->empty()) {
    return std::nullopt;
  }
  WatchDraft draft;
  draft.watch.providerId = *a.providerId;
  draft.watch.locationId = *a.locationId;
  // The department id is the one id that may be missing: it becomes an empty string and does not
  // prevent the watch. The two display names below are treated the same way.
  draft.watch.epicDepartmentId = a.epicDepartmentId.value_or("");
  draft.watch.epicVisitTypeId = *a.epicVisitTypeId;
  draft.watch.earlierThan = *a.startsAt();
  draft.doctorName = a.providerName.value_or("");
  draft.visitTypeName = a.appointmentType.value_or("");
  // No doctor record: the appointment's may lack locations; the watcher looks it up.
  return draft;
}

// Nothing is saved unless the watcher is running; the user is asked to sign in instead. Otherwise
// the watch is added before the confirmation is shown. Its limit is formatted in the scheduling
// zone, whatever zone the computer is set to.
void startWatch(QWidget* screenContext, const WatchDraft& draft) {
  EarlierTimeWatcher& watcher = EarlierTimeWatcher::instance();
  if (!watcher.isRunning()) {
    showSnackbar(screenContext,
                 QCoreApplication::translate("WatchActions", "Watching needs a signed-in patient. Please sign in again.").toStdString(), 3.0);
    return;
  }
  watcher.addWatch(draft.watch, draft.doctorName, draft.visitTypeName, draft.doctor);
  const QString before =
      QString::fromStdString(toSchedulingFormat(toPST(draft.watch.earlierThan), displayLanguage()));
  // The watch is kept even when the desktop cannot show notifications, so the message then points
  // to the page where a found time can be read.
  const QString message =
      watcher.notifier().availability() == DesktopNotifier::Availability::unavailable
          ? QCoreApplication::translate("WatchActions", "Watching for a time before %1. Notifications are not available on this desktop; see Watched times").arg(before)
          : QCoreApplication::translate("WatchActions", "Watching for a time before %1").arg(before);
  showNotice(screenContext, message.toStdString(), 3000, AppConfig::colors().actionButtonBackground);
}

// Returns a button without a parent; the caller must place it in a layout or give it one. The
// draft is copied into the click handler, so later changes to the selections do not alter what
// this button saves.
QPushButton* createWatchButton(const WatchDraft& draft, const QString& objectName) {
  auto* button = new QPushButton(QCoreApplication::translate("WatchActions", "Notify me of an earlier time"));
  button->setObjectName(objectName);
  button->setAccessibleName(QCoreApplication::translate("WatchActions", "Notify me of an earlier time"));
  button->setAccessibleDescription(
      QCoreApplication::translate("WatchActions", "Sends a desktop notification when a time with %1 before %2 opens").arg(QString::fromStdString(draft.doctorName),
               QString::fromStdString(toSchedulingFormat(toPST(draft.watch.earlierThan), displayLanguage()))));
  button->setIcon(materialIcon(alarmAddIcon, Qt::white, 16));
  // Set ahead of the size below, because the size hint is measured with the current font. A hint
  // of 200 gives the minimum of 230, and a hint of 250 gives 258.
  button->setFont(robotoFont(12, 800));
  // At least as wide as its text, which is longer in Spanish.
  button->setFixedSize(std::max(230, button->sizeHint().width() + 8), 30);
  button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                       " border-radius: 4px; }"
                                       "QPushButton:focus { border: 2px solid %2; }")
                            .arg(cssColor(AppConfig::colors().actionButtonBackground),
                                 cssColor(AppConfig::colors().bodyText)));
  QObject::connect(button, &QPushButton::clicked, button,
                   [button, draft] { startWatch(button, draft); });
  return button;
}

// Builds a menu that deletes itself when closed, so a new one is made on each call. The function
// returns while the menu is still open, which is why the handlers keep copies of the draft and the
// appointment.
void showManageAppointmentMenu(QWidget* screenContext, const PatientAppointment& appointment) {
  auto* menu = new QMenu(screenContext);
  menu->setObjectName(QStringLiteral("manageAppointmentMenu"));
  menu->setAccessibleName(QCoreApplication::translate("WatchActions", "Manage Appointment"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setToolTipsVisible(true);
  QPointer<QWidget> context(screenContext);
  QAction* watch = menu->addAction(QCoreApplication::translate("WatchActions", "Watch for an earlier time"));
  watch->setObjectName(QStringLiteral("watchEarlierTimeAction"));
  const std::optional<WatchDraft> draft = watchDraftFrom(appointment);
  // The handler can use the draft because the entry is enabled just when there is one. A cancelled
  // appointment has no time left to improve on, even if its ids are complete.
  watch->setEnabled(draft.has_value() && !appointment.isCancelled());
  QObject::connect(watch, &QAction::triggered, menu, [context, draft] {
    if (context && draft) startWatch(context, *draft);
  });
  // Adds one entry, disabled when whyNotChangeable gives a reason. This helper captures local
  // variables by reference and so may be called only while the function runs; the handler it
  // connects takes its own copies.
  const auto changeAction = [&](AppointmentChange change, const QString& text, const char* name,
                                std::function<void(QWidget*)> run) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    if (std::optional<std::string> why = whyNotChangeable(change, appointment)) {
      // Disabled, saying why: shown as its tip and read with its name.
      action->setEnabled(false);
      action->setToolTip(QString::fromStdString(*why));
      action->setStatusTip(QString::fromStdString(*why));
      action->setText(QCoreApplication::translate("AppointmentChangeActions", "%1 (%2)").arg(text, QString::fromStdString(*why)));
    }
    QObject::connect(action, &QAction::triggered, menu, [context, run = std::move(run)] {
      if (context) run(context);
    });
    return action;
  };
  // The way that gives the time up comes last.
  changeAction(AppointmentChange::reschedule, QCoreApplication::translate("AppointmentChangeActions", "Reschedule"), "rescheduleAction",
               [appointment](QWidget* at) { startReschedule(at, appointment); });
  changeAction(AppointmentChange::cancel, QCoreApplication::translate("AppointmentChangeActions", "Cancel Appointment"), "cancelAppointmentAction",
               [appointment](QWidget* at) { askToCancel(at, appointment); });
  // Opened from the keyboard, the menu appears at the lower left corner of the focused widget.
  // Focus outside screenContext, or none at all, falls back to the mouse position.
  QWidget* anchor = QApplication::focusWidget();
  const QPoint at = anchor && screenContext->isAncestorOf(anchor)
                        ? anchor->mapToGlobal(QPoint(0, anchor->height()))
                        : QCursor::pos();
  // popup returns at once, unlike exec, so the first enabled entry can be made active afterwards
  // and the arrow keys and Enter work straight away.
  menu->popup(at);
  for (QAction* action : menu->actions()) {
    if (action->isEnabled()) {
      menu->setActiveAction(action);
      break;
    }
  }
}

void openWatchedBooking(QWidget* screenContext, const EarlierTimeWatch& watch,
                        const WatchSlot& slot, std::shared_ptr<const Doctor> doctor) {
  // Done before the doctor is checked, so that the message about a missing record also appears in
  // a window the user can see.
  bringForward(screenContext);
  if (!doctor) {
    showSnackbar(screenContext,
                 QCoreApplication::translate("WatchActions", "The doctor's record could not be read. Try again later.").toStdString(), 3.0);
    return;
  }
  Navigator* navigator = Navigator::of(screenContext);
  if (!navigator) return;
  // Pages above the dashboard are dropped first, so going back from the booking leads there.
  // Without a dashboard on the stack, scheduling opens on top of whatever is showing.
  if (hasPage(navigator, PageNames::patientDashboard)) navigator->popUntil(PageNames::patientDashboard);
  const SchedulePreselection preselection{watch.locationId, watch.epicVisitTypeId, slot.utc};
  launchScheduling(navigator, *doctor, &preselection);
}

// May be called again with a new screen, which then replaces the earlier one as the target of the
// alerts. Without a patient it does nothing.
void startDesktopAlerts(QWidget* screenContext) {
  if (!webContext().hasPatient()) return;
  EarlierTimeWatcher& watcher = EarlierTimeWatcher::instance();
  AppointmentReminders& reminders = AppointmentReminders::instance();
  reminders.setNotifier(&watcher.notifier());
  // Static, so a later call can cut the connections made by the previous one. Otherwise one click
  // on a notification would be handled once for every call. On the first call they are empty and
  // disconnecting them has no effect.
  static QMetaObject::Connection booking, dashboard;
  QObject::disconnect(booking);
  QObject::disconnect(dashboard);
  QPointer<QWidget> context(screenContext);
  booking = QObject::connect(
      &watcher, &EarlierTimeWatcher::bookingRequested, screenContext,
      [context](const EarlierTimeWatch& watch, const WatchSlot& slot,
                std::shared_ptr<const Doctor> doctor) {
        if (context) openWatchedBooking(context, watch, slot, std::move(doctor));
      });
  dashboard = QObject::connect(&reminders, &AppointmentReminders::dashboardRequested,
                               screenContext, [context] {
                                 if (!context) return;
                                 bringForward(context);
                                 Navigator* navigator = Navigator::of(context);
                                 if (navigator && hasPage(navigator, PageNames::patientDashboard)) {
                                   returnToDashboard(context);
                                 }
                               });
  // Started after the signals are connected and the notifier is shared, so nothing emitted from
  // here on misses its handler.
  watcher.start(watch_store::accountKey(webContext().patient().patientId));
  reminders.start();
}
