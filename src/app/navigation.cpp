#include "app/navigation.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <stdexcept>

#include "app/navigator.h"
#include "screens/login/app_login.h"
#include "app/task_page.h"
#include "style/theme.h"
#include "screens/dashboard/patient_dashboard.h"
#include "screens/search/search_matches_page.h"
#include "utilities/app_log.h"
#include "widgets/app_bar.h"

namespace {

Navigator* navigatorFor(QWidget* screenContext) {
  Navigator* navigator = Navigator::of(screenContext);
  if (!navigator) throw std::runtime_error("No page stack for this screen");
  return navigator;
}

}  // namespace

void launchDashboard(QWidget* screenContext, bool contextLoaded) {
  WebContext& context = webContext();
  if (!context.isValidContext()) throw std::runtime_error("Invalid context");
  Navigator* navigator = navigatorFor(screenContext);
  auto* page = new TaskPage(
      QStringLiteral("Logging you in..."), QStringLiteral("Loading..."),
      [loaded = contextLoaded]() mutable -> QCoro::Task<QWidget*> {
        WebContext& context = webContext();
        // Loaded once by the caller; "Try again" loads it afresh.
        if (!loaded || !context.hasPatient() || !context.hasSearchOptions()) {
          co_await context.loadPatientContext();
        }
        loaded = false;
        co_return createPatientDashboard(context.packageInfo());
      });
  page->setFailureText(QStringLiteral("Provider Search"),
                       QStringLiteral("Your patient record could not be loaded."));
  navigator->push(page, PageNames::patientDashboard);
}

void launchSearch(QWidget* screenContext) {
  Navigator* navigator = navigatorFor(screenContext);
  WebContext& context = webContext();
  auto* page = new SearchMatches(QStringLiteral("Provider Search"), context.profileImageType, false);
  navigator->push(page);  // the search page has no name of its own
}

void returnToDashboard(QWidget* screenContext) {
  emit webContext().session().dashboardRedrawRequested();
  navigatorFor(screenContext)->popUntil(PageNames::patientDashboard);
}

namespace {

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

void logout(QWidget* screenContext) {
  [](QPointer<QWidget> context) -> QCoro::Task<void> {
    try {
      co_await runLogout(context);
    } catch (const std::exception& e) {
      clog.exceptionError("Error logging out", e);
    }
  }(QPointer<QWidget>(screenContext));
}

void endSignIn() {
  Navigator* navigator = Navigator::root();
  WebContext& context = webContext();
  // Once: every request that met the refusal reports it.
  if (!context.hasPatient() && (!navigator || navigator->pageCount() <= 1)) return;
  bool scheduling = false;
  if (navigator) {
    for (int i = 0; i < navigator->pageCount(); ++i) {
      if (navigator->nameAt(i) == PageNames::scheduleAppointment) scheduling = true;
    }
  }
  clog.warning("The service no longer accepts the sign-in; back to the login screen");
  context.clearPatient();
  [](QPointer<Navigator> navigator, bool scheduling) -> QCoro::Task<void> {
    try {
      co_await webContext().clearTokensFromPreferences();
    } catch (const std::exception& e) {
      clog.error(std::string("Error removing the ended sign-in: ") + e.what());
    }
    if (!navigator) co_return;
    navigator->popToFirst();
    if (auto* login = qobject_cast<AppLogin*>(navigator->pageAt(0))) {
      login->showNotice(
          QStringLiteral("Your sign-in has ended. Please sign in again."),
          scheduling ? QStringLiteral("The appointment you were choosing was not booked; "
                                      "its choices were dropped.")
                     : QString());
    }
  }(QPointer<Navigator>(navigator), scheduling);
}
