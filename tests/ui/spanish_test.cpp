// The client in Spanish against the reference service: the login screen, a refused sign-in,
// the dashboard, the history, a search with results, a doctor's detail, the scheduling steps
// to a booking that then shows on the dashboard, a failure page; plural forms at 0, 1 and 2
// in both languages; the side menu's language switch with pages open, and the stored choice.
// Each screen asserts a few Spanish texts and that none of its English labels is left.

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "app/my_app.h"
#include "models/patient.h"
#include "screens/appointment/appointment_page.h"
#include "screens/appointments/followup_handling.h"
#include "screens/appointments/patient_appointments_view.h"
#include "screens/dashboard/patient_dashboard.h"
#include "screens/dashboard/side_menu.h"
#include "screens/detail/schedule_launch.h"
#include "screens/detail/search_detail.h"
#include "screens/login/app_login.h"
#include "screens/scheduling/provider_scheduling.h"
#include "screens/scheduling/schedule_dialog.h"
#include "screens/search/provider_search_widget.h"
#include "screens/search/search_matches_page.h"
#include "screens/search/search_typeahead_widget.h"
#include "services/app_preferences.h"
#include "services/patient_service.h"
#include "services/provider_schedule_service.h"
#include "services/service_error.h"
#include "services/sign_in_result.h"
#include "services/web_context.h"
#include "shell/navigator.h"
#include "shell/router.h"
#include "shell/task_page.h"
#include "style/language.h"
#include "support/reference_service.h"
#include "support/scripted_server.h"
#include "support/test_support.h"
#include "ui/ui_test_helpers.h"
#include "viewmodels/search_filters.h"
#include "viewmodels/time_slot_model.h"
#include "widgets/appointment_card.h"
#include "widgets/elided_label.h"
#include "widgets/failure_view.h"
#include "widgets/provider_cards.h"
#include "widgets/render_error.h"
#include "widgets/tap_area.h"
#include "widgets/tiles.h"

using testing_support::runTask;

namespace {

// Every text a patient sees or hears on `root`: label and button texts, accessible names,
// descriptions and tooltips of the widgets shown.
QStringList shownTexts(QWidget* root) {
  // The result is a flat list for searching only: order carries no meaning, and a text appears
  // twice when it is both a label's text and its accessible name. missing() and englishLeft() both
  // read it, so a kind of widget not handled here goes unseen by each VERIFY_SPANISH.
  QStringList texts;
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  // findChildren() walks the whole tree below `root` but leaves out `root` itself, whose own
  // accessible name or tooltip counts as well.
  widgets << root;
  for (QWidget* widget : widgets) {
    // isVisibleTo(root) asks whether the widget would show once `root` shows, so pages and cards
    // that are not on the screen can be read too. What a collapsed or hidden section holds is
    // skipped, as the patient does not see it.
    if (widget != root && !widget->isVisibleTo(root)) continue;
    if (auto* label = qobject_cast<QLabel*>(widget)) texts << label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) texts << button->text();
    if (auto* elided = qobject_cast<ElidedLabel*>(widget)) texts << elided->text();
    texts << widget->accessibleName() << widget->accessibleDescription() << widget->toolTip();
  }
  // Widgets without an accessible name, description or tooltip add empty strings; a null QString
  // equals an empty one, so this drops both kinds.
  texts.removeAll(QString());
  return texts;
}

// The English texts of `english` that `root` still shows, whole or as a text's start.
QStringList englishLeft(QWidget* root, const QStringList& english) {
  // The match is on whole words at the start, not on any occurrence: "Past" reports "Past" and
  // "Past visits" but neither "Pasada" nor "Pastry", and "Doctor" does not report "Doctors". A
  // word in the middle of a text is not reported, so service data such as a visit reason may
  // contain it. Nothing in here is tied to English, so a caller may pass Spanish words to check an
  // English page.
  QStringList left;
  const QStringList texts = shownTexts(root);
  for (const QString& word : english) {
    for (const QString& text : texts) {
      if (text == word || text.startsWith(word + QLatin1Char(' '))) left << word + " in \"" + text + "\"";
    }
  }
  return left;
}

// The words of `spanish` found in none of the texts shown. It looks for the word anywhere in a
// text, unlike englishLeft(), so "Versión" is satisfied by a label that goes on with a number.
// Case and accents count.
QStringList missing(QWidget* root, const QStringList& spanish) {
  const QStringList texts = shownTexts(root);
  QStringList absent;
  for (const QString& word : spanish) {
    bool found = false;
    for (const QString& text : texts) found = found || text.contains(word);
    if (!found) absent << word;
  }
  return absent;
}

// Checks clipping first, then the missing Spanish, then the English left over. It is a macro
// because a failed QVERIFY2 returns from the function it stands in; in a helper it would only
// leave the helper and the test would run on. For the same reason it belongs in functions that
// return void. Lists passed to it need parentheses around them, or the commas inside the braces
// would split them into more macro arguments. `root` is evaluated several times, so pass a plain
// variable.
#define VERIFY_SPANISH(root, spanish, english)                                              \
  do {                                                                                      \
    const QStringList clipped = clippedButtons(root);                                       \
    QVERIFY2(clipped.isEmpty(), qPrintable("clipped: " + clipped.join(" | ")));            \
    const QStringList absent = missing((root), (spanish));                                  \
    QVERIFY2(absent.isEmpty(), qPrintable("missing: " + absent.join(" | ") + "\nshown: " + \
                                          shownTexts(root).mid(0, 60).join(" | ")));        \
    const QStringList left = englishLeft((root), (english));                                \
    QVERIFY2(left.isEmpty(), qPrintable("English left: " + left.join(" | ")));             \
  } while (false)

// Buttons and fixed-width one-line labels of `root` whose text is wider than they are
// (Spanish runs longer than English).
QStringList clippedButtons(QWidget* root) {
  QStringList clipped;
  for (QLabel* label : root->findChildren<QLabel*>()) {
    // A label that wraps grows in height instead of cutting its text, so it cannot be clipped in
    // the sense meant here.
    if (!label->isVisibleTo(root) || label->wordWrap() || label->text().isEmpty()) continue;
    // Equal minimum and maximum widths are how a fixed width shows; other labels can be widened by
    // their layout. Rich text is left out because text() would return its markup, and measuring
    // the tags would give a width far beyond what is drawn.
    if (label->minimumWidth() != label->maximumWidth() || label->textFormat() == Qt::RichText) continue;
    const int needed = label->fontMetrics().horizontalAdvance(label->text());
    // contentsRect() leaves out the label's frame and margins, so the text is compared with the
    // room it really has. The message gives both numbers, such as 130 px needed of 120.
    if (needed > label->contentsRect().width()) {
      clipped << QStringLiteral("\"%1\" needs %2 px of %3").arg(label->text()).arg(needed)
                     .arg(label->contentsRect().width());
    }
  }
  for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
    if (!button->isVisibleTo(root) || button->text().isEmpty()) continue;
    // An icon takes room beside the text: with a 16 px icon, 20 px are added to the text's width
    // before the comparison. Without an icon nothing is added.
    const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    const int needed = button->fontMetrics().horizontalAdvance(button->text()) + icon;
    if (needed > button->width()) {
      clipped << QStringLiteral("\"%1\" needs %2 px of %3").arg(button->text()).arg(needed).arg(button->width());
    }
  }
  return clipped;
}

