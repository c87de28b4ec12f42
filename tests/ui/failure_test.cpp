// What the patient sees when the service fails, screen by screen, against the reference
// service with one injected fault at a time: a plain sentence, the technical detail under
// it, "Try again" that works once the fault is gone, and never a URL or an empty result
// in place of the failure. Screenshots of every failure state in both themes.

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <algorithm>

#include "app/my_app.h"
#include "app/screen_router.h"
#include "shell/navigator.h"
#include "shell/router.h"
#include "shell/task_page.h"
#include "models/doctor.h"
#include "screens/appointments/patient_appointments_view.h"
#include "screens/dashboard/patient_dashboard.h"
#include "screens/login/app_login.h"
#include "screens/search/provider_search_widget.h"
#include "screens/search/search_typeahead_widget.h"
#include "services/default_profile_images.h"
#include "services/http_client.h"
#include "services/web_context.h"
#include "support/reference_service.h"
#include "support/test_support.h"
#include "ui_test_helpers.h"
#include "viewmodels/search_results_model.h"
#include "viewmodels/typeahead_suggestions_model.h"
#include "widgets/failure_view.h"

using testing_support::LogCapture;
using testing_support::runTask;

namespace {

// The same package details and demo account serve every test here; the account has to exist on the
// reference service, or each sign-in below fails before its fault is reached.
const PackageInfo kPackage{"Provider Search", "provider-search", "2.4.6", "81"};
const char* const kEmail = "maria.garcia@example.com";
const char* const kPassword = "Demo-Patient-1";

// A widget without an accessible node gives an empty string, so a comparison with the expected
// name fails instead of crashing.
QString accessibleName(QWidget* widget) {
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
  return node ? node->text(QAccessible::Name) : QString();
}

// Every text a label of `root` shows.
QStringList shownTexts(QWidget* root) {
  QStringList texts;
  for (QLabel* label : root->findChildren<QLabel*>()) {
    // isVisibleTo() asks whether the label would show together with `root`, so a label hidden on
    // purpose is left out even while the window itself is covered or not yet on screen.
    if (label->isVisibleTo(root)) texts << label->text();
  }
  return texts;
}

// The page of a failure states its case in words a patient reads, not in addresses.
// The client on `serviceUrl`, shown, with the demo patient's sign-in sent from the form;
// null when the window did not appear.
std::unique_ptr<MyApp> signInThroughTheForm(const std::string& serviceUrl) {
  auto app = std::make_unique<MyApp>(kPackage, serviceUrl);
  app->resize(600, 800);
  app->show();
  // The early return destroys the client again, so callers test the pointer before using it.
  if (!QTest::qWaitForWindowExposed(app.get())) return nullptr;
  AppLogin* login = app->loginScreen();
  login->emailController()->setText(QString::fromLatin1(kEmail));
  login->passwordController()->setText(QString::fromLatin1(kPassword));
  // The click starts the sign-in and the client is returned at once. Callers wait for the notice
  // or the dashboard themselves, with timeouts of their own.
  login->loginButton()->click();
  return app;
}

// QVERIFY2 leaves only this helper when it fails: the test is marked as failed, but the caller
// carries on with its next line. The offending text is printed as the failure message.
void checkPlainWords(QWidget* page) {
  for (const QString& text : shownTexts(page)) {
    QVERIFY2(!text.contains(QStringLiteral("http://")) && !text.contains(QStringLiteral("127.0.0.1")),
             qPrintable(text));
    QVERIFY2(!text.startsWith(QStringLiteral("GET ")), qPrintable(text));
  }
}

void screenshotsInBothThemes(QWidget* widget, const QString& name) {
  // The theme is shared by the whole application, so the one found here is put back after the
  // pictures. Events are processed after each switch so that the widget is repainted before it is
  // saved.
  const ColorTheme before = currentTheme();
  for (ColorTheme theme : {ColorTheme::light, ColorTheme::dark}) {
    switchTheme(theme);
    QApplication::processEvents();
    ui_test::saveScreenshot(widget, name + QStringLiteral("_") + ui_test::themeName());
    PS_VERIFY_ACCESSIBLE(widget);
  }
  switchTheme(before);
}

// Signs in without a form, for tests that build their own screen. The order matters: the patient
// data needs the login, and && skips the second task when the first one fails.
bool signInDirectly() {
  return runTask(webContext().login(kEmail, kPassword)) &&
         runTask(webContext().initializePatientContext());
}

}  // namespace

