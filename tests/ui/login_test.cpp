// The login screen against the reference service: validation messages, wrong password,
// sign-in to the dashboard page, silent renewal with a stored refresh token, another
// patient's stored sign-in, logout, the busy indicator and time-out, the version line,
// and screenshots in both themes.

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>
#include <QSet>
#include <QPointer>
#include <QElapsedTimer>
#include <cstdlib>

#include "app/my_app.h"
#include "models/patient.h"
#include "screens/dashboard/patient_dashboard.h"
#include "screens/dashboard/side_menu.h"
#include "screens/login/app_login.h"
#include "services/credential_store.h"
#include "services/http_client.h"
#include "shell/navigator.h"
#include "shell/router.h"
#include "shell/task_page.h"
#include "widgets/provider_cards.h"
#include "widgets/appointment_card.h"
#include "widgets/ui_zoom.h"
#include "support/reference_service.h"
#include "support/scripted_server.h"
#include "support/test_support.h"
#include "ui/ui_test_helpers.h"

using testing_support::LogCapture;

namespace {

// A token text whose payload only carries "exp".
std::string tokenExpiringAt(std::int64_t secondsSinceEpoch) {
  // The text has the three dot-separated parts of a JWT, of which only the middle one varies.
  // tokenExpiringAt(1000) carries {"exp":1000}, a moment in January 1970 and so long past, while
  // 4102444800 is the start of the year 2100.
  const std::string payload = "{\"exp\":" + std::to_string(secondsSinceEpoch) + "}";
  // JWT parts use the URL-safe alphabet without "=" padding, so both options are needed to match
  // that form.
  QByteArray encoded = QByteArray::fromStdString(payload).toBase64(
      QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
  return "eyJhbGciOiJIUzI1NiJ9." + encoded.toStdString() + ".c2ln";
}

// A token store that cannot be read (a locked or broken secret service).
class UnreadableStore : public CredentialStore {
 public:
  QCoro::Task<std::optional<std::string>> read(std::string) override {
    throw std::runtime_error("The secret service is locked");
    // Never reached, but a co_return is what makes this function a coroutine. Without it the
    // exception would leave the call itself instead of being kept in the task and rethrown where
    // the task is awaited.
    co_return std::nullopt;
  }
  // Writing and removing succeed without doing anything, so reading is the one operation that can
  // fail in a test using this store.
  QCoro::Task<void> write(std::string, std::string) override { co_return; }
  QCoro::Task<void> remove(std::string) override { co_return; }
  bool keepsSecretsAcrossRuns() const override { return false; }
};

}  // namespace

// Stands in for the dashboard screen: counts the redraw requests.
class DashboardProbe : public QObject {
  Q_OBJECT
 public:
  void refreshDisplay() { ++redraws; }
  int redraws = 0;
};

// QtTest runs the private slots in the order they are declared, all against one window, one token
// store and one reference service. init() brings the window back to the login screen before each
// test, but it leaves field texts, theme, window size, environment variables and global service
// settings alone. A test that changes one of those sets what it needs or puts the old value back.
class LoginTest : public QObject {
  Q_OBJECT
 private slots:
  // The token store is isolated and the default sign-in variables are set before the window is
  // built, because the login screen's fields are expected to show those defaults. login_ is taken
  // from the finished window and stays valid only as long as app_ does.
  void initTestCase() {
    REQUIRE_REFERENCE_SERVICE(service_);
    store_ = testing_support::isolateContext();
    qputenv("PS_DEFAULT_LOGIN_EMAIL", "default@example.com");
    qputenv("PS_DEFAULT_LOGIN_PASSWORD", "");
    app_ = std::make_unique<MyApp>(PackageInfo{"Provider Search", "provider-search", "1.2.3", "45"},
                                   service_.baseUrl().toStdString());
    app_->resize(480, 800);
    app_->show();
    QVERIFY(QTest::qWaitForWindowExposed(app_.get()));
    login_ = app_->loginScreen();
  }

