/*
 * Moves between the main pages by finding the page stack from the calling screen and pushing to it
 * or popping from it. Pages that need data first are pushed as a TaskPage, whose coroutine loads
 * and then builds the content. Logout runs on after its caller returns, and clears the stored
 * tokens before it touches the pages.
 */
#include "app/navigation.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <stdexcept>

#include "app/navigator.h"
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

void launchDashboard(QWidget* screenContext) {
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

// The screen may be destroyed during the awaits, hence the QPointer. The tokens are cleared in
// either case; only the pop is left out.
QCoro::Task<void> runLogout(QPointer<QWidget> screenContext) {
  WebContext& context = webContext();
  context.offlineCopyFetchedAt.reset();
  // Also deletes the offline copy and its key.
  co_await context.clearTokensFromPreferences();
  co_await context.loadAppPreferences();
  emit context.session().signedOut();
  if (screenContext) {
    if (Navigator* navigator = Navigator::of(screenContext)) navigator->popToFirst();
  }
}

}  // namespace

// Nobody awaits this task, so errors are logged here. The screen is a parameter, not a capture:
// the lambda is gone after this statement, while parameters live on in the coroutine's frame.
void logout(QWidget* screenContext) {
  [](QPointer<QWidget> context) -> QCoro::Task<void> {
    try {
      co_await runLogout(context);
    } catch (const std::exception& e) {
      clog.exceptionError("Error logging out", e);
    }
  }(QPointer<QWidget>(screenContext));
}