// Each test starts its own reference service with a fault written as address=kind:count, points
// serviceBaseUrl at it, signs in, provokes the failure and then retries. The sign-in, the service
// address and the theme are global, so init() and cleanup() reset state around every data row. The
// service is declared before the client or screen and is therefore destroyed after it, so nothing
// on screen outlives the service it talks to.
class FailureTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    installScreenRouter();
    // init() first runs after this function, so the image load below needs an isolated context of
    // its own.
    testing_support::isolateContext();
    loadAppFonts();
    runTask(defaultProfileImages().loadDefaultProfileImages());
    // Passing faults are repeated at once here; the waits are the same code path.
    HttpClient::setRetryWaits(20, 2000);
  }
  void init() { testing_support::isolateContext(); }
  // Qt Test calls this after failed tests too, so a check that ends a test between two theme
  // switches does not leave the dark theme to the next one.
  void cleanup() { switchTheme(ColorTheme::light); }

  // Each load of the sign-in names itself when it fails, on the screen and in the log.
  void signInLoadFailureStaysOnTheLoginScreen_data() {
    // `notLogged` holds the log line of the other load, which shows that the failure was put down
    // to the right one. The count at the end of a fault has to be used up by the time "Try again"
    // is pressed, or the retry would meet the fault again.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("logLine");
    QTest::addColumn<QString>("notLogged");
    QTest::addColumn<QString>("screenshot");
    QTest::newRow("patient record")
        << "/api/v1/patient/info=500:1" << "Your patient record could not be loaded."
        << "Patient record could not be loaded" << "Failed to load search options"
        << "failure_patient_record";
    // Doctor and location options share one sentence and one log line, so this row and the next
    // differ in the address that fails, not in what the patient reads.
    QTest::newRow("doctor options")
        << "/api/v1/provider-search/doctors/options=500:1"
        << "The search options could not be loaded." << "Failed to load search options"
        << "Patient record could not be loaded" << "failure_search_options";
    QTest::newRow("location options")
        << "/api/v1/provider-search/locations/options=500:1"
        << "The search options could not be loaded." << "Failed to load search options"
        << "Patient record could not be loaded" << "";
  }
  void signInLoadFailureStaysOnTheLoginScreen() {
    QFETCH(QString, fault);
    QFETCH(QString, sentence);
    QFETCH(QString, logLine);
    QFETCH(QString, notLogged);
    QFETCH(QString, screenshot);
    ReferenceService service;
    REQUIRE_REFERENCE_SERVICE(service, QStringLiteral("--fail"), fault);
    serviceBaseUrl = service.baseUrl().toStdString();
    // The capture starts before the sign-in, because the loads that write the expected line run as
    // part of it.
    LogCapture log;
    std::unique_ptr<MyApp> client = signInThroughTheForm(service.baseUrl().toStdString());
    QVERIFY(client);
    MyApp& app = *client;
    AppLogin* login = app.loginScreen();
    // notice() can still be null while the sign-in is running, so the pointer is tested first on
    // each round of the wait. The form is then given time to leave its busy state before its
    // buttons are used.
    QTRY_VERIFY_WITH_TIMEOUT(login->notice() && login->notice()->isVisible(), 20000);
    QTRY_VERIFY(!login->isLoggingIn());
    // No dead-end page: the patient is still on the login screen.
    QCOMPARE(app.navigator()->pageCount(), 1);
    auto* noticeSentence = login->findChild<QLabel*>(QStringLiteral("loginNoticeSentence"));
    auto* detail = login->findChild<QLabel*>(QStringLiteral("loginNoticeDetail"));
    auto* retry = login->findChild<QPushButton*>(QStringLiteral("loginNoticeRetry"));
    QCOMPARE(noticeSentence->text(), sentence);
    QCOMPARE(accessibleName(noticeSentence), noticeSentence->text());
    // The status number belongs in the technical detail. checkPlainWords() below still applies to
    // that label, so the detail may say 500 but not which address answered with it.
    QVERIFY2(detail->text().contains(QStringLiteral("500")), qPrintable(detail->text()));
    QVERIFY(log.contains(logLine.toStdString()));
    QVERIFY(!log.contains(notLogged.toStdString()));
    QVERIFY(retry->isVisible());
    QCOMPARE(accessibleName(retry), QStringLiteral("Try again"));
    checkPlainWords(login);
    if (!screenshot.isEmpty()) screenshotsInBothThemes(&app, screenshot);
    // The fault is gone: the same sign-in goes on to the dashboard.
    QTest::keyClick(retry, Qt::Key_Space);
    QTRY_COMPARE_WITH_TIMEOUT(app.navigator()->topName(), QStringLiteral("PatientDashboard"), 20000);
    // The stack holds a TaskPage under the dashboard's name, and the dashboard is that page's
    // content. Loading therefore has to be over before content() is asked for.
    auto* page = qobject_cast<TaskPage*>(app.navigator()->top());
    QVERIFY(page);
    QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), 20000);
    QVERIFY(qobject_cast<PatientDashboard*>(page->content()));
    QVERIFY(!login->notice()->isVisible());
  }

  void serviceNotRunningSaysSoWithTryAgain() {
    // Nothing listens on the discard port.
    std::unique_ptr<MyApp> client = signInThroughTheForm("http://127.0.0.1:9");
    QVERIFY(client);
    MyApp& app = *client;
    AppLogin* login = app.loginScreen();
    QTRY_VERIFY_WITH_TIMEOUT(login->notice() && login->notice()->isVisible(), 20000);
    auto* sentence = login->findChild<QLabel*>(QStringLiteral("loginNoticeSentence"));
    // Only the start of the sentence is fixed here; the text may go on after it.
    QVERIFY2(sentence->text().startsWith(QStringLiteral("The service could not be reached")),
             qPrintable(sentence->text()));
    QVERIFY(login->findChild<QPushButton*>(QStringLiteral("loginNoticeRetry"))->isVisible());
    QCOMPARE(app.navigator()->pageCount(), 1);
    checkPlainWords(login);
    // Said once: the notice, not a message bar repeating it.
    const QStringList shown = shownTexts(&app);
    // The notice's own label is among the texts counted, so a result of 1 means nobody else says
    // it. A longer text that contains the sentence counts as a repetition too.
    const int times = static_cast<int>(std::count_if(shown.begin(), shown.end(), [&](const QString& text) {
      return text.contains(sentence->text());
    }));
    QVERIFY2(times == 1, qPrintable(shown.join(QStringLiteral(" | "))));
    // The system's reason, such as "Connection refused", may stand in the detail once. Zero is
    // accepted as well, because this test does not fix the wording of that reason.
    const int refused = static_cast<int>(std::count_if(shown.begin(), shown.end(), [](const QString& text) {
      return text.contains(QStringLiteral("refused"), Qt::CaseInsensitive);
    }));
    QVERIFY2(refused <= 1, qPrintable(shown.join(QStringLiteral(" | "))));
    screenshotsInBothThemes(&app, QStringLiteral("failure_service_not_running"));
  }

  void loadingPagesFailThenRecover_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("detail") << "detail" << "/api/v1/provider-search/detail=500:1"
                            << "The details of this doctor could not be loaded.";
    // The dropped connection is ordered three times where the 500 is ordered once. A fault that
    // passes is repeated by the client itself, so it has to last longer to become visible on the
    // page.
    QTest::newRow("detail dropped") << "detail" << "/api/v1/provider-search/detail=drop:3"
                                    << "The details of this doctor could not be loaded.";
    QTest::newRow("history") << "history" << "/api/v1/patient/appointments=500:1"
                             << "Your appointments could not be loaded.";
    // An unreadable answer gets the same sentence as a 500 on this page. The doctor search below
    // tells the two apart.
    QTest::newRow("history unreadable") << "history" << "/api/v1/patient/appointments=malformed:1"
                                        << "Your appointments could not be loaded.";
  }
  void loadingPagesFailThenRecover() {
    QFETCH(QString, screen);
    QFETCH(QString, fault);
    QFETCH(QString, sentence);
    ReferenceService service;
    REQUIRE_REFERENCE_SERVICE(service, QStringLiteral("--fail"), fault);
    serviceBaseUrl = service.baseUrl().toStdString();
    // The fault must still be unspent after this sign-in. A new row can therefore not use an
    // address that signInDirectly() requests itself.
    QVERIFY(signInDirectly());
    Navigator navigator;
    navigator.resize(600, 800);
    // A plain label under the dashboard's name is enough as the page below: the launch functions
    // need a widget to start from, and "Back" needs somewhere to return to.
    navigator.push(new QLabel(QStringLiteral("dashboard")), PageNames::patientDashboard);
    navigator.show();
    // Capturing begins after the sign-in, so the count of log lines further down covers the opened
    // page alone.
    LogCapture log;
    if (screen == "detail") {
      Doctor doctor;
      // front() needs a care team that is not empty, which the demo patient has to provide.
      doctor.providerId = webContext().careTeamProviderIds().front();
      doctor.wholeName = "Care Team Doctor";
      launchDetail(navigator.top(), doctor, "Home");
    } else {
      openAppointmentHistory(navigator.top());
    }
    auto* page = qobject_cast<TaskPage*>(navigator.top());
    QVERIFY(page);
    // A page that is still loading has neither failed nor succeeded, so the outcome is read after
    // the wait.
    QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), 20000);
    QVERIFY(page->hasFailed());
    FailureView* failure = page->failureView();
    QVERIFY(failure && failure->isVisible());
    QCOMPARE(failure->sentence(), sentence);
    QVERIFY(!failure->detail().isEmpty());
    QCOMPARE(accessibleName(failure->retryButton()), QStringLiteral("Try again"));
    QVERIFY(failure->backButton());
    QCOMPARE(accessibleName(failure->backButton()), QStringLiteral("Back"));
    checkPlainWords(page);
    // Logged once, where the page decided to show it.
    QCOMPARE(log.count("Page could not be loaded"), 1);
    // The row's tag becomes part of the file name with its spaces replaced: "detail dropped" gives
    // failure_detail_dropped_ followed by the theme name.
    screenshotsInBothThemes(&navigator, QStringLiteral("failure_") + QString(QTest::currentDataTag()).replace(' ', '_'));
    QTest::keyClick(failure->retryButton(), Qt::Key_Space);
    // This relies on the retry setting isLoading() again before keyClick() returns. Otherwise the
    // wait would end at once and the next line would still see the old failure. The same page
    // object recovers in place, so `page` stays usable.
    QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), 20000);
    QVERIFY2(!page->hasFailed(), qPrintable(page->errorText()));
    QVERIFY(page->content());
    // "Back" leads out of a failed page too.
    navigator.pop();
    QCOMPARE(navigator.topName(), PageNames::patientDashboard);
  }

  void searchFailureIsNotAnEmptySearch_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("500") << "/api/v1/provider-search/doctors=500:1"
                         << "The doctor search is not available right now.";
    QTest::newRow("dropped") << "/api/v1/provider-search/doctors=drop:3"
                             << "The doctor search is not available right now.";
    // An answer that arrives but makes no sense has its own sentence, while the 500 and the
    // dropped connection both count as the search being unavailable.
    QTest::newRow("unreadable") << "/api/v1/provider-search/doctors=malformed:1"
                                << "The doctor search answer could not be read.";
  }
  void searchFailureIsNotAnEmptySearch() {
    QFETCH(QString, fault);
    QFETCH(QString, sentence);
    ReferenceService service;
    REQUIRE_REFERENCE_SERVICE(service, QStringLiteral("--fail"), fault);
    serviceBaseUrl = service.baseUrl().toStdString();
    QVERIFY(signInDirectly());
    ProviderSearchWidget screen(ProviderSearchType::doctors);
    screen.resize(600, 800);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    screen.typeahead()->lineEdit()->setFocus();
    QTest::keyClicks(screen.typeahead()->lineEdit(), QStringLiteral("cardiology"));
    QTest::keyClick(screen.typeahead()->lineEdit(), Qt::Key_Return);
    // Unlike the login notice, the failure view is there from the start and merely hidden, so no
    // null check is needed.
    QTRY_VERIFY_WITH_TIMEOUT(screen.failureView()->isVisible(), 20000);
    QCOMPARE(screen.failureView()->sentence(), sentence);
    QVERIFY(!screen.failureView()->detail().isEmpty());
    // Never "0 doctors within": the status row is not shown for a failed search.
    QVERIFY(!screen.findChild<QWidget*>(QStringLiteral("searchStatus"))->isVisible());
    // Zero matches is also what an empty search would report. The count alone cannot tell the two
    // apart, which is why the hidden status row and the visible failure view are checked with it.
    QCOMPARE(screen.matchCount(), 0);
    QCOMPARE(accessibleName(screen.retryButton()), QStringLiteral("Try again"));
    checkPlainWords(&screen);
    screenshotsInBothThemes(&screen, QStringLiteral("failure_search_") + QTest::currentDataTag());
    QTest::keyClick(screen.retryButton(), Qt::Key_Space);
    QTRY_VERIFY_WITH_TIMEOUT(screen.resultsModel()->rowCount() > 0, 20000);
    QVERIFY(!screen.failureView()->isVisible());
    QVERIFY(screen.findChild<QWidget*>(QStringLiteral("searchStatus"))->isVisible());
  }

  // A 503 counts as a passing fault: the client repeats the request by itself and the patient sees
  // results without any failure in between.
  void passingSearchFaultIsRepeatedQuietly() {
    ReferenceService service;
    REQUIRE_REFERENCE_SERVICE(service, "--fail", "/api/v1/provider-search/doctors=503:1");
    serviceBaseUrl = service.baseUrl().toStdString();
    QVERIFY(signInDirectly());
    ProviderSearchWidget screen(ProviderSearchType::doctors);
    screen.resize(600, 800);
    screen.show();
    LogCapture log;
    bool failureSeen = false;
    screen.typeahead()->lineEdit()->setFocus();
    QTest::keyClicks(screen.typeahead()->lineEdit(), QStringLiteral("cardiology"));
    QTest::keyClick(screen.typeahead()->lineEdit(), Qt::Key_Return);
    // The failure view is sampled every 25 ms for at most 400 rounds, about ten seconds. Looking
    // once at the end would miss a failure that appeared and was then replaced by the results.
    for (int i = 0; i < 400 && screen.resultsModel()->rowCount() == 0; ++i) {
      failureSeen |= screen.failureView()->isVisible();
      QTest::qWait(25);
    }
    QVERIFY(screen.resultsModel()->rowCount() > 0);
    QVERIFY(!failureSeen);
    // The log line proves that the fault was really met. Without it the test would also pass if
    // the first request had succeeded.
    QVERIFY(log.contains("after status 503"));
  }

  void typeaheadFailureSaysSoAndTypingAgainRetries() {
    ReferenceService service;
    REQUIRE_REFERENCE_SERVICE(service, "--fail", "/api/v1/provider-search/typeahead=500:1");
    serviceBaseUrl = service.baseUrl().toStdString();
    QVERIFY(signInDirectly());
    ProviderSearchWidget screen(ProviderSearchType::doctors);
    screen.resize(600, 800);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    SearchTypeaheadWidget* typeahead = screen.typeahead();
    typeahead->lineEdit()->setFocus();
    QTest::keyClicks(typeahead->lineEdit(), QStringLiteral("car"));
    QTRY_VERIFY_WITH_TIMEOUT(typeahead->failureLine()->isVisible(), 20000);
    QVERIFY(typeahead->failureLine()->text().contains(QStringLiteral("not available right now")));
    QCOMPARE(accessibleName(typeahead->failureLine()), typeahead->failureLine()->text());
    screenshotsInBothThemes(&screen, QStringLiteral("failure_typeahead"));
    // The suggestions have no "Try again" button. One more letter turns "car" into "card", which
    // asks the service again and clears the failure line.
    QTest::keyClicks(typeahead->lineEdit(), QStringLiteral("d"));
    QTRY_VERIFY_WITH_TIMEOUT(typeahead->model()->rowCount() > 0, 20000);
    QVERIFY(!typeahead->failureLine()->isVisible());
  }

  void failedRefreshMarksTheDashboardOutOfDate() {
    ReferenceService service;
    REQUIRE_REFERENCE_SERVICE(service, "--fail", "/api/v1/patient/careteam=500:1");
    serviceBaseUrl = service.baseUrl().toStdString();
    QVERIFY(signInDirectly());
    Navigator navigator;
    navigator.resize(700, 900);
    navigator.push(new QLabel(QStringLiteral("login")));
    auto* dashboard = new PatientDashboard(kPackage);
    navigator.push(dashboard, PageNames::patientDashboard);
    navigator.show();
    QVERIFY(QTest::qWaitForWindowExposed(&navigator));
    // The size is taken before the refresh so that the comparison further down shows that a failed
    // refresh did not empty the list.
    const std::size_t shown = webContext().patient().careTeam.careTeam.size();
    QVERIFY(!runTask(webContext().refreshPatientLists()));
    QVERIFY(webContext().lastRefreshFailure());
    // The test ran the refresh itself, so it also asks for the redraw in which the dashboard shows
    // the stored failure. The notice is looked up once after that and has to exist by then.
    emit webContext().session().dashboardRedrawRequested();
    auto* notice = dashboard->findChild<FailureView*>(QStringLiteral("staleNotice"));
    QTRY_VERIFY(notice && notice->isVisible());
    QVERIFY(notice->sentence().contains(QStringLiteral("may be out of date")));
    // What was on screen stays.
    QCOMPARE(webContext().patient().careTeam.careTeam.size(), shown);
    QTRY_VERIFY(dashboard->isShowingRealPass());
    screenshotsInBothThemes(&navigator, QStringLiteral("failure_dashboard_refresh"));
    QTest::keyClick(notice->retryButton(), Qt::Key_Space);
    QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), 20000);
    // A successful retry clears the stored failure as well as the notice; otherwise a later redraw
    // could bring the notice back.
    QVERIFY(!webContext().lastRefreshFailure());
  }

  void endedSignInReturnsToTheLoginScreen_data() {
    QTest::addColumn<bool>("scheduling");
    QTest::newRow("from the history") << false;
    QTest::newRow("with a scheduling page open") << true;
  }
  void endedSignInReturnsToTheLoginScreen() {
    QFETCH(bool, scheduling);
    ReferenceService service;
    REQUIRE_REFERENCE_SERVICE(service);
    serviceBaseUrl = service.baseUrl().toStdString();
    std::unique_ptr<MyApp> client = signInThroughTheForm(service.baseUrl().toStdString());
    QVERIFY(client);
    MyApp& app = *client;
    AppLogin* login = app.loginScreen();
    QTRY_COMPARE_WITH_TIMEOUT(app.navigator()->topName(), PageNames::patientDashboard, 20000);
    if (scheduling) {
      // The page's name is what matters here, not its content: a label pushed as the scheduling
      // page is enough to make the login notice speak of the booking.
      app.navigator()->push(new QLabel(QStringLiteral("choices")), PageNames::scheduleAppointment);
    }
    // The service no longer knows either token (as after a restart with a new key).
    webContext().bearerToken =
        OAuthToken(OAuthTokenType::bearerToken, *webContext().bearerToken.tokenValue + "x");
    // The refresh token has to be spoiled too. With a valid one the client could obtain a new
    // bearer token and the history would simply load. Reading both values is possible because the
    // dashboard wait above ensures a finished sign-in.
    webContext().refreshToken =
        OAuthToken(OAuthTokenType::refreshToken, *webContext().refreshToken.tokenValue + "x");
    openAppointmentHistory(app.navigator()->top());
    // One page left means that the history, the dashboard and any scheduling page were all taken
    // off, leaving the login screen.
    QTRY_COMPARE_WITH_TIMEOUT(app.navigator()->pageCount(), 1, 20000);
    QTRY_VERIFY(login->notice() && login->notice()->isVisible());
    auto* sentence = login->findChild<QLabel*>(QStringLiteral("loginNoticeSentence"));
    auto* detail = login->findChild<QLabel*>(QStringLiteral("loginNoticeDetail"));
    QCOMPARE(sentence->text(), QStringLiteral("Your sign-in has ended. Please sign in again."));
    // The detail appears just when a booking was under way. From the history nothing was lost, so
    // the sentence stands alone.
    QCOMPARE(detail->isVisibleTo(login), scheduling);
    if (scheduling) QVERIFY(detail->text().contains(QStringLiteral("was not booked")));
    QVERIFY(!webContext().hasPatient());
    if (scheduling) screenshotsInBothThemes(&app, QStringLiteral("failure_sign_in_ended"));
  }
};

// QTEST_MAIN supplies main() with an application object. The moc file is included below because a
// Q_OBJECT class declared in a .cpp file needs its generated code in the same translation unit.
QTEST_MAIN(FailureTest)
#include "failure_test.moc"