// The screen of type T on a navigator page, whether the page is that screen itself or a TaskPage
// that loads it. For a TaskPage it runs the event loop until loading ends, for up to 20 seconds.
// The result is null for a null page, for content of another type, or when there is no content, so
// callers check it before use.
template <typename T>
T* contentOf(QWidget* page) {
  auto* task = qobject_cast<TaskPage*>(page);
  if (!task) return qobject_cast<T*>(page);
  testing_support::waitUntil([task] { return !task->isLoading(); }, 20000);
  return qobject_cast<T*>(task->content());
}

// A past visit with every part its card and page read out.
PatientAppointment pastAppointment() {
  // The same record serves the calendar file, the card and the appointment page. Its date is the
  // clinic's own clock time kept in a UTC value: 9:30 in the record is spoken as 9:30 Pacific,
  // with no hours taken off. cardDoctor() differs, as its opening is a real UTC instant.
  PatientAppointment a;
  a.appointmentId = "A-77";
  a.providerId = "P-1001";
  a.providerName = "Dr. Ana Ruiz";
  a.appointmentDateTime = DateTime::utc(2026, 1, 6, 9, 30);  // the PST wall clock
  a.specialtyName = "Cardiology";
  a.appointmentType = "Follow Up";
  a.appointmentReason = "Blood pressure check";
  a.appointmentStatus = "Completed";
  a.doctor.wholeName = "Ana Ruiz";
  a.location.name = "Harbor Heart Clinic";
  // Held as bare digits; the calendar file is expected to write it as 562-555-0199.
  a.location.contactInfo.phoneNumber = "5625550199";
  return a;
}

Doctor cardDoctor() {
  Doctor d;
  d.providerId = "1001";
  d.wholeName = "Ana Lopez, MD";
  d.specialties = {"Cardiology", "Internal Medicine"};
  // The rating has to be given a value before its average can be set through the arrow.
  d.rating = StarRating{};
  d.rating->average = 4.5;
  d.onMyCareteam = true;
  d.acceptNewPatients = true;
  d.videoVisits = true;
  // A real instant in UTC: 17:30 less the 8 hours of Pacific winter time is the 9:30 that
  // cardsSpeakTheLanguageShown expects. Changing this time means changing both of its rows.
  d.soonestNewPatient = DateTime::utc(2025, 1, 6, 17, 30);
  return d;
}

// A location with each part its spoken description reads: hours, open now, two services, rating
// and address. The average of 3.0 is expected to be spoken as "3", without the decimal, while the
// 4.5 of cardDoctor() keeps it.
Location cardLocation() {
  Location l;
  l.locationId = "L-77";
  l.name = "Atlantic Urgent Care";
  l.address.locationName = "Atlantic Urgent Care";
  l.address.addressLine1 = "2801 Atlantic Ave";
  l.address.city = "Long Beach";
  l.address.stateCode = "CA";
  l.address.zipCode = "90806";
  l.openWhen.now = true;
  l.openWhen.hours = "8:00 AM - 8:00 PM";
  l.flags.acceptWalkIns = true;
  l.flags.onsiteLabDraws = true;
  l.rating = StarRating{};
  l.rating->average = 3.0;
  return l;
}

// The client's output for `arguments` with the desktop asking for `lang`.
QString clientOutput(const QString& lang, const QStringList& arguments) {
  // The client runs as a process of its own, so switchLanguage() in this test has no effect on it;
  // only the environment given here decides its language.
  QProcess client;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // These three take precedence over LANG when a program picks its message language. Left in from
  // the machine that runs the test, they would override `lang`.
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) env.remove(QString::fromLatin1(name));
  env.insert(QStringLiteral("LANG"), lang);
  client.setProcessEnvironment(env);
  client.start(QStringLiteral(PS_CLIENT_BINARY), arguments);
  // The wait fails when the client cannot be started or has not ended within 10 seconds. The text
  // returned then holds none of the phrases looked for, and it shows up in the failure message of
  // the check for them.
  if (!client.waitForFinished(10000)) return QStringLiteral("(no answer)");
  // Both streams are joined, so a caller need not know whether the help or a refusal was written
  // to output or to error.
  return QString::fromUtf8(client.readAllStandardOutput() + client.readAllStandardError());
}

QString storedLanguage() {
  // A new AppPreferences loads what is on disk, so the answer shows what was really saved and not
  // what the running app holds in memory. The result is an empty string when no language has been
  // stored.
  AppPreferences stored;
  runTask(stored.load());
  return stored.language() ? QString::fromStdString(languageCode(*stored.language())) : QString();
}

// The screenshot of `widget` in both themes, named {name}_es_{theme}.
void screenshotsInBothThemes(QWidget* widget, const QString& name) {
  // The wait lets the widgets repaint in the new theme before the picture is taken. themeName() is
  // read after the switch, so the file name carries the theme just set. The tests start from the
  // light theme, hence the switch back at the end.
  for (ColorTheme theme : {ColorTheme::light, ColorTheme::dark}) {
    switchTheme(theme);
    QTest::qWait(150);
    ui_test::saveScreenshot(widget, name + QStringLiteral("_es_") + ui_test::themeName());
  }
  switchTheme(ColorTheme::light);
}

}  // namespace

// Qt Test runs the slots in the order they stand, and they share one app and one session, so the
// order matters. The two login tests need the login page on top;
// dashboardInSpanishWithSpanishDates signs in, and the page tests after it start from that
// dashboard and return to it. Spanish is the resting state: a test that changes to English changes
// back by its end. A function named with _data fills the table for the test of the same name,
// which then runs once for each row.
class SpanishTest : public QObject {
  Q_OBJECT
 private slots:
  // The service comes first because the app is built with its address. The language is set before
  // the app is made, so that the first page is already built in Spanish. Qt Test runs this before
  // the other tests and skips them if it fails.
  void initTestCase() {
    REQUIRE_REFERENCE_SERVICE(service_);
    testing_support::isolateContext();
    switchLanguage(TextLanguage::spanish);
    app_ = std::make_unique<MyApp>(PackageInfo{"Provider Search", "provider-search", "2.4.6", "81"},
                                   service_.baseUrl().toStdString());
    // The page tests measure clipping at this window size; a narrower window would leave the
    // buttons less room.
    app_->resize(1024, 768);
    app_->show();
    QVERIFY(QTest::qWaitForWindowExposed(app_.get()));
  }

  void cleanupTestCase() {
    // The app goes before the service stops, so no open page is left to send a request to a
    // service that has ended.
    app_.reset();
    switchLanguage(TextLanguage::english);
    service_.stop();
  }

