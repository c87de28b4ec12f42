#pragma once

// What the follow-up actions of an appointment card do: "Add to Calendar" saves the
// appointment as an iCalendar file at a path the user chooses (with alarms a day and an hour
// before); "Manage Appointment" offers "Watch for an earlier time"; the other two say that
// the service offers nothing for them yet.

#include <QString>
#include <functional>

#include "widgets/appointment_card.h"

class QWidget;

// Asks where to save; an empty answer cancels. The default shows a save dialog.
using CalendarFileChooser =
    std::function<QString(QWidget* screenContext, const QString& suggestedPath)>;
// Tests install their own chooser; an empty function restores the dialog.
void setCalendarFileChooser(CalendarFileChooser chooser);

// The folder offered first: the documents folder, else the downloads folder, else home.
QString defaultCalendarFolder();

// Runs the action; messages appear at the bottom of the window of `screenContext`.
void handleFollowupAction(QWidget* screenContext, FollowupAction action,
                          const PatientAppointment& appointment);

// Writes the appointment's calendar file to exactly `path` (replacing it whole, never
// leaving a partial file). Returns the error text, empty on success.
QString writeCalendarFile(const QString& path, const PatientAppointment& appointment);

// The cards' links open the detail pages and their actions run here.
void connectAppointmentCard(AppointmentCard* card);
