// The page stack, pages built from a task, the message bars and the detail launch against
// the reference service.

#include <QLabel>
#include <QToolButton>
#include <QtTest>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <qcoro/qcorotimer.h>

#include "app/screen_router.h"
#include "models/location.h"
#include "services/web_context.h"
#include "shell/navigator.h"
#include "shell/router.h"
#include "shell/task_page.h"
#include "style/theme.h"
#include "support/reference_service.h"
#include "support/test_support.h"
#include "widgets/app_bar.h"
#include "widgets/failure_view.h"
#include "widgets/loading_screen.h"
#include "widgets/snackbar.h"

using testing_support::LogCapture;

namespace {

// The label has no parent. The tests hand it to a navigator and never delete it themselves, so a
// page that isn't pushed would leak.
QLabel* page(const QString& text) { return new QLabel(text); }

// Goes by visibility, not by existence, because a bar that has gone away may still be a child of
// the window. With no bar showing the result is a null string, which is why the tests wait for
// QString().
QString visibleBar(QWidget* window) {
  for (QLabel* bar : window->findChildren<QLabel*>(QStringLiteral("snackbar"))) {
    if (bar->isVisible()) return bar->text();
  }
  return {};
}

}  // namespace

class NavigationTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    // QtTest runs this slot once before the others, so the isolated context and the installed
    // router serve the whole class.
    testing_support::isolateContext();
    installScreenRouter();
  }

  void pushPopAndNames() {
    Navigator navigator;
    navigator.push(page("login"), QStringLiteral("AppLogin"));
    navigator.push(page("dashboard"), QStringLiteral("PatientDashboard"));
    navigator.push(page("search"), QStringLiteral("SearchMatches"));
    navigator.push(page("detail"), QStringLiteral("SearchDetail"));
    QCOMPARE(navigator.pageCount(), 4);
    QCOMPARE(navigator.topName(), QStringLiteral("SearchDetail"));
    // The named page itself stays: four pages become two, with PatientDashboard on top.
    navigator.popUntil(QStringLiteral("PatientDashboard"));
    QCOMPARE(navigator.pageCount(), 2);
    QCOMPARE(navigator.topName(), QStringLiteral("PatientDashboard"));
    navigator.push(page("history"), QStringLiteral("PatientAppointments"));
    navigator.popToFirst();
    QCOMPARE(navigator.pageCount(), 1);
    navigator.pop();  // the first page stays
    QCOMPARE(navigator.pageCount(), 1);
    QCOMPARE(navigator.topName(), QStringLiteral("AppLogin"));
    navigator.push(page("x"), QStringLiteral("JSONViewer"));
    // A name that isn't on the stack pops down to the first page, not to an empty stack: two pages
    // become one.
    navigator.popUntil(QStringLiteral("NoSuchPage"));
    QCOMPARE(navigator.pageCount(), 1);
  }

  void poppedPagesAreDeleted() {
    Navigator navigator;
    navigator.push(page("first"));
    // A QPointer turns null when its object is destroyed, so the deletion can be seen without
    // touching a dangling pointer.
    QPointer<QWidget> second = page("second");
    navigator.push(second, QStringLiteral("Second"));
    navigator.pop();
    // Waiting runs the event loop, so a deletion posted for later counts as well as an immediate
    // one.
    QTRY_VERIFY(second.isNull());
  }

  void pushedPagesGetABackControl() {
    Navigator navigator;
    navigator.resize(400, 300);
    // isVisible() is false for the children of a hidden window, so without this the back button
    // checks could not pass.
    navigator.show();
    navigator.push(page("first"), QStringLiteral("First"));
    QVERIFY(!navigator.findChild<AppBar*>());  // the first page is not wrapped
    auto* plain = page("plain");
    // Set before the push, because the bar built around the page is expected to take its title
    // from here.
    plain->setWindowTitle(QStringLiteral("Plain Page"));
    navigator.push(plain, QStringLiteral("Plain"));
    auto bars = navigator.findChildren<AppBar*>();
    QCOMPARE(bars.size(), 1);
    QCOMPARE(bars.first()->title(), QStringLiteral("Plain Page"));
    QTRY_VERIFY(bars.first()->backButton()->isVisible());
    QCOMPARE(bars.first()->backButton()->accessibleName(), QStringLiteral("Back"));
    // A page with its own bar is not wrapped; its bar shows the back button.
    auto* own = new LoadingScreen(QStringLiteral("Loading things..."), QStringLiteral("Loading..."));
    navigator.push(own, QStringLiteral("Own"));
    // The page is on the stack itself, without a wrapper around it.
    QCOMPARE(navigator.top(), own);
    AppBar* ownBar = own->findChild<AppBar*>();
    QTRY_VERIFY(ownBar->backButton()->isVisible());
    QCOMPARE(ownBar->title(), QStringLiteral("Loading..."));
    ownBar->backButton()->click();
    QCOMPARE(navigator.topName(), QStringLiteral("Plain"));
    // The list was collected before the loading screen was pushed, so its first entry is still the
    // bar around the plain page. Going back from there leaves only the first page.
    bars.first()->backButton()->click();
    QCOMPARE(navigator.pageCount(), 1);
  }

  void ofFindsTheNearestNavigator() {
    Navigator root;
    Navigator::setRoot(&root);
    Navigator inner;
    auto* child = page("child");
    inner.push(child);
    // The enclosing navigator wins although a root is set; the root only answers for a widget such
    // as the loose label, which is in no navigator.
    QCOMPARE(Navigator::of(child), &inner);
    QLabel loose;
    QCOMPARE(Navigator::of(&loose), &root);
    // The root is a local of this test. Clearing it keeps later tests from finding a pointer to a
    // destroyed navigator.
    Navigator::setRoot(nullptr);
  }

  void taskPageShowsContentOrError_data() {
    QTest::addColumn<bool>("fails");
    QTest::newRow("content") << false;
    QTest::newRow("error") << true;
  }

  void taskPageShowsContentOrError() {
    QFETCH(bool, fails);
    TaskPage taskPage(QStringLiteral("Logging you in..."), QStringLiteral("Loading..."),
                      [fails]() -> QCoro::Task<QWidget*> {
                        // Suspends the task, so the constructor returns while the page is still
                        // loading and the checks below can see the loading screen. The captured
                        // flag lives in the closure, not in the coroutine frame, so the closure
                        // has to stay alive until the task resumes.
                        co_await QCoro::sleepFor(std::chrono::milliseconds(30));
                        if (fails) throw std::runtime_error("Error initializing patient context");
                        co_return new QLabel(QStringLiteral("ready"));
                      });
    QVERIFY(taskPage.isLoading());
    auto* loading = taskPage.findChild<LoadingScreen*>();
    QVERIFY(loading);
    QCOMPARE(loading->message(), QStringLiteral("Logging you in..."));
    QCOMPARE(loading->title(), QStringLiteral("Loading..."));
    QTRY_VERIFY(!taskPage.isLoading());
    // Both rows end the loading state; only the flag tells an error from content.
    QCOMPARE(taskPage.hasFailed(), fails);
    if (fails) {
      // A failure that is not the service's own reads as an answer that could not be read.
      QVERIFY(taskPage.failureView());
      QCOMPARE(taskPage.failureView()->sentence(), QStringLiteral("This page could not be loaded."));
      QCOMPARE(taskPage.errorText(),
               QStringLiteral("The answer could not be read: Error initializing patient context"));
      QVERIFY(taskPage.failureView()->retryButton());
    } else {
      // The content is the very widget the task returned, so the cast gives the label back.
      QCOMPARE(qobject_cast<QLabel*>(taskPage.content())->text(), QStringLiteral("ready"));
    }
  }

  // The page is deleted while its task sleeps. The task must still resume and run to its end
  // without the page, though nobody is left to show the label it returns.
  void closingATaskPageEarlyIsSafe() {
    bool finished = false;
    auto* taskPage = new TaskPage(QStringLiteral("m"), QStringLiteral("t"),
                                  [&finished]() -> QCoro::Task<QWidget*> {
                                    co_await QCoro::sleepFor(std::chrono::milliseconds(30));
                                    finished = true;
                                    co_return new QLabel;
                                  });
    delete taskPage;
    // Also keeps this function's frame alive until the task has written to the flag, which it
    // captured by reference.
    QTRY_VERIFY(finished);
  }

  void themeSwitchRecolorsOpenPages() {
    Navigator navigator;
    navigator.push(page("first"));
    auto* loading = new LoadingScreen(QStringLiteral("Loading..."), QStringLiteral("Loading..."));
    navigator.push(loading, QStringLiteral("Loading"));
    for (ColorTheme theme : {ColorTheme::light, ColorTheme::dark}) {
      switchTheme(theme);
      // The expected colors are read after the switch, so they belong to the new theme; a page
      // that kept its old palette fails here.
      QCOMPARE(loading->palette().color(QPalette::Window),
               toQColor(AppConfig::colors().screenBackground));
      QCOMPARE(navigator.findChild<AppBar*>()->palette().color(QPalette::Window),
               toQColor(AppConfig::colors().appBarBackground));
    }
  }

  void snackbarAndNotice() {
    QWidget window;
    window.resize(400, 300);
    auto* child = new QLabel(&window);
    window.show();
    // The message is asked for through a child widget, but the bar is looked for in, and measured
    // against, the whole window.
    showSnackbar(child, "Unable to call 555");
    QCOMPARE(visibleBar(&window), QStringLiteral("Unable to call 555"));
    auto* bar = window.findChild<QLabel*>(QStringLiteral("snackbar"));
    QCOMPARE(bar->palette().color(QPalette::Window), toQColor(NamedColors::red800));
    QCOMPARE(bar->font().weight(), QFont::Bold);
    QCOMPARE(bar->font().pixelSize(), 16);
    // QRect::bottom() is top + height - 1, so a bar flush with the lower edge of a window 300 high
    // ends at 299.
    QCOMPARE(bar->geometry().bottom(), window.height() - 1);
    // A newer message replaces the shown one; each goes away by itself.
    showNotice(child, "Saving JSON", 50, 0xFF333333);
    QCOMPARE(visibleBar(&window), QStringLiteral("Saving JSON"));
    // Only 50 ms were asked for, but two words take 2000 + 2 * 60 = 2120 ms to read, so the bar
    // stays that long. The limit of 5000 leaves room for it.
    QTRY_COMPARE_WITH_TIMEOUT(visibleBar(&window), QString(), 5000);
  }

  // A bar stays as long as its words take to read (2 s and 60 ms a word, whatever the
  // caller asked), and while the pointer is on it or it has the focus; the same message
  // again keeps the one bar; white text reads at 4.5:1 on any background asked for.
  void messageBarsCanBeRead_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("expected");
    // The expected time is the larger of the asked time and the reading time. Two words give 2120,
    // above the 500 asked; ten words give 2600, above 2000; one word gives 2060, below the 4000
    // asked.
    QTest::newRow("short notice") << "Editing JSON" << 500 << 2120;
    QTest::newRow("ten words") << "one two three four five six seven eight nine ten" << 2000 << 2600;
    QTest::newRow("asked longer") << "Saved" << 4000 << 4000;
  }
  void messageBarsCanBeRead() {
    QFETCH(QString, message);
    QFETCH(int, asked);
    QFETCH(int, expected);
    QCOMPARE(std::max(asked, readingMilliseconds(message.toStdString())), expected);
    QWidget window;
    window.resize(400, 300);
    auto* child = new QLabel(&window);
    window.show();
    QElapsedTimer clock;
    // Started before the notice is shown, so the elapsed time is never shorter than the time the
    // bar was up.
    clock.start();
    showNotice(child, message.toStdString(), asked, NamedColors::brandBlue);
    auto* bar = window.findChild<QLabel*>(QStringLiteral("snackbar"));
    QVERIFY(bar);
    QVERIFY(contrastRatio(NamedColors::white, bar->palette().color(QPalette::Window).rgba()) >= 4.5);
    // Looks 300 ms before the earliest allowed end, when the bar must still be there.
    QTest::qWait(expected - 300);
    QCOMPARE(visibleBar(&window), message);
    // Said again while shown: still one bar.
    showNotice(child, message.toStdString(), asked, NamedColors::brandBlue);
    QCOMPARE(window.findChildren<QLabel*>(QStringLiteral("snackbar")).size(), 1);
    // The limit also covers a repeat that restarts the countdown: for 2120 ms the repeat comes at
    // about 1820, so a restarted bar would end near 3940, and the wait lasts until about 5940.
    QTRY_COMPARE_WITH_TIMEOUT(visibleBar(&window), QString(), expected + 2000);
    QVERIFY(clock.elapsed() >= expected);
  }

  void hoverOrFocusKeepsTheBar_data() {
    QTest::addColumn<bool>("focus");
    QTest::newRow("pointer on it") << false;
    QTest::newRow("focus in it") << true;
  }
  void hoverOrFocusKeepsTheBar() {
    QFETCH(bool, focus);
    QWidget window;
    window.resize(400, 300);
    auto* child = new QLabel(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    showSnackbar(child, "Unable to call 555");
    auto* bar = window.findChild<QLabel*>(QStringLiteral("snackbar"));
    if (focus) {
      window.activateWindow();
      bar->setFocus();
      QTRY_VERIFY(bar->hasFocus());
    } else {
      // The event is sent straight to the bar, so the test doesn't depend on where the real
      // pointer is.
      QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
      QApplication::sendEvent(bar, &enter);
    }
    // Four words take 2240 ms, so after 2740 ms the bar would be gone if nothing held it.
    QTest::qWait(readingMilliseconds("Unable to call 555") + 500);
    QCOMPARE(visibleBar(&window), QStringLiteral("Unable to call 555"));
    if (focus) {
      // Either way the hold ends: the label takes the focus from the bar, or the bar is told that
      // the pointer left. After that it must go away by itself.
      child->setFocusPolicy(Qt::StrongFocus);
      child->setFocus();
    } else {
      QEvent leave(QEvent::Leave);
      QApplication::sendEvent(bar, &leave);
    }
    QTRY_COMPARE_WITH_TIMEOUT(visibleBar(&window), QString(), 5000);
  }

  void launchDetailAgainstTheService_data() {
    QTest::addColumn<bool>("asProvider");
    QTest::newRow("doctor") << false;
    QTest::newRow("location provider") << true;
  }

  void launchDetailAgainstTheService() {
    QFETCH(bool, asProvider);
    ReferenceService service;
    REQUIRE_REFERENCE_SERVICE(service);
    // This URL is global, so it has to be set before the launch starts its request.
    serviceBaseUrl = service.baseUrl().toStdString();
    LogCapture log;
    Navigator navigator;
    navigator.push(page("first"));
    if (asProvider) {
      LocationProvider provider;
      provider.providerId = "10001";
      provider.name.wholeName = "Someone";
      launchDetail(navigator.top(), provider, "Atlantic Urgent Care");
      QVERIFY(log.contains("Selected LocationProvider(Location): 10001: Someone"));
    } else {
      Doctor doctor;
      doctor.providerId = "10001";
      doctor.wholeName = "Someone";
      launchDetail(navigator.top(), doctor, "Matches");
      QVERIFY(log.contains("Selected Doctor(Doctor): 10001: Someone"));
    }
    QCOMPARE(navigator.topName(), QStringLiteral("SearchDetail"));
    auto* detail = qobject_cast<TaskPage*>(navigator.top());
    QVERIFY(detail);
    // Read right after the launch, before the test waits for the answer, so the loading screen is
    // still there.
    QCOMPARE(detail->findChild<LoadingScreen*>()->message(),
             QStringLiteral("Loading details for Someone..."));
    QTRY_VERIFY_WITH_TIMEOUT(!detail->isLoading(), 20000);
    QVERIFY2(!detail->hasFailed(), qPrintable(detail->errorText()));
  }

  // The launch itself succeeds and pushes the page; the unknown id shows only later, as a failed
  // page with an error text.
  void unknownDetailIdFailsThePage() {
    ReferenceService service;
    REQUIRE_REFERENCE_SERVICE(service);
    serviceBaseUrl = service.baseUrl().toStdString();
    Navigator navigator;
    navigator.push(page("first"));
    Location location;
    location.locationId = "no-such-location";
    location.name = "Nowhere";
    launchDetail(navigator.top(), location, "Matches");
    auto* detail = qobject_cast<TaskPage*>(navigator.top());
    QTRY_VERIFY_WITH_TIMEOUT(!detail->isLoading(), 20000);
    QVERIFY(detail->hasFailed());
    QVERIFY(!detail->errorText().isEmpty());
  }
};

QTEST_MAIN(NavigationTest)
#include "navigation_test.moc"
