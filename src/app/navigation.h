#pragma once

// The main navigation of the program and the message bars. Every operation takes the
// caller's place in the widget tree (`screenContext`) to find the page stack, and works on
// the one application context, webContext().

#include <QString>
#include <string>

#include "utilities/app_config.h"

class QWidget;
class Doctor;
class DoctorLocation;
class Location;
class LocationProvider;

// Red 500 bar at the bottom of the window, the message in white, bold, size 16, for
// `seconds` (whole seconds plus the fraction as milliseconds).
void showSnackbar(QWidget* screenContext, const std::string& message, double seconds = 2.0);
// A short notice at the bottom of the window: white text on `background`.
void showNotice(QWidget* screenContext, const std::string& message, int milliseconds,
                Argb background);

// Pushes "PatientDashboard", whose content loads the patient context behind a loading
// screen. Throws std::runtime_error("Invalid context") without pushing when the tokens are
// not both present and unexpired.
void launchDashboard(QWidget* screenContext);
// Pushes the search page (unnamed).
void launchSearch(QWidget* screenContext);
// Pushes "SearchDetail" for the record, loading its detail form behind a loading screen.
// `originLabel` is what the detail page offers to return to.
void launchDetail(QWidget* screenContext, const Doctor& doctor, const std::string& originLabel);
void launchDetail(QWidget* screenContext, const Location& location,
                  const std::string& originLabel);
void launchDetail(QWidget* screenContext, const DoctorLocation& location,
                  const std::string& originLabel);
void launchDetail(QWidget* screenContext, const LocationProvider& provider,
                  const std::string& originLabel);
// Asks the registered dashboard to redraw, then pops back to "PatientDashboard".
void returnToDashboard(QWidget* screenContext);
// Clears the stored tokens, re-reads the preferences, gives the login screen the stored
// theme and pops back to it. Runs asynchronously.
void logout(QWidget* screenContext);

// Names of the pages of the stack.
namespace PageNames {
inline const QString patientDashboard = QStringLiteral("PatientDashboard");
inline const QString searchDetail = QStringLiteral("SearchDetail");
inline const QString scheduleAppointment = QStringLiteral("ScheduleAppointment");
inline const QString patientAppointments = QStringLiteral("PatientAppointments");
inline const QString jsonViewer = QStringLiteral("JSONViewer");
}  // namespace PageNames
