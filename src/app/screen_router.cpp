/*
 * Builds the program's screens and pushes them on the page stack found from the widget that asked.
 * Screens whose data must be fetched first are wrapped in a TaskPage, whose task awaits the
 * service and yields the finished widget; the others are built at once from what the caller passes
 * or the web context holds. Logging out and a refused sign-in run as detached coroutines that
 * clear the stored tokens and then return to the first page. installScreenRouter() ties the router
 * to the session's signInEnded signal.
 */
#include "app/screen_router.h"

#include <QCoreApplication>
#include <QPointer>
#include <chrono>
#include <qcoro/qcorotimer.h>
#include <stdexcept>

#include "app/offline_copy.h"
#include "models/doctor.h"
#include "models/search_detail_response.h"
#include "screens/appointment/appointment_page.h"
#include "screens/appointments/patient_appointments_view.h"
#include "screens/dashboard/patient_dashboard.h"
#include "screens/detail/schedule_launch.h"
#include "screens/detail/search_detail.h"
#include "screens/login/app_login.h"
#include "screens/scheduling/provider_scheduling.h"
#include "screens/search/search_matches_page.h"
#include "screens/watch/watch_actions.h"
#include "services/patient_service.h"
#include "services/service_error.h"
#include "shell/navigator.h"
#include "shell/task_page.h"
#include "utilities/app_log.h"
#include "widgets/offline_banner.h"