  // Runs before every test function and again before every data row. Pages left open by the
  // previous test are popped and the saved tokens are cleared, so no test signs in with what
  // another one stored.
  void init() {
    app_->navigator()->popToFirst();
    testing_support::runTask(webContext().clearTokensFromPreferences());
    QCoreApplication::processEvents();
  }

  void shellAndVersionLine() {
    QCOMPARE(app_->windowTitle(), QStringLiteral("Provider Search"));
    QCOMPARE(app_->navigator()->pageCount(), 1);
    QCOMPARE(app_->navigator()->top(), login_);
    // The version line joins the package's version and build number with a hyphen: "1.2.3" and
    // "45" give "1.2.3-45".
    QCOMPARE(login_->versionLabel()->text(), QStringLiteral("Version 1.2.3-45"));
    QCOMPARE(login_->emailController()->text(), QStringLiteral("default@example.com"));
    QCOMPARE(login_->passwordController()->echoMode(), QLineEdit::Password);
  }

  // A fresh window starts where the patient starts: the e-mail field, or the password
  // field when the e-mail is filled in; the first key typed lands there.
  void startFocus_data() {
    QTest::addColumn<QByteArray>("email");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QString>("field");
    QTest::newRow("nothing filled") << QByteArray() << QByteArray() << "email";
    QTest::newRow("e-mail filled") << QByteArray("sam.lee@example.com") << QByteArray() << "password";
    QTest::newRow("both filled") << QByteArray("sam.lee@example.com") << QByteArray("x") << "password";
  }
  void startFocus() {
    QFETCH(QByteArray, email);
    QFETCH(QByteArray, password);
    QFETCH(QString, field);
    // Set before the window is constructed, since each row checks how a new window reacts to the
    // defaults it finds.
    qputenv("PS_DEFAULT_LOGIN_EMAIL", email);
    qputenv("PS_DEFAULT_LOGIN_PASSWORD", password);
    MyApp fresh(PackageInfo{"Provider Search", "provider-search", "1.2.3", "45"},
                service_.baseUrl().toStdString());
    fresh.resize(1024, 768);
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    fresh.activateWindow();
    AppLogin* login = fresh.loginScreen();
    QLineEdit* expected =
        field == QStringLiteral("email") ? login->emailController() : login->passwordController();
    QTRY_COMPARE(fresh.focusWidget(), static_cast<QWidget*>(expected));
    // Comparing with the old text plus the key shows that typing appends and does not replace a
    // filled-in value: in the "both filled" row "x" must become "xq".
    const QString before = expected->text();
    QTest::keyClicks(fresh.focusWidget(), QStringLiteral("q"));
    QCOMPARE(expected->text(), before + QStringLiteral("q"));
    // Later tests compare the fields with these shared defaults, so the row's own values must not
    // stay in the environment.
    qputenv("PS_DEFAULT_LOGIN_EMAIL", "default@example.com");
    qputenv("PS_DEFAULT_LOGIN_PASSWORD", "");
  }

  // Tab follows the screen from the top: the fields, Login, then the links below it; the
  // two links the service cannot serve are disabled and say why.
  void tabOrderFollowsTheScreen() {
    const QList<QWidget*> order{login_->emailController(), login_->passwordController(),
                                login_->loginButton(),
                                login_->findChild<QPushButton*>(QStringLiteral("forgotPassword")),
                                login_->findChild<QPushButton*>(QStringLiteral("signUp"))};
    // findChild() gives null for an unknown object name, and the loop over the links below
    // dereferences these pointers.
    for (QWidget* widget : order) QVERIFY(widget);
    QList<QWidget*> chain;
    QWidget* at = login_->emailController();
    // The focus chain is a ring that also holds widgets outside this list. The walk notes each
    // listed widget when first met, ends once all five are found, and gives up after 200 steps so
    // that a widget absent from the ring cannot keep it going forever.
    for (int i = 0; i < 200 && chain.size() < order.size(); ++i) {
      if (order.contains(at) && !chain.contains(at)) chain << at;
      at = at->nextInFocusChain();
    }
    QCOMPARE(chain, order);
    // mid(3) leaves the entries at index 3 and 4, which are the two links after the fields and the
    // Login button.
    for (QWidget* link : order.mid(3)) {
      QVERIFY(!link->isEnabled());
      QVERIFY(!link->accessibleDescription().isEmpty());
    }
  }

