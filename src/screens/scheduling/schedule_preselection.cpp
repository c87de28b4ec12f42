// The scheduling page's part in the earlier-time watch: opening on a preselected time, and
// the "Notify me of an earlier time" button of the date step.

#include <QPushButton>

#include "models/appointment_calendar.h"
#include "screens/scheduling/provider_scheduling.h"
#include "screens/watch/watch_actions.h"
#include "utilities/app_log.h"
#include "utilities/extensions.h"
#include "widgets/snackbar.h"

void ProviderScheduling::applyPreselection() {
  const SchedulePreselection wanted = *preselection_;
  preselection_.reset();
  if (!response_.schedule) return;
  ScheduleSelectionUpdates updates{.offstage = true};
  for (ScheduleDepartment& department : response_.schedule->departments) {
    if (department.locationId != wanted.locationId) continue;
    for (ScheduleSpecialty& specialty : department.specialties) {
      for (ScheduleVisitType& visitType : specialty.visitTypes) {
        if (visitType.epicVisitTypeId != wanted.epicVisitTypeId) continue;
        updates.department = &department;
        updates.specialty = &specialty;
        updates.visitType = &visitType;
        for (const ScheduleTimeSlot& slot : visitType.timeSlots) {
          if (slot.utc.millisecondsSinceEpoch() == wanted.utc.millisecondsSinceEpoch()) {
            updates.timeSlot = slot;
          }
        }
      }
    }
  }
  if (!updates.visitType) {
    clog.warning("The watched location and visit type are no longer offered");
    showSnackbar(this, "That location and visit type are no longer offered. Please choose again.", 4.0);
    return;
  }
  // The day of the wanted time even when it was taken meanwhile: its neighbours show.
  updates.focusedDay = toPST(wanted.utc);
  if (!updates.timeSlot) {
    showSnackbar(this, "That time was taken meanwhile. Please choose another time.", 4.0);
  }
  clog.info("Opening the scheduling page on " + toSchedulingFormat(toPST(wanted.utc)));
  setSelections(updates);
}

QWidget* ProviderScheduling::earlierTimeWatchButton(const DateTime& firstOpenDay) {
  const DateFields day = firstOpenDay.fields();
  // Midnight of the first open day in the scheduling zone, as an instant.
  const DateTime dayStart = appointmentInstant(DateTime::utc(day.year, day.month, day.day));
  std::optional<WatchDraft> draft = watchDraftFrom(*selections_, dayStart);
  auto* button = draft ? createWatchButton(*draft, QStringLiteral("watchEarlierTimeButton"))
                       : new QPushButton(QStringLiteral("Notify me of an earlier time"));
  if (!draft) button->setEnabled(false);
  button->setAccessibleDescription(
      QStringLiteral("Sends a desktop notification when a time before %1 opens")
          .arg(QString::fromStdString(toSchedulingDateFormat(firstOpenDay))));
  return button;
}
