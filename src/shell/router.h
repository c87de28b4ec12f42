#pragma once

// The way between the screens. A screen never creates another screen: it asks the router,
// with its own place in the widget tree (`screenContext`) so that the router finds the page
// stack it belongs to. The program's router (app/screen_router.h) knows the concrete
// screens; the free functions below are what the screens call.

#include <string>

class QWidget;
class Doctor;
class DoctorLocation;
class Location;
class LocationProvider;
class OfflineBanner;
class PatientAppointment;
struct OfflineSnapshot;
struct DetailLookup;
struct SchedulePreselection;

// Where the appointment page opens: at its top, or at the summary or notes of a past visit.
enum class AppointmentSection { top, afterVisitSummary, notes };

class Router {
 public:
  virtual ~Router() = default;
  // Pushes "PatientDashboard", whose content loads the patient context behind a loading
  // screen (unless `contextLoaded`: the login screen loads it first, so that a failure keeps
  // the patient there). Throws std::runtime_error("Invalid context") without pushing when the
  // tokens are not both present and unexpired.
  virtual void launchDashboard(QWidget* screenContext, bool contextLoaded) = 0;
  // Pushes the search page (unnamed).
  virtual void launchSearch(QWidget* screenContext) = 0;
  // Pushes "SearchDetail" for the record, loaded by id behind a loading screen. `originLabel`
  // is what the detail page offers to return to.
  virtual void launchDetail(QWidget* screenContext, const DetailLookup& lookup,
                            const std::string& originLabel) = 0;
  // Pushes "ScheduleAppointment" for the doctor; with a preselection the page opens on that
  // location, visit type, day and time.
  virtual void launchScheduling(QWidget* screenContext, const Doctor& doctor,
                                const SchedulePreselection* preselection) = 0;
  // Pushes "PatientAppointments", the appointment history.
  virtual void openAppointmentHistory(QWidget* screenContext) = 0;
  // Pushes "Appointment", the page of one appointment, opened at `section`.
  virtual void openAppointment(QWidget* screenContext, const PatientAppointment& appointment,
                               AppointmentSection section) = 0;
  // Asks the dashboard to redraw, then pops back to "PatientDashboard".
  virtual void returnToDashboard(QWidget* screenContext) = 0;
  // Clears the stored tokens, re-reads the preferences, tells the session it signed out and
  // pops back to the first page. Runs asynchronously.
  virtual void logout(QWidget* screenContext) = 0;
  // The service refused to renew the sign-in while it was in use: the tokens go, the pages
  // above the login screen close, and the login screen says so (and whether a scheduling
  // page was dropped). Does nothing when already signed out.
  virtual void endSignIn() = 0;
  // Takes the patient of the offline copy into the context and pushes the dashboard over the
  // caller's page, read-only (nothing is asked of the service). Throws when the copy's record
  // cannot be read.
  virtual void openOfflineCopy(QWidget* screenContext, const OfflineSnapshot& snapshot) = 0;
  // "Try again" on a screen of the offline copy: a sign-in with the stored sign-in. Signed
  // in: the live dashboard replaces the offline pages. Still no answer: a message, the copy
  // stays. Refused: back to the login screen, which says so.
  virtual void tryLiveSession(QWidget* screen, OfflineBanner* banner) = 0;
};

// The program's router; the application installs it before any screen is shown.
void setRouter(Router* router);
// Throws std::runtime_error when none is installed.
Router& router();

void launchDashboard(QWidget* screenContext, bool contextLoaded = false);
void launchSearch(QWidget* screenContext);
void launchDetail(QWidget* screenContext, const Doctor& doctor, const std::string& originLabel);
void launchDetail(QWidget* screenContext, const Location& location,
                  const std::string& originLabel);
void launchDetail(QWidget* screenContext, const DoctorLocation& location,
                  const std::string& originLabel);
void launchDetail(QWidget* screenContext, const LocationProvider& provider,
                  const std::string& originLabel);
void launchScheduling(QWidget* screenContext, const Doctor& doctor,
                      const SchedulePreselection* preselection = nullptr);
void openAppointmentHistory(QWidget* screenContext);
void openAppointment(QWidget* screenContext, const PatientAppointment& appointment,
                     AppointmentSection section = AppointmentSection::top);
void returnToDashboard(QWidget* screenContext);
void logout(QWidget* screenContext);

// The banner of a screen that shows the offline copy ("Offline copy from ..."), its
// "Try again" connected to the router.
OfflineBanner* createOfflineBanner(QWidget* screen);