  // The desktop's language decides until the patient chooses one.
  void startLanguageFollowsTheDesktopUntilChosen_data() {
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<QByteArray>("language");
    // The choice travels as an int so that -1 can stand for no choice. An empty `language` means
    // that LANGUAGE is not set at all.
    QTest::addColumn<int>("chosen");  // -1 none, else a TextLanguage
    QTest::addColumn<int>("expected");
    const int en = static_cast<int>(TextLanguage::english);
    const int es = static_cast<int>(TextLanguage::spanish);
    QTest::newRow("LANG es_US") << QByteArray("es_US.UTF-8") << QByteArray() << -1 << es;
    QTest::newRow("LANG en_US") << QByteArray("en_US.UTF-8") << QByteArray() << -1 << en;
    // LANGUAGE is a list in order of preference, and it wins over LANG: "es:en" gives Spanish on a
    // desktop whose LANG is en_US.
    QTest::newRow("LANGUAGE first") << QByteArray("en_US.UTF-8") << QByteArray("es:en") << -1 << es;
    QTest::newRow("chosen English") << QByteArray("es_US.UTF-8") << QByteArray() << en << en;
    // The desktop names no language with "C", so Spanish here can only come from the stored
    // choice.
    QTest::newRow("chosen Spanish") << QByteArray("C") << QByteArray() << es << es;
  }
  void startLanguageFollowsTheDesktopUntilChosen() {
    QFETCH(QByteArray, lang);
    QFETCH(QByteArray, language);
    QFETCH(int, chosen);
    QFETCH(int, expected);
    const QByteArray savedLang = qgetenv("LANG"), savedLanguage = qgetenv("LANGUAGE");
    const QByteArray savedAll = qgetenv("LC_ALL"), savedMessages = qgetenv("LC_MESSAGES");
    // Either of these would take precedence over LANG and make the rows depend on the machine that
    // runs them.
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    qputenv("LANG", lang);
    if (language.isEmpty()) qunsetenv("LANGUAGE");
    else qputenv("LANGUAGE", language);
    const std::optional<TextLanguage> choice =
        chosen < 0 ? std::nullopt : std::optional(static_cast<TextLanguage>(chosen));
    const TextLanguage result = startLanguage(choice);
    // The environment is put back before the comparison, because a failed QCOMPARE returns at once
    // and would leave the row's values in place for the tests that follow.
    qputenv("LANG", savedLang);
    qputenv("LANGUAGE", savedLanguage);
    qputenv("LC_ALL", savedAll);
    qputenv("LC_MESSAGES", savedMessages);
    QCOMPARE(static_cast<int>(result), expected);
  }

  // Plural forms at 0, 1 and 2, from the compiled translations of both languages.
  void pluralsAtZeroOneAndTwo_data() {
    // Zero is a case of its own in two of the four texts: the filter link reads "Apply Filters"
    // and the calendar day says "no open times". The other two use the plural with the number, as
    // in "0 matches" and "0 segundos". "Cardiology" is data passed in by the test and stays the
    // same in both languages.
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("filters");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("matches");
    QTest::addColumn<QString>("throttled");
    const int en = static_cast<int>(TextLanguage::english);
    const int es = static_cast<int>(TextLanguage::spanish);
    QTest::newRow("en 0") << en << 0 << "Apply Filters" << "Friday, January 10, 2025, no open times"
                          << "Cardiology, 0 matches" << "Too many attempts, try again in 0 seconds";
    QTest::newRow("en 1") << en << 1 << "1 Filter" << "Friday, January 10, 2025, 1 open time"
                          << "Cardiology, 1 match" << "Too many attempts, try again in 1 second";
    QTest::newRow("en 2") << en << 2 << "2 Filters" << "Friday, January 10, 2025, 2 open times"
                          << "Cardiology, 2 matches" << "Too many attempts, try again in 2 seconds";
    QTest::newRow("es 0") << es << 0 << "Aplicar filtros"
                          << "viernes, 10 de enero de 2025, sin horarios disponibles"
                          << "Cardiology, 0 resultados" << "Demasiados intentos; intente de nuevo en 0 segundos";
    QTest::newRow("es 1") << es << 1 << "1 filtro" << "viernes, 10 de enero de 2025, 1 horario disponible"
                          << "Cardiology, 1 resultado" << "Demasiados intentos; intente de nuevo en 1 segundo";
    QTest::newRow("es 2") << es << 2 << "2 filtros"
                          << "viernes, 10 de enero de 2025, 2 horarios disponibles"
                          << "Cardiology, 2 resultados" << "Demasiados intentos; intente de nuevo en 2 segundos";
  }
  void pluralsAtZeroOneAndTwo() {
    QFETCH(int, language);
    QFETCH(int, count);
    QFETCH(QString, filters);
    QFETCH(QString, day);
    QFETCH(QString, matches);
    QFETCH(QString, throttled);
    const auto chosen = static_cast<TextLanguage>(language);
    // The filter link, the tile and the sign-in message take no language argument and follow the
    // one set here. calendarDayName() is given the language as an argument as well.
    switchLanguage(chosen);
    QCOMPARE(QString::fromStdString(filterLinkText(count)), filters);
    QCOMPARE(calendarDayName(QDate(2025, 1, 10), false, false, count, chosen), day);
    QCOMPARE(QString::fromStdString(CheckBoxTile::semanticsLabel(std::string("Cardiology"), count, true)),
             matches);
    SignInResult result = SignInResult::of(SignInResult::Outcome::throttled);
    // The seconds to wait fill the count in the message: 1 gives "1 segundo", and 2 gives "2
    // segundos".
    result.retryAfterSeconds = count;
    QCOMPARE(result.shownMessage(), throttled);
    // What is logged stays English.
    QVERIFY(QString::fromStdString(result.message()).startsWith(QStringLiteral("Too many attempts")));
    // The tests that follow expect Spanish.
    switchLanguage(TextLanguage::spanish);
  }

  // The technical line under a failure's sentence: English as logged, and in the language
  // shown; a line a caller wrote itself stays as written.
  void failureDetailsInBothLanguages_data() {
    // `which` is an index into the array of errors in the test below, so a row added here needs
    // its error at the same place there.
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("spanish");
    QTest::newRow("status") << 0 << "El servicio respondió con el estado 503.";
    QTest::newRow("time-out") << 1 << "El servicio no respondió a tiempo.";
    QTest::newRow("unreachable") << 2 << "No se pudo comunicar con el servicio (Connection refused).";
    QTest::newRow("unreadable") << 3 << "No se pudo leer la respuesta: missing key \"id\"";
    QTest::newRow("sign-in ended") << 4 << "El servicio ya no acepta su inicio de sesión.";
    // This error is built from a finished sentence, and that sentence is shown unchanged even in
    // Spanish. The error that getDoctorScheduling() throws does have a Spanish line;
    // callersFailureLinesInSpanish checks that one.
    QTest::newRow("a caller's own") << 5 << "Failed to get doctor scheduling for P1";
  }
  void failureDetailsInBothLanguages() {
    QFETCH(int, which);
    QFETCH(QString, spanish);
    // Details from outside, such as "Connection refused" or the name of the missing key, are
    // expected unchanged inside the Spanish sentence; only the words around them are translated.
    const ServiceError errors[] = {
        ServiceError(ServiceErrorKind::status, "The service answered with status 503.", 503),
        ServiceError(ServiceErrorKind::timedOut, "The service did not answer in time."),
        ServiceError(ServiceErrorKind::unreachable,
                     "The service could not be reached (Connection refused)."),
        ServiceError::unreadable("missing key \"id\""),
        ServiceError::signInEnded(),
        ServiceError(ServiceErrorKind::status, "Failed to get doctor scheduling for P1", 200)};
    const ServiceError& error = errors[which];
    QCOMPARE(error.shownDetail(), spanish);
    // The same error object is read again after the switch, which shows that the text is chosen
    // when it is read and not when the error is made. In English the shown line has to equal the
    // logged one.
    switchLanguage(TextLanguage::english);
    QCOMPARE(error.shownDetail(), QString::fromStdString(error.detail()));
    switchLanguage(TextLanguage::spanish);
  }

