#pragma once

// The program's router: the one file of the program that knows the concrete screens. It
// builds each page and pushes it on the page stack of the screen that asked.

#include "services/web_context.h"
#include "shell/router.h"

class AppLogin;
class Navigator;

class ScreenRouter : public Router {
 public:
  void launchDashboard(QWidget* screenContext, bool contextLoaded) override;
  void launchSearch(QWidget* screenContext) override;
  void launchDetail(QWidget* screenContext, const DetailLookup& lookup,
                    const std::string& originLabel) override;
  void launchScheduling(QWidget* screenContext, const Doctor& doctor,
                        const SchedulePreselection* preselection) override;
  void openAppointmentHistory(QWidget* screenContext) override;
  void openAppointment(QWidget* screenContext, const PatientAppointment& appointment,
                       AppointmentSection section) override;
  void returnToDashboard(QWidget* screenContext) override;
  void logout(QWidget* screenContext) override;
  void endSignIn() override;
  void openOfflineCopy(QWidget* screenContext, const OfflineSnapshot& snapshot) override;
  void tryLiveSession(QWidget* screen, OfflineBanner* banner) override;
};

// Installs the program's one ScreenRouter (again is harmless). The application shell does it;
// tests that build screens without the shell do it themselves.
void installScreenRouter();

// The login screen, built inside `navigator` (its fonts and palette resolve once, not again on
// the push) and pushed as the first page "AppLogin".
AppLogin* pushLoginScreen(Navigator* navigator, const PackageInfo& packageInfo);

// Starts decoding the login screen's logo before the screen exists.
void prefetchLoginLogo();
