// What a screen reader is told, with Qt's accessibility live (a private accessibility bus
// and display; the offscreen platform raises no accessibility events): the message paths
// as announcements, once each; a new top page's window title and focus; the password
// field's events and answers without its characters; a wrong password heard at sign-in;
// each search's outcome as its status row reads it.

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>
#include <qcoro/qcorotimer.h>

#include "app/my_app.h"
#include "screens/login/app_login.h"
#include "screens/search/provider_search_widget.h"
#include "services/credential_store.h"
#include "services/web_context.h"
#include "shell/navigator.h"
#include "shell/router.h"
#include "shell/task_page.h"
#include "support/reference_service.h"
#include "support/test_support.h"
#include "widgets/announcement.h"
#include "widgets/app_bar.h"
#include "widgets/failure_view.h"
#include "widgets/snackbar.h"
#include "ui/accessible_event_log.h"

namespace {

// Shows `window` and makes it the active one: the display has no window manager to do it.
bool showActive(QWidget* window) {
  window->show();
  if (!QTest::qWaitForWindowExposed(window)) return false;
  window->activateWindow();
  QApplication::setActiveWindow(window);
  return QTest::qWaitForWindowActive(window);
}

}  // namespace

class SpeechTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    QTRY_VERIFY2_WITH_TIMEOUT(QAccessible::isActive(),
                              "no accessibility bus: run through with_accessibility_bus.sh", 10000);
    REQUIRE_REFERENCE_SERVICE(service_);
    testing_support::isolateContext();
    qputenv("PS_DEFAULT_LOGIN_EMAIL", "");
    qputenv("PS_DEFAULT_LOGIN_PASSWORD", "");
  }

  // Every message path reaches a reader as one shown notification named with the message.
  void messagesAreAnnouncedOnce_data() {
    QTest::addColumn<int>("path");
    QTest::addColumn<QStringList>("spoken");
    QTest::newRow("message bar") << 0 << QStringList{QStringLiteral("Unable to call 555")};
    QTest::newRow("notice") << 1 << QStringList{QStringLiteral("Saving JSON")};
    QTest::newRow("same bar twice") << 2 << QStringList{QStringLiteral("Unable to call 555")};
    QTest::newRow("bar then another")
        << 3 << QStringList{QStringLiteral("Unable to call 555"), QStringLiteral("Saving JSON")};
    QTest::newRow("failure view shown")
        << 4 << QStringList{QStringLiteral("The list could not be loaded. Service unreachable.")};
    QTest::newRow("failure view, Try again focused") << 5 << QStringList{};
    QTest::newRow("failure view given new texts")
        << 6 << QStringList{QStringLiteral("The list could not be loaded. Service unreachable."),
                            QStringLiteral("The list could not be read. Bad answer.")};
    QTest::newRow("blank text") << 7 << QStringList{};
    QTest::newRow("lines and runs of blanks")
        << 8 << QStringList{QStringLiteral("5 doctors within 25 miles")};
  }

  void messagesAreAnnouncedOnce() {
    QFETCH(int, path);
    QFETCH(QStringList, spoken);
    QWidget window;
    window.resize(400, 300);
    auto* child = new QPushButton(QStringLiteral("Other"), &window);
    FailureView* failure = nullptr;
    if (path >= 4 && path <= 6) {
      failure = new FailureView(QStringLiteral("The list could not be loaded."),
                                QStringLiteral("Service unreachable."), {}, &window);
      failure->hide();
    }
    QVERIFY(showActive(&window));
    QTest::qWait(20);
    AccessibleEventLog log;
    switch (path) {
      case 0: showSnackbar(child, "Unable to call 555"); break;
      case 1: showNotice(child, "Saving JSON", 50, 0xFF333333); break;
      case 2:
        showSnackbar(child, "Unable to call 555");
        showSnackbar(child, "Unable to call 555");
        break;
      case 3:
        showSnackbar(child, "Unable to call 555");
        showNotice(child, "Saving JSON", 50, 0xFF333333);
        break;
      case 4: failure->show(); break;
      case 5:
        failure->show();
        failure->retryButton()->setFocus();
        break;
      case 6:
        failure->show();
        QTest::qWait(20);
        failure->setTexts(QStringLiteral("The list could not be read."), QStringLiteral("Bad answer."));
        break;
      case 7: announce(child, QStringLiteral("  \n ")); break;
      case 8: announce(child, QStringLiteral("5 doctors within  25 miles\n")); break;
    }
    QCOMPARE(log.announcementsWhenQuiet(), spoken);
    // What announces is out of the way: no focus, no clicks.
    const auto messages = window.findChildren<QWidget*>(QLatin1String(kAnnouncementObjectName));
    QCOMPARE(messages.size(), spoken.size());
    for (QWidget* message : messages) {
      QCOMPARE(message->focusPolicy(), Qt::NoFocus);
      QVERIFY(message->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
  }

  // A new top page is presented: the window title names it, the focus is on a named control
  // of the page (its first Tab stop unless the page chose one), and its title is announced.
  void pageChangesAreTitledAndFocused() {
    QWidget window;
    window.setWindowTitle(QStringLiteral("Provider Search"));
    window.resize(500, 400);
    auto* layout = new QVBoxLayout(&window);
    auto* navigator = new Navigator(&window);
    layout->addWidget(navigator);
    auto* login = new QPushButton(QStringLiteral("Login"));
    navigator->push(login, QStringLiteral("AppLogin"));
    QVERIFY(showActive(&window));
    login->setFocus();
    QTest::qWait(20);
    AccessibleEventLog log;

    // A page with its own bar whose first focusable part has no name.
    auto* detail = new QWidget;
    auto* column = new QVBoxLayout(detail);
    auto* bar = new AppBar(QStringLiteral("Dr. Ann Lee"));
    column->addWidget(bar);
    auto* filler = new QWidget;
    filler->setFocusPolicy(Qt::StrongFocus);
    column->addWidget(filler);
    column->addWidget(new QPushButton(QStringLiteral("Click to schedule")));
    navigator->push(detail, QStringLiteral("SearchDetail"));
    QTRY_COMPARE(window.windowTitle(), QStringLiteral("Dr. Ann Lee - Provider Search"));
    QTRY_COMPARE(QApplication::focusWidget(), bar->backButton());
    QCOMPARE(navigator->topTitle(), QStringLiteral("Dr. Ann Lee"));
    QStringList spoken{QStringLiteral("Dr. Ann Lee")};
    QCOMPARE(log.announcementsWhenQuiet(), spoken);

    // A page that placed its own focus on a named control keeps it.
    auto* search = new QWidget;
    auto* searchColumn = new QVBoxLayout(search);
    searchColumn->addWidget(new AppBar(QStringLiteral("Provider Search")));
    auto* field = new QPushButton(QStringLiteral("Search for"));
    searchColumn->addWidget(field);
    navigator->push(search, QStringLiteral("SearchMatches"));
    field->setFocus();
    QTest::qWait(20);
    QCOMPARE(QApplication::focusWidget(), field);
    // A page titled as the window itself is not said twice.
    QCOMPARE(window.windowTitle(), QStringLiteral("Provider Search"));
    spoken << QStringLiteral("Provider Search");
    QCOMPARE(log.announcementsWhenQuiet(), spoken);

    // Content that arrives later is presented when it is shown.
    auto* task = new TaskPage(QStringLiteral("Loading your data..."), QStringLiteral("Loading..."),
                              []() -> QCoro::Task<QWidget*> {
                                co_await QCoro::sleepFor(std::chrono::milliseconds(50));
                                auto* content = new QWidget;
                                auto* contentColumn = new QVBoxLayout(content);
                                contentColumn->addWidget(new AppBar(QStringLiteral("Ann Lee")));
                                contentColumn->addWidget(new QPushButton(QStringLiteral("View All")));
                                co_return content;
                              });
    navigator->push(task, QStringLiteral("PatientDashboard"));
    QTRY_COMPARE(window.windowTitle(), QStringLiteral("Loading... - Provider Search"));
    QTRY_COMPARE(window.windowTitle(), QStringLiteral("Ann Lee - Provider Search"));
    QTRY_VERIFY(QApplication::focusWidget() && task->content() &&
                task->content()->isAncestorOf(QApplication::focusWidget()));
    QVERIFY(!QApplication::focusWidget()->accessibleName().isEmpty());
    // A loading page speaks when its content is there, also from inside a page of its own.
    spoken << QStringLiteral("Ann Lee");
    QCOMPARE(log.announcementsWhenQuiet(), spoken);
    auto* holder = new QWidget;
    auto* holderColumn = new QVBoxLayout(holder);
    holderColumn->addWidget(new TaskPage(QStringLiteral("Loading scheduling information"),
                                         QStringLiteral("Loading..."),
                                         []() -> QCoro::Task<QWidget*> {
                                           co_await QCoro::sleepFor(std::chrono::milliseconds(50));
                                           auto* content = new AppBar(QStringLiteral("Schedule an appointment"));
                                           co_return content;
                                         }));
    navigator->push(holder, QStringLiteral("ScheduleAppointment"));
    QTRY_COMPARE(window.windowTitle(), QStringLiteral("Schedule an appointment - Provider Search"));
    spoken << QStringLiteral("Schedule an appointment");
    QCOMPARE(log.announcementsWhenQuiet(), spoken);

    // Back to the first page: the window's own title; its button has the focus again.
    navigator->popToFirst();
    QTRY_COMPARE(window.windowTitle(), QStringLiteral("Provider Search"));
    QTRY_COMPARE(QApplication::focusWidget(), login);
    // The first page shows no title and speaks through its focus.
    QCOMPARE(log.announcementsWhenQuiet(), spoken);

    // A page passed before its title was due is not spoken.
    navigator->push(new AppBar(QStringLiteral("Passing")), QStringLiteral("Passing"));
    QTest::qWait(20);
    navigator->pop();
    QCOMPARE(log.announcementsWhenQuiet(), spoken);
  }

  // Typing, deleting and replacing the password tells assistive technology only that
  // characters came or went; the same edits in the e-mail field carry their text.
  void passwordReachesNoAssistiveTechnology_data() {
    QTest::addColumn<bool>("secret");
    QTest::newRow("password field") << true;
    QTest::newRow("e-mail field (the log sees clear text)") << false;
  }

  void passwordReachesNoAssistiveTechnology() {
    QFETCH(bool, secret);
    AppLogin* login = shell()->loginScreen();
    QLineEdit* field = secret ? login->passwordController() : login->emailController();
    const QString typed = QStringLiteral("wrongXq7");
    field->clear();
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    AccessibleEventLog log;
    QTest::keyClicks(field, typed);
    QTest::keyClick(field, Qt::Key_Backspace);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    field->setText(typed);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Zz"));
    int textEvents = 0;
    QString carried;
    for (const AccessibleEventLog::Entry& e : log.entries()) {
      if (e.object != field) continue;
      if (e.type == QAccessible::TextInserted || e.type == QAccessible::TextRemoved ||
          e.type == QAccessible::TextUpdated || e.type == QAccessible::ValueChanged) {
        ++textEvents;
        carried += e.text;
      }
    }
    QVERIFY(textEvents >= typed.size());
    for (QChar c : typed + QStringLiteral("Zz")) {
      QVERIFY2(carried.contains(c) == !secret, qPrintable(QStringLiteral("%1 in %2").arg(c).arg(carried)));
    }
    if (secret) QVERIFY(carried.contains(QChar(0x2022)));
    // What a reader asks of the field itself gives no character either.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(field);
    QVERIFY(iface && iface->textInterface());
    QCOMPARE(iface->state().passwordEdit, secret);
    QAccessibleTextInterface* text = iface->textInterface();
    QStringList answers{iface->text(QAccessible::Value), text->text(0, text->characterCount())};
    for (auto boundary : {QAccessible::CharBoundary, QAccessible::WordBoundary,
                          QAccessible::LineBoundary, QAccessible::NoBoundary}) {
      int start = 0;
      int end = 0;
      answers << text->textAtOffset(1, boundary, &start, &end)
              << text->textBeforeOffset(2, boundary, &start, &end)
              << text->textAfterOffset(0, boundary, &start, &end);
    }
    field->selectAll();
    int start = 0;
    int end = 0;
    text->selection(0, &start, &end);
    answers << text->text(start, end);
    const QString all = answers.join(QLatin1Char('|'));
    QVERIFY2(all.contains(QLatin1Char('Z')) == !secret, qPrintable(all));
    field->clear();
  }

  // A reader asking a field for the word, sentence or character at any place (the caret
  // stands at the end after typing) gets an answer: Qt's own interface never returned for
  // the word or the sentence at the end of the text.
  void fieldTextAnswersAtEveryOffset_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("lastWord");
    QTest::addColumn<int>("lastWordStart");
    QTest::newRow("one word") << QStringLiteral("cardio") << QStringLiteral("cardio") << 0;
    QTest::newRow("two words") << QStringLiteral("heart doctor") << QStringLiteral("doctor") << 6;
    QTest::newRow("trailing blank") << QStringLiteral("foot ") << QStringLiteral(" ") << 4;
    QTest::newRow("empty") << QString() << QString() << -1;
  }

  void fieldTextAnswersAtEveryOffset() {
    QFETCH(QString, typed);
    QFETCH(QString, lastWord);
    QFETCH(int, lastWordStart);
    QLineEdit* field = shell()->loginScreen()->emailController();
    field->setText(typed);
    field->setCursorPosition(int(typed.size()));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(field);
    QVERIFY(iface && iface->textInterface() && iface->editableTextInterface());
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QVERIFY(iface->state().editable && !iface->state().passwordEdit);
    QCOMPARE(iface->text(QAccessible::Value), typed);
    QAccessibleTextInterface* text = iface->textInterface();
    QCOMPARE(text->characterCount(), int(typed.size()));
    QCOMPARE(text->cursorPosition(), int(typed.size()));

    int start = 0;
    int end = 0;
    QCOMPARE(text->textAtOffset(-2, QAccessible::WordBoundary, &start, &end), lastWord);
    QCOMPARE(start, lastWordStart);
    QCOMPARE(text->textAtOffset(int(typed.size()), QAccessible::SentenceBoundary, &start, &end),
             typed.isEmpty() ? QString() : typed);

    const int count = int(typed.size());
    for (auto boundary : {QAccessible::CharBoundary, QAccessible::WordBoundary,
                          QAccessible::SentenceBoundary, QAccessible::ParagraphBoundary,
                          QAccessible::LineBoundary, QAccessible::NoBoundary}) {
      for (int offset = -1; offset <= count + 1; ++offset) {
        const QStringList answers{text->textAtOffset(offset, boundary, &start, &end),
                                  text->textBeforeOffset(offset, boundary, &start, &end),
                                  text->textAfterOffset(offset, boundary, &start, &end)};
        for (const QString& answer : answers) {
          QVERIFY2(typed.contains(answer), qPrintable(QStringLiteral("%1 at %2: %3")
                                                          .arg(int(boundary)).arg(offset).arg(answer)));
        }
      }
    }
    // The editable interface edits what the patient sees.
    iface->editableTextInterface()->insertText(0, QStringLiteral("x"));
    QCOMPARE(field->text(), QStringLiteral("x") + typed);
    iface->editableTextInterface()->deleteText(0, 1);
    QCOMPARE(field->text(), typed);
    field->clear();
  }

  // A wrong password: the busy state and then the message are each announced once.
  void wrongPasswordIsAnnounced() {
    AppLogin* login = shell()->loginScreen();
    login->emailController()->setText(QStringLiteral("maria.garcia@example.com"));
    login->passwordController()->setText(QStringLiteral("Wrong-Password-9"));
    login->passwordController()->setFocus();
    AccessibleEventLog log;
    QTest::keyClick(login->passwordController(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!login->isLoggingIn(), 20000);
    QCOMPARE(log.announcementsWhenQuiet(), (QStringList{QStringLiteral("Signing in"),
                                               QStringLiteral("Invalid email address or password")}));
    QCOMPARE(shell()->navigator()->pageCount(), 1);
  }

  // Each search is announced once, as its status row reads it, without the row's doubled
  // blank.
  void eachSearchIsAnnounced() {
    shell();
    QVERIFY(testing_support::runTask(
        webContext().login("maria.garcia@example.com", "Demo-Patient-1")));
    QVERIFY(testing_support::runTask(webContext().initializePatientContext()));
    QWidget window;
    window.resize(600, 700);
    auto* layout = new QVBoxLayout(&window);
    auto* screen = new ProviderSearchWidget(ProviderSearchType::doctors);
    layout->addWidget(screen);
    QVERIFY(showActive(&window));
    AccessibleEventLog log;
    QStringList expected;
    for (const char* keyword : {"Cardiology", "Pediatrics"}) {
      testing_support::runTask(screen->typeaheadOptionSelected(std::string(keyword)));
      QVERIFY(screen->statusRow()->isVisible());
      expected << screen->statusLabel().simplified();
      QCOMPARE(log.announcementsWhenQuiet(), expected);
    }
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d+ doctors? within 25 miles")).match(expected.first()).hasMatch(),
             qPrintable(expected.first()));
  }

  void cleanupTestCase() {
    app_.reset();
    service_.stop();
  }

 private:
  MyApp* shell() {
    if (!app_) {
      app_ = std::make_unique<MyApp>(PackageInfo{"Provider Search", "provider-search", "1.2.3", "45"},
                                     service_.baseUrl().toStdString());
    }
    if (!app_->isActiveWindow() && !showActive(app_.get())) qWarning("the window is not active");
    return app_.get();
  }

  ReferenceService service_;
  std::unique_ptr<MyApp> app_;
};

QTEST_MAIN(SpeechTest)
#include "speech_test.moc"
