#pragma once

// Where the patient starts an earlier-time watch (the scheduling page's date step, the
// "Appointment scheduled" dialog, "Manage Appointment" on an appointment card), and what
// the desktop notifications' actions open: "Book" the scheduling page with the time
// chosen, "Show" the dashboard.

#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "models/doctor.h"
#include "models/earlier_time_watch.h"

class QPushButton;
class QWidget;
class ScheduleSelections;

// A watch about to be made, with the names the "Watched times" page shows.
struct WatchDraft {
  EarlierTimeWatch watch;
  std::string doctorName;
  std::string visitTypeName;
  std::shared_ptr<const Doctor> doctor;
};

// The chosen doctor, location and visit type, earlier than `earlierThan` (an instant);
// none while one of them is not chosen.
std::optional<WatchDraft> watchDraftFrom(const ScheduleSelections& selections,
                                         const DateTime& earlierThan);
// The appointment's doctor, location and visit type, earlier than the appointment; none
// for an appointment without them (undated, no visit type).
std::optional<WatchDraft> watchDraftFrom(const PatientAppointment& appointment);

// The start of the scheduling zone's day holding `instant`, as an instant.
DateTime schedulingDayStart(const DateTime& instant);

// Saves the watch and says so at the bottom of the window of `screenContext`.
void startWatch(QWidget* screenContext, const WatchDraft& draft);

// "Notify me of an earlier time": a button that saves `draft` when pressed.
QPushButton* createWatchButton(const WatchDraft& draft, const QString& objectName);

// "Manage Appointment": a small menu with "Cancel Appointment", "Reschedule" and "Watch for
// an earlier time" (each disabled, saying why, when it cannot be done), at the widget that
// has the focus in `screenContext` (or the mouse).
void showManageAppointmentMenu(QWidget* screenContext, const PatientAppointment& appointment);

// Runs the watches and the reminders of the signed-in patient; the notifications'
// actions open pages on the navigator of `screenContext`'s window. Signing out stops both.
void startDesktopAlerts(QWidget* screenContext);

// Opens "ScheduleAppointment" for the watch's doctor with the slot chosen, above the
// dashboard, and brings the window forward.
void openWatchedBooking(QWidget* screenContext, const EarlierTimeWatch& watch,
                        const WatchSlot& slot, std::shared_ptr<const Doctor> doctor);