  void loginScreenInSpanish() {
    // No one has signed in yet, so the login page is still on top. The cast gives null for another
    // page, and the check then ends the test.
    AppLogin* login = qobject_cast<AppLogin*>(app_->navigator()->top());
    QVERIFY(login);
    QCOMPARE(app_->windowTitle(), QStringLiteral("Búsqueda de proveedores"));
    // "Version" and "Versión" can be told apart here because accents count: a label that begins
    // with "Versión " does not match "Version ".
    VERIFY_SPANISH(login,
                   (QStringList{"Iniciar sesión", "¿Usuario nuevo?", "Regístrese",
                                "¿Olvidó su contraseña?", "Versión"}),
                   (QStringList{"Login", "New User?", "Sign Up", "Forgot Password", "Version",
                                "Signing in", "Logo"}));
    screenshotsInBothThemes(app_.get(), QStringLiteral("login"));
  }

  void refusedSignInSaysWhyInSpanish() {
    AppLogin* login = qobject_cast<AppLogin*>(app_->navigator()->top());
    QVERIFY(login);
    login->emailController()->setText(QStringLiteral("maria.garcia@example.com"));
    login->passwordController()->setText(QStringLiteral("wrong password"));
    // The spy is connected before the click, so the signal cannot pass unnoticed.
    QSignalSpy finished(login, &AppLogin::loginFinished);
    QTest::mouseClick(login->findChild<QPushButton*>(QStringLiteral("loginButton")), Qt::LeftButton);
    QVERIFY(finished.wait(20000));
    // The list is searched for a whole text, not for a part of one, so the message has to stand
    // alone in its widget. The check is repeated for a while, since the message need not be on the
    // page at the moment the signal arrives. The login page stays on top, and signIn() later
    // overwrites both fields.
    QTRY_VERIFY(shownTexts(app_.get()).contains(
        QStringLiteral("Correo electrónico o contraseña no válidos")));
    QVERIFY(!shownTexts(app_.get()).contains(QStringLiteral("Invalid email address or password")));
  }

  void dashboardInSpanishWithSpanishDates() {
    // This sign-in carries the rest of the run: the page tests below find this dashboard through
    // currentDashboard().
    PatientDashboard* dashboard = signIn();
    QVERIFY(dashboard);
    VERIFY_SPANISH(dashboard,
                   (QStringList{"Paciente", "Citas - ", "Ver todas", "Equipo de atención",
                                "Buscar más proveedores", "Abrir el menú de Búsqueda de proveedores"}),
                   (QStringList{"Patient", "Appointments - ", "View All", "Care Team",
                                "Search for more providers", "Open Provider Search Menu", "Upcoming",
                                "Today", "Recent", "Past", "Future", "Provider:", "Manage Appointment",
                                "Add to Calendar", "Appointment with"}));
    // The cards' dates in Spanish: "14 ene 2027, 9:30 a. m.".
    const QRegularExpression spanishDate(
        QStringLiteral("^ ?\\d{1,2} (ene|feb|mar|abr|may|jun|jul|ago|sep|oct|nov|dic) \\d{4}, "
                       "\\d{1,2}:\\d\\d [ap]\\.\u00a0m\\.$"));
    // Counted so that the test cannot pass on a dashboard without dates: a loop over no labels
    // checks nothing.
    int dates = 0;
    for (QLabel* label : dashboard->findChildren<QLabel*>(QStringLiteral("appointmentDateTimeText"))) {
      // The pattern wants the day first, a short lower-case month and a no-break space inside "a.
      // m."; an ordinary space there does not match. One leading space is allowed. An English "Jan
      // 14, 2027" fails at its first letter.
      QVERIFY2(spanishDate.match(label->text()).hasMatch(), qPrintable(label->text()));
      ++dates;
    }
    QVERIFY(dates > 0);
    screenshotsInBothThemes(app_.get(), QStringLiteral("dashboard"));
  }

  void historyInSpanish() {
    PatientDashboard* dashboard = currentDashboard();
    QVERIFY(dashboard && dashboard->viewAllLink());
    // The link is opened from the keyboard, so this also covers that Return activates it.
    QTest::keyClick(dashboard->viewAllLink(), Qt::Key_Return);
    auto* history = contentOf<PatientAppointmentsView>(app_->navigator()->top());
    QVERIFY(history);
    // The TaskPage has finished loading by now, but the view can still be short of its real pass,
    // and its texts are read only after that.
    testing_support::waitUntil([history] { return history->isShowingRealPass(); }, 10000);
    VERIFY_SPANISH(history, (QStringList{"Historial de citas de", "Vuelve al panel principal"}),
                   (QStringList{"Appointment History for", "Returns to the dashboard", "Upcoming",
                                "Past", "Recent", "Today", "Future", "Back"}));
    QStringList headings;
    for (auto* heading : history->findChildren<ElidedLabel*>(QStringLiteral("groupHeading"))) {
      headings << heading->text();
    }
    // The check for leftover English knows only the words it is given; this one turns it round and
    // accepts nothing but the five Spanish words. A group with an empty heading is allowed.
    for (const QString& heading : headings) {
      QVERIFY2(heading.isEmpty() || QStringList({"Hoy", "Pasada", "Próxima", "Reciente", "Futura"})
                                        .contains(heading),
               qPrintable(heading));
    }
    screenshotsInBothThemes(app_.get(), QStringLiteral("history"));
    // Each page test leaves the dashboard on top, where the next one starts.
    returnToDashboard(history);
    QTRY_COMPARE(app_->navigator()->topName(), PageNames::patientDashboard);
  }

  void searchWithResultsInSpanish() {
    PatientDashboard* dashboard = currentDashboard();
    QVERIFY(dashboard);
    launchSearch(dashboard);
    auto* page = qobject_cast<SearchMatches*>(app_->navigator()->top());
    QVERIFY(page);
    // A tab bar paints its tabs itself and they are not child widgets, so shownTexts() cannot see
    // their titles. They are compared here one by one, and their accessible names further down.
    QCOMPARE(page->tabBar()->tabText(0), QStringLiteral("Médicos"));
    QCOMPARE(page->tabBar()->tabText(1), QStringLiteral("Ubicaciones"));
    ProviderSearchWidget* doctors = page->doctorSearch();
    doctors->typeahead()->lineEdit()->setFocus();
    QTest::keyClicks(doctors->typeahead()->lineEdit(), QStringLiteral("cardiology"));
    QTest::keyClick(doctors->typeahead()->lineEdit(), Qt::Key_Return);
    // Both conditions are needed: a response has arrived and no further load is running, so the
    // count read next belongs to a finished search.
    QTRY_VERIFY_WITH_TIMEOUT(doctors->searchResponse() && !doctors->loadingData(), 15000);
    const int n = doctors->matchCount();
    // With a single match the sentence would be in the singular, and the plural texts below would
    // not apply.
    QVERIFY(n > 1);
    // The label holds only the part that follows the number, hence the space at its start.
    // statusLabel() gives the whole sentence: with 12 matches it has to begin "12 médicos en un
    // radio de ".
    QCOMPARE(doctors->withinLabel()->text(), QStringLiteral(" médicos en un radio de "));
    QVERIFY2(doctors->statusLabel().startsWith(QStringLiteral("%1 médicos en un radio de ").arg(n)),
             qPrintable(doctors->statusLabel()));
    QCOMPARE(doctors->filterLinkText()->text(), QStringLiteral("Aplicar filtros"));
    QCOMPARE(page->tabBar()->accessibleTabName(0), QStringLiteral("Pestaña Médicos"));
    QCOMPARE(page->tabBar()->accessibleTabName(1), QStringLiteral("Pestaña Ubicaciones"));
    VERIFY_SPANISH(page, (QStringList{"Búsqueda de proveedores", "¿Qué está buscando?", "Borrar búsqueda"}),
                   (QStringList{"Provider Search", "Doctors", "Locations", "Doctors Tab",
                                "Apply Filters", "Clear search", "Close", "Tap to view details for",
                                "Doctor"}));
    screenshotsInBothThemes(app_.get(), QStringLiteral("search"));
    returnToDashboard(page);
    QTRY_COMPARE(app_->navigator()->topName(), PageNames::patientDashboard);
  }