  void validationMessages_data() {
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty e-mail") << "" << "secret" << "Email address is required";
    QTest::newRow("empty password") << "maria.garcia@example.com" << "" << "Password is required";
    // Both fields are filled here, so neither "is required" message applies and the pair itself
    // has to be refused.
    QTest::newRow("wrong password")
        << "maria.garcia@example.com" << "Wrong-Password-9" << "Invalid email address or password";
  }

  // A new window's first frame is its settled one: every widget has the program's font
  // from the start (the toolkit hands a later application font to existing widgets only
  // through queued events), and a screen that fits shows no scroll bar.
  void firstFrameIsSettled() {
    // The shared window was built earlier in this process, so the application font may already be
    // the program's own. Going back to another font makes the check below depend on what
    // constructing this second window does.
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));  // the toolkit's default
    MyApp shell(PackageInfo{"Provider Search", "provider-search", "1.2.3", "45"},
                service_.baseUrl().toStdString());
    // No event has been processed since the constructor returned, so a font that would arrive only
    // through a queued event is still absent here and fails the check. QFontInfo reports the font
    // really in use, not just the family asked for.
    for (QWidget* widget : shell.findChildren<QWidget*>()) {
      QVERIFY2(QFontInfo(widget->font()).family() == QStringLiteral("Roboto"),
               qPrintable(widget->objectName() + QStringLiteral(" ") +
                          QString::fromLatin1(widget->metaObject()->className())));
    }
    auto* scroll = shell.loginScreen()->findChild<QScrollArea*>();
    QVERIFY(scroll && scroll->widget());
    // Notes whether the scroll bar was visible at the first paint. Looking only after the window
    // has settled would miss a bar that appeared for one frame and then went away.
    struct FirstPaint : QObject {
      QScrollArea* area = nullptr;
      int paints = 0;
      bool barShown = false;
      bool eventFilter(QObject*, QEvent* event) override {
        // The counter moves only on paint events. The first one finds 0 and records the bar's
        // state; later ones find 1 or more and leave that record alone.
        if (event->type() == QEvent::Paint && paints++ == 0) {
          barShown = area->verticalScrollBar()->isVisible();
        }
        // Returning false lets the event go on to the widget, which therefore paints as usual.
        return false;
      }
    } watch;
    watch.area = scroll;
    // Paint events are delivered to each widget separately, so the filter sits on the scrolled
    // content, and it is installed before show() so that the first paint cannot be missed.
    scroll->widget()->installEventFilter(&watch);
    shell.resize(1024, 768);
    shell.show();
    // Decided when shown, before any event could be handled (and a frame painted).
    QVERIFY(!scroll->verticalScrollBar()->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(&shell));
    QTRY_VERIFY(watch.paints > 0);
    QVERIFY(!watch.barShown);
    QVERIFY(!scroll->verticalScrollBar()->isVisible());
    scroll->widget()->removeEventFilter(&watch);
    shell.hide();
    app_->activateWindow();  // the other tests type into the shared window
    QVERIFY(QTest::qWaitForWindowActive(app_.get()));
  }

  // pressLogin() waits until the attempt has ended, so the message is read after the outcome is
  // known. A page count of 1 means that the login screen is still the only page.
  void validationMessages() {
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(QString, message);
    login_->emailController()->setText(email);
    login_->passwordController()->setText(password);
    pressLogin();
    QCOMPARE(snackbarText(), message);
    QCOMPARE(app_->navigator()->pageCount(), 1);
    // The fields stay as typed.
    QCOMPARE(login_->emailController()->text(), email);
    QCOMPARE(login_->passwordController()->text(), password);
  }

  // A failure outside the sign-in's own handling: the reason on the login screen, nothing
  // else lost.
  void unreadableTokenStoreIsReported() {
    // The store is replaced only for this one attempt, with the fields holding a complete sign-in,
    // so that neither required-field message can hide the store's error.
    webContext().setCredentialStore(std::make_shared<UnreadableStore>());
    login_->emailController()->setText(QStringLiteral("maria.garcia@example.com"));
    login_->passwordController()->setText(QStringLiteral("Demo-Patient-1"));
    pressLogin();
    // Put back before the first comparison: a failing QCOMPARE returns from the test at once and
    // would leave the broken store in place for the tests that follow.
    webContext().setCredentialStore(store_);
    // The shown text is a fixed lead-in followed by the exception's own message.
    QCOMPARE(snackbarText(), QStringLiteral("Error logging in: The secret service is locked"));
    QCOMPARE(app_->navigator()->pageCount(), 1);
    QVERIFY(login_->loginButton()->isEnabled());
    QCOMPARE(login_->emailController()->text(), QStringLiteral("maria.garcia@example.com"));
    QCOMPARE(login_->passwordController()->text(), QStringLiteral("Demo-Patient-1"));
    QVERIFY(!webContext().isValidContext());
  }

  // Stores tokens that ran out long ago and leaves the e-mail empty. The required-field message
  // then shows that the attempt fell back to the fields instead of using the stored tokens.
  void expiredStoredTokenIsNotRenewed() {
    const std::string expired = tokenExpiringAt(1000);
    testing_support::runTask(store_->write("refreshToken", expired));
    testing_support::runTask(store_->write("token", expired));
    // The host entry names the origin of the service in use, so a different host cannot be the
    // reason why the tokens are passed over.
    testing_support::runTask(
        store_->write("tokenHost", originOf(QUrl(service_.baseUrl())).toStdString()));
    login_->emailController()->clear();
    login_->passwordController()->setText(QStringLiteral("anything"));
    pressLogin();
    QCOMPARE(snackbarText(), QStringLiteral("Email address is required"));
    // No renewal was tried, so the stored tokens were not cleared.
    QCOMPARE(store_->entries().count("refreshToken"), std::size_t(1));
  }

  void signInOpensDashboardAndLogoutReturns() {
    login_->emailController()->setText(QStringLiteral("maria.garcia@example.com"));
    login_->passwordController()->setText(QStringLiteral("Demo-Patient-1"));
    // Enter in the password field presses Login.
    QTest::keyClick(login_->passwordController(), Qt::Key_Return);
    // Signing in goes over the network and finishes through the event loop, so the flag is polled
    // for up to 20 seconds before the page on top is examined.
    QTRY_VERIFY_WITH_TIMEOUT(!login_->isLoggingIn(), 20000);
    QCOMPARE(app_->navigator()->topName(), QStringLiteral("PatientDashboard"));
    // The fields show the configured defaults again.
    QCOMPARE(login_->emailController()->text(), QStringLiteral("default@example.com"));
    QCOMPARE(login_->passwordController()->text(), QString());
    QVERIFY(store_->entries().count("refreshToken") == 1);
    // The navigator holds a TaskPage around the dashboard. Its content is read only once loading
    // has ended without an error, and the patient's name only once the dashboard is no longer
    // offstage.
    auto* page = qobject_cast<TaskPage*>(app_->navigator()->top());
    QVERIFY(page);
    QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), 20000);
    QVERIFY2(!page->hasFailed(), qPrintable(page->errorText()));
    auto* dashboard = qobject_cast<PatientDashboard*>(page->content());
    QVERIFY(dashboard);
    QTRY_VERIFY_WITH_TIMEOUT(!dashboard->offstage(), 10000);
    auto* name = dashboard->findChild<QLabel*>(QStringLiteral("patientName"));
    QVERIFY(name);
    QCOMPARE(name->text(), QString::fromStdString(webContext().patient().wholeName()));
    QVERIFY(name->text().contains(QStringLiteral("Garcia")));
    // Logout re-reads the stored theme and gives it to the login screen.
    webContext().preferences.setTheme(ColorTheme::light);
    testing_support::runTask(webContext().saveAppPreferences());
    // The running theme is now dark while the saved one is light. If logout did not read the saved
    // preference again, the theme would still be dark at the checks below.
    switchTheme(ColorTheme::dark);
    // Logout from the side menu.
    dashboard->menuButton()->click();
    QPushButton* logoutEntry = dashboard->sideMenu()->entry(QStringLiteral("logoutEntry"));
    QVERIFY(logoutEntry);
    logoutEntry->click();
    QTRY_COMPARE_WITH_TIMEOUT(app_->navigator()->pageCount(), 1, 10000);
    QVERIFY(currentTheme() == ColorTheme::light);
    // The palette is checked as well as currentTheme(), because the global value could change
    // without the login screen being recoloured.
    QCOMPARE(login_->palette().color(QPalette::Window), toQColor(LightColors().screenBackground));
    QVERIFY(!webContext().refreshToken.tokenValue);
    QVERIFY(store_->entries().empty());
  }

  // While the dashboard's page says it is loading, the dashboard builds its cards over several
  // turns; its first build then shows those very cards.
  void dashboardCardsAreBuiltAheadWhileLoading() {
    login_->emailController()->setText(QStringLiteral("maria.garcia@example.com"));
    login_->passwordController()->setText(QStringLiteral("Demo-Patient-1"));
    // The button is clicked directly because pressLogin() would run the event loop until the
    // sign-in ended, and cards built during that time would go uncounted.
    login_->loginButton()->click();
    // A QPointer turns null when its widget is deleted, so a card that was built ahead and then
    // thrown away is noticed at the end instead of leaving a dangling pointer.
    QList<QPointer<QWidget>> ahead;
    int turnsWithCards = 0;
    int lastCount = 0;
    QElapsedTimer clock;
    clock.start();
    TaskPage* page = nullptr;
    // Each pass handles the pending events once and then looks for new cards. The loop ends when
    // the dashboard's page has finished loading, or after 20 seconds, in which case the check
    // after it fails.
    while (clock.elapsed() < 20000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      if (!page && app_->navigator()->topName() == PageNames::patientDashboard) {
        page = qobject_cast<TaskPage*>(app_->navigator()->top());
      }
      if (page && !page->isLoading()) break;
      // While its page is loading, the dashboard is looked for among the top-level widgets, since
      // it is not yet the page's content.
      for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* dashboard = qobject_cast<PatientDashboard*>(top);
        QWidget* shelf = dashboard ? dashboard->findChild<QWidget*>(QStringLiteral("cardsBuiltAhead"))
                                   : nullptr;
        if (!shelf) continue;
        QVERIFY(!dashboard->isVisible());
        const QList<QWidget*> cards = shelf->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        // Children are listed in the order they were added, so the new cards are those from
        // lastCount on. If the shelf goes from 0 to 3 and then to 5 cards, two turns are counted
        // and the second one adds the cards at index 3 and 4.
        if (cards.size() > lastCount) {
          ++turnsWithCards;
          for (int i = lastCount; i < cards.size(); ++i) ahead << cards.at(i);
          lastCount = cards.size();
        }
      }
    }
    QVERIFY(page && !page->isLoading());
    QVERIFY2(!page->hasFailed(), qPrintable(page->errorText()));
    auto* dashboard = qobject_cast<PatientDashboard*>(page->content());
    QVERIFY(dashboard);
    QTRY_VERIFY_WITH_TIMEOUT(dashboard->isShowingRealPass(), 10000);
    // At least two growth steps are required; building all the cards in a single turn would count
    // as one.
    QVERIFY(turnsWithCards >= 2);
    QSet<QWidget*> shown;
    for (auto* card : dashboard->findChildren<AppointmentCard*>()) {
      // isVisibleTo() asks whether the card would show if the dashboard did, so cards hidden
      // inside the dashboard are left out whatever the state of the window around it.
      if (card->isVisibleTo(dashboard)) shown << card;
    }
    for (auto* card : dashboard->findChildren<DoctorCard*>()) {
      if (card->isVisibleTo(dashboard)) shown << card;
    }
    // Equal sizes, together with every prebuilt card being found among the shown ones, mean that
    // the two groups are the same widgets: none was rebuilt and none was added.
    QCOMPARE(shown.size(), ahead.size());
    for (const QPointer<QWidget>& card : ahead) {
      QVERIFY(card);
      QVERIFY(shown.contains(card.data()));
    }
    QTRY_VERIFY(!dashboard->findChild<QWidget*>(QStringLiteral("cardsBuiltAhead")));
  }

  void validStoredTokenSkipsTheFields() {
    QVERIFY(testing_support::runTask(webContext().login("maria.garcia@example.com", "Demo-Patient-1")));
    testing_support::runTask(webContext().saveTokensToPreferences());
    // With the values in memory dropped after saving, the store is the only place the next sign-in
    // can take tokens from. The fields are emptied too, so a sign-in that relied on them would
    // stop at the required-field message.
    webContext().bearerToken.tokenValue.reset();
    webContext().refreshToken.tokenValue.reset();
    login_->emailController()->clear();
    login_->passwordController()->clear();
    pressLogin();
    QCOMPARE(app_->navigator()->topName(), QStringLiteral("PatientDashboard"));
  }

  void anotherPatientsStoredSignInIsNotUsed() {
    // Leaves the context signed in as one patient before another patient's e-mail is typed. The
    // wrong password must then be refused; opening the dashboard would mean that the first
    // patient's sign-in had been used.
    QVERIFY(testing_support::runTask(
        webContext().login("maria.garcia@example.com", "Demo-Patient-1")));
    login_->emailController()->setText(QStringLiteral("sam.lee@example.com"));
    login_->passwordController()->setText(QStringLiteral("Not-Sams-Password"));
    pressLogin();
    QCOMPARE(snackbarText(), QStringLiteral("Invalid email address or password"));
    QCOMPARE(app_->navigator()->pageCount(), 1);
    login_->passwordController()->setText(QStringLiteral("Demo-Patient-2"));
    pressLogin();
    QCOMPARE(app_->navigator()->topName(), QStringLiteral("PatientDashboard"));
    auto* page = qobject_cast<TaskPage*>(app_->navigator()->top());
    QVERIFY(page);
    QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), 20000);
    QVERIFY2(!page->hasFailed(), qPrintable(page->errorText()));
    QVERIFY(!webContext().patient().wholeName().empty());
    // Checks whose record was loaded, since a dashboard page on top would look the same for either
    // patient.
    QVERIFY(QString::fromStdString(webContext().patient().wholeName()).contains("Lee"));
    QCOMPARE(store_->entries().at("tokenAccount"), std::string("sam.lee@example.com"));
  }

  void busyWhileSigningInThenTimeOut() {
    ScriptedServer slow;
    QVERIFY(slow.listen());
    ScriptedReply late{200, "{}"};
    // The answer is held back for 10 seconds while the client waits only 1.5, so the attempt can
    // end only by timing out.
    late.delayMs = 10000;
    slow.script("/api/v1/authenticate", {late});
    // The service address is a global that the other tests share, so the reference address is kept
    // here and put back once the attempt is over.
    const std::string reference = serviceBaseUrl;
    serviceBaseUrl = slow.baseUrl().toStdString();
    HttpClient::setDefaultTimeoutMs(1500);
    QProgressBar* busy = login_->busyIndicator();
    QVERIFY(!busy->isVisible());
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(busy);
    QVERIFY(access);
    QCOMPARE(access->role(), QAccessible::ProgressBar);
    QCOMPARE(access->text(QAccessible::Name), QStringLiteral("Signing in"));
    QVERIFY(!access->text(QAccessible::Description).isEmpty());

    login_->emailController()->setText(QStringLiteral("maria.garcia@example.com"));
    login_->passwordController()->setText(QStringLiteral("Demo-Patient-1"));
    // Focus starts on the button because it is disabled while busy, and a disabled widget loses
    // focus. The check at the end shows that focus is given back.
    login_->loginButton()->setFocus();
    QTest::keyClick(login_->loginButton(), Qt::Key_Space);
    // Once the request has reached the server, the attempt is certainly under way, and the busy
    // checks below run before the time-out ends it.
    QTRY_VERIFY_WITH_TIMEOUT(slow.requestsTo("/api/v1/authenticate").size() == 1, 5000);
    QVERIFY(login_->isLoggingIn());
    QVERIFY(busy->isVisible());
    QVERIFY(!login_->loginButton()->isEnabled());
    // A second press while busy starts nothing.
    login_->loginButton()->click();
    // Message bars left by earlier tests are hidden here, so they neither appear in the screenshot
    // nor count when snackbarText() is later expected to be empty.
    for (QLabel* bar : app_->findChildren<QLabel*>(QStringLiteral("snackbar"))) bar->hide();
    ui_test::saveScreenshot(app_.get(), QStringLiteral("login_busy_") + ui_test::themeName());

    QTRY_VERIFY_WITH_TIMEOUT(!login_->isLoggingIn(), 10000);
    // The short time-out and the scripted address are both undone before the comparisons, so a
    // failure below does not carry them into later tests.
    HttpClient::setDefaultTimeoutMs(30000);
    serviceBaseUrl = reference;
    // Said once, by the notice with its "Try again"; no message bar repeats it.
    QCOMPARE(login_->findChild<QLabel*>(QStringLiteral("loginNoticeSentence"))->text(),
             QStringLiteral("The service did not answer within 1.5 seconds"));
    QCOMPARE(snackbarText(), QString());
    // Still one request, so the click made while busy did not reach the server.
    QCOMPARE(slow.requestsTo("/api/v1/authenticate").size(), 1);
    QVERIFY(!busy->isVisible());
    QVERIFY(login_->loginButton()->isEnabled());
    QVERIFY(login_->loginButton()->hasFocus());
    QCOMPARE(app_->navigator()->pageCount(), 1);
  }

  void returnToDashboardPopsAndRedraws() {
    DashboardProbe probe;
    connect(&webContext().session(), &SessionEvents::dashboardRedrawRequested, &probe,
            &DashboardProbe::refreshDisplay);
    Navigator* navigator = app_->navigator();
    // Plain labels are enough here, because the navigator is asked only for names and counts. The
    // stack grows from the login screen to 2 with this page, 3 with the search page and 4 with the
    // detail page; returning pops the upper two and leaves 2.
    navigator->push(new QLabel(QStringLiteral("dashboard")), QStringLiteral("PatientDashboard"));
    launchSearch(navigator->top());
    QCOMPARE(navigator->pageCount(), 3);
    QCOMPARE(navigator->topName(), QString());  // the search page has no name
    navigator->push(new QLabel(QStringLiteral("detail")), QStringLiteral("SearchDetail"));
    returnToDashboard(navigator->top());
    QCOMPARE(navigator->pageCount(), 2);
    QCOMPARE(navigator->topName(), QStringLiteral("PatientDashboard"));
    // Two pages were popped, yet the dashboard is asked to redraw only once.
    QCOMPARE(probe.redraws, 1);
  }

  // The bearer token has expired while the refresh token is good until 2100. That is not enough to
  // open the dashboard directly: the call must throw and must not push a page.
  void launchDashboardNeedsValidContext() {
    webContext().bearerToken.tokenValue = tokenExpiringAt(1000);
    webContext().refreshToken.tokenValue = tokenExpiringAt(4102444800);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, launchDashboard(login_));
    QCOMPARE(app_->navigator()->pageCount(), 1);
  }

  void screenshots_data() {
    QTest::addColumn<int>("theme");
    QTest::newRow("light") << int(ColorTheme::light);
    QTest::newRow("dark") << int(ColorTheme::dark);
  }

  void screenshots() {
    QFETCH(int, theme);
    login_->setTheme(static_cast<ColorTheme>(theme));
    QVERIFY(currentTheme() == static_cast<ColorTheme>(theme));
    login_->setDefaults();
    for (QLabel* bar : app_->findChildren<QLabel*>(QStringLiteral("snackbar"))) bar->hide();
    QCoreApplication::processEvents();
    const QColor background = login_->palette().color(QPalette::Window);
    QCOMPARE(background, toQColor(AppConfig::colors().screenBackground));
    // The theme's logo, fitted to 200 x 150 at the screen's pixel ratio.
    auto* logo = login_->findChild<QLabel*>(QStringLiteral("logo"));
    QVERIFY(logo);
    const QPixmap shown = logo->pixmap();
    // The size is compared in device-independent units: at a pixel ratio of 2 the pixmap holds 400
    // x 300 pixels and still measures 200 x 150.
    QCOMPARE(shown.deviceIndependentSize().toSize(), QSize(200, 150));
    const QImage expected =
        QImage(QStringLiteral(":/") + QString::fromStdString(AppConfig::logoPath()))
            .scaled(QSize(200, 150) * shown.devicePixelRatio(), Qt::KeepAspectRatio,
                    Qt::SmoothTransformation);
    const QImage drawn = shown.toImage();
    // QImage's comparison also takes the pixel format into account, so the expected image is first
    // converted to the format of the drawn one.
    QCOMPARE(drawn, expected.convertToFormat(drawn.format()));
    ui_test::saveScreenshot(app_.get(), QStringLiteral("login_") + ui_test::themeName());
    PS_VERIFY_ACCESSIBLE(app_.get());
  }

  // The sign-in screen at every width and zoom in both themes: no text cut, every field and
  // button brought whole into the window.
  void wholeAtEachSize_data() { ui_test::addSizeAndZoomRows(); }
  void wholeAtEachSize() {
    QFETCH(int, width);
    QFETCH(int, zoom);
    for (ColorTheme theme : {ColorTheme::light, ColorTheme::dark}) {
      login_->setTheme(theme);
      login_->setDefaults();
      app_->resize(width, 800);
      // Gives the resized window time to lay itself out before the zoom changes.
      QTest::qWait(50);
      if (zoom != 100) QVERIFY(changeZoom(app_.get(), zoom));
      for (QLabel* bar : app_->findChildren<QLabel*>(QStringLiteral("snackbar"))) bar->hide();
      QTest::qWait(100);
      const QStringList faults = ui_test::settledLayoutFaults(app_.get(), login_);
      ui_test::saveScreenshot(app_.get(), QStringLiteral("login_w%1_z%2_%3").arg(width).arg(zoom).arg(ui_test::themeName()));
      // The faults are already collected and the screenshot saved, so the zoom is reset before the
      // verdict. Otherwise a failing row would leave the window zoomed for the rows after it.
      if (zoom != 100) QVERIFY(changeZoom(app_.get(), 100));
      QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }
    for (QLabel* bar : app_->findChildren<QLabel*>(QStringLiteral("snackbar"))) bar->hide();
    // Puts back the size set in initTestCase() after the last width tried.
    app_->resize(480, 800);
    login_->setTheme(ColorTheme::light);
  }

  void cleanupTestCase() {
    // The window is destroyed while the service it talks to is still running. login_ points into
    // it and must not be used after this.
    app_.reset();
    service_.stop();
  }

 private:
  // Clicks Login and keeps the event loop running until the attempt is over, so callers can check
  // the result on the next line.
  void pressLogin() {
    login_->loginButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!login_->isLoggingIn(), 20000);
  }

  // Returns the text of the first visible message bar, or an empty string when none is visible.
  // Hidden bars remain children of the window and are still found by name, hence the visibility
  // check.
  QString snackbarText() {
    for (QLabel* bar : app_->findChildren<QLabel*>(QStringLiteral("snackbar"))) {
      if (bar->isVisible()) return bar->text();
    }
    return {};
  }

  // Members are destroyed in reverse order, so the window goes before the store and the service
  // even if cleanupTestCase() did not release it.
  ReferenceService service_;
  std::shared_ptr<MemoryCredentialStore> store_;
  std::unique_ptr<MyApp> app_;
  // Owned by the window in app_, not by this class.
  AppLogin* login_ = nullptr;
};

QTEST_MAIN(LoginTest)
#include "login_test.moc"
