// The offline copy on screen: after one sign-in of the demo patient, a new start with the
// reference service stopped offers "View offline copy" on the login screen; the dashboard and
// the history open read-only from the sealed copy with the banner in view and the actions
// that need the service disabled (with the reason); "Try again" fails while the service is
// down and returns to the live dashboard once it runs again; logout leaves no copy and no
// key. Screenshots of the offline dashboard in both themes.

#include <QAccessible>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

#include "app/my_app.h"
#include "shell/router.h"
#include "shell/navigator.h"
#include "shell/task_page.h"
#include "models/patient.h"
#include "screens/appointments/patient_appointments_view.h"
#include "screens/dashboard/patient_dashboard.h"
#include "screens/dashboard/side_menu.h"
#include "screens/login/app_login.h"
#include "screens/login/offline_copy_offer.h"
#include "services/offline_copy_file.h"
#include "services/snapshot_store.h"
#include "support/reference_service.h"
#include "support/test_support.h"
#include "ui/ui_test_helpers.h"
#include "widgets/appointment_card.h"
#include "widgets/offline_banner.h"
#include "widgets/provider_cards.h"
#include "widgets/tap_area.h"

using testing_support::LogCapture;
using testing_support::waitUntil;

namespace {

// Both starts of the service get the same key, so the tokens signed by the first run still hold
// after the restart.
const QStringList kJwtKey{QStringLiteral("--jwt-key"),
                          QStringLiteral("offline-copy-test-signing-key")};

// Reads the name as assistive technology would get it. A widget without an accessible interface
// gives an empty string, so a comparison with an expected text fails instead of crashing.
QString accessibleName(QWidget* widget) {
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
  return node ? node->text(QAccessible::Name) : QString();
}

QString accessibleDescription(QWidget* widget) {
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
  return node ? node->text(QAccessible::Description) : QString();
}

// Walks up the parent chain. A widget counts as inside itself, and a null widget is inside
// nothing.
bool isInside(const QWidget* widget, const QWidget* ancestor) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (w == ancestor) return true;
  }
  return false;
}

}  // namespace