  void detailSchedulingAndBookingInSpanish() {
    PatientDashboard* dashboard = currentDashboard();
    QVERIFY(dashboard);
    // The doctor is looked up in the service's data and not named here, because the test needs one
    // with open times at the moment it runs.
    const std::optional<Doctor> doctor = schedulableCareTeamDoctor();
    QVERIFY2(doctor, "no doctor of the care team has an open schedule");
    // Taken before anything is booked; at the end the shared patient record has to hold exactly
    // one more.
    const size_t before = webContext().patient().appointments.appointments.size();

    // The detail.
    launchDetail(dashboard, *doctor, "Home");
    // The detail is opened with the origin "Home" in English, and the link back has to read
    // "Volver a Inicio", so the origin's name is translated for display.
    auto* detail = contentOf<SearchDetailScreen>(app_->navigator()->top());
    QVERIFY(detail);
    QTest::qWait(100);
    VERIFY_SPANISH(detail, (QStringList{"Volver a Inicio", "Haga clic para programar", "Foto de"}),
                   (QStringList{"Return to Home", "Click to schedule", "Picture of", "Read more",
                                "Address", "Accepts New Patients", "Soonest Appointment:",
                                "Close", "Contact Information"}));
    screenshotsInBothThemes(app_.get(), QStringLiteral("detail"));

    // The scheduling steps, through the detail's own button.
    auto* button = detail->findChild<QPushButton*>(QStringLiteral("scheduleButton"));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    // The scheduling screen sits one level deeper than on the other pages: the page has a
    // TaskPage, reached through taskPage(), which in turn holds the content. This is why the wait
    // and the cast are written out and contentOf() is not used.
    auto* launch = qobject_cast<ScheduleAppointmentPage*>(app_->navigator()->top());
    QVERIFY(launch);
    testing_support::waitUntil([launch] { return !launch->taskPage()->isLoading(); }, 20000);
    auto* scheduling = qobject_cast<ProviderScheduling*>(launch->taskPage()->content());
    QVERIFY(scheduling);
    // Each choice can start a load, and the next step reads what that load brought, so every step
    // waits here first. The result is false after 10 seconds without settling. The short wait
    // afterwards lets pending events, such as layout, run.
    const auto settle = [scheduling] {
      const bool done = QTest::qWaitFor([scheduling] { return scheduling->isSettled(); }, 10000);
      QTest::qWait(30);
      return done;
    };
    QVERIFY(settle());
    // The order matters: the specialties are read from the chosen department, and the visit types
    // from the chosen specialty.
    for (const char* name : {"departmentDropDown", "specialtyDropDown", "visitTypeDropDown"}) {
      QComboBox* dropDown = nullptr;
      // More than one box can carry the same name, so only a visible one is taken, the last if
      // there are several.
      for (auto* box : scheduling->findChildren<QComboBox*>(QString::fromLatin1(name))) {
        if (box->isVisible()) dropDown = box;
      }
      // A step that shows no drop-down has nothing to choose and is passed over.
      if (!dropDown) continue;
      int open = 0;
      if (QString::fromLatin1(name) == "specialtyDropDown") {
        // Finds the first specialty with a schedule to open: if the first two have none, `open`
        // ends at 2. The position in this list is used as the row of the drop-down, so both have
        // to be in the same order.
        auto& specialties = scheduling->selections().department->specialties;
        while (open < static_cast<int>(specialties.size()) && !specialties[open].canOpenSchedule()) ++open;
      } else if (QString::fromLatin1(name) == "visitTypeDropDown") {
        // The same search among the visit types, whose list holds pointers.
        auto types = scheduling->selections().specialty->newVisitTypes();
        while (open < static_cast<int>(types.size()) && !types[open]->canOpenSchedule()) ++open;
      }
      dropDown->setCurrentIndex(open);
      // A combo box sends activated() only when a user picks a row, not when code sets the index.
      // Without sending it by hand, whatever listens to that signal would not learn of the choice.
      emit dropDown->activated(open);
      QVERIFY(settle());
    }
    QList<TapArea*> timeCards;
    // The time slots are known by the start of their object name. Hidden ones are left out, since
    // a click on them would not be a patient's choice.
    for (TapArea* card : scheduling->findChildren<TapArea*>()) {
      if (card->isVisible() && card->objectName().startsWith(QStringLiteral("timeSlot: "))) timeCards << card;
    }
    QVERIFY(!timeCards.isEmpty());
    // The times read "9:00 a. m. PST": the zone's label stays.
    const QString slotText = timeCards.first()->findChild<QLabel*>()->text();
    // The space inside "a. m." has to be a no-break one, while the one before PST is an ordinary
    // space.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{1,2}:\\d\\d [ap]\\.\u00a0m\\. PST$"))
                 .match(slotText).hasMatch(),
             qPrintable(slotText));
    QTest::mouseClick(timeCards.first(), Qt::LeftButton);
    QVERIFY(settle());
    VERIFY_SPANISH(scheduling,
                   (QStringList{"Proveedor - ", "Ubicación", "Fecha de la cita - ", "Programar cita",
                                "Confirmar y programar la cita", "Paso 1 de 6"}),
                   (QStringList{"Provider", "Location", "Specialty", "Visit Type", "Appointment Date",
                                "Schedule Appointment", "Confirm and Schedule Appointment",
                                "Select a date, then an available appointment time",
                                "Bolded dates have available appointments", "Available Times for",
                                "Step"}));
    screenshotsInBothThemes(app_.get(), QStringLiteral("scheduling"));

