/*
 * Moves the program between the offline copy and live data. Showing the copy puts its patient and
 * fetch time into the shared web context and pushes a dashboard over it. Trying the live session
 * signs in again; once the service has answered, it clears that fetch time and returns to the
 * first page, which then launches the live dashboard or shows a message.
 */
#include "app/offline_copy.h"

#include <QCoreApplication>
#include <exception>
#include <memory>

#include "models/patient.h"
#include "screens/dashboard/patient_dashboard.h"
#include "services/snapshot_store.h"
#include "services/web_context.h"
#include "shell/navigator.h"
#include "shell/router.h"
#include "utilities/app_log.h"
#include "widgets/offline_banner.h"
#include "widgets/snackbar.h"

void showOfflineCopy(Navigator* navigator, const OfflineSnapshot& snapshot) {
  WebContext& context = webContext();
  // Converted before the context is touched, so a record that cannot be read throws with the
  // context and the page stack unchanged.
  auto patient = std::make_shared<Patient>(snapshot.toPatient());
  context.offlineCopyFetchedAt = snapshot.fetchedAt;
  context.setPatient(std::move(patient));
  clog.info("Showing the offline copy");
  navigator->push(createPatientDashboard(context.packageInfo()), PageNames::patientDashboard);
}

QCoro::Task<void> tryLiveSessionFrom(QPointer<QWidget> screen, QPointer<OfflineBanner> banner) {
  if (banner) banner->setTrying(true);
  WebContext& context = webContext();
  SignInResult result;
  try {
    // The stored sign-in, as the Login button with an empty e-mail field.
    result = co_await context.signInFromLoginForm("", "");
  } catch (const std::exception& e) {
    clog.exceptionError("Error signing in from the offline copy", e);
    result = SignInResult::of(SignInResult::Outcome::unreachable);
  }
  if (banner) banner->setTrying(false);
  // The screen may have been deleted while the sign-in was awaited.
  if (!screen) co_return;
  Navigator* navigator = Navigator::of(screen);
  if (!navigator) co_return;
  if (result.withoutAnswer()) {
    showSnackbar(screen, result.shownMessage().toStdString());
    co_return;
  }
  context.offlineCopyFetchedAt.reset();
  // Taken before the pop, which can delete `screen`; the rest works on this first page.
  QWidget* login = navigator->pageAt(0);
  navigator->popToFirst();
  if (!result.ok()) {
    showSnackbar(login, QCoreApplication::translate("OfflineCopy", "Your sign-in has ended. Please sign in again.").toStdString());
    co_return;
  }
  try {
    launchDashboard(login);
  } catch (const std::exception& e) {
    clog.exceptionError("Error launching dashboard", e);
    showSnackbar(login, QCoreApplication::translate("OfflineCopy", "Error launching dashboard").toStdString());
  }
}