namespace {

Navigator* navigatorFor(QWidget* screenContext) {
  Navigator* navigator = Navigator::of(screenContext);
  if (!navigator) throw std::runtime_error("No page stack for this screen");
  return navigator;
}

// Takes a QPointer because the asking screen can be deleted during the two waits. The preferences
// are read again only after the tokens have been removed from them. signedOut() is emitted even
// when the screen has gone; only the pop depends on it.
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

void ScreenRouter::launchDashboard(QWidget* screenContext, bool contextLoaded) {
  WebContext& context = webContext();
  // Checked before a page is pushed, so the caller gets an exception and no loading page appears.
  if (!context.isValidContext()) throw std::runtime_error("Invalid context");
  Navigator* navigator = navigatorFor(screenContext);
  // The task can resume after the page stack is gone, when a plain pointer would dangle.
  QPointer<Navigator> host(navigator);
  auto* page = new TaskPage(
      QCoreApplication::translate("ScreenRouter", "Logging you in..."),
      QCoreApplication::translate("ScreenRouter", "Loading..."),
      // Shared by every copy of the task: the page runs a copy on each try, and a reload
      // must see that the caller's load has been used.
      [loaded = std::make_shared<bool>(contextLoaded), host]() -> QCoro::Task<QWidget*> {
        WebContext& context = webContext();
        // Loaded once by the caller; "Try again" and a reload load it afresh.
        if (!*loaded || !context.hasPatient() || !context.hasSearchOptions()) {
          // Runs when contextLoaded was false, or when the patient or the search options are
          // absent. With contextLoaded true and both present, the first run skips it and then sets
          // the shared flag to false, so a reload comes here.
          co_await context.loadPatientContext();
        } else {
          // The sign-in's end and the dashboard's first build fall on two turns, so the
          // patient sees the page change at once and neither turn is a long stall.
          co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        }
        *loaded = false;
        // Earlier-time watches and appointment reminders run while the patient is signed in.
        if (host) startDesktopAlerts(host);
        auto* dashboard = new PatientDashboard(context.packageInfo());
        // Its cards are built a turn at a time while the loading page is shown.
        QPointer<PatientDashboard> built(dashboard);
        if (host) co_await dashboard->buildCardsAhead(host->window()->width());
        // Read through the QPointer: a dashboard deleted during the wait yields null, not a
        // dangling pointer.
        co_return built.data();
      });
  page->setFailureText(QCoreApplication::translate("ScreenRouter", "Provider Search"),
                       QCoreApplication::translate("ScreenRouter", "Your patient record could not be loaded."));
  page->setFailureSentence([](const std::exception& error) {
    return QString::fromStdString(patientContextFailureSentence(error));
  });
  navigator->push(page, PageNames::patientDashboard);
}

void ScreenRouter::launchSearch(QWidget* screenContext) {
  Navigator* navigator = navigatorFor(screenContext);
  auto* page = new SearchMatches(QCoreApplication::translate("ScreenRouter", "Provider Search"), webContext().profileImageType,
                                 false);
  navigator->push(page);  // the search page has no name of its own
}

void ScreenRouter::launchDetail(QWidget* screenContext, const DetailLookup& lookup,
                                const std::string& originLabel) {
  Navigator* navigator = navigatorFor(screenContext);
  clog.info(lookup.logText());
  // The task keeps its own copies of the id and the label, because `lookup` and `originLabel` are
  // the caller's references and the task runs on, and again on a reload, after this function has
  // returned.
  auto* page = new TaskPage(
      QCoreApplication::translate("ScreenRouter", "Loading details for %1...").arg(QString::fromStdString(lookup.name)),
      QCoreApplication::translate("ScreenRouter", "Loading..."),
      [id = lookup.id, originLabel]() -> QCoro::Task<QWidget*> {
        SearchDetailServiceResponse response = co_await webContext().loadDetail(id);
        // Either one is enough for the screen. With neither, the exception ends the task and
        // TaskPage shows its error.
        if (!response.doctor && !response.location) {
          throw ServiceError::unreadable("the answer holds neither a doctor nor a location");
        }
        co_return new SearchDetailScreen(SearchDetail(std::move(response), originLabel));
      });
  page->setFailureText(QString::fromStdString(lookup.name),
                       lookup.kind == "Doctor" || lookup.kind == "LocationProvider"
                           ? QCoreApplication::translate("ScreenRouter", "The details of this doctor could not be loaded.")
                           : QCoreApplication::translate("ScreenRouter", "The details of this location could not be loaded."));
  navigator->push(page, PageNames::searchDetail);
}

void ScreenRouter::launchScheduling(QWidget* screenContext, const Doctor& doctor,
                                    const SchedulePreselection* preselection) {
  Navigator* navigator = navigatorFor(screenContext);
  std::optional<SchedulePreselection> chosen;
  // Copied because the pointer is the caller's; null leaves `chosen` empty.
  if (preselection) chosen = *preselection;
  navigator->push(new ScheduleAppointmentPage(doctor, nullptr, std::move(chosen)),
                  PageNames::scheduleAppointment);
}

void ScreenRouter::openAppointmentHistory(QWidget* screenContext) {
  Navigator* navigator = navigatorFor(screenContext);
  if (webContext().isShowingOfflineCopy()) {
    // The offline copy's own appointments; nothing is asked of the service.
    navigator->push(new PatientAppointmentsView(webContext().patient().appointments),
                    PageNames::patientAppointments);
    return;
  }
  auto* page = new TaskPage(
      QCoreApplication::translate("ScreenRouter", "Loading your appointment history"), QCoreApplication::translate("ScreenRouter", "Loading..."),
      []() -> QCoro::Task<QWidget*> {
        PatientAppointments appointments = co_await PatientService().getPatientAppointments();
        co_return new PatientAppointmentsView(std::move(appointments));
      });
  page->setFailureText(QCoreApplication::translate("ScreenRouter", "Appointment History"),
                       QCoreApplication::translate("ScreenRouter", "Your appointments could not be loaded."));
  navigator->push(page, PageNames::patientAppointments);
}

void ScreenRouter::openAppointment(QWidget* screenContext, const PatientAppointment& appointment,
                                   AppointmentSection section) {
  Navigator* navigator = navigatorFor(screenContext);
  clog.info("Opening " + appointment.toString());
  navigator->push(new AppointmentPage(appointment, section), AppointmentPage::pageName);
}

void ScreenRouter::returnToDashboard(QWidget* screenContext) {
  emit webContext().session().dashboardRedrawRequested();
  // The live and the offline dashboard are both pushed under this name, so the pop stops at
  // whichever one is there.
  navigatorFor(screenContext)->popUntil(PageNames::patientDashboard);
}

void ScreenRouter::logout(QWidget* screenContext) {
  // Nobody awaits this coroutine, so it catches its own exceptions. The lambda captures nothing
  // and takes the screen as a parameter: parameters are kept in the coroutine's frame, while
  // captures would die with the temporary lambda at the first suspension.
  [](QPointer<QWidget> context) -> QCoro::Task<void> {
    try {
      co_await runLogout(context);
    } catch (const std::exception& e) {
      clog.exceptionError("Error logging out", e);
    }
  }(QPointer<QWidget>(screenContext));
}

void ScreenRouter::openOfflineCopy(QWidget* screenContext, const OfflineSnapshot& snapshot) {
  showOfflineCopy(navigatorFor(screenContext), snapshot);
}

void ScreenRouter::tryLiveSession(QWidget* screen, OfflineBanner* banner) {
  // The task starts at once and runs on without its handle. The QPointers let it notice a screen
  // or banner deleted during the sign-in.
  tryLiveSessionFrom(QPointer<QWidget>(screen), QPointer<OfflineBanner>(banner));
}

// Clears the patient at once and leaves the token removal and the pop to a detached coroutine.
// After those are done no patient is held and one page is left, so a further report returns at the
// check below. With no page stack, the patient alone decides.
void ScreenRouter::endSignIn() {
  Navigator* navigator = Navigator::root();
  WebContext& context = webContext();
  // Once: every request that met the refusal reports it.
  if (!context.hasPatient() && (!navigator || navigator->pageCount() <= 1)) return;
  // Looked up now, because the pop removes the pages whose names tell it.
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
      // A failure here is only logged; the return to the login screen still follows.
      co_await webContext().clearTokensFromPreferences();
    } catch (const std::exception& e) {
      clog.error(std::string("Error removing the ended sign-in: ") + e.what());
    }
    if (!navigator) co_return;
    navigator->popToFirst();
    // The cast gives null when the first page is not an AppLogin; the pop has then happened
    // without a notice.
    if (auto* login = qobject_cast<AppLogin*>(navigator->pageAt(0))) {
      login->showNotice(
          QCoreApplication::translate("ScreenRouter", "Your sign-in has ended. Please sign in again."),
          scheduling ? QCoreApplication::translate("ScreenRouter", "The appointment you were choosing was not booked; "
                                      "its choices were dropped.")
                     : QString());
    }
  }(QPointer<Navigator>(navigator), scheduling);
}

void installScreenRouter() {
  // setRouter() is handed its address, so it has to outlive this call. Being static, it can also
  // be used by the lambda below without a capture.
  static ScreenRouter router;
  setRouter(&router);
  // A sign-in the service refuses to renew takes the patient back to the login screen
  // (queued: the request that found out is still unwinding).
  static bool listening = false;
  if (!listening) {
    listening = true;
    // A second connection would run endSignIn() twice for each signal. The session is also passed
    // as the context object, which connect() needs when a lambda comes with a connection type.
    QObject::connect(&webContext().session(), &SessionEvents::signInEnded,
                     &webContext().session(), [] { router.endSignIn(); }, Qt::QueuedConnection);
  }
}

AppLogin* pushLoginScreen(Navigator* navigator, const PackageInfo& packageInfo) {
  auto* login = new AppLogin(packageInfo, navigator);
  navigator->push(login, QStringLiteral("AppLogin"));
  return login;
}

void prefetchLoginLogo() { AppLogin::prefetchLogo(); }