    // The booking.
    QPushButton* book = nullptr;
    // As with the drop-downs, several buttons can share this name, and the visible one is the one
    // a patient could press.
    for (auto* b : scheduling->findChildren<QPushButton*>(QStringLiteral("scheduleAppointmentButton"))) {
      if (b->isVisible()) book = b;
    }
    QVERIFY(book);
    book->click();
    ScheduleDialog* dialog = scheduling->dialog();
    QVERIFY(dialog);
    // The dialog opens before the service has answered, so its headline is read only once the save
    // is done.
    QTRY_VERIFY_WITH_TIMEOUT(dialog->saveDone(), 15000);
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("scheduleHeadline"))->text(),
             QStringLiteral("Cita programada"));
    VERIFY_SPANISH(dialog,
                   (QStringList{"Médico", "Ubicación", "Cita", "Llegue 15 minutos antes", "Cerrar"}),
                   (QStringList{"Doctor", "Location", "Appointment", "Appointment scheduled",
                                "Please arrive 15 minutes before your appointment time", "Close"}));
    screenshotsInBothThemes(dialog, QStringLiteral("booked_dialog"));
    QTest::keyClick(dialog->closeButton(), Qt::Key_Return);
    // Closing the dialog leads back to the dashboard without another step from the test, and the
    // patient's record is loaded again on its own time. Both are therefore waited for separately.
    QTRY_COMPARE_WITH_TIMEOUT(app_->navigator()->topName(), PageNames::patientDashboard, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(webContext().patient().appointments.appointments.size(), before + 1, 20000);
    // The dashboard is looked up again and not taken from the pointer at the top, as the page may
    // have been built anew after the booking.
    PatientDashboard* back = currentDashboard();
    QVERIFY(back);
    testing_support::waitUntil([back] { return back->isShowingRealPass(); }, 10000);
    QTest::qWait(200);
    VERIFY_SPANISH(back, (QStringList{"Paciente", "Equipo de atención"}),
                   (QStringList{"Patient", "Care Team", "Upcoming", "Today"}));
  }

  void failurePageInSpanish() {
    PatientDashboard* dashboard = currentDashboard();
    QVERIFY(dashboard);
    // The address is shared by the whole program, so the live one is kept to be put back.
    const std::string live = serviceBaseUrl;
    serviceBaseUrl = "http://127.0.0.1:9";  // nothing listens there
    openAppointmentHistory(dashboard);
    // The TaskPage itself is wanted here, not its content: the failure and its retry button belong
    // to it.
    auto* task = qobject_cast<TaskPage*>(app_->navigator()->top());
    QVERIFY(task);
    QTRY_VERIFY_WITH_TIMEOUT(task->hasFailed(), 30000);
    // Put back as soon as the failure has shown: the retry below needs the live service, and a
    // failed check from here on returns without leaving the dead address to later tests.
    serviceBaseUrl = live;
    VERIFY_SPANISH(task, (QStringList{"No se pudieron cargar sus citas.", "Intentar de nuevo", "Atrás",
                                      "No se pudo comunicar con el servicio"}),
                   (QStringList{"Your appointments could not be loaded.", "Try again", "Back",
                                "Appointment History", "The service could not be reached"}));
    screenshotsInBothThemes(app_.get(), QStringLiteral("failure"));
    // "Intentar de nuevo" loads the history now that the service answers.
    QTest::mouseClick(task->failureView()->retryButton(), Qt::LeftButton);
    // Both conditions are needed, because a retry that fails again also stops loading.
    QTRY_VERIFY_WITH_TIMEOUT(!task->isLoading() && !task->hasFailed(), 20000);
    returnToDashboard(task);
    QTRY_COMPARE(app_->navigator()->topName(), PageNames::patientDashboard);
  }

  // What a screen reader says of the doctor and location cards, in each language.
  void cardsSpeakTheLanguageShown_data() {
    // Both rows describe the same two records, so only the wording around the data differs:
    // specialties, names, the address and the hours "8:00 AM - 8:00 PM" are the same in each. The
    // order of the sentences is fixed here as well, since the whole description is compared.
    QTest::addColumn<bool>("spanish");
    QTest::addColumn<QString>("doctor");
    QTest::addColumn<QString>("location");
    QTest::newRow("Spanish") << true
        << "Cardiology, Internal Medicine. Cita disponible más próxima: lunes, 6 de enero de "
           "2025, 9:30 a.\u00a0m., hora del Pacífico. Ofrece citas para pacientes nuevos, "
           "consultas por video. Calificación de 4.5 sobre 5 estrellas. En mi equipo de atención. "
           "Seleccione para ver los detalles de Ana Lopez, MD."
        << "Horario de atención: 8:00 AM - 8:00 PM. Está abierta ahora y ofrece atención sin "
           "cita, toma de muestras de laboratorio en el lugar. Calificación de 3 sobre 5 "
           "estrellas. Dirección: 2801 Atlantic Ave, Long Beach, CA 90806. Seleccione para ver "
           "los detalles de Atlantic Urgent Care";
    QTest::newRow("English") << false
        << "Cardiology, Internal Medicine. Soonest available appointment Monday, January 6, "
           "2025 at 9:30 AM Pacific. Offers new patient scheduling, video visits. Rated 4.5 out "
           "of 5 stars. On my care team. Tap to view details for Ana Lopez, MD."
        << "Open hours 8:00 AM - 8:00 PM. Is open now, and offers walk-ins, onsite lab draws. "
           "Rated 3 out of 5 stars. Address 2801 Atlantic Ave, Long Beach, CA 90806. Tap to "
           "view details for Atlantic Urgent Care";
  }
  void cardsSpeakTheLanguageShown() {
    QFETCH(bool, spanish);
    QFETCH(QString, doctor);
    QFETCH(QString, location);
    // The language has to be set before the cards are built, as their descriptions are read
    // straight after.
    if (!spanish) switchLanguage(TextLanguage::english);
    DoctorCard doctorCard(cardDoctor(), "Matches");
    LocationCard locationCard(cardLocation());
    const QString doctorSpoken = doctorCard.tapArea()->accessibleDescription();
    const QString locationSpoken = locationCard.tapArea()->accessibleDescription();
    // The descriptions are already copied, so Spanish can return before the comparisons; if one
    // fails, the next test still starts in Spanish.
    switchLanguage(TextLanguage::spanish);
    QCOMPARE(doctorSpoken, doctor);
    QCOMPARE(locationSpoken, location);
  }

  // The command-line help in the desktop's language, Qt's own lines included.
  void commandLineHelpInTheDesktopLanguage() {
    // Part of these lines comes from Qt's own command-line parser and part from the client, and
    // both have to be in the desktop's language. The names of the values change too: <FILE>
    // becomes <ARCHIVO>, while the option names stay.
    const QString spanish = clientOutput(QStringLiteral("es_US.UTF-8"), {"--help"});
    for (const char* text : {"Opciones:", "Muestra la ayuda sobre las opciones",
                             "Muestra la información de versión.",
                             "Búsqueda de proveedores: encuentre médicos",
                             "--service-url <URL>", "--view-json <ARCHIVO>",
                             "--watch-period <SEGUNDOS>"}) {
      QVERIFY2(spanish.contains(QString::fromUtf8(text)), qPrintable(text + ("\n" + spanish)));
    }
    for (const char* text : {"Options:", "Displays", "Service URL for this run", "<FILE>"}) {
      QVERIFY2(!spanish.contains(QString::fromUtf8(text)), qPrintable(text + ("\n" + spanish)));
    }
    const QString english = clientOutput(QStringLiteral("en_US.UTF-8"), {"--help"});
    // The English run is the counterpart: it shows that the lines absent from the Spanish help are
    // really printed in the other language.
    for (const char* text : {"Options:", "Displays help on commandline options.",
                             "Service URL for this run", "--view-json <FILE>"}) {
      QVERIFY2(english.contains(QString::fromUtf8(text)), qPrintable(text + ("\n" + english)));
    }
    // A wrong value says so in the language too.
    const QString refused =
        clientOutput(QStringLiteral("es_US.UTF-8"), {"-platform", "offscreen", "--watch-period", "x"});
    // "x" is not a whole number, so the client refuses it and ends with this sentence. It runs on
    // the offscreen platform, which needs no display.
    QVERIFY2(refused.contains(QStringLiteral("--watch-period acepta un número entero de segundos")),
             qPrintable(refused));
  }

  // A component that failed to build says so in the language shown; its label and the
  // error stay as written.
  void renderErrorInTheLanguageShown() {
    // The label is made without a parent, so the unique_ptr is what deletes it.
    std::unique_ptr<QLabel> spanish(makeRenderErrorLabel("DoctorCard", "bad rating"));
    QCOMPARE(spanish->text(), QStringLiteral("Error al mostrar DoctorCard, mensaje bad rating"));
    switchLanguage(TextLanguage::english);
    std::unique_ptr<QLabel> english(makeRenderErrorLabel("DoctorCard", "bad rating"));
    // The English label is compared after the switch back: its text was set when it was made and
    // stays as it was.
    switchLanguage(TextLanguage::spanish);
    QCOMPARE(english->text(), QStringLiteral("Render error for DoctorCard, message bad rating"));
  }

  // The calendar file a patient saves: what he reads is in the language shown, what his
  // calendar reads (times, UID) is the same in both.
  void calendarFileInTheLanguageShown() {
    // The folder and the two files in it are deleted when the test ends.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Writes the appointment in the language now shown and returns the file's lines. iCalendar
    // breaks long lines with a line end followed by a space; these are joined again, or a long
    // DESCRIPTION would be split and not match as one line.
    const auto saved = [&folder](const QString& name) {
      const QString path = folder.filePath(name);
      const QString error = writeCalendarFile(path, pastAppointment());
      QFile file(path);
      // On failure the error becomes the only line, so the check that follows fails and prints it.
      if (!error.isEmpty() || !file.open(QIODevice::ReadOnly)) return QStringList{error};
      // Unfolded content lines.
      return QString::fromUtf8(file.readAll()).replace(QStringLiteral("\r\n "), QString())
          .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    };
    const QStringList spanish = saved(QStringLiteral("es.ics"));
    switchLanguage(TextLanguage::english);
    const QStringList english = saved(QStringLiteral("en.ics"));
    switchLanguage(TextLanguage::spanish);
    QVERIFY2(spanish.contains(QStringLiteral("SUMMARY:Follow Up con Dr. Ana Ruiz")), qPrintable(spanish.join('\n')));
    // The line breaks inside the description are written as a backslash and an n, as iCalendar
    // text requires, so they are part of the one content line.
    QVERIFY2(spanish.contains(QStringLiteral("DESCRIPTION:Médico: Dr. Ana Ruiz\\nEspecialidad: Cardiology"
                                             "\\nMotivo: Blood pressure check\\nTeléfono de la "
                                             "ubicación: 562-555-0199")),
             qPrintable(spanish.join('\n')));
    QVERIFY2(english.contains(QStringLiteral("SUMMARY:Follow Up with Dr. Ana Ruiz")), qPrintable(english.join('\n')));
    // The start anchor keeps a field name within some other line from counting. Each field has to
    // be there exactly once, then equal in both files: the same UID lets a calendar know the two
    // as one event.
    for (const QString& field : {QStringLiteral("UID:"), QStringLiteral("DTSTART:"), QStringLiteral("DTEND:")}) {
      const QStringList inSpanish = spanish.filter(QRegularExpression(QLatin1Char('^') + field));
      QCOMPARE(inSpanish.size(), 1);
      QCOMPARE(inSpanish, english.filter(QRegularExpression(QLatin1Char('^') + field)));
    }
  }

  // The appointment's card and page: the placement word, the headings and the spoken label.
  void appointmentCardAndPageInSpanish() {
    const PatientAppointment a = pastAppointment();
    AppointmentCard card(a, "Home", std::nullopt, 1024);
    // The record's 9:30 is spoken as 9:30 Pacific, without conversion, and the type "Follow Up"
    // stays as the service sent it.
    QCOMPARE(card.tapArea()->accessibleName(),
             QStringLiteral("Pasada, Follow Up, martes, 6 de enero de 2026, 9:30 a.\u00a0m., "
                            "hora del Pacífico, con Dr. Ana Ruiz, en Harbor Heart Clinic"));
    QCOMPARE(card.openArrow()->accessibleDescription(), QStringLiteral("Abre la cita con Dr. Ana Ruiz"));
    // Both sources of the name are emptied, the provider's name and the doctor's. With no date
    // either, the label has to say "sin fecha" and go straight on to the place, without a "con"
    // that leads to nothing.
    PatientAppointment bare = a;
    bare.providerName.reset();
    bare.doctor.wholeName.clear();
    bare.appointmentDateTime.reset();
    AppointmentCard bareCard(bare, "Home", std::nullopt, 1024);
    QVERIFY2(bareCard.tapArea()->accessibleName().endsWith(QStringLiteral("sin fecha, en Harbor Heart Clinic")),
             qPrintable(bareCard.tapArea()->accessibleName()));

    PatientDashboard* dashboard = currentDashboard();
    QVERIFY(dashboard);
    // The page is opened straight from the record made here, which the patient of the service need
    // not have.
    openAppointment(dashboard, a);
    auto* page = qobject_cast<AppointmentPage*>(app_->navigator()->top());
    QVERIFY(page);
    auto* top = qobject_cast<QLabel*>(page->sectionHeading(AppointmentSection::top));
    QVERIFY(top);
    QCOMPARE(top->text(), QStringLiteral("Pasada - Follow Up"));
    // The record holds no address: no directions link beside nothing.
    QVERIFY(page->findChildren<QWidget*>(QStringLiteral("addressLink")).isEmpty());
    VERIFY_SPANISH(page, (QStringList{"Resumen de la consulta", "Notas", "Acciones", "Fecha y hora"}),
                   (QStringList{"After Visit Summary", "Notes", "Actions", "Past", "Date and time",
                                "Open appointment"}));
    screenshotsInBothThemes(app_.get(), QStringLiteral("appointment_page"));
    // This page was put on top by openAppointment(), so taking it off shows the dashboard again.
    app_->navigator()->pop();
    QTRY_COMPARE(app_->navigator()->topName(), PageNames::patientDashboard);
  }

  // The technical lines callers write under a failure's sentence: in the language shown
  // when read, English in the log's form, the service's own reason as sent.
  void callersFailureLinesInSpanish() {
    ScriptedServer server;
    QVERIFY(server.listen());
    // A 200 without a schedule, with the service's own reason.
    server.script("/api/v1/scheduling/provider-schedule",
                  {ScriptedReply{200, R"({"ID": "P-9", "error": "Schedule closed"})"}});
    const std::string live = serviceBaseUrl;
    serviceBaseUrl = server.baseUrl().toStdString();
    Doctor doctor;
    doctor.providerId = "P-9";
    doctor.wholeName = "Ana Ruiz";
    // The error is copied out of the catch block, so that the service address is put back before
    // anything is checked. If nothing is thrown it stays empty, and the check for it fails.
    std::optional<ServiceError> failure;
    try {
      runTask(getDoctorScheduling(doctor));
    } catch (const ServiceError& e) {
      failure = e;
    }
    serviceBaseUrl = live;
    QVERIFY(failure);
    // One error gives two lines: the logged one in English and the shown one in Spanish. The
    // reason in brackets is the service's own and is the same in both.
    QCOMPARE(QString::fromStdString(failure->detail()),
             QStringLiteral("Failed to get doctor scheduling for P-9 (Schedule closed)"));
    QCOMPARE(failure->shownDetail(),
             QStringLiteral("No se pudo obtener la información de citas del médico P-9 (Schedule closed)"));

    // The patient service's own line of an answer it does not take (a 202 is no 200).
    server.script("/api/v1/patient/info", {ScriptedReply{202, R"({"queued": true})"}});
    // The scripted server takes the place of the live service again, for this one request.
    serviceBaseUrl = server.baseUrl().toStdString();
    std::optional<ServiceError> refused;
    try {
      runTask(PatientService().getPatient());
    } catch (const ServiceError& e) {
      refused = e;
    }
    // Back to the live service before the checks, for the page test that follows.
    serviceBaseUrl = live;
    QVERIFY(refused);
    QCOMPARE(QString::fromStdString(refused->detail()), QStringLiteral("Error getting patient info: 202"));
    QCOMPARE(refused->shownDetail(), QStringLiteral("Error al obtener la información del paciente: 202"));
    switchLanguage(TextLanguage::english);
    // Read while English is on but compared after the switch back, so that a failed comparison
    // does not leave the language changed.
    const QString english = refused->shownDetail();
    switchLanguage(TextLanguage::spanish);
    QCOMPARE(english, QStringLiteral("Error getting patient info: 202"));
  }

  // The side menu switches the language of every open page at once, and remembers it.
  void switchingTheLanguageWithPagesOpen() {
    PatientDashboard* dashboard = currentDashboard();
    QVERIFY(dashboard);
    SideMenu* menu = dashboard->sideMenu();
    QTest::mouseClick(dashboard->menuButton(), Qt::LeftButton);
    QTRY_VERIFY(menu->isOpen());
    // Each language is listed under its own name, whichever is shown, so a patient can find his
    // own. Only the mark on the current one is translated: "Español (actual)" here and "English
    // (Current)" after the switch.
    QCOMPARE(menu->entry(QStringLiteral("spanishEntry"))->text(), QStringLiteral("Español (actual)"));
    QCOMPARE(menu->entry(QStringLiteral("englishEntry"))->text(), QStringLiteral("English"));
    VERIFY_SPANISH(menu, (QStringList{"Idioma", "Cerrar sesión", "Modo oscuro", "Inicio"}),
                   (QStringList{"Language", "Logout", "Dark Mode", "Home", "Settings",
                                "Watched times", "Zoom: 100%"}));
    screenshotsInBothThemes(app_.get(), QStringLiteral("menu"));

    // To English: the dashboard, its menu, the login page under it and the window title.
    QTest::mouseClick(menu->entry(QStringLiteral("englishEntry")), Qt::LeftButton);
    // Stored at once (read right away: other test programs may share the settings file).
    QCOMPARE(storedLanguage(), QStringLiteral("en"));
    QCOMPARE(displayLanguage(), TextLanguage::english);
    // The menu pointer from before the switch is still used: its entries change their text in
    // place.
    QCOMPARE(menu->entry(QStringLiteral("englishEntry"))->text(), QStringLiteral("English (Current)"));
    QCOMPARE(menu->entry(QStringLiteral("spanishEntry"))->text(), QStringLiteral("Español"));
    QCOMPARE(menu->entry(QStringLiteral("logoutEntry"))->text(), QStringLiteral("Logout"));
    QCOMPARE(app_->windowTitle(), QStringLiteral("Provider Search"));
    // The login page stays at the bottom of the stack after the sign-in. It is not visible now,
    // yet it has to follow the switch, since it holds texts of its own.
    auto* login = qobject_cast<AppLogin*>(app_->navigator()->pageAt(0));
    QVERIFY(login);
    QCOMPARE(login->findChild<QPushButton*>(QStringLiteral("loginButton"))->text(), QStringLiteral("Login"));
    // The dashboard is looked up afresh at each try, since the switch may put a new one in place
    // of the old. The Care Team heading is waited for because that part can arrive after the rest.
    QTRY_VERIFY_WITH_TIMEOUT(currentDashboard() && currentDashboard()->isShowingRealPass() &&
                                 missing(currentDashboard(), {"Care Team"}).isEmpty(),
                             10000);
    PatientDashboard* english = currentDashboard();
    // The helper is used the other way round here, with Spanish words that must not be left on an
    // English page.
    QVERIFY(englishLeft(english, {"Equipo de atención", "Paciente", "Buscar más proveedores"}).isEmpty());
    QVERIFY(missing(english, {"Patient", "Search for more providers"}).isEmpty());

    // And back to Spanish.
    QTest::mouseClick(english->sideMenu()->entry(QStringLiteral("spanishEntry")), Qt::LeftButton);
    QCOMPARE(storedLanguage(), QStringLiteral("es"));
    QCOMPARE(displayLanguage(), TextLanguage::spanish);
    QCOMPARE(login->findChild<QPushButton*>(QStringLiteral("loginButton"))->text(),
             QStringLiteral("Iniciar sesión"));
    QCOMPARE(app_->windowTitle(), QStringLiteral("Búsqueda de proveedores"));
    QTRY_VERIFY_WITH_TIMEOUT(currentDashboard() && currentDashboard()->isShowingRealPass() &&
                                 missing(currentDashboard(), {"Equipo de atención"}).isEmpty(),
                             10000);
    QVERIFY(englishLeft(currentDashboard(), {"Care Team", "Patient", "Search for more providers"}).isEmpty());
    // The drawer was opened at the start and is closed again, with Spanish on, as the test found
    // it.
    currentDashboard()->sideMenu()->closeDrawer();
  }

 private:
  // Signs in through the login page as a patient would and waits for the dashboard to be filled.
  // It returns null when another page is on top, when the dashboard does not come within 20
  // seconds, or when its content is not the dashboard. Setting the fields replaces what the
  // refused sign-in left in them.
  PatientDashboard* signIn() {
    auto* login = qobject_cast<AppLogin*>(app_->navigator()->top());
    if (!login) return nullptr;
    login->emailController()->setText(QStringLiteral("maria.garcia@example.com"));
    login->passwordController()->setText(QStringLiteral("Demo-Patient-1"));
    QTest::keyClick(login->passwordController(), Qt::Key_Return);
    if (!QTest::qWaitFor([this] { return app_->navigator()->topName() == PageNames::patientDashboard; },
                         20000)) {
      return nullptr;
    }
    auto* dashboard = contentOf<PatientDashboard>(app_->navigator()->top());
    if (!dashboard) return nullptr;
    testing_support::waitUntil([dashboard] { return dashboard->isShowingRealPass(); }, 10000);
    QTest::qWait(100);
    return dashboard;
  }

  // Searches the stack from the top down, so the dashboard is also found under another page. Call
  // it again after a booking or a language switch instead of keeping the pointer. It can wait
  // while that page loads, and it returns null when no dashboard is open.
  PatientDashboard* currentDashboard() {
    Navigator* navigator = app_->navigator();
    for (int i = navigator->pageCount() - 1; i >= 0; --i) {
      if (navigator->nameAt(i) != PageNames::patientDashboard) continue;
      return contentOf<PatientDashboard>(navigator->pageAt(i));
    }
    return nullptr;
  }

  // Needs a signed-in patient, as the ids come from that patient's care team. The doctor's flag
  // for open scheduling is not enough on its own: the schedule is fetched as well, and at least
  // one department must have something to book. The first doctor who passes is returned as a copy;
  // nullopt means that none does.
  std::optional<Doctor> schedulableCareTeamDoctor() {
    for (const std::string& id : webContext().careTeamProviderIds()) {
      SearchDetailServiceResponse detail = runTask(webContext().loadDetail(id));
      if (!detail.doctor || !detail.doctor->openScheduling) continue;
      ProviderScheduleResponse response = runTask(ProviderScheduleService().getProviderSchedule(
          ProviderScheduleServiceParameters(*detail.doctor)));
      if (response.schedule && response.statusCode == 200 &&
          !response.schedule->openSchedulableDepartments().empty()) {
        return *detail.doctor;
      }
    }
    return std::nullopt;
  }

  // Members are destroyed in reverse order, so the app would go before the service even if
  // cleanupTestCase had not reset it.
  ReferenceService service_;
  std::unique_ptr<MyApp> app_;
};

// Provides main() with a QApplication, which the widgets need. The .moc file is included after it
// because the class with Q_OBJECT is defined in a .cpp file, where no header's moc output would
// cover it.
QTEST_MAIN(SpanishTest)
#include "spanish_test.moc"

