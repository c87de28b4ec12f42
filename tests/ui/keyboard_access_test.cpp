// Keyboard access across the application: Enter, keypad Enter and Space on every kind of
// control, the focus ring in every theme, the window's shortcuts (and that a focused text
// field keeps their keys), the contrast of every text style of the themes, and the zoom:
// its keys, its menu control, its preference, and the journey's pages at 200%.

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QDialog>
#include <QScrollArea>
#include <QSettings>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>
#include <cmath>

#include "app/app_shortcuts.h"
#include "app/my_app.h"
#include "json_viewer/code_find_panel_view.h"
#include "json_viewer/json_code_editor.h"
#include "json_viewer/json_viewer.h"
#include "models/doctor.h"
#include "screens/dashboard/patient_dashboard.h"
#include "screens/dashboard/side_menu.h"
#include "screens/detail/search_detail.h"
#include "screens/login/app_login.h"
#include "screens/search/search_results_view.h"
#include "screens/search/provider_search_widget.h"
#include "screens/search/search_matches_page.h"
#include "screens/search/search_typeahead_widget.h"
#include "services/app_preferences.h"
#include "services/web_context.h"
#include "shell/router.h"
#include "support/reference_service.h"
#include "viewmodels/search_results_model.h"
#include "shell/navigator.h"
#include "shell/task_page.h"
#include "style/theme.h"
#include "support/test_support.h"
#include "ui_test_helpers.h"
#include "widgets/keyboard_access.h"
#include "widgets/month_calendar.h"
#include "widgets/multi_item_view.h"
#include "widgets/page_actions.h"
#include "widgets/tap_area.h"
#include "widgets/ui_zoom.h"

