#pragma once

// The main navigation of the program and the message bars. Every operation takes the
// caller's place in the widget tree (`screenContext`) to find the page stack, and works on
// the one application context, webContext().

#include <QString>
#include <string>

#include "utilities/app_config.h"
#include "widgets/page_host.h"
#include "widgets/snackbar.h"

class QWidget;
class Doctor;
class DoctorLocation;
class Location;
class LocationProvider;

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
// Clears the stored tokens (and the offline copy with its key), re-reads the preferences, gives the login screen the stored
// theme and pops back to it. Runs asynchronously.
void logout(QWidget* screenContext);
