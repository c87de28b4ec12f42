#include "app/screen_router.h"

#include <QPointer>
#include <stdexcept>

#include "models/doctor.h"
#include "models/search_detail_response.h"
#include "screens/appointments/patient_appointments_view.h"
#include "screens/dashboard/patient_dashboard.h"
#include "screens/detail/schedule_launch.h"
#include "screens/detail/search_detail.h"
#include "screens/login/app_login.h"
#include "screens/search/search_matches_page.h"
#include "services/patient_service.h"
#include "shell/navigator.h"
#include "shell/task_page.h"
#include "utilities/app_log.h"

namespace {

Navigator* navigatorFor(QWidget* screenContext) {
  Navigator* navigator = Navigator::of(screenContext);
  if (!navigator) throw std::runtime_error("No page stack for this screen");
  return navigator;
}

QCoro::Task<void> runLogout(QPointer<QWidget> screenContext) {
  WebContext& context = webContext();
  co_await context.clearTokensFromPreferences();
  co_await context.loadAppPreferences();
  emit context.session().signedOut();
  if (screenContext) {
    if (Navigator* navigator = Navigator::of(screenContext)) navigator->popToFirst();
  }
}

}  // namespace

void ScreenRouter::launchDashboard(QWidget* screenContext) {
  WebContext& context = webContext();
  if (!context.isValidContext()) throw std::runtime_error("Invalid context");
  Navigator* navigator = navigatorFor(screenContext);
  auto* page = new TaskPage(
      QStringLiteral("Logging you in..."), QStringLiteral("Loading..."),
      []() -> QCoro::Task<QWidget*> {
        const bool ready = co_await webContext().initializePatientContext();
        if (!ready) throw std::runtime_error("Error initializing patient context");
        co_return createPatientDashboard(webContext().packageInfo());
      });
  navigator->push(page, PageNames::patientDashboard);
}

void ScreenRouter::launchSearch(QWidget* screenContext) {
  Navigator* navigator = navigatorFor(screenContext);
  auto* page = new SearchMatches(QStringLiteral("Provider Search"), webContext().profileImageType,
                                 false);
  navigator->push(page);  // the search page has no name of its own
}

void ScreenRouter::launchDetail(QWidget* screenContext, const DetailLookup& lookup,
                                const std::string& originLabel) {
  Navigator* navigator = navigatorFor(screenContext);
  clog.info(lookup.logText());
  auto* page = new TaskPage(
      QString::fromStdString("Loading details for " + lookup.name + "..."),
      QStringLiteral("Loading..."),
      [id = lookup.id, originLabel]() -> QCoro::Task<QWidget*> {
        SearchDetailServiceResponse response = co_await webContext().loadDetail(id);
        if (!response.doctor && !response.location) {
          throw std::runtime_error("Invalid response from detail service");
        }
        co_return new SearchDetailScreen(SearchDetail(std::move(response), originLabel));
      });
  navigator->push(page, PageNames::searchDetail);
}

void ScreenRouter::launchScheduling(QWidget* screenContext, const Doctor& doctor) {
  Navigator* navigator = navigatorFor(screenContext);
  navigator->push(new ScheduleAppointmentPage(doctor), PageNames::scheduleAppointment);
}

void ScreenRouter::openAppointmentHistory(QWidget* screenContext) {
  Navigator* navigator = navigatorFor(screenContext);
  auto* page = new TaskPage(
      QStringLiteral("Loading your appointment history"), QStringLiteral("Loading..."),
      []() -> QCoro::Task<QWidget*> {
        PatientAppointments appointments = co_await PatientService().getPatientAppointments();
        co_return new PatientAppointmentsView(std::move(appointments));
      });
  navigator->push(page, PageNames::patientAppointments);
}

void ScreenRouter::returnToDashboard(QWidget* screenContext) {
  emit webContext().session().dashboardRedrawRequested();
  navigatorFor(screenContext)->popUntil(PageNames::patientDashboard);
}

void ScreenRouter::logout(QWidget* screenContext) {
  [](QPointer<QWidget> context) -> QCoro::Task<void> {
    try {
      co_await runLogout(context);
    } catch (const std::exception& e) {
      clog.exceptionError("Error logging out", e);
    }
  }(QPointer<QWidget>(screenContext));
}

void installScreenRouter() {
  static ScreenRouter router;
  setRouter(&router);
}

AppLogin* pushLoginScreen(Navigator* navigator, const PackageInfo& packageInfo) {
  auto* login = new AppLogin(packageInfo, navigator);
  navigator->push(login, QStringLiteral("AppLogin"));
  return login;
}

void prefetchLoginLogo() { AppLogin::prefetchLogo(); }