namespace {

double luminance(Argb argb) {
  auto channel = [](int value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel((argb >> 16) & 0xFF) + 0.7152 * channel((argb >> 8) & 0xFF) +
         0.0722 * channel(argb & 0xFF);
}

double contrast(Argb a, Argb b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Each text style the screens draw, with the fill it is drawn on.
struct TextOnFill {
  const char* name;
  Argb text;
  Argb fill;
  bool mustRead;  // placeholders, hints, the version line: 4.5:1 in Light and Dark too
};

std::vector<TextOnFill> textsOf(const AppColors& c) {
  return {
      {"bodyText on screen", c.bodyTextStyle().color, c.screenBackground, true},
      {"cardText on card", c.cardTextStyle().color, c.cardBackground, true},
      {"cardTitleText on card", c.cardTitleText, c.cardBackground, true},
      {"link on screen", c.linkText, c.screenBackground, true},
      {"link on card", c.linkText, c.cardBackground, true},
      {"mutedText (version line) on screen", c.mutedText, c.screenBackground, true},
      {"calendar disabled day", c.calendarDisabledStyle().color, c.screenBackground, true},
      {"calendar day", c.calendarDefaultStyle().color, c.screenBackground, true},
      {"calendar picked day", c.calendarSelectedStyle().color, c.accentBackground, true},
      {"calendar header", c.calendarHeaderStyle().color, c.screenBackground, true},
      {"section heading", c.sectionHeadingText, c.sectionHeadingBackground, true},
      {"link on section heading", c.linkText, c.sectionHeadingBackground, true},
      {"app bar text", c.appBarTextStyle().color, c.appBarBackground, false},
      {"action button label", NamedColors::white, c.actionButtonBackground, true},
      {"red message bar", NamedColors::white, c.messageBarBackground(NamedColors::red800), true},
      {"notice on the action color", NamedColors::white,
       c.messageBarBackground(c.actionButtonBackground), true},
      {"notice on the brand blue", NamedColors::white,
       c.messageBarBackground(NamedColors::brandBlue), true},
      {"bullet text", c.bulletText, c.screenBackground, true},
      {"chip text", c.chipText, c.chipBackground, true},
      {"typed text", c.textFieldStyle().color, c.screenBackground, true},
      {"field label (placeholder)", c.textFieldLabel, c.screenBackground, true},
      {"floating label", c.textFieldFloatingLabel, c.screenBackground, true},
      {"field hint", c.textFieldHint, c.screenBackground, true},
      {"drop-down item", c.bodyText, c.dropdownItemBackground, true},
      {"drop-down", c.bodyText, c.dropdownBackground, true},
  };
}

// The pixel of the ring's outer line at the widget's top left.
QColor ringPixel(QWidget* widget) {
  QWidget* surface = widget;
  if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) surface = area->viewport();
  return surface->grab().toImage().pixelColor(1, 1);
}

}  // namespace

class KeyboardAccessTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    testing_support::isolateContext();
    installKeyboardAccess();
  }

  // Enter, keypad Enter and Space press each kind of control, in a page and in a dialog.
  void activationKeys_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("inDialog");
    const QStringList kinds{QStringLiteral("push button"), QStringLiteral("tool button"),
                            QStringLiteral("link"), QStringLiteral("card"),
                            QStringLiteral("time slot"), QStringLiteral("calendar day")};
    const struct {
      const char* name;
      int key;
      int modifiers;
    } keys[] = {{"Return", Qt::Key_Return, Qt::NoModifier},
                {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
                {"Space", Qt::Key_Space, Qt::NoModifier}};
    for (const QString& kind : kinds) {
      for (const auto& key : keys) {
        for (bool dialog : {false, true}) {
          QTest::newRow(qPrintable(kind + QStringLiteral(" / ") + key.name +
                                   (dialog ? QStringLiteral(" / dialog") : QStringLiteral(" / page"))))
              << kind << key.key << key.modifiers << dialog;
        }
      }
    }
  }

  void activationKeys() {
    QFETCH(QString, kind);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, inDialog);
    QMainWindow window;
    window.resize(600, 500);
    auto* page = new QWidget;
    window.setCentralWidget(page);
    auto* pageLayout = new QVBoxLayout(page);
    QDialog* dialog = inDialog ? new QDialog(&window) : nullptr;
    QWidget* host = inDialog ? static_cast<QWidget*>(dialog) : page;
    auto* layout = inDialog ? new QVBoxLayout(dialog) : pageLayout;
    // A dialog's own default button must not take the key from the focused control.
    if (dialog) {
      auto* other = new QPushButton(QStringLiteral("Other"));
      other->setDefault(true);
      layout->addWidget(other);
    }
    int presses = 0;
    QWidget* control = nullptr;
    std::unique_ptr<MonthCalendar> keepCalendar;
    if (kind == QStringLiteral("push button") || kind == QStringLiteral("tool button")) {
      QAbstractButton* button = kind == QStringLiteral("push button")
                                    ? static_cast<QAbstractButton*>(new QPushButton("Press"))
                                    : static_cast<QAbstractButton*>(new QToolButton);
      button->setFocusPolicy(Qt::StrongFocus);
      connect(button, &QAbstractButton::clicked, this, [&presses] { ++presses; });
      control = button;
    } else if (kind == QStringLiteral("calendar day")) {
      MonthCalendar::Options options;
      options.firstDay = QDate(2025, 1, 10);
      options.lastDay = QDate(2025, 2, 3);
      options.pickedDay = QDate(2025, 1, 10);
      options.currentDay = QDate(2025, 1, 9);
      options.isSelectable = [](const QDate&) { return true; };
      auto* calendar = new MonthCalendar(options);
      connect(calendar, &MonthCalendar::dayPicked, this, [&presses](const QDate&) { ++presses; });
      layout->addWidget(calendar);
      control = calendar->dayButton(QDate(2025, 1, 14));
    } else {
      // Links, cards and time slots are tap areas of different faces.
      auto* tap = new TapArea;
      tap->setMinimumSize(120, 30);
      if (kind == QStringLiteral("card")) tap->setFace(Qt::white, 8);
      if (kind == QStringLiteral("time slot")) tap->setFace(QColor(0xE0E0E0), 0);
      connect(tap, &TapArea::tapped, this, [&presses] { ++presses; });
      control = tap;
    }
    QVERIFY(control);
    if (kind != QStringLiteral("calendar day")) layout->addWidget(control);
    window.show();
    if (dialog) dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(host->window()));
    host->window()->activateWindow();
    control->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), control);
    QTest::keyClick(control, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(presses, 1);
    if (dialog) QVERIFY(dialog->isVisible());
  }

  // Escape closes a dialog from its focused button.
  void escapeClosesADialog() {
    QMainWindow window;
    window.show();
    QDialog dialog(&window);
    auto* layout = new QVBoxLayout(&dialog);
    auto* button = new QPushButton(QStringLiteral("Close"));
    layout->addWidget(button);
    dialog.show();
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
  }

  // The focused control shows the ring's colors at its edge in each theme, in a dialog with
  // a single button too, and loses it with the focus.
  void focusRingInEveryTheme_data() {
    QTest::addColumn<int>("theme");
    QTest::newRow("light") << int(ColorTheme::light);
    QTest::newRow("dark") << int(ColorTheme::dark);
    QTest::newRow("high contrast") << int(ColorTheme::highContrast);
  }

  void focusRingInEveryTheme() {
    QFETCH(int, theme);
    switchTheme(static_cast<ColorTheme>(theme));
    const AppColors colors = AppConfig::colors();
    QMainWindow window;
    window.show();
    QDialog dialog(&window);
    auto* layout = new QVBoxLayout(&dialog);
    auto* only = new QPushButton(QStringLiteral("Close"));
    only->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; }")
                            .arg(cssColor(colors.accentBackground)));
    only->setMinimumSize(120, 32);
    layout->addWidget(only);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    only->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(FocusRing::instance().target(), only);
    QCOMPARE(ringPixel(only), toQColor(colors.focusRing));
    ui_test::saveScreenshot(&dialog, QStringLiteral("focus_ring_dialog_") + ui_test::themeName());
    // The ring's outer line stands out against what it is drawn on.
    QVERIFY(contrast(colors.focusRing, colors.accentBackground) >= 3.0);
    QVERIFY(contrast(colors.focusRing, colors.screenBackground) >= 3.0);
    QVERIFY(contrast(colors.focusRing, colors.cardBackground) >= 3.0);
    only->clearFocus();
    QTRY_VERIFY(FocusRing::instance().target() != only);
    QVERIFY(ringPixel(only) != toQColor(colors.focusRing));
    switchTheme(ColorTheme::light);
  }

  // Each shortcut once, and once inside a text field where it must not act.
  void windowShortcuts_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("expected");
    QTest::newRow("F1") << int(Qt::Key_F1) << 0 << int(WindowShortcut::help);
    QTest::newRow("Ctrl+?") << int(Qt::Key_Question) << int(Qt::ControlModifier | Qt::ShiftModifier)
                            << int(WindowShortcut::help);
    QTest::newRow("Ctrl+F") << int(Qt::Key_F) << int(Qt::ControlModifier) << int(WindowShortcut::find);
    QTest::newRow("Alt+Left") << int(Qt::Key_Left) << int(Qt::AltModifier) << int(WindowShortcut::back);
    QTest::newRow("F5") << int(Qt::Key_F5) << 0 << int(WindowShortcut::reload);
    QTest::newRow("Ctrl+R") << int(Qt::Key_R) << int(Qt::ControlModifier) << int(WindowShortcut::reload);
    QTest::newRow("Ctrl+H") << int(Qt::Key_H) << int(Qt::ControlModifier) << int(WindowShortcut::history);
    QTest::newRow("Ctrl+Q") << int(Qt::Key_Q) << int(Qt::ControlModifier) << int(WindowShortcut::quit);
    QTest::newRow("Backspace is not back") << int(Qt::Key_Backspace) << 0 << int(WindowShortcut::none);
  }

  void windowShortcuts() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, expected);
    QMainWindow window;
    window.resize(800, 600);
    auto* navigator = new Navigator;
    window.setCentralWidget(navigator);
    new AppShortcuts(&window, navigator);
    // The stack: a first page, the dashboard (search and history), a page with a field and a
    // button (reload).
    navigator->push(new QWidget, QStringLiteral("AppLogin"));
    auto* dashboard = new QWidget;
    int found = 0, history = 0, reloads = 0;
    setPageAction(dashboard, PageActionKind::find, [&found] { ++found; });
    setPageAction(dashboard, PageActionKind::history, [&history] { ++history; });
    navigator->push(dashboard, QStringLiteral("PatientDashboard"));
    auto* top = new QWidget;
    auto* column = new QVBoxLayout(top);
    auto* field = new QLineEdit;
    auto* button = new QPushButton(QStringLiteral("Something"));
    column->addWidget(field);
    column->addWidget(button);
    setPageAction(top, PageActionKind::reload, [&reloads] { ++reloads; });
    navigator->push(top, QStringLiteral("SearchDetail"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QSignalSpy closed(&window, &QObject::destroyed);
    auto counts = [&] {
      const int dialogs = window.findChildren<KeyboardShortcutsDialog*>().size();
      return std::vector<int>{dialogs, found, navigator->pageCount() == 2 ? 1 : 0, reloads,
                              history, window.isVisible() ? 0 : 1};
    };
    const std::vector<int> before = counts();
    // Inside the text field nothing happens, and the field keeps the key.
    field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), field);
    QTest::keyClick(field, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(counts(), before);
    QCOMPARE(navigator->pageCount(), 3);
    // On the button it acts once.
    button->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), button);
    QTest::keyClick(button, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
    std::vector<int> after = counts();
    std::vector<int> want = before;
    if (expected != int(WindowShortcut::none)) ++want[static_cast<std::size_t>(expected) - 1];
    QCOMPARE(after, want);
    if (expected == int(WindowShortcut::help)) {
      ui_test::saveScreenshot(window.findChild<KeyboardShortcutsDialog*>(),
                              QStringLiteral("keyboard_shortcuts_") + ui_test::themeName());
    }
  }

  // "Edit JSON" puts the focus in the editor; there Ctrl+F and Ctrl+H open the editor's
  // find bar, and the window's search, history and reload do not act.
  void editorKeepsItsKeys() {
    QMainWindow window;
    window.resize(1024, 768);
    auto* navigator = new Navigator;
    window.setCentralWidget(navigator);
    new AppShortcuts(&window, navigator);
    navigator->push(new QWidget, QStringLiteral("AppLogin"));
    auto* dashboard = new QWidget;
    int found = 0, history = 0;
    setPageAction(dashboard, PageActionKind::find, [&found] { ++found; });
    setPageAction(dashboard, PageActionKind::history, [&history] { ++history; });
    navigator->push(dashboard, QStringLiteral("PatientDashboard"));
    auto* viewer = new JsonViewer(Json::parse(R"({"name": "Maria", "visits": [1, 2]})"),
                                  QStringLiteral("Scheduling Data for Maria"));
    navigator->push(viewer, QStringLiteral("JSONViewer"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    auto* edit = viewer->findChild<QToolButton*>(QStringLiteral("editJson"));
    QVERIFY(edit);
    QTest::keyClick(edit, Qt::Key_Space);
    QVERIFY(viewer->editor());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(viewer->editor()));
    for (Qt::Key key : {Qt::Key_F, Qt::Key_H}) {
      QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier);
      QVERIFY(viewer->findPanel()->isVisible());
      QCOMPARE(navigator->pageCount(), 3);
      QCOMPARE(navigator->top(), viewer);
    }
    QCOMPARE(found, 0);
    QCOMPARE(history, 0);
  }

  // Back stops at the dashboard; a task page reloads its content on the window's F5.
  void backStopsAtTheDashboardAndTaskPagesReload() {
    QMainWindow window;
    auto* navigator = new Navigator;
    window.setCentralWidget(navigator);
    auto* shortcuts = new AppShortcuts(&window, navigator);
    navigator->push(new QWidget, QStringLiteral("AppLogin"));
    navigator->push(new QWidget, QStringLiteral("PatientDashboard"));
    int runs = 0;
    auto* page = new TaskPage(QStringLiteral("Loading"), QStringLiteral("Loading..."),
                              [&runs]() -> QCoro::Task<QWidget*> {
                                ++runs;
                                co_return new QLabel(QStringLiteral("run %1").arg(runs));
                              });
    navigator->push(page, QStringLiteral("SearchDetail"));
    window.show();
    QTRY_VERIFY(!page->isLoading());
    QCOMPARE(runs, 1);
    QVERIFY(shortcuts->run(WindowShortcut::reload));
    QTRY_COMPARE(runs, 2);
    QTRY_VERIFY(!page->isLoading());
    QCOMPARE(qobject_cast<QLabel*>(page->content())->text(), QStringLiteral("run 2"));
    QVERIFY(shortcuts->run(WindowShortcut::back));
    QCOMPARE(navigator->topName(), QStringLiteral("PatientDashboard"));
    QVERIFY(!shortcuts->run(WindowShortcut::back));
    QCOMPARE(navigator->pageCount(), 2);
  }

  // Every text style in High Contrast Mode reaches 7:1 against the fill it is drawn on; the
  // texts a patient must read reach 4.5:1 in Light and Dark.
  void textContrast_data() {
    QTest::addColumn<int>("theme");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<bool>("allTexts");
    QTest::newRow("high contrast") << int(ColorTheme::highContrast) << 7.0 << true;
    QTest::newRow("light") << int(ColorTheme::light) << 4.5 << false;
    QTest::newRow("dark") << int(ColorTheme::dark) << 4.5 << false;
  }

  void textContrast() {
    QFETCH(int, theme);
    QFETCH(double, minimum);
    QFETCH(bool, allTexts);
    setCurrentTheme(static_cast<ColorTheme>(theme));
    const AppColors colors = AppConfig::colors();
    for (const TextOnFill& text : textsOf(colors)) {
      if (!allTexts && !text.mustRead) continue;
      const double ratio = contrast(text.text, text.fill);
      QVERIFY2(ratio >= minimum, qPrintable(QStringLiteral("%1: %2:1").arg(text.name).arg(ratio)));
    }
    // The main buttons keep the theme's accent: blue, not a grey that reads as disabled.
    const QColor button = toQColor(colors.actionButtonBackground);
    QVERIFY2(button.hslSaturation() > 100, qPrintable(button.name()));
    if (allTexts) {
      // Every card keeps a visible edge on the black screen.
      QVERIFY(contrast(colors.cardBorder, colors.screenBackground) >= 3.0);
      // Borders and the focus ring: 3:1.
      QVERIFY(contrast(colors.textFieldBorder, colors.screenBackground) >= 3.0);
      QVERIFY(contrast(colors.chipBorder, colors.chipBackground) >= 3.0);
      QVERIFY(contrast(colors.focusRing, colors.screenBackground) >= 3.0);
    }
    setCurrentTheme(ColorTheme::light);
  }

  // The theme's name is stored and read back like the other two.
  void highContrastIsRemembered() {
    QCOMPARE(toString(ColorTheme::highContrast), std::string("ColorTheme.highContrast"));
    QVERIFY(colorThemeFromString("ColorTheme.highContrast") == ColorTheme::highContrast);
  }

  // Ctrl+Plus (or Ctrl+=), Ctrl+Minus and Ctrl+0 zoom the whole window in steps of 25% from
  // 100% to 200%: its size on the desktop stays while its logical size shrinks, the choice is
  // kept in the preferences, a one-line field lets the keys through, and the menu's control
  // shows the value and changes it.
  void zoomKeysAndControl() {
    QMainWindow window;
    window.resize(1024, 768);
    auto* navigator = new Navigator;
    window.setCentralWidget(navigator);
    new AppShortcuts(&window, navigator);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* field = new QLineEdit;
    auto* control = new ZoomControl;
    column->addWidget(field);
    column->addWidget(control);
    navigator->push(page, QStringLiteral("AppLogin"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    const QSize onDesktop = ui_test::deviceSize(&window);
    field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), field);
    struct Press {
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
      int percent;
    };
    const std::vector<Press> presses{
        {Qt::Key_Plus, Qt::ControlModifier, 125},
        {Qt::Key_Equal, Qt::ControlModifier, 150},
        {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, 175},
        {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, 200},
        {Qt::Key_Plus, Qt::ControlModifier, 200},  // the end: nothing more
        {Qt::Key_Minus, Qt::ControlModifier, 175},
        {Qt::Key_0, Qt::ControlModifier, 100},
        {Qt::Key_Minus, Qt::ControlModifier, 100},
    };
    for (const Press& press : presses) {
      QTest::keyClick(field, press.key, press.modifiers);
      const QString where = QStringLiteral("after %1 -> %2%").arg(press.key).arg(press.percent);
      QVERIFY2(UiZoom::instance().percent() == press.percent, qPrintable(where));
      QVERIFY2(qFuzzyCompare(window.devicePixelRatioF(), press.percent / 100.0), qPrintable(where));
      QTRY_VERIFY2(ui_test::sameOnDesktop(ui_test::deviceSize(&window), onDesktop), qPrintable(where));
      QCOMPARE(webContext().preferences.zoomPercent(), press.percent);
      QCOMPARE(control->label()->text(), QStringLiteral("Zoom: %1%").arg(press.percent));
      QCOMPARE(control->zoomInButton()->isEnabled(), press.percent < 200);
      QCOMPARE(control->zoomOutButton()->isEnabled(), press.percent > 100);
    }
    QVERIFY(field->text().isEmpty());  // the keys typed nothing
    // The control's buttons, and what a screen reader reads of them.
    control->zoomInButton()->click();
    QCOMPARE(UiZoom::instance().percent(), 125);
    QAccessibleInterface* in = QAccessible::queryAccessibleInterface(control->zoomInButton());
    QVERIFY(in);
    QCOMPARE(in->text(QAccessible::Name), QStringLiteral("Zoom in"));
    QCOMPARE(in->text(QAccessible::Description), QStringLiteral("Zoom: 125%"));
    control->zoomOutButton()->click();
    QCOMPARE(UiZoom::instance().percent(), 100);
    QVERIFY(ui_test::sameOnDesktop(ui_test::deviceSize(&window), onDesktop));
  }

  // The zoom is stored and read back; a stored value out of range is brought into it.
  void zoomIsRemembered_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("loaded");
    QTest::newRow("150") << QVariant(150) << 150;
    QTest::newRow("none") << QVariant() << 100;
    QTest::newRow("too large") << QVariant(500) << 200;
    QTest::newRow("too small") << QVariant(20) << 100;
    QTest::newRow("not a number") << QVariant(QStringLiteral("big")) << 100;
  }

  void zoomIsRemembered() {
    QFETCH(QVariant, stored);
    QFETCH(int, loaded);
    {
      QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                         QStringLiteral("ProviderSearch"), QStringLiteral("provider-search"));
      if (stored.isValid()) {
        settings.setValue(QStringLiteral("zoomPercent"), stored);
      } else {
        settings.remove(QStringLiteral("zoomPercent"));
      }
    }
    AppPreferences preferences;
    testing_support::runTask(preferences.load());
    QCOMPARE(preferences.zoomPercent(), loaded);
    preferences.setZoomPercent(175);
    testing_support::runTask(preferences.save());
    AppPreferences again;
    testing_support::runTask(again.load());
    QCOMPARE(again.zoomPercent(), 175);
  }

  // At 200% in a 1024x768 window the login, the dashboard, its menu and the search keep the
  // window's size on the desktop (none asks for more room than the zoomed window has), every
  // control is inside the window or reached by scrolling, and no laid-out widget is cut off
  // by its parent or overlaps a sibling. Screenshots at 100%, 150% and 200% in both themes.
  // (The detail's pinned header and the scheduling page's time step do not fit a window this
  // short yet.)
  void journeyScreensAt200Percent() {
    ReferenceService service;
    REQUIRE_REFERENCE_SERVICE(service);
    testing_support::isolateContext();
    for (const ColorTheme theme : {ColorTheme::light, ColorTheme::dark}) {
      webContext().resetForTests();
      setCurrentTheme(theme);
      MyApp window(PackageInfo{"Provider Search", "provider-search", "1.0.0", "1"},
                   service.baseUrl().toStdString());
      window.resize(1024, 768);
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      const QSize onDesktop = ui_test::deviceSize(&window);
      Navigator* navigator = window.navigator();
      // Each screen at 100%, 150% and 200% (screenshots), the checks at 200%; the journey
      // goes on at 200%.
      // `settled`: the page has measured itself again at the new size.
      const auto check = [&](const QString& name, const std::function<bool()>& settled) {
        for (const int percent : {100, 150, 200}) {
          changeZoom(navigator->top(), percent);
          QTRY_VERIFY2(ui_test::sameOnDesktop(ui_test::deviceSize(&window), onDesktop), qPrintable(name));
          QTest::qWait(300);
          QTRY_VERIFY2_WITH_TIMEOUT(settled(), qPrintable(name), 10000);
          ui_test::saveScreenshot(&window, QStringLiteral("zoom%1_").arg(percent) + name +
                                               QStringLiteral("_") + ui_test::themeName());
        }
        const QStringList problems =
            ui_test::unreachable(&window, navigator->top()) + ui_test::clippedOrOverlapping(navigator->top());
        QVERIFY2(problems.isEmpty(), qPrintable(name + QStringLiteral(": ") +
                                                problems.join(QStringLiteral("; "))));
      };
      const auto always = [] { return true; };
      check(QStringLiteral("login"), always);
      AppLogin* login = window.loginScreen();
      login->emailController()->setText(QStringLiteral("maria.garcia@example.com"));
      login->passwordController()->setText(QStringLiteral("Demo-Patient-1"));
      login->loginButton()->click();
      PatientDashboard* dashboard = nullptr;
      QTRY_VERIFY_WITH_TIMEOUT(
          (dashboard = navigator->topName() == PageNames::patientDashboard
                           ? navigator->top()->findChild<PatientDashboard*>()
                           : nullptr) &&
              dashboard->isShowingRealPass(),
          30000);
      check(QStringLiteral("dashboard"), [&] { return dashboard->isShowingRealPass(); });
      dashboard->menuButton()->click();
      QTRY_VERIFY(dashboard->sideMenu()->isOpen());
      check(QStringLiteral("menu"), always);
      dashboard->sideMenu()->closeDrawer();
      QTRY_VERIFY(!dashboard->sideMenu()->isVisible());
      launchSearch(navigator->top());
      auto* search = qobject_cast<SearchMatches*>(navigator->top());
      QVERIFY(search);
      ProviderSearchWidget* doctors = search->doctorSearch();
      QLineEdit* field = doctors->typeahead()->lineEdit();
      field->setFocus();
      QTest::keyClicks(field, QStringLiteral("family"));
      QTest::keyClick(field, Qt::Key_Return);
      QTRY_VERIFY_WITH_TIMEOUT(doctors->searchResponse() && !doctors->loadingData(), 20000);
      QTRY_VERIFY(doctors->resultsView()->visualRect(doctors->resultsModel()->index(0)).height() > 0);
      QTest::qWait(1000);  // the rows are laid out in steps
      check(QStringLiteral("search"), always);
      // The first doctor's detail: measured at each zoom, its scrolling body never squeezed
      // away by the pinned header.
      launchDetail(navigator->top(), doctors->searchResponse()->doctor(0), "Search");
      SearchDetailScreen* detail = nullptr;
      QTRY_VERIFY_WITH_TIMEOUT(detail = navigator->top()->findChild<SearchDetailScreen*>(), 20000);
      const auto detailShown = [&] {
        auto* body = detail->findChild<SliverScrollView*>();
        return !detail->offstage() && body && body->isVisible() &&
               body->viewport()->height() >= detail->height() / 3;
      };
      QTRY_VERIFY_WITH_TIMEOUT(detailShown(), 20000);
      check(QStringLiteral("detail"), detailShown);
      changeZoom(navigator->top(), 100);
    }
    setCurrentTheme(ColorTheme::light);
  }
};

QTEST_MAIN(KeyboardAccessTest)
#include "keyboard_access_test.moc"
