// The scheduling page's part in the earlier-time watch and in moving an appointment:
// opening on a preselected time (or the appointment to move), and the "Notify me of an
// earlier time" button of the date step.

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include "utilities/date_time.h"
#include "viewmodels/scheduling_flow.h"
#include "screens/scheduling/provider_scheduling.h"
#include "screens/watch/watch_actions.h"
#include "style/theme.h"
#include "utilities/app_log.h"
#include "style/language.h"
#include "viewmodels/appointment_changes.h"
#include "widgets/app_bar.h"
#include "utilities/extensions.h"
#include "widgets/snackbar.h"

void ProviderScheduling::setPreselection(SchedulePreselection preselection) {
  if (preselection.replacing) {
    const PatientAppointment& old = *preselection.replacing;
    flow_->setReplacing(old);
    setWindowTitle(QCoreApplication::translate("SchedulePreselection", "Reschedule appointment"));
    appBar_->setTitle(QCoreApplication::translate("SchedulePreselection", "Reschedule appointment"));
    const QString moving = QCoreApplication::translate("SchedulePreselection", "Moving your appointment: %1")
                               .arg(QString::fromStdString(appointmentInWords(old)));
    auto* banner = new QLabel(moving);
    banner->setObjectName(QStringLiteral("rescheduledAppointment"));
    banner->setAccessibleName(moving);
    banner->setTextFormat(Qt::PlainText);
    banner->setWordWrap(true);
    banner->setContentsMargins(16, 4, 16, 8);
    banner->setFocusPolicy(Qt::TabFocus);
    onThemeChange(banner, [banner] {
      banner->setStyleSheet(QStringLiteral("color: white; font-size: 13px; font-weight: 600;"));
    });
    appBar_->setBottom(banner);
  }
  preselection_ = std::move(preselection);
}

void ProviderScheduling::applyPreselection() {
  const SchedulePreselection wanted = *preselection_;
  preselection_.reset();
  switch (flow_->preselect(wanted.locationId, wanted.epicVisitTypeId, wanted.utc)) {
    case SchedulingFlow::Preselection::notOffered:
      showSnackbar(this,
                   QCoreApplication::translate(
                       "SchedulePreselection",
                       "That location and visit type are no longer offered. Please choose again.")
                       .toStdString(),
                   4.0);
      break;
    case SchedulingFlow::Preselection::timeTaken:
      // A move opens on the old appointment's day, whose time the patient holds: a new
      // time is what is asked for.
      if (!wanted.replacing) {
        showSnackbar(this,
                     QCoreApplication::translate("SchedulePreselection",
                                                 "That time was taken meanwhile. Please choose another time.")
                         .toStdString(),
                     4.0);
      }
      break;
    case SchedulingFlow::Preselection::noSchedule:
    case SchedulingFlow::Preselection::chosen:
      break;
  }
}

QWidget* ProviderScheduling::earlierTimeWatchButton(const DateTime& firstOpenDay) {
  const DateFields day = firstOpenDay.fields();
  // Midnight of the first open day in the scheduling zone, as an instant.
  const DateTime dayStart = fromPST(DateTime::utc(day.year, day.month, day.day));
  std::optional<WatchDraft> draft = watchDraftFrom(flow_->selections(), dayStart);
  auto* button = draft ? createWatchButton(*draft, QStringLiteral("watchEarlierTimeButton"))
                       : new QPushButton(QCoreApplication::translate("SchedulePreselection", "Notify me of an earlier time"));
  if (!draft) button->setEnabled(false);
  button->setAccessibleDescription(
      QCoreApplication::translate("SchedulePreselection", "Sends a desktop notification when a time before %1 opens")
          .arg(QString::fromStdString(toSchedulingDateFormat(firstOpenDay, displayLanguage()))));
  return button;
}