// The slots form one story and depend on their order: the sign-in leaves a sealed copy and its
// key, the next slot stops the service and opens the copy, the following ones work on that offline
// dashboard, then the service is started again and the logout removes everything. A slot run alone
// would lack the state that the earlier ones left in the members.
class OfflineCopyTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    REQUIRE_REFERENCE_SERVICE(service_, kJwtKey);
    // The port is kept for the whole run. The client's address is built from it, and the restarted
    // service has to listen on the same one.
    port_ = service_.port();
    testing_support::isolateContext();
    // The test keeps its own reference to the store, so it can look into the entries and hand the
    // same store to the second client.
    credentials_ = std::make_shared<MemoryCredentialStore>(true);
    webContext().setCredentialStore(credentials_);
    // A copy left by an earlier run would make the check after the sign-in pass without anything
    // having been written.
    QFile::remove(offlineCopyPath());
    startClient();
    switchTheme(ColorTheme::light);
  }

  void signedInOnceKeepsASealedCopy() {
    AppLogin* login = app_->loginScreen();
    login->emailController()->setText(QStringLiteral("maria.garcia@example.com"));
    login->passwordController()->setText(QStringLiteral("Demo-Patient-1"));
    QTest::mouseClick(login->loginButton(), Qt::LeftButton);
    PatientDashboard* live = waitForLiveDashboard();
    QVERIFY(live);
    QVERIFY(!live->banner());
    QVERIFY(QFile::exists(offlineCopyPath()));
    // The key that opens the copy is kept in the credential store, apart from the file itself.
    QVERIFY(credentials_->entries().count(SnapshotStore::kKeyEntry));
    QVERIFY(!login->offlineCopyOffer()->isVisible());
    // The patient's personal values are on disk only inside the sealed copy: no file of the
    // data folder or the settings file holds them in the clear.
    QStringList files{QSettings(QSettings::NativeFormat, QSettings::UserScope,
                                QStringLiteral("ProviderSearch"),
                                QStringLiteral("provider-search"))
                          .fileName()};
    // All files below the data folder are searched, not just the expected ones, so a value written
    // to some other file is found as well.
    QDirIterator data(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                      QDir::Files, QDirIterator::Subdirectories);
    while (data.hasNext()) files << data.next();
    // Makes sure that the sealed copy is among the files searched; without it the loop below could
    // pass without having looked at the copy.
    QVERIFY(files.contains(offlineCopyPath()));
    const Patient& patient = webContext().patient();
    QVERIFY(patient.name && patient.name->wholeName);
    // These are the texts to look for. Names are optional in the record, so each is tested before
    // it is read.
    std::vector<std::string> personal{"maria.garcia@example.com", *patient.name->wholeName};
    for (const PatientAppointment& appointment : patient.appointments.appointments) {
      if (appointment.doctor.name && appointment.doctor.name->wholeName) {
        personal.push_back(*appointment.doctor.name->wholeName);
      }
    }
    for (const QString& path : files) {
      QFile file(path);
      // The settings path is listed whether or not the file exists, so one that cannot be opened
      // is passed over.
      if (!file.open(QIODevice::ReadOnly)) continue;
      const QByteArray bytes = file.readAll();
      for (const std::string& value : personal) {
        // Compares raw bytes, so a value stored as plain text is found in a file of whatever
        // format. The message names the file and the value.
        QVERIFY2(!bytes.contains(QByteArray::fromStdString(value)),
                 qPrintable(path + QStringLiteral(" holds ") + QString::fromStdString(value)));
      }
    }
  }

  void newStartWithoutTheServiceOffersTheOfflineCopy() {
    // The service goes down before the new client starts, so that client cannot reach it even
    // once.
    service_.stop();
    // A new start of the client: only the credential store and the data folder remain.
    app_.reset();
    // The context is emptied only after the old client is gone. The store is then set again, which
    // gives the new client the refresh token and the copy's key from the first sign-in.
    webContext().resetForTests();
    webContext().setCredentialStore(credentials_);
    startClient();
    AppLogin* login = app_->loginScreen();
    OfflineCopyOffer* offer = login->offlineCopyOffer();
    QVERIFY(!offer->isVisible());
    login->emailController()->setText(QStringLiteral("maria.garcia@example.com"));
    // With an email address but no password, pressing Return takes the way of the stored refresh
    // token, as the log line checked below shows.
    login->passwordController()->clear();
    LogCapture log;
    QTest::keyClick(login->emailController(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!login->isLoggingIn(), 20000);
    // The offer was hidden before the attempt and appears only after the service could not be
    // reached.
    QTRY_VERIFY(offer->isVisible());
    QVERIFY(log.contains("Token refresh request failed"));
    QCOMPARE(accessibleName(offer->button()), QStringLiteral("View offline copy"));
    // The focus policy is a set of flags, so the test asks for the Tab bit and not for one exact
    // policy.
    QVERIFY(offer->button()->focusPolicy() & Qt::TabFocus);
    // Offered with the failure's notice: Login, "Try again", then the offer.
    auto* retry = login->findChild<QPushButton*>(QStringLiteral("loginNoticeRetry"));
    QVERIFY(login->notice() && login->notice()->isVisible() && retry && retry->isVisible());
    // Follows the actual Tab order link by link, which need not match the order on screen.
    QCOMPARE(login->loginButton()->nextInFocusChain(), retry);
    QCOMPARE(retry->nextInFocusChain(), offer->button());
    // The stored sign-in stays: nothing refused it.
    QVERIFY(credentials_->entries().count("refreshToken"));
    ui_test::saveScreenshot(app_.get(), QStringLiteral("login_offline_offer_") + ui_test::themeName());

    // By keyboard.
    offer->button()->setFocus();
    QTest::keyClick(offer->button(), Qt::Key_Space);
    QTRY_COMPARE(app_->navigator()->topName(), PageNames::patientDashboard);
    QVERIFY(!offer->isVisible());
  }

  void offlineDashboardIsReadOnlyWithTheBanner() {
    // The offline dashboard lies directly on the stack, while a live one is the content of a
    // TaskPage. The helper returns null for the latter, so this also tells the two apart.
    PatientDashboard* dashboard = offlineDashboard();
    QVERIFY(dashboard);
    QVERIFY(webContext().isShowingOfflineCopy());
    // Widgets are examined only once the real pass is showing, as the positions compared further
    // down need the final layout.
    QTRY_VERIFY(dashboard->isShowingRealPass());
    auto* banner = qobject_cast<OfflineBanner*>(dashboard->banner());
    QVERIFY(banner);
    QVERIFY(banner->isVisible());
    const QString text = banner->message()->text();
    // The middle of the text depends on when the copy was fetched, so the fixed ends are checked
    // first and then the whole text against the time held in the context.
    QVERIFY2(text.startsWith(QStringLiteral("Offline copy from ")), qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral(": appointments may have changed")), qPrintable(text));
    QCOMPARE(text, OfflineBanner::textFor(*webContext().offlineCopyFetchedAt));
    QCOMPARE(accessibleName(banner->message()), text);
    QCOMPARE(accessibleName(banner->tryAgainButton()), QStringLiteral("Try again"));
    // The banner stays in view: it is not inside the scrolling body.
    QVERIFY(dashboard->scrollView());
    // A widget scrolled out of view still reports isVisible(), so that alone would not prove that
    // the banner stays. It must also lie outside the scroll view and begin above it.
    QVERIFY(!isInside(banner, dashboard->scrollView()));
    dashboard->scrollView()->verticalScrollBar()->setValue(
        dashboard->scrollView()->verticalScrollBar()->maximum());
    QVERIFY(banner->isVisible());
    QVERIFY(banner->mapTo(dashboard, QPoint(0, 0)).y() <
            dashboard->scrollView()->mapTo(dashboard, QPoint(0, 0)).y());

    // The sealed copy's record: the name, the appointments and the care team.
    QCOMPARE(dashboard->findChild<QLabel*>(QStringLiteral("patientName"))->text(),
             QStringLiteral("Maria Elena Garcia"));
    QVERIFY(!dashboard->findChildren<AppointmentCard*>().isEmpty());
    const QList<DoctorCard*> doctors = dashboard->findChildren<DoctorCard*>();
    // The list must not be empty, or the loop over the doctors below would pass without checking
    // anything.
    QVERIFY(!doctors.isEmpty());

    // Actions that need the service are disabled and say why.
    auto* search = dashboard->findChild<QPushButton*>(QStringLiteral("searchButton"));
    QVERIFY(search);
    QVERIFY(!search->isEnabled());
    QCOMPARE(search->toolTip(), OfflineBanner::needsServiceText());
    // The reason is given twice, as a tooltip for the mouse and as a description for assistive
    // technology.
    QCOMPARE(accessibleDescription(search), OfflineBanner::needsServiceText());
    for (DoctorCard* doctor : doctors) {
      QVERIFY(!doctor->tapArea()->isEnabled());
      QCOMPARE(doctor->tapArea()->toolTip(), OfflineBanner::needsServiceText());
    }
    for (AppointmentCard* card : dashboard->findChildren<AppointmentCard*>()) {
      for (TapArea* link : card->doctorLinks()) QVERIFY(!link->isEnabled());
      for (TapArea* link : card->locationLinks()) QVERIFY(!link->isEnabled());
    }
    // Pressing the disabled search does nothing.
    const int pages = app_->navigator()->pageCount();
    QTest::mouseClick(search, Qt::LeftButton);
    // The number of pages was taken just before the click, so a page opened by it would show here.
    QCOMPARE(app_->navigator()->pageCount(), pages);

    for (ColorTheme theme : {ColorTheme::light, ColorTheme::dark}) {
      switchTheme(theme);
      // The display is refreshed after the switch, and the screenshot waits until the real pass is
      // showing again; otherwise it could catch the measuring pass.
      dashboard->refreshDisplay();
      QTRY_VERIFY(dashboard->isShowingRealPass());
      const QString shot =
          ui_test::saveScreenshot(app_.get(), QStringLiteral("dashboard_offline_") + ui_test::themeName());
      // Whether a file was written is checked only when a screenshot folder is set in the
      // environment.
      if (!qEnvironmentVariableIsEmpty("PS_SCREENSHOT_DIR")) QVERIFY(QFile::exists(shot));
    }
    // Back to the theme set in initTestCase, so the following slots do not depend on where the
    // loop ended.
    switchTheme(ColorTheme::light);
  }

  void offlineHistoryComesFromTheCopy() {
    PatientDashboard* dashboard = offlineDashboard();
    QVERIFY(dashboard && dashboard->viewAllLink());
    QTest::keyClick(dashboard->viewAllLink(), Qt::Key_Return);
    // Checked without waiting, since the history is opened from data already in memory.
    QCOMPARE(app_->navigator()->topName(), PageNames::patientAppointments);
    // No loading page: nothing is asked of the service.
    auto* history = qobject_cast<PatientAppointmentsView*>(app_->navigator()->top());
    // The cast succeeds only if the view itself is on top. A page still loading would be a
    // TaskPage and give null.
    QVERIFY(history);
    QTRY_VERIFY(history->isShowingRealPass());
    auto* banner = qobject_cast<OfflineBanner*>(history->banner());
    QVERIFY(banner && banner->isVisible());
    QCOMPARE(history->model().rowCount() > 0, true);
    // The history has to hold the complete list of the copy, not just a selection of it.
    QCOMPARE(history->patient().appointments.appointments.size(),
             webContext().patient().appointments.appointments.size());
    for (AppointmentCard* card : history->findChildren<AppointmentCard*>()) {
      for (TapArea* link : card->doctorLinks()) {
        QVERIFY(!link->isEnabled());
        QCOMPARE(link->toolTip(), OfflineBanner::needsServiceText());
      }
    }
    // The next slot expects the dashboard on top, so the history is closed again.
    app_->navigator()->pop();
    QTRY_COMPARE(app_->navigator()->topName(), PageNames::patientDashboard);
  }

  void tryAgainWhileTheServiceIsDownKeepsTheCopy() {
    PatientDashboard* dashboard = offlineDashboard();
    QVERIFY(dashboard);
    auto* banner = qobject_cast<OfflineBanner*>(dashboard->banner());
    LogCapture log;
    QTest::mouseClick(banner->tryAgainButton(), Qt::LeftButton);
    // The log line proves that an attempt was made. The button's state alone would not, since it
    // may still be enabled just after the click.
    QTRY_VERIFY_WITH_TIMEOUT(log.contains("Token refresh request failed"), 20000);
    QTRY_VERIFY(banner->tryAgainButton()->isEnabled());
    // The very same dashboard object has to be on top: a failed attempt neither replaces the page
    // nor puts another one over it.
    QCOMPARE(offlineDashboard(), dashboard);
    QVERIFY(webContext().isShowingOfflineCopy());
    // An unreachable service has not refused the token, so it is kept and a later attempt can
    // still succeed.
    QVERIFY(credentials_->entries().count("refreshToken"));
  }

  void tryAgainReturnsToLiveDataOnceTheServiceRuns() {
    QStringList args = kJwtKey;
    // The running client keeps the address it was created with, so the service must come back on
    // that port.
    args << QStringLiteral("--port") << QString::number(port_);
    REQUIRE_REFERENCE_SERVICE(service_, args);
    QCOMPARE(service_.port(), port_);
    PatientDashboard* dashboard = offlineDashboard();
    QVERIFY(dashboard);
    auto* banner = qobject_cast<OfflineBanner*>(dashboard->banner());
    QTest::mouseClick(banner->tryAgainButton(), Qt::LeftButton);
    // The live dashboard arrives as the content of a TaskPage, so this cannot be satisfied by the
    // offline page that is still on top right after the click.
    PatientDashboard* live = waitForLiveDashboard();
    QVERIFY(live);
    QVERIFY(!live->banner());
    QVERIFY(!webContext().isShowingOfflineCopy());
    // The login screen and the live dashboard. A count of 3 would mean that the offline dashboard
    // was still lying underneath.
    QCOMPARE(app_->navigator()->pageCount(), 2);
    auto* search = live->findChild<QPushButton*>(QStringLiteral("searchButton"));
    QVERIFY(search && search->isEnabled());
    // The reason for the disabled state has to go together with that state.
    QVERIFY(search->toolTip().isEmpty());
  }

  void logoutLeavesNoCopyAndNoKey() {
    PatientDashboard* live = liveDashboard();
    QVERIFY(live);
    // The copy must exist before the logout, or its absence afterwards would prove nothing.
    QVERIFY(QFile::exists(offlineCopyPath()));
    live->menuButton()->click();
    QPushButton* logoutEntry = live->sideMenu()->entry(QStringLiteral("logoutEntry"));
    QVERIFY(logoutEntry);
    logoutEntry->click();
    // Only the login screen is left. The file and the store are examined after this wait, when the
    // logout has got as far as closing the pages.
    QTRY_COMPARE(app_->navigator()->pageCount(), 1);
    QVERIFY(!QFile::exists(offlineCopyPath()));
    QVERIFY(!credentials_->entries().count(SnapshotStore::kKeyEntry));
    // Unlike a failed connection, a logout gives up the stored sign-in as well, so a new start
    // could neither refresh the session nor open a copy.
    QVERIFY(!credentials_->entries().count("refreshToken"));
  }

  void cleanupTestCase() {
    // The client goes first, so no page is left that could still ask the stopped service for
    // something.
    app_.reset();
    service_.stop();
  }

 private:
  // Used for the first start and again for the new one. It needs port_ and the credential store to
  // be set already.
  void startClient() {
    app_ = std::make_unique<MyApp>(PackageInfo{"Provider Search", "provider-search", "2.4.6", "81"},
                                   QStringLiteral("http://127.0.0.1:%1").arg(port_).toStdString());
    // A fixed size gives the same layout, and so comparable screenshots, on each run.
    app_->resize(800, 900);
    app_->show();
    // The tests send clicks and keys and check the focus order, so they go on only when the window
    // is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(app_.get()));
  }

  // Null when another page is on top, or when the top page is a TaskPage, even one that holds a
  // dashboard. Callers check the pointer before they use it.
  PatientDashboard* offlineDashboard() {
    if (app_->navigator()->topName() != PageNames::patientDashboard) return nullptr;
    return qobject_cast<PatientDashboard*>(app_->navigator()->top());
  }

  // Looks one level deeper than offlineDashboard(): the page on the stack must be a TaskPage and
  // its content a dashboard. Otherwise the result is null.
  PatientDashboard* liveDashboard() {
    auto* page = qobject_cast<TaskPage*>(app_->navigator()->top());
    return page ? qobject_cast<PatientDashboard*>(page->content()) : nullptr;
  }

  // Waits in two steps, first for a TaskPage on top that has finished loading, then for its
  // dashboard to show the real pass. An exception from either wait becomes a null pointer, so the
  // slots can report it with QVERIFY.
  PatientDashboard* waitForLiveDashboard() {
    try {
      waitUntil([this] {
        auto* page = qobject_cast<TaskPage*>(app_->navigator()->top());
        // While the login screen or the offline dashboard is still on top, the cast gives null and
        // the wait goes on.
        return page && !page->isLoading();
      }, 30000);
      PatientDashboard* dashboard = liveDashboard();
      // Loading also ends when it fails; the page then has no dashboard to return.
      if (!dashboard) return nullptr;
      waitUntil([dashboard] { return dashboard->isShowingRealPass(); }, 10000);
      return dashboard;
    } catch (const std::exception&) {
      return nullptr;
    }
  }

  ReferenceService service_;
  int port_ = 0;
  std::shared_ptr<MemoryCredentialStore> credentials_;
  // Declared last and therefore destroyed first, before the credential store and the service that
  // the client works with.
  std::unique_ptr<MyApp> app_;
};

QTEST_MAIN(OfflineCopyTest)
#include "offline_copy_test.moc"
