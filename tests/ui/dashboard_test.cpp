// The patient dashboard, its side menu, the appointment history and the appointment cards
// against the reference service with the two demo patients: sections and group headings,
// the theme switch and its stored preference, "View All", the width classes of the cards,
// the follow-up actions (calendar files read back), cancelling and moving an appointment
// from "Manage Appointment", accessibility names and screenshots; the second demo patient's
// first booking from sign-in to his dashboard, by mouse and by keyboard alone.

#include <QAccessible>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QDialog>
#include <QMenu>
#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "app/my_app.h"
#include "core/machine_zone.h"
#include "models/appointment_calendar.h"
#include "models/patient.h"
#include "screens/appointments/appointment_change_actions.h"
#include "platform/platform_interfaces.h"
#include "screens/appointment/appointment_page.h"
#include "screens/appointments/appointment_history_list.h"
#include "screens/appointments/followup_handling.h"
#include "screens/appointments/patient_appointments_view.h"
#include "screens/dashboard/patient_dashboard.h"
#include "screens/dashboard/settings_dialog.h"
#include "screens/dashboard/side_menu.h"
#include "screens/detail/schedule_launch.h"
#include "screens/detail/search_detail.h"
#include "screens/login/app_login.h"
#include "screens/scheduling/provider_scheduling.h"
#include "screens/scheduling/schedule_dialog.h"
#include "screens/search/search_results_view.h"
#include "widgets/month_calendar.h"
#include "viewmodels/search_results_model.h"
#include "services/patient_service.h"
#include "services/earlier_time_watcher.h"
#include "screens/search/provider_search_widget.h"
#include "screens/search/search_matches_page.h"
#include "screens/search/search_typeahead_widget.h"
#include "services/app_preferences.h"
#include "services/session_events.h"
#include "services/web_context.h"
#include "shell/navigator.h"
#include "shell/router.h"
#include "shell/task_page.h"
#include <QComboBox>
#include <QListView>
#include <functional>
#include "support/reference_service.h"
#include "support/scripted_server.h"
#include "support/test_support.h"
#include "ui/ui_test_helpers.h"
#include "utilities/extensions.h"
#include "widgets/app_bar.h"
#include "widgets/appointment_card.h"
#include "widgets/date_views.h"
#include "widgets/elided_label.h"
#include "widgets/links.h"
#include "widgets/ui_zoom.h"
#include "screens/about/about_dialog.h"
#include <QDialogButtonBox>
#include "widgets/network_image.h"
#include "json_viewer/json_viewer.h"
#include "json_viewer/json_code_editor.h"
#include "json_viewer/keyboard_shortcuts.h"
#include "widgets/provider_cards.h"
#include "widgets/section_heading.h"
#include "widgets/snackbar.h"
#include "widgets/tap_area.h"

using testing_support::LogCapture;

namespace {

// Asks Qt's accessibility layer instead of the widget's own property, so the answer is what a
// screen reader is given, including names Qt derives itself, such as a button's text. A widget
// without an accessible interface gives an empty string, which then fails the comparison in the
// case that asked.
QString accessibleName(QWidget* widget) {
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
  return node ? node->text(QAccessible::Name) : QString();
}

// Same path as accessibleName() for the description. For an ordinary widget Qt falls back to the
// tool tip when no description is set, so a non-empty answer here can come from either of the two.
QString accessibleDescription(QWidget* widget) {
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
  return node ? node->text(QAccessible::Description) : QString();
}

// Collects the group headings in the order of the object tree, not by their position on the
// screen. isVisibleTo() asks whether a label would show if `screen` did, so headings hidden inside
// the screen are left out while a screen lying under another page can still be read.
QStringList headingTexts(QWidget* screen) {
  QStringList texts;
  for (auto* heading : screen->findChildren<ElidedLabel*>(QStringLiteral("groupHeading"))) {
    if (heading->isVisibleTo(screen)) texts << heading->text();
  }
  return texts;
}

// A comparison that names the table row it failed in.
#define COMPARE_TEXT(actual, expected, row)                                                    \
  do {                                                                                       \
    const QString actualText = (actual);                                                     \
    const QString expectedText = QString(expected);                                          \
    QVERIFY2(actualText == expectedText,                                                     \
             (QByteArray(row) + ": \"" + actualText.toUtf8() + "\" instead of \"" +          \
              expectedText.toUtf8() + "\"")                                                  \
                 .constData());                                                              \
  } while (false)

// Works like headingTexts() for cards: object tree order, and only those not hidden inside
// `screen`. Many cases take first() or last() of this list, so they rely on the cards being
// created in the order they are shown. Rows whose card is not built yet are absent.
QList<AppointmentCard*> visibleCards(QWidget* screen) {
  QList<AppointmentCard*> cards;
  for (auto* card : screen->findChildren<AppointmentCard*>()) {
    if (card->isVisibleTo(screen)) cards << card;
  }
  return cards;
}

// Unfolds an iCalendar text and returns its properties (value unescaped) by name.
QMap<QString, QString> calendarProperties(const QByteArray& bytes) {
  QString text = QString::fromUtf8(bytes);
  // An iCalendar line that is too long goes on after a line break and one space. Joining comes
  // before the split into lines, otherwise the tail of a long value would be taken for a property.
  // "SUMMARY:Fol", line break, space, "low" becomes "SUMMARY:Follow".
  text.replace(QStringLiteral("\r\n "), QString());
  QMap<QString, QString> properties;
  for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
    // Only the first colon separates, so a value may hold colons of its own. What stands before it
    // is the key with its parameters, which is why one case looks up "TRIGGER;RELATED=START". When
    // a name occurs twice, insert() keeps the later value.
    const int colon = line.indexOf(QLatin1Char(':'));
    QString value = line.mid(colon + 1);
    value.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    value.replace(QStringLiteral("\\,"), QStringLiteral(","));
    value.replace(QStringLiteral("\\;"), QStringLiteral(";"));
    properties.insert(line.left(colon), value);
  }
  return properties;
}

// The appointment rows of `list` whose slots lie in `viewport` now.
QSet<int> slotsInView(AppointmentHistoryList* list, QWidget* viewport) {
  // Compares rectangles in the viewport's coordinates, where a slot scrolled off the top has a
  // negative y. With a viewport 600 high, a slot at y = -40 and 100 high covers -40 to 59 and
  // counts as shown; one starting at 600 does not.
  QSet<int> shown;
  const QRect view = viewport->rect();
  for (int i = 0; i < list->appointmentRows(); ++i) {
    // mapTo() needs its target to be an ancestor of the slot, so `viewport` has to be that of the
    // scroll view the list lives in.
    QWidget* slot = list->slotAt(i);
    if (QRect(slot->mapTo(viewport, QPoint(0, 0)), slot->size()).intersects(view)) shown.insert(i);
  }
  return shown;
}

// The appointment rows of `list` that hold a card.
QSet<int> builtRows(AppointmentHistoryList* list) {
  // Each row has a slot whether or not its card exists, so the card is looked for inside the slot.
  // Comparing this set with slotsInView() shows whether the list built the cards on screen and no
  // others.
  QSet<int> built;
  for (int i = 0; i < list->appointmentRows(); ++i) {
    if (list->slotAt(i)->findChild<AppointmentCard*>()) built.insert(i);
  }
  return built;
}


// Why a patient could not press `control` at `at` (its centre when null) with the mouse:
// not drawn whole inside its window and scroll views, or covered there by another widget.
// Empty when it can be pressed.
QString notPressable(QWidget* control, QPoint at = {}) {
  // The checks run from the coarse to the fine, and the first that fails gives the answer: no
  // control, not whole in view, point outside the control, something else on top. A null control
  // is accepted on purpose, so callers can pass the result of a lookup straight in and read
  // "missing".
  if (!control) return QStringLiteral("missing");
  QWidget* window = control->window();
  if (QString why = ui_test::notInView(window, control); !why.isEmpty()) return why;
  // A null point is (0, 0), so that corner can't be asked for; it means the centre. Any other
  // point is in the control's own coordinates and is checked against its rectangle before it is
  // mapped to the window.
  const QPoint point = at.isNull() ? control->rect().center() : at;
  if (!control->rect().contains(point)) return control->objectName() + QStringLiteral(" point outside");
  // childAt() gives the innermost visible widget at that place, which for a composite control is
  // often one of its own children. A hit on the control or on something inside it therefore counts
  // as free; a null hit or a widget from elsewhere does not.
  QWidget* hit = window->childAt(control->mapTo(window, point));
  if (hit != control && !control->isAncestorOf(hit)) {
    return QStringLiteral("%1 covered by %2 \"%3\"")
        .arg(control->objectName(), hit ? QString::fromLatin1(hit->metaObject()->className()) : QString(),
             hit ? hit->objectName() : QString());
  }
  return {};
}

// Why a screen reader would say nothing of `widget` when it takes the focus: no name, or no
// place in the accessibility tree (an ancestor does not list it). Empty when it is heard.
QString unheard(QWidget* widget) {
  // Two conditions must hold: the widget has a name that is more than blanks, and each accessible
  // parent up to the application lists the node below it. The text returned names the widget's
  // class and object name, so a failed journey shows at which stop it went silent.
  QAccessibleInterface* face = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
  if (!face) return QStringLiteral("no accessible interface");
  const QString what = QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') +
                       widget->objectName();
  if (face->text(QAccessible::Name).trimmed().isEmpty()) return what + QStringLiteral(" has no name");
  for (QAccessibleInterface* node = face; node && node->role() != QAccessible::Application;) {
    QAccessibleInterface* parent = node->parent();
    if (!parent) break;
    // A child can know its parent without the parent listing the child. A reader that walks down
    // from the window would then never come to it, so the link is tested from the parent's side at
    // each level.
    if (parent->indexOfChild(node) < 0) {
      return QStringLiteral("%1 is not in the tree: %2 does not list it")
          .arg(what, parent->object() ? parent->object()->objectName() : QString());
    }
    node = parent;
  }
  return {};
}

// Tab (or Shift+Tab) from the focus widget until `wanted` holds; false when it never does.
// Where a key goes: the open pop-up takes the keys while it is shown, as on the desktop.
QWidget* keyTarget() {
  // Inside an open pop-up the keys go to its own focus widget, or to the pop-up itself when it has
  // none. Without this, keys meant for a drop-down list would be sent to the window behind it.
  if (QWidget* popup = QApplication::activePopupWidget()) {
    return popup->focusWidget() ? popup->focusWidget() : popup;
  }
  return QApplication::focusWidget();
}

// The widget that has the focus now is asked first, so a target already focused costs no key
// press. At most `limit` stops are asked, which ends the walk on a screen where the wanted widget
// is not in the Tab ring; with no focus at all it gives up at once.
bool tabTo(const std::function<bool(QWidget*)>& wanted, bool backwards = false, int limit = 80) {
  for (int i = 0; i < limit; ++i) {
    QWidget* focus = keyTarget();
    if (focus && wanted(focus)) return true;
    if (!focus) return false;
    // Qt delivers Shift+Tab as its own key, Key_Backtab with the Shift modifier, so walking
    // backwards sends that pair and not Key_Tab with Shift.
    QTest::keyClick(focus, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                    backwards ? Qt::ShiftModifier : Qt::NoModifier);
  }
  return false;
}

// Sends nothing when no widget has the focus. The case then fails at its next check of the focus
// or of the screen, where the message says more than a crash on a null widget would.
void keyToFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* focus = keyTarget();
  if (focus) QTest::keyClick(focus, key, modifiers);
}

// The content of a page, once a page that loads first has loaded.
template <typename T>
T* contentOf(QWidget* page) {
  // Screens are pushed either bare or wrapped in a TaskPage that loads first; both forms are
  // accepted here. A page of neither kind, or content of another type than T, gives null, so
  // callers have to check the result.
  auto* task = qobject_cast<TaskPage*>(page);
  if (!task) return qobject_cast<T*>(page);
  // The wait ends at its limit even if the page is still loading. No failure is reported here; it
  // shows as a null or unexpected content in the check that follows at the caller.
  testing_support::waitUntil([task] { return !task->isLoading(); }, 20000);
  return qobject_cast<T*>(task->content());
}

// Uses isVisible(), which is stricter than the isVisibleTo() of visibleCards(): the widget has to
// be on screen now, with its ancestors shown. Several widgets can carry the same object name when
// a screen builds its sections again, so the first one really shown is taken.
template <typename T>
T* visibleChild(QWidget* root, const QString& name) {
  for (T* widget : root->findChildren<T*>(name)) {
    if (widget->isVisible()) return widget;
  }
  return nullptr;
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, and the cases lean on that. They
// share one window and one service: the first case signs in and later ones go on with its
// dashboard, viewAllOpensHistory() leaves the history open for the cases after it, and the
// appointment cancelled in one case is the subject of the next. Moving a case, or running one
// alone, can take away the state it begins with.
class DashboardTest : public QObject {
  Q_OBJECT
 private slots:
  // Starts the service first, because the window is constructed with its address. The window is
  // then shown and its exposure awaited, since focus, geometry and isVisible() mean nothing for a
  // window that is not on screen yet.
  void initTestCase() {
    REQUIRE_REFERENCE_SERVICE(service_);
    testing_support::isolateContext();
    app_ = std::make_unique<MyApp>(PackageInfo{"Provider Search", "provider-search", "2.4.6", "81"},
                                   service_.baseUrl().toStdString());
    // 800 by 900 at 100% in the dark theme is the common starting point. Cases that change any of
    // these put them back, because others depend on them: at this width the cards of the history
    // are expected in the three-box layout with their buttons side by side.
    app_->resize(800, 900);
    app_->show();
    QVERIFY(QTest::qWaitForWindowExposed(app_.get()));
    switchTheme(ColorTheme::dark);
  }

  // Qt Test calls this before each case and each data row. The calendar cases install choosers
  // that capture their own local variables by reference, so one left behind would point into a
  // finished function; an empty chooser drops it.
  void init() { setCalendarFileChooser({}); }

  // The dashboard opened here is the one the following cases find through currentDashboard(). It
  // also fixes the numbers for the first demo patient: three sections, three groups and five
  // cards.
  void richPatientSectionsAndGroups() {
    PatientDashboard* dashboard = signIn("maria.garcia@example.com", "Demo-Patient-1");
    QVERIFY(dashboard);
    // The three section headers in order, each pinned in the real pass.
    QStringList headers;
    // Section headers are filtered by what they hold. Only those whose content is a
    // SliverSubHeader count as headings of the body, so another header on the screen can be added
    // without changing this list.
    for (auto* header : dashboard->findChildren<SectionHeader*>()) {
      if (qobject_cast<SliverSubHeader*>(header->content())) headers << header->objectName();
    }
    QCOMPARE(headers, (QStringList{"body.patient.demographics.header",
                                   "body.patient.appointments.header",
                                   "body.patient.careteam.header"}));
    QVERIFY(dashboard->measuredHeaderHeight("body.patient.demographics") > 0);
    auto* name = dashboard->findChild<QLabel*>(QStringLiteral("patientName"));
    QVERIFY(name);
    QCOMPARE(name->text(), QStringLiteral("Maria Elena Garcia"));
    // The title bar shows the patient's name as text. What a screen reader is told for the same
    // label is different and is checked in accessibilityAndKeyboard().
    QCOMPARE(dashboard->findChild<ElidedLabel*>(QStringLiteral("dashboardTitle"))->text(),
             QStringLiteral("Maria Elena Garcia"));
    // Today, this week's coming and past appointments; nothing older or later.
    QCOMPARE(headingTexts(dashboard), (QStringList{"Today", "Upcoming", "Recent"}));
    const QList<AppointmentCard*> cards = visibleCards(dashboard);
    // Five is the number of cards in the three near groups. reloadKeysLoadThePatientAgain()
    // expects the same five after a fetch, while the history lists eleven for this patient.
    QCOMPARE(cards.size(), 5);
    for (AppointmentCard* card : cards) {
      QVERIFY(card->cardSize().size == AppointmentCardSize::dashboard);
      // The label travels with each link opened from the card, so the page behind it can name the
      // place it leads back to. Cards on the dashboard say "Home"; those of the history use other
      // labels, as widthClasses() shows.
      QCOMPARE(card->linkReturnLabel(), std::string("Home"));
      QVERIFY(!card->findChild<SquareAvatar*>());  // no avatars in the compact layout
    }
    QCOMPARE(cards.first()->appointment().appointmentId.value(), std::string("A100001"));
    // The care team: the search button and one card per doctor.
    QVERIFY(dashboard->findChild<QPushButton*>(QStringLiteral("searchButton")));
    // The care team is counted against the patient in the context instead of a fixed number. The
    // cast brings the size of the standard container to the signed type of Qt's list, because
    // QCOMPARE wants both sides of one type.
    QCOMPARE(dashboard->findChildren<DoctorCard*>().size(),
             static_cast<qsizetype>(webContext().patient().careTeam.careTeam.size()));
    // The filler makes up only what the sections leave short of the body: scrolled to its
    // end, the list ends with the last card.
    auto* filler = dashboard->findChild<QWidget*>(QStringLiteral("body.padding"));
    QVERIFY(filler);
    QVERIFY(dashboard->scrollView());
    QTRY_COMPARE(ui_test::emptyBandAtEnd(dashboard->scrollView(), filler), 0);
    // One of two states has to hold: the content is taller than the body and overflows, or a
    // bottom padding was worked out to fill the rest. Neither would mean the heights were never
    // computed.
    QVERIFY(dashboard->bodyHeights().overflow > 0 || dashboard->bodyHeights().bottomPadding);
  }

  // The changed patient is given to the dashboard alone, not to the context. That leaves the
  // shared patient untouched for the later cases and makes the way back a single setPatient() with
  // the context's own.
  void withoutDemographicsTheFirstSectionIsAppointments() {
    PatientDashboard* dashboard = currentDashboard();
    QVERIFY(dashboard);
    Patient patient = dashboard->patient();
    patient.dob.reset();
    patient.insurances.insurances.clear();
    // Checks the premise before the outcome: the name is still there and only the demographics are
    // gone. Without it the case could pass because the patient had become empty altogether.
    QVERIFY(patient.hasName() && !patient.hasDemographics());
    dashboard->setPatient(patient);
    // setPatient() puts the dashboard offstage before it returns, so this is a plain check. The
    // real pass needs turns of the event loop and is therefore waited for on the next line.
    QVERIFY(dashboard->offstage());
    QTRY_VERIFY(dashboard->isShowingRealPass());
    // The first matching header in tree order is the top section. Headers with other content are
    // passed over, as in the first case.
    SectionHeader* first = nullptr;
    for (auto* header : dashboard->findChildren<SectionHeader*>()) {
      if (qobject_cast<SliverSubHeader*>(header->content())) {
        first = header;
        break;
      }
    }
    QVERIFY(first);
    QCOMPARE(first->objectName(), QStringLiteral("body.patient.appointments.header"));
    QVERIFY(!dashboard->findChild<QLabel*>(QStringLiteral("patientName")));
    dashboard->setPatient(webContext().patient());
    QTRY_VERIFY(dashboard->isShowingRealPass());
  }

  // Starts from the first visible card and ends with the dashboard on top again, so the next case
  // finds it unchanged.
  void accessibilityAndKeyboard() {
    PatientDashboard* dashboard = currentDashboard();
    QVERIFY(dashboard);
    QCOMPARE(accessibleName(dashboard->menuButton()), QStringLiteral("Open Provider Search Menu"));
    QCOMPARE(accessibleName(dashboard->findChild<ElidedLabel*>(QStringLiteral("dashboardTitle"))),
             QStringLiteral("Provider Search by Lorvath"));
    AppointmentCard* card = visibleCards(dashboard).first();
    // Read in words as the card shows it, never the machine form of the log.
    QCOMPARE(accessibleName(card->tapArea()),
             QString::fromStdString(card->appointment().spokenLabel()));
    // Searches for the shape of four digits, dash, two digits, dash, two digits. Any date in
    // machine form inside the spoken text would match, wherever it stands and whatever day it is.
    QVERIFY(!accessibleName(card->tapArea()).contains(QRegularExpression(QStringLiteral(R"(\d{4}-\d\d-\d\d)"))));
    QVERIFY(accessibleDescription(card->tapArea()).startsWith(QStringLiteral("Tap to view details for ")));
    QVERIFY(accessibleName(card->doctorLinks().front()).startsWith(QStringLiteral("Provider ")));
    QVERIFY(accessibleName(dashboard->viewAllLink()).contains(QStringLiteral("View All")));
    for (QWidget* focusable : std::initializer_list<QWidget*>{
             dashboard->menuButton(), dashboard->viewAllLink(), card->tapArea(),
             card->doctorLinks().front()}) {
      // The policy is a set of bits. Testing only the Tab bit accepts Qt's StrongFocus as well,
      // which adds the click to it.
      QVERIFY(focusable->focusPolicy() & Qt::TabFocus);
    }
    // The card's tap logs its location and opens its appointment.
    LogCapture log;
    // The focus is set before the key so the page stack has a focus to come back to: after the pop
    // the same tap area must hold it again.
    card->tapArea()->setFocus();
    QTest::keyClick(card->tapArea(), Qt::Key_Space);
    QVERIFY(log.contains("Selected location: " + card->appointment().location.locationId + ": "));
    QCOMPARE(app_->navigator()->topName(), AppointmentPage::pageName);
    app_->navigator()->pop();
    // Back on the dashboard the keyboard is where it was.
    QCOMPARE(app_->focusWidget(), static_cast<QWidget*>(card->tapArea()));
    // The card's follow-up buttons are in Tab order after its links.
    card->doctorLinks().front()->setFocus();
    QWidget* next = card->doctorLinks().front();
    QStringList order;
    // Follows Qt's focus chain directly instead of pressing Tab. The chain is a ring through the
    // widgets of the window, including those that take no focus, so it needs the filter for
    // buttons shown in this card and the limit of 80 steps to end in any case.
    for (int i = 0; i < 80 && order.size() < 2; ++i) {
      next = next->nextInFocusChain();
      if (auto* button = qobject_cast<QPushButton*>(next); button && button->isVisibleTo(card)) {
        order << button->text();
      }
    }
    QCOMPARE(order.size(), 2);
  }

  // Walks the side menu from opening to closing twice: once by Escape after a theme change, once
  // by choosing an entry. The stored theme is read back at each change and is dark again at the
  // end.
  void menuTextsThemeSwitchAndStoredTheme() {
    PatientDashboard* dashboard = currentDashboard();
    QVERIFY(dashboard);
    // The expected texts below mark the dark entry with "(Current)", so the theme is set here
    // whatever the case before has left.
    switchTheme(ColorTheme::dark);
    dashboard->menuButton()->click();
    SideMenu* menu = dashboard->sideMenu();
    QVERIFY(menu->isOpen());
    QCOMPARE(accessibleName(menu->drawer()), QStringLiteral("Provider Search Menu"));
    QCOMPARE(accessibleName(menu->header()),
             QStringLiteral("Provider Search Test, version 2.4.6 - Build 81"));
    QCOMPARE(menu->header()->findChild<QLabel*>(QStringLiteral("menuVersion"))->text(),
             QStringLiteral("Version 2.4.6 - Build 81"));
    QStringList texts;
    for (QPushButton* entry : menu->entryButtons()) texts << entry->text();
    // The list fixes wording and order together. Shortcuts are part of the texts, and "(Current)"
    // marks both the theme and the language in use, so one exact comparison covers all of these.
    QCOMPARE(texts, (QStringList{"Home", "Search for more providers (Ctrl+F)", "Settings",
                                 "Dark Mode (Current)", "Light Mode",
                                 "High Contrast Mode", "English (Current)", "Espa\u00f1ol",
                                 "Watched times", "Keyboard Shortcuts (F1)",
                                 "About Provider Search", "Logout"}));
    QTRY_COMPARE(menu->drawer()->x(), 0);  // the drawer has slid in
    ui_test::saveScreenshot(app_.get(), QStringLiteral("dashboard_menu_dark"));
    // Tab walks the entries in order.
    QCOMPARE(app_->focusWidget(), menu->entryButtons().front());
    QTest::keyClick(app_->focusWidget(), Qt::Key_Tab);
    QCOMPARE(app_->focusWidget(), menu->entryButtons()[1]);
    // Light Mode: the same widgets recolored in place (nothing rebuilt or measured), stored.
    const int measured = dashboard->measurements();
    // Pointers are kept, not copies of what the cards show. Comparing this list with the visible
    // cards after the switch proves they are the same widgets and not equal-looking new ones.
    const QList<AppointmentCard*> cards = visibleCards(dashboard);
    QVERIFY(!cards.isEmpty());
    // Grabbed before the switch, since the same card has to give a different image afterwards.
    // Together with the unchanged pointers that shows a recoloring in place.
    const QImage darkCard = cards.first()->grab().toImage();
    menu->entry(QStringLiteral("lightModeEntry"))->click();
    QVERIFY(currentTheme() == ColorTheme::light);
    QVERIFY(!dashboard->offstage());
    QVERIFY(dashboard->isShowingRealPass());
    QCOMPARE(menu->entry(QStringLiteral("lightModeEntry"))->text(), QStringLiteral("Light Mode (Current)"));
    QCOMPARE(menu->entry(QStringLiteral("darkModeEntry"))->text(), QStringLiteral("Dark Mode"));
    // A measuring pass, if the switch had asked for one, would run in a later turn of the event
    // loop. The pause gives it that chance, so the equal count on the next line means none was
    // asked for.
    QTest::qWait(100);
    QCOMPARE(dashboard->measurements(), measured);
    QCOMPARE(visibleCards(dashboard), cards);
    QVERIFY(cards.first()->grab().toImage() != darkCard);
    QCOMPARE(dashboard->palette().color(QPalette::Window), toQColor(LightColors().screenBackground));
    // Storing goes on after the click has returned, so the store is polled. storedTheme() reads it
    // through preferences of its own and not through those of the running application.
    QTRY_VERIFY_WITH_TIMEOUT(storedTheme() == "ColorTheme.light", 5000);
    // Escape closes the menu.
    QTest::keyClick(app_->focusWidget(), Qt::Key_Escape);
    QVERIFY(!menu->isOpen());
    // The menu counts as closed at once, but its widget may stay on screen a little longer; hence
    // a plain check for isOpen() and a waiting one for isVisible().
    QTRY_VERIFY(!menu->isVisible());
    // About closes the menu and opens the About dialog.
    dashboard->menuButton()->click();
    QVERIFY(menu->isOpen());
    menu->entry(QStringLiteral("aboutEntry"))->click();
    QVERIFY(!menu->isOpen());
    QDialog* about = nullptr;
    // The lookup is inside the condition, so it is repeated at each try until the dialog exists.
    // The pointer is then set for the lines that follow.
    QTRY_VERIFY((about = app_->findChild<QDialog*>(QStringLiteral("aboutDialog"))) != nullptr);
    QTRY_VERIFY(about->isVisible());
    about->close();
    // Back to dark, stored too.
    dashboard->chooseTheme(ColorTheme::dark);
    QTRY_VERIFY_WITH_TIMEOUT(storedTheme() == "ColorTheme.dark", 5000);
    QTRY_VERIFY(dashboard->isShowingRealPass());
  }

  // The session says what changed, often several times in a row (a booking reloads the
  // appointments and the care team, then hands the patient over): one redraw for all of it,
  // none when the patient is the one shown.
  void sessionChangesRedrawOnceAndOnlyForAChange() {
    PatientDashboard* dashboard = currentDashboard();
    QVERIFY(dashboard);
    // The counting below only works from rest. A redraw still under way from an earlier case would
    // raise the count and be taken for an answer to these signals.
    QTRY_VERIFY(dashboard->isShowingRealPass());
    const int measured = dashboard->measurements();
    SessionEvents& session = webContext().session();
    // Two signals without any change behind them. The dashboard must compare the patient it shows
    // with the context's and do nothing; the pause before the count is read lets a wrongly queued
    // redraw show itself.
    emit session.appointmentsChanged();
    emit session.patientChanged();
    QTest::qWait(200);
    QCOMPARE(dashboard->measurements(), measured);
    QVERIFY(dashboard->isShowingRealPass());

    // A copy and not a reference: the context replaces its patient several times in this case, and
    // the end has to bring back exactly this one.
    const Patient original = webContext().patient();
    auto changed = std::make_shared<Patient>(original);
    QVERIFY(changed->appointments.appointments.size() > 1);
    // Dropping the last appointment is the change. The check before it makes sure something
    // remains, so the dashboard still has an appointment section to draw.
    changed->appointments.appointments.pop_back();
    webContext().setPatient(changed);  // patientChanged
    emit session.appointmentsChanged();
    emit session.appointmentsChanged();
    // Three signals reach the dashboard in one turn, one from setPatient() and two sent by hand,
    // and the count may rise by one only. The later pause and second comparison catch a redraw
    // that comes late.
    QTRY_COMPARE(dashboard->measurements(), measured + 1);
    QTRY_VERIFY(dashboard->isShowingRealPass());
    QTest::qWait(200);
    QCOMPARE(dashboard->measurements(), measured + 1);
    // Compares the JSON forms, which covers the fields written there in one step, lists included.
    QVERIFY(dashboard->patient().toJson() == changed->toJson());
    // Back to the original patient.
    webContext().setPatient(std::make_shared<Patient>(original));
    QTRY_VERIFY(dashboard->patient().toJson() == original.toJson());
    // The counts run on from the first baseline: +1 for the changed patient, +2 for the way back,
    // +3 for the shorter list, +4 for the hand-over, +5 for the last restore. A step added in
    // between shifts all numbers after it.
    QTRY_COMPARE(dashboard->measurements(), measured + 2);
    QTRY_VERIFY(dashboard->isShowingRealPass());

    // A list read again replaces the context's patient: the one the dashboard shows stays
    // as it was until its redraw, which then shows the new list.
    PatientAppointments fewer = original.appointments;
    fewer.appointments.pop_back();
    const std::size_t shownBefore = dashboard->patient().appointments.appointments.size();
    webContext().replaceAppointments(fewer);
    // Read directly after replaceAppointments(), before the event loop runs. Had the dashboard
    // looked into the context's list, the size would already be smaller here while its cards still
    // showed the old appointments.
    QCOMPARE(dashboard->patient().appointments.appointments.size(), shownBefore);
    QTRY_COMPARE(dashboard->measurements(), measured + 3);
    QTRY_VERIFY(dashboard->isShowingRealPass());
    // One less than before, because `fewer` lost exactly one appointment.
    QCOMPARE(dashboard->patient().appointments.appointments.size(), shownBefore - 1);
    // Handed over without a change of its own: one redraw more, and no other.
    webContext().handOverPatient();
    emit session.appointmentsChanged();
    QTRY_COMPARE(dashboard->measurements(), measured + 4);
    QTRY_VERIFY(dashboard->isShowingRealPass());
    QTest::qWait(200);
    QCOMPARE(dashboard->measurements(), measured + 4);
    webContext().setPatient(std::make_shared<Patient>(original));
    QTRY_COMPARE(dashboard->measurements(), measured + 5);
    QTRY_VERIFY(dashboard->isShowingRealPass());
  }

  // A changed appointment rebuilds its own card only: the other cards and the care team stay
  // the widgets shown before, a redraw of the same patient builds none, and the real pass
  // builds none after its measuring pass.
  void aChangeRebuildsOnlyTheRowsThatChanged() {
    PatientDashboard* dashboard = currentDashboard();
    QVERIFY(dashboard);
    QTRY_VERIFY(dashboard->isShowingRealPass());
    int measured = dashboard->measurements();
    dashboard->refreshDisplay();
    // Both halves are needed. Right after refreshDisplay() the old real pass may still be the one
    // showing, so waiting for the real pass alone could succeed before the redraw has begun; the
    // raised count proves it took place.
    QTRY_VERIFY(dashboard->measurements() > measured && dashboard->isShowingRealPass());
    // For an unchanged patient the kept rows report no new widget and at least one used again. The
    // second number guards against a pass that looks right only because there were no rows at all.
    QCOMPARE(dashboard->keptRows().built(), 0);
    QVERIFY(dashboard->keptRows().reused() > 0);

    // A QPointer becomes null when its widget is deleted. Held across the redraw, it tells a card
    // that was kept from one that was rebuilt, which a plain pointer could not do.
    QList<QPointer<AppointmentCard>> before;
    for (AppointmentCard* card : visibleCards(dashboard)) before << card;
    // The second card is the one that changes, so at least one more is needed to show that others
    // stay.
    QVERIFY(before.size() >= 2);
    QList<QPointer<DoctorCard>> team;
    for (auto* card : dashboard->findChildren<DoctorCard*>()) {
      if (card->isVisibleTo(dashboard)) team << card;
    }
    QVERIFY(!team.isEmpty());

    // The second card's appointment changes its visit type.
    const Patient original = webContext().patient();
    auto changed = std::make_shared<Patient>(original);
    // Copied out of the card, because that card is deleted by the redraw this case causes.
    const PatientAppointment target = before.at(1)->appointment();
    auto& list = changed->appointments.appointments;
    // The card's place on the dashboard says nothing about its place in the patient's list, as the
    // dashboard shows only some of the appointments. The record is therefore found by its content.
    const auto found = std::find_if(list.begin(), list.end(), [&](const PatientAppointment& a) {
      return a.toJson() == target.toJson();
    });
    QVERIFY(found != list.end());
    found->appointmentType = "Changed visit type";
    measured = dashboard->measurements();
    webContext().setPatient(changed);
    QTRY_VERIFY(dashboard->measurements() > measured && dashboard->isShowingRealPass());
    // The old card goes a little after the new body is shown, so its end is waited for. Checking
    // at once could still find it alive.
    QTRY_VERIFY(before.at(1).isNull());  // gone with the old body
    const QList<AppointmentCard*> after = visibleCards(dashboard);
    QCOMPARE(after.size(), before.size());
    // Row 1 must show the new visit type; each other row must be the very widget from before. Had
    // row 1 been kept as well, the check of its text would fail, and had the whole list been
    // rebuilt, the pointers would differ.
    for (int i = 0; i < after.size(); ++i) {
      if (i == 1) {
        QCOMPARE(after.at(i)->appointment().appointmentType.value_or(""),
                 std::string("Changed visit type"));
      } else {
        QCOMPARE(after.at(i), before.at(i).data());
      }
    }
    for (const QPointer<DoctorCard>& card : team) {
      QVERIFY(card);
      QVERIFY(card->isVisibleTo(dashboard));
    }
    // The rebuilt card shows the change (the later tests click moved cards' links).
    bool titled = false;
    // The title is looked for in any of the card's labels, so the layout may change as long as the
    // new visit type can be read somewhere on the card.
    for (auto* label : after.at(1)->findChildren<ElidedLabel*>()) {
      titled = titled || label->text().contains(QStringLiteral("Changed visit type"));
    }
    QVERIFY(titled);

    webContext().setPatient(std::make_shared<Patient>(original));
    QTRY_VERIFY(dashboard->patient().toJson() == original.toJson());
    QTRY_VERIFY(dashboard->isShowingRealPass());
  }

  // The JSON viewer's "Save Changes": unchanged, the dashboard is as it was (the same
  // section heights, measured once it is shown again); a renamed patient is the new title.
  void jsonViewerSaveKeepsOrShowsTheChange() {
    // Signs in anew, so the heights compared below come from an untouched patient and not from one
    // an earlier case has handed back.
    PatientDashboard* dashboard = signIn("maria.garcia@example.com", "Demo-Patient-1");
    QVERIFY(dashboard);
    // The heights of the visible section headers in tree order, then that of the scroll view. A
    // header that appears or goes changes the length of the list, so one comparison covers both
    // the number of sections and their sizes.
    const auto heights = [dashboard] {
      QList<int> all;
      for (SectionHeader* header : dashboard->findChildren<SectionHeader*>()) {
        if (header->isVisible()) all << header->content()->height();
      }
      all << dashboard->scrollView()->height();
      return all;
    };
    const auto title = [dashboard] {
      return dashboard->findChild<ElidedLabel*>(QStringLiteral("dashboardTitle"))->text();
    };
    const QList<int> before = heights();
    // One complete visit to the viewer: open, switch to editing, change the data, save, go back. A
    // check that fails in here marks the case as failed but leaves only this lambda, so the lines
    // after the call still run.
    const auto saveInViewer = [&](const std::function<void(Json&)>& edit) {
      KeyboardShortcuts* shortcuts = dashboard->keyboardShortcuts();
      JsonViewer* viewer = shortcuts->showDebugJSON(dashboard);
      QVERIFY(viewer);
      // The viewer covers the dashboard and hides it. This is the situation under test: the redraw
      // asked for by the save meets a hidden widget, and its heights have to be right once it is
      // shown again.
      QTRY_VERIFY(!dashboard->isVisible());
      viewer->editJson();
      Json data = viewer->jsonData();
      edit(data);
      // The whole document is replaced by the edited data written out with an indent of two. With
      // an edit that does nothing, the saved text still passes through the parser once, which is
      // how "unchanged" is tested.
      viewer->editor()->setText(QString::fromStdString(data.dump(2)));
      QVERIFY(viewer->saveChanges());
      QTest::qWait(100);  // the dashboard's turn to redraw while it is hidden
      app_->navigator()->pop();
      QTRY_VERIFY(dashboard->isVisible());
      QTRY_VERIFY(dashboard->isShowingRealPass());
      QTest::qWait(50);
    };
    // An empty edit first, so that equal heights can be put down to the save alone. The second
    // call changes only the name, and the heights must again be the same as before.
    saveInViewer([](Json&) {});
    QCOMPARE(heights(), before);
    QCOMPARE(title(), QStringLiteral("Maria Elena Garcia"));
    saveInViewer([](Json& data) { data["name"]["whole_name"] = "Maria Elena Garcia-Ruiz"; });
    QCOMPARE(title(), QStringLiteral("Maria Elena Garcia-Ruiz"));
    QCOMPARE(heights(), before);
    // The list ends with its content: no window of empty background after the last card.
    QScrollArea* view = dashboard->scrollView();
    // Zero means the last card ends where the list ends. The padding widget is passed in because a
    // band it fills has to be told from real content.
    QCOMPARE(ui_test::emptyBandAtEnd(view, view->widget()->findChild<QWidget*>(
                                               QStringLiteral("body.padding"))),
             0);
  }

  // The dashboard and the history at the width classes, in both themes: no text of a card
  // is cut, the body reaches the window's bottom and the list ends with its content.
  void wholeAtEachWidth_data() { ui_test::addSizeAndZoomRows(); }
  // For each row of width and zoom it goes through both themes, and in each through history and
  // dashboard. The pictures are taken before the checks, so a row that fails still leaves its
  // image behind.
  void wholeAtEachWidth() {
    QFETCH(int, width);
    QFETCH(int, zoom);
    // The next cases start at 100% and in the dark theme, whatever this one finds.
    struct Restore {
      // The destructor runs on each way out of the case, including the early return of a failed
      // check. The next row therefore begins at 100%, 800 by 900 and dark even after a failure in
      // the middle.
      QWidget* window;
      ~Restore() {
        changeZoom(window, 100);
        window->resize(800, 900);
        switchTheme(ColorTheme::dark);
      }
    } restore{app_.get()};
    for (ColorTheme theme : {ColorTheme::light, ColorTheme::dark}) {
      switchTheme(theme);
      app_->resize(width, 900);
      QTest::qWait(50);
      // The zoom is set after the size, so the width of the row is the width of the window and the
      // zoom then works inside it. A row at 100% has nothing to change and skips the call.
      if (zoom != 100) QVERIFY(changeZoom(app_.get(), zoom));
      // A new sign-in for each theme builds the dashboard from nothing at this width and zoom,
      // instead of testing one that was resized into it.
      PatientDashboard* dashboard = signIn("maria.garcia@example.com", "Demo-Patient-1");
      QVERIFY(dashboard);
      QTRY_VERIFY(dashboard->isShowingRealPass());
      QTest::qWait(100);
      PatientAppointmentsView* history = openHistory();
      QVERIFY(history);
      QTRY_VERIFY(history->isShowingRealPass());
      auto* list = history->findChild<AppointmentHistoryList*>();
      QVERIFY(list);
      // The real pass shows the list with its slots; the cards come in later turns of the event
      // loop. Without this wait the search for cut text could look at a page that has no cards
      // yet.
      QTRY_VERIFY(list->builtCards() > 0);
      QTest::qWait(200);
      // The history first: going back to the dashboard closes it.
      for (PatientBodyScreen* screen : {static_cast<PatientBodyScreen*>(history),
                                        static_cast<PatientBodyScreen*>(dashboard)}) {
        const QString name = screen == dashboard ? QStringLiteral("dashboard") : QStringLiteral("history");
        if (screen == dashboard) {
          // The history lies on top, so it is checked first and then popped. The dashboard redraws
          // when it comes back, which is why its real pass is awaited again.
          app_->navigator()->pop();
          QTRY_VERIFY(dashboard->isVisible());
          QTRY_VERIFY(dashboard->isShowingRealPass());
          QTest::qWait(100);
        }
        QScrollArea* view = screen->scrollView();
        QVERIFY(view);
        QCOMPARE(ui_test::bodyShortBy(app_.get(), view, 10), 0);
        // A message bar still showing from an earlier step would lie over the lowest rows in the
        // pictures.
        for (QLabel* bar : app_->findChildren<QLabel*>(QStringLiteral("snackbar"))) bar->hide();
        // The title bar's title too: it ends in an ellipsis when the bar is too narrow.
        const QStringList cut = ui_test::cutText(screen);
        ui_test::saveScreenshot(app_.get(), QStringLiteral("%1_width%2_zoom%3_%4").arg(name).arg(width).arg(zoom).arg(ui_test::themeName()));
        QVERIFY2(cut.isEmpty(), qPrintable(name + ": " + cut.join(QStringLiteral("; "))));
        // Done after the picture and the check for cut text, from the list's top position; the
        // scroll to the end that follows is only for the second picture.
        QCOMPARE(ui_test::emptyBandAtEnd(view, view->widget()->findChild<QWidget*>(
                                                   QStringLiteral("body.padding"))),
                 0);
        // What the patient sees at the end of the list.
        QScrollBar* bar = view->verticalScrollBar();
        bar->setValue(bar->maximum());
        ui_test::saveScreenshot(app_.get(), QStringLiteral("%1_width%2_zoom%3_end_%4").arg(name).arg(width).arg(zoom).arg(ui_test::themeName()));
        // Back to the top, so the next screen or theme is looked at from the same position.
        bar->setValue(0);
      }
      // Resets the zoom within the loop, because the next theme sets its window size first and
      // does so at 100%.
      if (zoom != 100) QVERIFY(changeZoom(app_.get(), 100));
    }
  }

  // The About dialog over the window at every width and zoom in both themes: it fits inside
  // the window, no text is cut and "Close" is whole in it.
  void aboutWholeAtEachSize_data() { ui_test::addSizeAndZoomRows(); }
  // Gathers the faults of both themes and reports them in one message at the end. The dialog is
  // closed in each turn before that, so a failing size does not leave it open over the cases that
  // follow.
  void aboutWholeAtEachSize() {
    QFETCH(int, width);
    QFETCH(int, zoom);
    QFETCH(int, height);
    struct Restore {
      QWidget* window;
      ~Restore() {
        changeZoom(window, 100);
        window->resize(800, 900);
        switchTheme(ColorTheme::dark);
      }
    } restore{app_.get()};
    app_->resize(width, height);
    QTest::qWait(50);
    if (zoom != 100) QVERIFY(changeZoom(app_.get(), zoom));
    QStringList faults;
    for (ColorTheme theme : {ColorTheme::light, ColorTheme::dark}) {
      switchTheme(theme);
      showAboutDialog(app_.get());
      // The dialog is deleted after it closes, which sets this pointer to null. Waiting for that
      // at the end of the turn keeps the search in the next theme from finding the old dialog.
      QPointer<QDialog> about;
      QTRY_VERIFY((about = app_->findChild<QDialog*>(QStringLiteral("aboutDialog"))) != nullptr);
      QTRY_VERIFY(about->isVisible());
      QTest::qWait(100);
      for (const QString& fault : ui_test::settledLayoutFaults(about, about)) {
        faults << ui_test::themeName() + QStringLiteral(": ") + fault;
      }
      // The check is on the outer size: a dialog that fits its own content can still be larger
      // than the window it belongs to, as at a small width with a high zoom.
      if (about->width() > app_->width() || about->height() > app_->height()) {
        faults << QStringLiteral("%1: dialog %2x%3 in a window %4x%5")
                      .arg(ui_test::themeName()).arg(about->width()).arg(about->height())
                      .arg(app_->width()).arg(app_->height());
      }
      // Found by its standard role instead of its text, so the button may carry a translated
      // label.
      auto* close = about->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close);
      if (const QString where = ui_test::notInView(about, close); !where.isEmpty()) {
        faults << ui_test::themeName() + QStringLiteral(": Close ") + where;
      }
      ui_test::saveScreenshot(about, QStringLiteral("about_w%1_z%2_%3").arg(width).arg(zoom).arg(ui_test::themeName()));
      about->close();
      QTRY_VERIFY(!about);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
  }

  // A change of size has to lead to a new measurement, and rest must lead to none. The case ends
  // by going back to 800 by 900 and waits for that redraw too, so the next one does not begin in
  // the middle of it.
  void resizeMeasuresOnceMore() {
    PatientDashboard* dashboard = currentDashboard();
    QVERIFY(dashboard);
    const int before = dashboard->measurements();
    app_->resize(760, 880);
    QTRY_VERIFY(dashboard->measurements() > before && dashboard->isShowingRealPass());
    // 880 is the new window height as the measuring cycle has recorded it. A height never recorded
    // reads as 0 here and fails the comparison instead of raising an exception.
    QTRY_COMPARE(dashboard->measuringCycle().calculatedHeightsVerticalSize.value_or(0), 880.0);
    QVERIFY(!dashboard->measuringCycle().resized);
    const int settled = dashboard->measurements();
    QTest::qWait(150);
    // Compared with the count after the new size had settled, since the resize itself may have
    // raised it by more than one.
    QCOMPARE(dashboard->measurements(), settled);  // no measuring without a size change
    app_->resize(800, 900);
    QTRY_VERIFY(dashboard->measurements() > settled && dashboard->isShowingRealPass());
  }

  void dashboardScreenshots_data() {
    // The theme is passed as an int and cast back in the case, because a type in a test table has
    // to be known to Qt's type system.
    QTest::addColumn<int>("theme");
    QTest::newRow("light") << int(ColorTheme::light);
    QTest::newRow("dark") << int(ColorTheme::dark);
  }

  void dashboardScreenshots() {
    QFETCH(int, theme);
    PatientDashboard* dashboard = currentDashboard();
    QVERIFY(dashboard);
    // Goes through the dashboard's own choice, the way the menu does, and not through
    // switchTheme() as most cases do. The window color is then compared with the colors of the
    // theme in force.
    dashboard->chooseTheme(static_cast<ColorTheme>(theme));
    QTRY_VERIFY(dashboard->isShowingRealPass());
    QTest::qWait(100);
    QCOMPARE(dashboard->palette().color(QPalette::Window),
             toQColor(AppConfig::colors().screenBackground));
    ui_test::saveScreenshot(app_.get(), QStringLiteral("dashboard_") + ui_test::themeName());
    PS_VERIFY_ACCESSIBLE(app_.get());
  }

  void compactDoctorLinkOpensDetailWithOriginLabel() {
    PatientDashboard* dashboard = currentDashboard();
    QVERIFY(dashboard);
    AppointmentCard* card = visibleCards(dashboard).first();
    // The signal carries what was asked for and, as its second argument, the origin label.
    // Watching it separates a card that sends the wrong label from a page that would open wrongly.
    QSignalSpy requests(card, &AppointmentCard::doctorRequested);
    QTest::keyClick(card->doctorLinks().front(), Qt::Key_Return);
    QCOMPARE(requests.count(), 1);
    QCOMPARE(requests.first().at(1).value<std::string>(), std::string("Home"));
    QCOMPARE(app_->navigator()->topName(), QStringLiteral("SearchDetail"));
    returnToDashboard(app_->navigator()->top());
    QCOMPARE(app_->navigator()->topName(), QStringLiteral("PatientDashboard"));
    // Coming back asks for a redraw, so the dashboard is offstage at once and has to be waited for
    // before the next case uses its cards.
    QVERIFY(dashboard->offstage());  // the return redraws it
    QTRY_VERIFY(dashboard->isShowingRealPass());
  }

  void viewAllOpensHistory() {
    // Leaves the history open on purpose: the cases up to closeReturnsToDashboardAndRedraws() take
    // it from currentHistory().
    PatientAppointmentsView* history = openHistory();
    QVERIFY(history);
    QCOMPARE(history->appBar()->title(), QStringLiteral("Appointment History for Maria Elena Garcia"));
    // The history adds "Future" and "Past" to the three groups of the dashboard, in that order.
    QCOMPARE(headingTexts(history), (QStringList{"Today", "Upcoming", "Recent", "Future", "Past"}));
    // The page opens with the cards in view only: every built card's slot is in view.
    auto* list = history->findChild<AppointmentHistoryList*>();
    QVERIFY(list);
    QCOMPARE(list->appointmentRows(), 11);
    QTRY_VERIFY(list->builtCards() > 0);
    // Cards are built one after another in turns of the event loop. The pause lets this come to
    // rest, so the number read next is that of the opening view and not a moment on the way.
    QTest::qWait(200);
    const int opened = list->builtCards();
    // Fewer than all eleven is the premise for the rest. With a view tall enough for the whole
    // list, nothing would be left to build by Tab or by scrolling.
    QVERIFY2(opened < 11, qPrintable(QString::number(opened)));
    // Every slot in view has its card.
    QWidget* viewport = history->scrollView()->viewport();
    for (int i = 0; i < 11; ++i) {
      QWidget* slot = list->slotAt(i);
      // Only slots that touch the viewport are required to have a card; the others are passed over
      // here and built further down.
      if (!QRect(slot->mapTo(viewport, QPoint(0, 0)), slot->size()).intersects(viewport->rect())) {
        continue;
      }
      QVERIFY2(slot->findChild<AppointmentCard*>(), qPrintable(QString::number(i)));
    }
    // Tab from the last built card builds the next one, so the keyboard reaches it.
    QWidget* lastLink = list->cards().last()->doctorLinks().back();
    // QApplication::focusWidget() follows the active window. Without the activation, setFocus()
    // would only note the widget for later and the comparison below would not hold.
    app_->activateWindow();
    QTRY_VERIFY(app_->isActiveWindow());
    lastLink->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), lastLink);
    // Focus inside the last built card makes the list build exactly one more. In this way Tab
    // finds its next stop although the slot below was still empty.
    QTRY_COMPARE(list->builtCards(), opened + 1);
    // Scrolling a page at a time builds the rest (cards change the heights as they come, so
    // the pages go down and up again until every slot has been in view), each in its slot.
    QScrollBar* bar = history->scrollView()->verticalScrollBar();
    bool down = true;
    // Turns round at each end instead of stopping there: newly built cards change the heights
    // above and below, so a page step can jump over a slot. 200 steps is the limit if some slot
    // never comes into view.
    for (int i = 0; i < 200 && list->builtCards() < 11; ++i) {
      if (bar->value() >= bar->maximum()) down = false;
      if (bar->value() <= bar->minimum()) down = true;
      bar->triggerAction(down ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub);
      QTest::qWait(30);
    }
    QCOMPARE(list->builtCards(), 11);
    // Shows that the list keeps its cards in row order: the card at index i sits in slot i, even
    // though the cards were built in the order they came into view.
    for (int i = 0; i < 11; ++i) QCOMPARE(list->cards()[i]->parentWidget(), list->slotAt(i));
    const QList<AppointmentCard*> cards = visibleCards(history);
    QCOMPARE(cards.size(), 11);
    QCOMPARE(cards, list->cards());
    for (AppointmentCard* card : cards) {
      QCOMPARE(card->originLabel(), std::string("Appointment History"));
    }
    auto* gap = history->findChild<QWidget*>(QStringLiteral("gap"));
    QVERIFY(gap && gap->isVisibleTo(history));
    QCOMPARE(gap->height(), 30);
    QCOMPARE(history->findChildren<QWidget*>(QStringLiteral("gap")).size(), 1);
    // The last card sits right above the gap.
    const QPoint cardBottom = cards.last()->mapTo(history, QPoint(0, cards.last()->height()));
    QCOMPARE(gap->mapTo(history, QPoint(0, 0)).y(), cardBottom.y());
  }

  void followupButtonsByTime() {
    // Checks each card against the clock and not against fixed ids, because the appointments of
    // the demo patient are judged by when they take place.
    PatientAppointmentsView* history = currentHistory();
    QVERIFY(history);
    const DateTime now = DateTime::now();
    for (AppointmentCard* card : visibleCards(history)) {
      QStringList texts;
      for (QPushButton* button : card->followupActions()->buttons()) texts << button->text();
      // The service writes the wall clock of PST (UTC-8) marked "Z".
      const DateTime& wallClock = *card->appointment().appointmentDateTime;
      QVERIFY(wallClock.isUtc());
      // Eight hours added to the wall clock give the true moment: 9:30 marked "Z" stands for 9:30
      // PST, which is 17:30 UTC. Compared without them, a visit would count as past eight hours
      // too early.
      const bool past = wallClock.addHours(8).isBefore(now);
      // A cancelled visit keeps only the file that withdraws it from the calendar.
      const QStringList expected = card->appointment().isCancelled() ? QStringList{"Add to Calendar"}
                                   : past ? QStringList{"View After Visit Summary", "View Notes"}
                                          : QStringList{"Manage Appointment", "Add to Calendar"};
      QCOMPARE(texts, expected);
      QVERIFY(card->followupActions()->sideBySide());  // 800 wide
      for (QPushButton* button : card->followupActions()->buttons()) {
        // An exact size, so a label that grows with its text or a layout that stretches the
        // buttons would show up here.
        QCOMPARE(button->size(), QSize(240, 18));
      }
    }
    // The summary is a section of the appointment's page.
    AppointmentCard* past = visibleCards(history).last();
    LogCapture log;
    past->followupActions()->buttons().front()->click();
    QVERIFY(log.contains("View After Visit Summary clicked for " +
                         past->appointment().appointmentId.value() + " with "));
    auto* page = qobject_cast<AppointmentPage*>(app_->navigator()->top());
    QVERIFY(page);
    QCOMPARE(page->appointment().appointmentId, past->appointment().appointmentId);
    // The page opens first and moves to the section afterwards, therefore the focus is waited for.
    // The heading takes it, which also lets a screen reader begin reading there.
    QTRY_COMPARE(app_->focusWidget(),
                 page->sectionHeading(AppointmentSection::afterVisitSummary));
    app_->navigator()->pop();
    QCOMPARE(app_->navigator()->topName(), PageNames::patientAppointments);
  }

  // The service writes appointment times as the PST wall clock marked "Z". On machines in
  // zones around the world, at moments where PST's day and the machine's differ, a visit
  // still ahead offers to manage it, one that is over its summary, and "Today" is PST's.
  void followupActionsAndTitlesInEveryMachineZone() {
    // One visit seen at one moment. `nowUtc` is the true time, `sent` the text as the service
    // would write it, and the rest is what the card has to show for it: its title, whether it is
    // still ahead, its date line and its badge.
    struct Case {
      const char* label;
      const char* nowUtc;
      const char* sent;
      const char* title;
      bool ahead;
      const char* dateText;
      const char* badge;  // top line over bottom line
    };
    const char* morning = "2027-01-02T15:50:00Z";      // 7:50 AM PST
    const char* lateEvening = "2027-01-03T07:30:00Z";  // 11:30 PM PST
    // The row "11:45 PM at 11:30 PM" shows the trap. The moment 07:30 UTC is 11:30 PM PST of the
    // day before; the visit's 23:45 means 07:45 UTC, fifteen minutes ahead, and is "Today"
    // although UTC has the next date. The other rows set the edges: three days off is still
    // "Upcoming" or "Recent", eight days is "Future" or "Past". The badge carries a year only when
    // the visit lies in another year than PST's today.
    const std::vector<Case> cases = {
        {"11:00 AM at 7:50 AM", morning, "2027-01-02T11:00:00Z", "Today - New Patient Visit", true,
         " Jan 2, 2027, 11:00 AM", "Jan 2"},
        {"5:30 PM at 7:50 AM", morning, "2027-01-02T17:30:00Z", "Today - New Patient Visit", true,
         " Jan 2, 2027, 5:30 PM", "Jan 2"},
        {"with an explicit offset", morning, "2027-01-02T11:00:00-08:00",
         "Today - New Patient Visit", true, " Jan 2, 2027, 11:00 AM", "Jan 2"},
        {"one hour ago", morning, "2027-01-02T06:50:00Z", "Today - New Patient Visit", false,
         " Jan 2, 2027, 6:50 AM", "Jan 2"},
        {"11:45 PM at 11:30 PM", lateEvening, "2027-01-02T23:45:00Z", "Today - New Patient Visit",
         true, " Jan 2, 2027, 11:45 PM", "Jan 2"},
        {"12:15 AM tomorrow at 11:30 PM", lateEvening, "2027-01-03T00:15:00Z",
         "Upcoming - New Patient Visit", true, " Jan 3, 2027, 12:15 AM", "Jan 3"},
        {"one hour ago, before midnight", "2027-01-03T08:30:00Z", "2027-01-02T23:30:00Z",
         "Recent - New Patient Visit", false, " Jan 2, 2027, 11:30 PM", "Jan 2"},
        {"in 3 days", morning, "2027-01-05T11:00:00Z", "Upcoming - New Patient Visit", true,
         " Jan 5, 2027, 11:00 AM", "Jan 5"},
        {"3 days ago", morning, "2026-12-30T11:00:00Z", "Recent - New Patient Visit", false,
         " Dec 30, 2026, 11:00 AM", "Dec 30 2026"},
        {"in 8 days", morning, "2027-01-10T11:00:00Z", "Future - New Patient Visit", true,
         " Jan 10, 2027, 11:00 AM", "Jan 10"},
        {"8 days ago", morning, "2026-12-25T11:00:00Z", "Past - New Patient Visit", false,
         " Dec 25, 2026, 11:00 AM", "Dec 25 2026"},
        {"10 PM on New Year's Eve at 9 PM", "2027-01-01T05:00:00Z", "2026-12-31T22:00:00Z",
         "Today - New Patient Visit", true, " Dec 31, 2026, 10:00 PM", "Dec 31"},
    };
    // The zones lie on both sides of PST and up to fourteen hours ahead of UTC, so at the moments
    // chosen the machine's date is often not PST's. The expected texts are the same for all of
    // them.
    for (const char* zone : {"UTC", "America/Los_Angeles", "America/New_York", "Asia/Tokyo",
                             "Pacific/Kiritimati"}) {
      // Set up before the clock and the cards of this turn, because the card works out its texts
      // when it is built.
      MachineZone machine(zone);
      for (const Case& c : cases) {
        const QByteArray label = QByteArray(zone) + ": " + c.label;
        const std::int64_t now = DateTime::parse(c.nowUtc).millisecondsSinceEpoch();
        // The moment is captured by value. The clock function is kept outside this loop turn and
        // may be called after `now` has gone.
        clockx::setNow([now] { return now; });
        // Built as the service's JSON and read with fromJson(), so the reading of the time text is
        // part of what is tested, not only the card.
        const Json json{{"appointment_id", "A-1"},         {"provider_id", "D-1"},
                        {"epic_provider_id", "E-1"},       {"provider_name", "Dr Jane Smith"},
                        {"appointment_date_time", c.sent}, {"epic_department_id", "DEP-1"},
                        {"department_address_line1", "100 Main St"},
                        {"department_city", "Long Beach"}, {"department_state", "CA"},
                        {"department_zip_code", "90802"},  {"location_id", "L-1"},
                        {"appointment_type", "New Patient Visit"}};
        // No window is needed: the texts are set when the card is constructed, and its children
        // can be found without showing it.
        AppointmentCard card(PatientAppointment::fromJson(json), "Home",
                             AppointmentCardSize::dashboard, 800);
        auto* title = card.findChild<ElidedLabel*>(QStringLiteral("cardTitle"));
        QVERIFY2(title, label);
        COMPARE_TEXT(title->text(), c.title, label);
        QStringList texts;
        for (QPushButton* button : card.followupActions()->buttons()) texts << button->text();
        const QStringList expected = c.ahead
                                         ? QStringList{"Manage Appointment", "Add to Calendar"}
                                         : QStringList{"View After Visit Summary", "View Notes"};
        COMPARE_TEXT(texts.join(" | "), expected.join(" | "), label);
        auto* date = card.findChild<QLabel*>(QStringLiteral("appointmentDateTimeText"));
        QVERIFY2(date, label);
        COMPARE_TEXT(date->text(), c.dateText, label);
        auto* badge = card.findChild<DateBadge*>(QStringLiteral("dateBadge"));
        QVERIFY2(badge, label);
        COMPARE_TEXT(badge->topLine() + " " + badge->bottomLine(), c.badge, label);
      }
    }
    // Takes the fixed clock away again. Later cases place their appointments around
    // DateTime::now() and would otherwise work with the last moment of the table.
    clockx::setNow({});
  }

  // Follows one button through four answers of the file chooser: a good path, the same path again,
  // a folder that is not there and an empty answer for a cancelled dialog.
  void addToCalendarWritesAStableFile() {
    PatientAppointmentsView* history = currentHistory();
    QVERIFY(history);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("visit.ics"));
    QString suggested;
    // Takes the place of the file dialog: it notes the proposed name and answers with a path in
    // the temporary folder. It captures locals by reference and is dropped by init() before the
    // next case.
    setCalendarFileChooser([&](QWidget*, const QString& proposal) {
      suggested = proposal;
      return path;
    });
    AppointmentCard* coming = nullptr;
    for (AppointmentCard* card : visibleCards(history)) {
      if (card->appointment().whenSort() == 3) {  // upcoming
        coming = card;
        break;
      }
    }
    QVERIFY(coming);
    // For a visit still ahead the actions are "Manage Appointment" and then "Add to Calendar", so
    // the last one is wanted; the text is checked as well.
    QPushButton* add = coming->followupActions()->buttons().back();
    QCOMPARE(add->text(), QStringLiteral("Add to Calendar"));
    add->click();
    QVERIFY(suggested.endsWith(QString::fromStdString(" " + coming->appointment().providerName.value() + ".ics")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QMap<QString, QString> first = calendarProperties(file.readAll());
    // Closed before the second save, because some platforms do not let an open file be replaced.
    file.close();
    // The UID is how a calendar recognises an event. It is made from the appointment id, not from
    // the time of saving, so importing the file twice updates one entry instead of adding another.
    QCOMPARE(first.value(QStringLiteral("UID")),
             QStringLiteral("appointment-%1@127.0.0.1")
                 .arg(QString::fromStdString(coming->appointment().appointmentId.value())));
    // A time ending in "Z" is in UTC and means the same moment in any calendar, wherever it is
    // opened.
    QVERIFY(first.value(QStringLiteral("DTSTART")).endsWith(QLatin1Char('Z')));
    QCOMPARE(first.value(QStringLiteral("SUMMARY")),
             QString::fromStdString(coming->appointment().appointmentType.value() + " with " +
                                    coming->appointment().providerName.value()));
    QVERIFY(first.value(QStringLiteral("LOCATION"))
                .contains(QString::fromStdString(coming->appointment().departmentCity.value())));
    QCOMPARE(visibleBarText(), QStringLiteral("Saved to visit.ics"));
    // Saving again replaces the file and keeps the UID.
    add->click();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(calendarProperties(file.readAll()).value(QStringLiteral("UID")),
             first.value(QStringLiteral("UID")));
    file.close();
    // A folder that does not exist: a readable message, nothing written.
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/visit.ics"));
    setCalendarFileChooser([&](QWidget*, const QString&) { return missing; });
    add->click();
    QVERIFY(visibleBarText().startsWith(QStringLiteral("Could not save the calendar file: ")));
    QVERIFY(!QFile::exists(missing));
    // Cancelling the dialog writes nothing.
    QFile::remove(path);
    setCalendarFileChooser([](QWidget*, const QString&) { return QString(); });
    add->click();
    QVERIFY(!QFile::exists(path));
  }

  // Each row names a window width, the card layout expected there, the side of its avatars in
  // pixels and whether the buttons share a line. An avatar size of 0 stands for a card without
  // avatars.
  void widthClasses_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("avatar");
    QTest::addColumn<bool>("sideBySide");
    QTest::newRow("480: compact, no avatars") << 480 << int(AppointmentCardSize::narrow) << 0 << false;
    QTest::newRow("700: two rows, 112") << 700 << int(AppointmentCardSize::normal) << 112 << true;
    QTest::newRow("800: three boxes, 120") << 800 << int(AppointmentCardSize::wide) << 120 << true;
    QTest::newRow("1200: one row, 112") << 1200 << int(AppointmentCardSize::ultraWide) << 112 << true;
  }

  void widthClasses() {
    QFETCH(int, width);
    QFETCH(int, size);
    QFETCH(int, avatar);
    QFETCH(bool, sideBySide);
    PatientAppointmentsView* history = currentHistory();
    QVERIFY(history);
    // From the top: the earlier tests left the list scrolled to its end.
    if (history->scrollView()) history->scrollView()->verticalScrollBar()->setValue(0);
    app_->resize(width, 900);
    // Measured again at the new width, then the cards in view are built one per turn.
    QTRY_VERIFY_WITH_TIMEOUT(!visibleCards(history).isEmpty() &&
                                 int(visibleCards(history).first()->cardSize().size) == size &&
                                 history->isShowingRealPass(),
                             15000);
    // Looked up only after the wait: the new width builds new cards, and one fetched before could
    // belong to the old layout or be deleted.
    AppointmentCard* card = visibleCards(history).first();
    QCOMPARE(card->followupActions()->sideBySide(), sideBySide);
    const QList<SquareAvatar*> avatars = card->findChildren<SquareAvatar*>();
    if (avatar == 0) {
      QVERIFY(avatars.isEmpty());
      // The narrow card sends the name of the page as its return label, the wider ones the shorter
      // "Appointments". Both are checked because the detail page shows what it is given.
      QCOMPARE(card->linkReturnLabel(), std::string("Appointment History"));
    } else {
      QCOMPARE(avatars.size(), 2);
      for (SquareAvatar* square : avatars) QCOMPARE(square->imageView()->width(), avatar);
      QCOMPARE(card->linkReturnLabel(), std::string("Appointments"));
      // Only the request is checked here; the detail page opens in another test.
      QObject::disconnect(card, &AppointmentCard::locationRequested, nullptr, nullptr);
      // Created after the disconnect above, which removes each receiver of this signal. In the
      // other order the spy would be cut off too and would count nothing.
      QSignalSpy requests(card, &AppointmentCard::locationRequested);
      QTest::keyClick(card->locationLinks().front(), Qt::Key_Space);
      QCOMPARE(requests.count(), 1);
      QCOMPARE(requests.first().at(1).value<std::string>(), std::string("Appointments"));
    }
    if (size == int(AppointmentCardSize::wide)) {
      // In the layout with three boxes the provider's box has a fixed width of 250, whatever the
      // names inside need.
      QCOMPARE(card->findChild<QWidget*>(QStringLiteral("providerBlock"))->parentWidget()->width(), 250);
    }
    if (width == 480 || width == 700 || width == 1200) {
      ui_test::saveScreenshot(app_.get(), QStringLiteral("history_%1_").arg(width) + ui_test::themeName());
      PS_VERIFY_ACCESSIBLE(app_.get());
    }
  }

  void closeReturnsToDashboardAndRedraws() {
    // Undoes the last width of widthClasses() before the dashboard comes back, since its cards and
    // the next cases count on 800.
    app_->resize(800, 900);
    PatientAppointmentsView* history = currentHistory();
    QVERIFY(history);
    // The spy is attached before the click, because the request is sent while the click is
    // handled. Exactly one is allowed: a second would make the dashboard measure twice.
    QSignalSpy redraws(&webContext().session(), &SessionEvents::dashboardRedrawRequested);
    auto* close = history->appBar()->findChild<QToolButton*>(QStringLiteral("closeButton"));
    QVERIFY(close);
    QCOMPARE(accessibleName(close), QStringLiteral("Close"));
    close->click();
    QCOMPARE(redraws.count(), 1);
    QCOMPARE(app_->navigator()->topName(), QStringLiteral("PatientDashboard"));
    PatientDashboard* dashboard = currentDashboard();
    QVERIFY(dashboard->offstage());
    QTRY_VERIFY(dashboard->isShowingRealPass());
  }

  void unreadAppointmentsAreSaid_data() {
    // `damage` picks how the JSON is spoiled, `readable` says how many appointments at most may
    // still be shown on the dashboard.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("readable");
    // A number where the text "appointment_id" belongs stops the reading of every record at
    // its first key: none has a date, so none is placed on the dashboard.
    QTest::newRow("every appointment_id a number") << QStringLiteral("id") << 0;
    // An element that is not an object ends the list there: the ones before it stay.
    QTest::newRow("an element not an object") << QStringLiteral("element") << 3;
  }

  void unreadAppointmentsAreSaid() {
    QFETCH(QString, damage);
    QFETCH(int, readable);
    PatientDashboard* dashboard = currentDashboard();
    QVERIFY(dashboard);
    popTo(PageNames::patientDashboard);
    // A copy held for the end of the case, as the context's own patient is replaced by the damaged
    // one on the way.
    const std::shared_ptr<Patient> original = std::make_shared<Patient>(webContext().patient());
    Json list = Json::array();
    for (const PatientAppointment& appointment : original->appointments.appointments) {
      Json json = appointment.toJson();
      if (damage == QStringLiteral("id")) json["appointment_id"] = 7;
      list.push_back(json);
    }
    // With more than four records, one that is no object at index 3 has readable ones on both
    // sides. This shows that the list ends there and does not just skip the bad element.
    QVERIFY(list.size() > 4);
    // With `readable` at 3 the bad element becomes the fourth: records 0, 1 and 2 are read, and
    // those after it are lost.
    if (damage == QStringLiteral("element")) list.insert(list.begin() + readable, Json("broken"));
    LogCapture log;
    auto damaged = std::make_shared<Patient>(*original);
    damaged->appointments = PatientAppointments::fromJson(list);
    // The reason is logged while the list is read, so the log is checked before the patient goes
    // to the dashboard. Each kind of damage has its own message; the general one comes with both.
    QVERIFY(log.contains(damage == QStringLiteral("id")
                             ? "Invalid value for \"appointment_id\": expected string, got integer"
                             : "a list element is not an object"));
    QVERIFY(log.contains("Some appointments could not be read: "));
    webContext().setPatient(damaged);
    // First the offstage state, then the real pass. The old pass is still showing when
    // setPatient() returns, so waiting for the real pass alone could look at the old screen.
    QTRY_VERIFY(dashboard->offstage());
    QTRY_VERIFY(dashboard->isShowingRealPass());
    // More than one label can bear this name, as a redraw builds the section again. Only the one
    // shown counts, and no visible one gives null, which the end of the case waits for.
    const auto noticeIn = [](QWidget* screen) -> QLabel* {
      for (auto* label : screen->findChildren<QLabel*>(QStringLiteral("unreadNotice"))) {
        if (label->isVisibleTo(screen)) return label;
      }
      return nullptr;
    };
    QLabel* notice = noticeIn(dashboard);
    QVERIFY(notice);
    QCOMPARE(notice->text(), QStringLiteral("Some appointments could not be read."));
    // The notice is a plain label without a focus stop, so its accessible name has to repeat the
    // sentence for it to be heard.
    QCOMPARE(accessibleName(notice), notice->text());
    // Inside the window, under the section's heading.
    const QRect inWindow(notice->mapTo(app_.get(), QPoint(0, 0)), notice->size());
    QVERIFY2(app_->rect().contains(inWindow), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                            .arg(inWindow.x())
                                                            .arg(inWindow.y())
                                                            .arg(inWindow.width())
                                                            .arg(inWindow.height())));
    // At most, not exactly: the dashboard leaves out visits that are further away, so a record
    // that could be read need not have a card here.
    QVERIFY(visibleCards(dashboard).size() <= readable);
    if (readable == 0) QVERIFY(visibleCards(dashboard).isEmpty());
    for (ColorTheme theme : {ColorTheme::light, ColorTheme::dark}) {
      switchTheme(theme);
      QTest::qWait(50);
      ui_test::saveScreenshot(app_.get(), QStringLiteral("dashboard_unread_") + damage + "_" +
                                              ui_test::themeName());
    }
    // The history says it too, beside the cards it could read.
    auto* history = new PatientAppointmentsView(damaged->appointments);
    app_->navigator()->push(history, PageNames::patientAppointments);
    QTRY_VERIFY(history->isShowingRealPass());
    QLabel* historyNotice = noticeIn(history);
    QVERIFY(historyNotice);
    QCOMPARE(historyNotice->text(), QStringLiteral("Some appointments could not be read."));
    auto* list2 = history->findChild<AppointmentHistoryList*>();
    QVERIFY(list2);
    // The history gives a row to each record the reading has kept, with or without a date. A
    // record that lost its fields is therefore still counted, unlike on the dashboard.
    QCOMPARE(list2->appointmentRows(), static_cast<int>(damaged->appointments.appointments.size()));
    popTo(PageNames::patientDashboard);
    // Brings the full list back and waits until the notice is gone, which shows that it depends on
    // the list in use and does not stick.
    webContext().setPatient(original);
    QTRY_VERIFY(dashboard->isShowingRealPass());
    QTRY_VERIFY(!noticeIn(dashboard));
  }

  void historyOfTenThousandBuildsOnlyTheShownCards() {
    popTo(PageNames::patientDashboard);
    const Patient& patient = webContext().patient();
    QVERIFY(patient.appointments.hasAppointments());
    // Ten thousand appointments, one every nine hours from three years back.
    PatientAppointments many;
    // Three years back is 1095 days. Steps of nine hours over 10000 records cover about 3750 days,
    // so the list runs from the past through today to about seven years ahead.
    const DateTime start = DateTime::now().addDays(-3 * 365);
    const auto& models = patient.appointments.appointments;
    for (int i = 0; i < 10000; ++i) {
      // The records repeat the patient's real ones in turn, so the cards have true texts and
      // heights. Only the id and the time are set anew, which keeps each record distinct.
      PatientAppointment appointment = models[static_cast<std::size_t>(i) % models.size()];
      appointment.appointmentId = "generated-" + std::to_string(i);
      appointment.appointmentDateTime = start.addHours(9LL * i);
      many.appointments.push_back(std::move(appointment));
    }
    // Built in order of time, but the history wants its own order, in which the groups near today
    // come first.
    many.sort();
    auto* history = new PatientAppointmentsView(std::move(many));
    app_->navigator()->push(history, PageNames::patientAppointments);
    QTRY_VERIFY_WITH_TIMEOUT(history->isShowingRealPass(), 60000);
    auto* list = history->findChild<AppointmentHistoryList*>();
    QVERIFY(list);
    QCOMPARE(list->appointmentRows(), 10000);
    // With a step of nine hours no day is without an appointment, so "Today" exists and leads the
    // list at any time of day.
    QCOMPARE(headingTexts(history).first(), QStringLiteral("Today"));
    QWidget* viewport = history->scrollView()->viewport();
    // The slots that lie in the viewport now.
    const auto slotsInView = [&] {
      QSet<int> shown;
      const QRect view = viewport->rect();
      for (int i = 0; i < list->appointmentRows(); ++i) {
        QWidget* slot = list->slotAt(i);
        const QRect at(slot->mapTo(viewport, QPoint(0, 0)), slot->size());
        if (at.intersects(view)) shown.insert(i);
      }
      return shown;
    };
    const auto builtRows = [&] {
      QSet<int> built;
      for (int i = 0; i < list->appointmentRows(); ++i) {
        if (list->slotAt(i)->findChild<AppointmentCard*>()) built.insert(i);
      }
      return built;
    };
    QTRY_VERIFY(list->builtCards() > 0);
    QTest::qWait(300);
    const QSet<int> firstView = slotsInView();
    const QSet<int> first = builtRows();
    // The two sets are compared, not their sizes: the built cards have to be the very rows in
    // view, neither a row more nor another one.
    QVERIFY2(first == firstView, qPrintable(QStringLiteral("%1 built, %2 in view")
                                               .arg(first.size())
                                               .arg(firstView.size())));
    // Far down the list: the cards of the new view are built, and nothing between.
    QScrollBar* bar = history->scrollView()->verticalScrollBar();
    // Half of the range, set in one step and not by paging, so the rows between are never in view
    // and must stay without cards.
    bar->setValue(bar->maximum() / 2);
    QTest::qWait(300);
    const QSet<int> middleView = slotsInView();
    QVERIFY(!middleView.isEmpty());
    // The premise for the count below: the new view shares no row with the first, so cards built
    // here are really new.
    QVERIFY(!middleView.intersects(firstView));
    QTRY_VERIFY(builtRows().contains(middleView));
    const QSet<int> built = builtRows();
    // Cards may differ in height from the space kept for them, so the view can move a little while
    // they are built. Allowed are the rows of the first view, those seen in the middle and those
    // in view now; anything else was built without being shown.
    QVERIFY2(built.size() <= first.size() + slotsInView().size() + middleView.size(),
             qPrintable(QString::number(built.size())));
    for (int row : built) {
      QVERIFY2(first.contains(row) || middleView.contains(row) || slotsInView().contains(row),
               qPrintable(QString::number(row)));
    }
    popTo(PageNames::patientDashboard);
  }

  // The card's arrow (with the mouse) and Enter on the card (with the keyboard) open the
  // appointment's page; Back returns to the dashboard.
  void appointmentCardOpensItsPage_data() {
    QTest::addColumn<bool>("keyboard");
    QTest::newRow("arrow clicked") << false;
    QTest::newRow("Enter on the card") << true;
  }
  void appointmentCardOpensItsPage() {
    QFETCH(bool, keyboard);
    PatientDashboard* dashboard = currentDashboard();
    QVERIFY(dashboard);
    QTRY_VERIFY(dashboard->isShowingRealPass());
    AppointmentCard* card = visibleCards(dashboard).first();
    if (keyboard) {
      QTest::keyClick(card->tapArea(), Qt::Key_Return);
    } else {
      // The arrow must be on the card before it is clicked, because a simulated click is delivered
      // to a hidden widget as well.
      QVERIFY(card->openArrow()->isVisible());
      QTest::mouseClick(card->openArrow(), Qt::LeftButton);
    }
    QCOMPARE(app_->navigator()->topName(), AppointmentPage::pageName);
    auto* page = qobject_cast<AppointmentPage*>(app_->navigator()->top());
    QVERIFY(page);
    // Compared by id, so the page is proved to be that of this very card and not of another visit
    // to the same doctor.
    QCOMPARE(page->appointment().appointmentId, card->appointment().appointmentId);
    QCOMPARE(page->appBar()->title(),
             QString::fromStdString("Appointment with " + *card->appointment().providerName));
    app_->navigator()->pop();
    QCOMPARE(app_->navigator()->topName(), QStringLiteral("PatientDashboard"));
  }

  // Every field of a fixture appointment in words, its links through the launcher and the
  // detail page, its summary and notes, and screenshots at both window sizes.
  void appointmentPageShowsEachField() {
    // Records the links instead of opening them, so no dialer or browser starts on the test
    // machine and the addresses can be read back. It is taken out again at the end of the case.
    auto launcher = std::make_shared<RecordingUrlLauncher>();
    UrlLauncher::setInstance(launcher);
    PatientAppointment a;
    a.appointmentId = "A-77";
    a.providerId = "P-1001";
    a.epicProviderId = "E-1001";
    a.providerName = "Dr. Ana Ruiz";
    a.appointmentDateTime = DateTime::utc(2026, 1, 6, 9, 30);  // the PST wall clock
    a.epicDepartmentId = "D-9";
    a.departmentAddress1 = "100 Ocean Blvd";
    a.departmentCity = "Long Beach";
    a.departmentState = "CA";
    a.departmentZip = "90802";
    a.locationId = "L-9";
    a.specialtyName = "Cardiology";
    a.appointmentType = "Follow Up";
    a.appointmentReason = "Blood pressure check";
    a.appointmentStatus = "Completed";
    a.doctor.wholeName = "Ana Ruiz";
    a.doctor.providerId = "P-1001";
    a.doctor.contactInfo.phoneNumber = "5625550123";
    a.location.name = "Harbor Heart Clinic";
    a.location.locationId = "L-9";
    a.location.address.addressLine1 = "100 Ocean Blvd";
    a.location.address.city = "Long Beach";
    a.location.address.stateCode = "CA";
    a.location.address.zipCode = "90802";
    a.location.contactInfo.phoneNumber = "5625550199";
    // Opened from the page now on top with an appointment made by hand, so each expected text can
    // be traced to a line above and none depends on the service's data.
    openAppointment(app_->navigator()->top(), a);
    auto* page = qobject_cast<AppointmentPage*>(app_->navigator()->top());
    QVERIFY(page);
    const QList<std::pair<QString, QString>> fields{
        {"Date and time", "Tuesday, January 6, 2026 at 9:30 AM PST"},
        {"Visit type", "Follow Up"},
        {"Status", "Completed"},
        {"Reason", "Blood pressure check"},
        {"Specialty", "Cardiology"}};
    for (const auto& [label, value] : fields) {
      QLabel* shown = page->field(label);
      QVERIFY2(shown && shown->isVisibleTo(page), qPrintable(label));
      QCOMPARE(shown->text(), value);
      // A value alone would be read without its meaning. The name joins both parts, as in "Status:
      // Completed".
      QCOMPARE(accessibleName(shown), label + QStringLiteral(": ") + value);
    }
    // The visit is past: its summary and notes say what there is, and the row holds the
    // card's actions.
    QVERIFY(page->sectionHeading(AppointmentSection::afterVisitSummary));
    QVERIFY(page->findChild<QLabel*>(QStringLiteral("summaryRecord"))
                ->text().contains(QStringLiteral("Blood pressure check")));
    QVERIFY(page->sectionHeading(AppointmentSection::notes));
    QStringList actions;
    for (QPushButton* button : page->followupActions()->buttons()) actions << button->text();
    QCOMPARE(actions, (QStringList{"View After Visit Summary", "View Notes"}));
    QVERIFY(page->actionsRow()->isAncestorOf(page->followupActions()));
    // Both phone numbers open the dialer.
    QStringList dialed;
    // Goes over the contacts in tree order, the doctor's before the location's, which is the order
    // expected in the list of dialed numbers.
    for (ClickableContact* contact : page->findChildren<ClickableContact*>()) {
      QTest::keyClick(contact->row(), Qt::Key_Return);
    }
    for (const QUrl& url : launcher->launched) dialed << url.toString();
    // Each number has ten digits in the record; the link puts the country code +1 in front.
    QCOMPARE(dialed, (QStringList{"tel:+15625550123", "tel:+15625550199"}));
    // The address opens its directions.
    auto* address = page->findChild<ClickableAddress*>();
    QVERIFY(address && address->shownText().contains(QStringLiteral("100 Ocean Blvd")));
    // "View Notes" on the page moves to its notes.
    page->followupActions()->press(FollowupAction::viewNotes);
    QCOMPARE(app_->focusWidget(), page->sectionHeading(AppointmentSection::notes));
    for (QSize size : {QSize(1024, 768), QSize(1280, 900)}) {
      app_->resize(size);
      QApplication::processEvents();
      // Both sizes are checked for rows that can't be scrolled into the window, before the themes
      // are gone through; a theme changes colors and not the layout.
      QVERIFY2(ui_test::unreachable(app_.get(), page).isEmpty(),
               qPrintable(ui_test::unreachable(app_.get(), page).join(QStringLiteral("; "))));
      for (ColorTheme theme : {ColorTheme::light, ColorTheme::dark}) {
        switchTheme(theme);
        QApplication::processEvents();
        ui_test::saveScreenshot(app_.get(), QStringLiteral("appointment_page_%1x%2_%3")
                                                .arg(size.width()).arg(size.height())
                                                .arg(ui_test::themeName()));
      }
    }
    app_->resize(800, 900);
    switchTheme(ColorTheme::dark);
    // The doctor's link opens the doctor's detail.
    QTest::keyClick(page->doctorLink(), Qt::Key_Return);
    QCOMPARE(app_->navigator()->topName(), QStringLiteral("SearchDetail"));
    app_->navigator()->pop();
    QTest::keyClick(page->locationLink(), Qt::Key_Return);
    QCOMPARE(app_->navigator()->topName(), QStringLiteral("SearchDetail"));
    app_->navigator()->pop();
    // Two pops follow the second link: the one before closes the detail page, this one the
    // appointment page, so the dashboard is on top for the next case.
    app_->navigator()->pop();
    UrlLauncher::setInstance(nullptr);
  }

  // The page of a coming and of a past visit (opened at its After Visit Summary) with a
  // location name that wraps: whole at every size and zoom in both themes, and every row
  // reachable while a message bar shows.
  void appointmentPageWholeAtEachSize_data() { ui_test::addSizeAndZoomRows(); }
  // Runs through a coming and a past visit in both themes. The results are gathered first, then
  // the page is popped and the zoom reset, and only then come the checks, so a failure leaves no
  // page on the stack.
  void appointmentPageWholeAtEachSize() {
    QFETCH(int, width);
    QFETCH(int, zoom);
    struct Restore {
      QWidget* window;
      ~Restore() {
        // A bar shown by this case can outlive a failed check, so it is hidden here before the
        // window goes back to its common state.
        for (QLabel* bar : window->findChildren<QLabel*>(QStringLiteral("snackbar"))) bar->hide();
        changeZoom(window, 100);
        window->resize(800, 900);
        switchTheme(ColorTheme::dark);
      }
    } restore{app_.get()};
    // Builds the same visit on either side of today. The two differ in id, date and status only,
    // so differences between the pages come from the visit being past or ahead.
    const auto fixture = [](bool past) {
      PatientAppointment a;
      a.appointmentId = past ? "A-81" : "A-82";
      a.providerId = "P-1001";
      a.providerName = "Dr. Ana Ruiz";
      // Whole minutes in the scheduling zone, a week away either side.
      const DateTime now = DateTime::now();
      a.appointmentDateTime =
          DateTime::utc(now.year(), now.month(), now.day(), 9, 30).addDays(past ? -7 : 7);
      a.appointmentType = "Follow Up";
      a.appointmentReason = "Blood pressure check";
      a.appointmentStatus = past ? "Completed" : "Scheduled";
      a.specialtyName = "Cardiology";
      a.doctor.wholeName = "Ana Ruiz";
      a.doctor.providerId = "P-1001";
      a.doctor.specialties = {"Cardiology", "Internal Medicine"};
      a.doctor.contactInfo.phoneNumber = "5625550123";
      // Long enough to wrap in each layout tested. A single-line name would not show whether the
      // rows below move down with it.
      a.location.name = "Vannicor Primary Care and Family Health Center - Central Long Beach "
                        "at Studebaker Road";
      a.location.locationId = "L-9";
      a.location.address.addressLine1 = "2267 Studebaker Rd";
      a.location.address.addressLine2 = "Building C";
      a.location.address.city = "Long Beach";
      a.location.address.stateCode = "CA";
      a.location.address.zipCode = "90813";
      a.location.contactInfo.phoneNumber = "5625550199";
      return a;
    };
    for (bool past : {false, true}) {
      const QString kind = past ? QStringLiteral("past") : QStringLiteral("upcoming");
      for (ColorTheme theme : {ColorTheme::light, ColorTheme::dark}) {
        switchTheme(theme);
        app_->resize(width, 768);
        QTest::qWait(50);
        if (zoom != 100) QVERIFY(changeZoom(app_.get(), zoom));
        openAppointment(app_->navigator()->top(), fixture(past),
                        past ? AppointmentSection::afterVisitSummary : AppointmentSection::top);
        auto* page = qobject_cast<AppointmentPage*>(app_->navigator()->top());
        QVERIFY(page);
        // The instructions come from the doctor's schedule after the page is open and may add or
        // remove a text. Measuring before they have settled would judge a layout that is about to
        // change.
        QTRY_VERIFY(page->instructionsSettled());
        // The kinds exclude each other: a past visit has a summary and no "Reschedule", a coming
        // one the other way round.
        QCOMPARE(page->sectionHeading(AppointmentSection::afterVisitSummary) != nullptr, past);
        QCOMPARE(page->rescheduleButton() != nullptr, !past);
        const QString shot = QStringLiteral("appointment_%1_w%2_z%3_%4")
                                 .arg(kind).arg(width).arg(zoom).arg(ui_test::themeName());
        // While a message bar shows, the lowest row can still be brought above it.
        for (QLabel* bar : app_->findChildren<QLabel*>(QStringLiteral("snackbar"))) bar->hide();
        showSnackbar(page, "Could not launch the directions to 2267 Studebaker Rd, Long Beach");
        QTest::qWait(50);
        // Measured while the bar shows, and the bar is hidden before the faults of the plain
        // layout are collected. Mixed up, the bar itself would be reported as covering the page.
        const QStringList covered = ui_test::underMessageBar(app_.get(), page);
        ui_test::saveScreenshot(app_.get(), shot + QStringLiteral("_bar"));
        for (QLabel* bar : app_->findChildren<QLabel*>(QStringLiteral("snackbar"))) bar->hide();
        QTest::qWait(50);
        const QStringList faults = ui_test::settledLayoutFaults(app_.get(), page);
        ui_test::saveScreenshot(app_.get(), shot);
        auto* scroll = page->findChild<QScrollArea*>(QStringLiteral("appointmentScroll"));
        QVERIFY(scroll);
        // Without a bar the page's body reaches the window's bottom again.
        const int shortBy = ui_test::bodyShortBy(app_.get(), scroll, 0);
        app_->navigator()->pop();
        if (zoom != 100) QVERIFY(changeZoom(app_.get(), 100));
        QVERIFY2(covered.isEmpty(), qPrintable(kind + ": " + covered.join(QStringLiteral("; "))));
        QVERIFY2(faults.isEmpty(), qPrintable(kind + ": " + faults.join(QStringLiteral("; "))));
        QCOMPARE(shortBy, 0);
      }
    }
  }

  // The Settings dialog whole at every size and zoom in the three themes; its disabled
  // button reads as disabled (not as the same button enabled) and its text stays readable.
  void settingsDialogWholeAtEachSize_data() { ui_test::addSizeAndZoomRows(); }
  void settingsDialogWholeAtEachSize() {
    QFETCH(int, width);
    QFETCH(int, zoom);
    struct Restore {
      QWidget* window;
      ~Restore() {
        // When a check fails while the dialog is open, it has to be closed here; otherwise the
        // next row would find this one by its object name.
        if (auto* open = window->findChild<QDialog*>(QStringLiteral("settingsDialog"))) open->reject();
        for (QLabel* bar : window->findChildren<QLabel*>(QStringLiteral("snackbar"))) bar->hide();
        changeZoom(window, 100);
        window->resize(800, 900);
        switchTheme(ColorTheme::dark);
      }
    } restore{app_.get()};
    PatientDashboard* dashboard = currentDashboard();
    // The cases before may have ended on another screen, so a missing dashboard is opened anew
    // instead of failing.
    if (!dashboard) dashboard = signIn("maria.garcia@example.com", "Demo-Patient-1");
    QVERIFY(dashboard);
    app_->resize(width, 800);
    if (zoom != 100) QVERIFY(changeZoom(app_.get(), zoom));
    // The only loop over all three themes. The button looks are compared in each, as colors that
    // differ enough in one theme may come too close in another.
    for (ColorTheme theme : {ColorTheme::light, ColorTheme::dark, ColorTheme::highContrast}) {
      switchTheme(theme);
      QPointer<QDialog> dialog = showSettingsDialog(dashboard);
      QVERIFY(dialog);
      QTRY_VERIFY(dialog->isVisible());
      QTest::qWait(50);
      const QString shot = QStringLiteral("settings_w%1_z%2_%3").arg(width).arg(zoom).arg(ui_test::themeName());
      ui_test::saveScreenshot(dialog, shot);
      const QStringList faults = ui_test::settledLayoutFaults(dialog, dialog);
      auto* remove = dialog->findChild<QPushButton*>(QStringLiteral("removeOfflineCopy"));
      QVERIFY(remove);
      // Disabled where no offline copy is kept, as here; the same button enabled for the
      // comparison.
      const bool wasEnabled = remove->isEnabled();
      // The same button is drawn in both states and grabbed, so the two pictures differ in the
      // state and nothing else. Its own state is put back afterwards.
      remove->setEnabled(false);
      QApplication::processEvents();
      const QImage disabled = remove->grab().toImage();
      remove->setEnabled(true);
      QApplication::processEvents();
      const QImage enabled = remove->grab().toImage();
      remove->setEnabled(wasEnabled);
      const QColor background = toQColor(AppConfig::colors().screenBackground);
      // Each picture is reduced to two colors, the ink of the text and the fill behind it. The
      // checks below work on these and not on the style sheet, so they judge what is really
      // painted.
      const ui_test::ButtonLook off = ui_test::buttonLook(disabled);
      const ui_test::ButtonLook on = ui_test::buttonLook(enabled);
      const double minimum = AppConfig::colors().minimumTextContrast;
      // Closed before any check, with the results kept in locals, so that a failure in one theme
      // does not leave the dialog open.
      dialog->reject();
      QTRY_VERIFY(!dialog);
      QVERIFY2(faults.isEmpty(), qPrintable(ui_test::themeName() + ": " + faults.join(QStringLiteral("; "))));
      // Readable: the disabled text on what it sits on.
      QVERIFY2(ui_test::contrastRatio(off.ink, off.fill) >= minimum,
               qPrintable(QStringLiteral("%1: %2 on %3").arg(ui_test::themeName(), off.ink.name(), off.fill.name())));
      QVERIFY2(ui_test::contrastRatio(on.ink, on.fill) >= minimum,
               qPrintable(QStringLiteral("%1: enabled %2 on %3").arg(ui_test::themeName(), on.ink.name(), on.fill.name())));
      // Not the enabled look: another fill or another ink, told apart at a glance.
      const double fillApart = ui_test::contrastRatio(off.fill, on.fill);
      const double inkApart = ui_test::contrastRatio(off.ink, on.ink);
      // A contrast ratio of 1 means equal colors. One of the two pairs has to be apart by 1.25,
      // which allows a theme to change only the text or only the fill.
      QVERIFY2(fillApart >= 1.25 || inkApart >= 1.25,
               qPrintable(QStringLiteral("%1: disabled %2 on %3, enabled %4 on %5")
                              .arg(ui_test::themeName(), off.ink.name(), off.fill.name(),
                                   on.ink.name(), on.fill.name())));
      // No fill of its own: it sits on the dialog's background.
      QVERIFY2(ui_test::contrastRatio(off.fill, background) < 1.1,
               qPrintable(ui_test::themeName() + ": " + off.fill.name()));
    }
  }

  // A real appointment's page shows the instructions the doctor's schedule gives.
  void appointmentPageShowsTheScheduleInstructions() {
    PatientDashboard* dashboard = currentDashboard();
    QVERIFY(dashboard);
    AppointmentCard* card = visibleCards(dashboard).first();
    QTest::keyClick(card->tapArea(), Qt::Key_Return);
    auto* page = qobject_cast<AppointmentPage*>(app_->navigator()->top());
    QVERIFY(page);
    // The instructions are fetched from the service after the page has opened, so the check waits
    // for the answer. The text may not be empty, because an empty label would also count as
    // visible.
    QTRY_VERIFY_WITH_TIMEOUT(page->instructionsSettled(), 20000);
    QVERIFY(page->instructions()->isVisibleTo(page));
    QVERIFY(!page->instructions()->text().isEmpty());
    app_->navigator()->pop();
  }

  // A schedule that cannot be read is logged as the reader's: the appointment page's for
  // its visit instructions, the watch's for a watch.
  void failedScheduleReadNamesItsReader() {
    // The provider id does not exist at the service, so reading its schedule fails in both halves
    // of the case. It is unusual enough to be found again in the log.
    PatientAppointment a;
    a.appointmentId = "A-78";
    a.providerId = "P-UNKNOWN-78";
    a.providerName = "Dr. Nobody Known";
    a.appointmentDateTime = DateTime::utc(2026, 1, 6, 9, 30);
    a.appointmentType = "Follow Up";
    {
      // This capture ends with the block. The one after it then holds the lines of the watch
      // alone, and the two can be checked for not naming each other.
      LogCapture log;
      openAppointment(app_->navigator()->top(), a);
      auto* page = qobject_cast<AppointmentPage*>(app_->navigator()->top());
      QVERIFY(page);
      QTRY_VERIFY_WITH_TIMEOUT(page->instructionsSettled(), 20000);
      // With nothing read there is nothing to show, so the label is hidden instead of standing
      // empty or repeating the error.
      QVERIFY(!page->instructions()->isVisibleTo(page));
      const auto lines = log.plainEntries();
      // The id and the reader must stand in one and the same line. Searching the whole log for
      // each would also accept two unrelated lines.
      const bool named = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("P-UNKNOWN-78") != std::string::npos &&
               line.find("appointment page") != std::string::npos;
      });
      QVERIFY2(named, lines.empty() ? "no log line" : lines.back().c_str());
      QVERIFY(!log.contains("Watched"));
      app_->navigator()->pop();
    }
    LogCapture log;
    const ScheduleFetchResult fetched = testing_support::runTask(fetchWatchedSchedule("P-UNKNOWN-78"));
    QVERIFY(!fetched.schedule);
    QVERIFY(log.contains("Watched") && log.contains("P-UNKNOWN-78"));
    QVERIFY(!log.contains("appointment page"));
  }

  // Each of these either acts (the screen changes as named) or is disabled and says why.
  void everyControlActsOrSaysWhyNot_data() {
    // `control` is either the text or the object name of a button, `outcome` a keyword that
    // chooses the checks at the end of the case.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("View After Visit Summary") << "View After Visit Summary" << "summary";
    QTest::newRow("View Notes") << "View Notes" << "notes";
    QTest::newRow("Settings") << "settingsEntry" << "settings";
    QTest::newRow("menu search") << "searchEntry" << "search";
    QTest::newRow("Forgot Password") << "forgotPassword" << "disabled";
    QTest::newRow("Sign Up") << "signUp" << "disabled";
  }
  void everyControlActsOrSaysWhyNot() {
    QFETCH(QString, control);
    QFETCH(QString, outcome);
    PatientDashboard* dashboard = currentDashboard();
    QVERIFY(dashboard);
    QTRY_VERIFY(dashboard->isShowingRealPass());
    QAbstractButton* button = nullptr;
    // Three kinds of place, told apart by the name: texts beginning with "View " are on the cards,
    // names ending in "Entry" in the side menu, and the rest on the login page, which stays at the
    // bottom of the stack under the dashboard.
    if (control.startsWith(QStringLiteral("View "))) {
      for (AppointmentCard* card : visibleCards(dashboard)) {
        for (QPushButton* b : card->followupActions()->buttons()) {
          // Keeps the first match. Several past visits have the same buttons, and any one would
          // do.
          if (b->text() == control && !button) button = b;
        }
      }
    } else if (control.endsWith(QStringLiteral("Entry"))) {
      dashboard->menuButton()->click();
      button = dashboard->sideMenu()->entry(control);
    } else {
      button = app_->navigator()->pageAt(0)->findChild<QPushButton*>(control);
    }
    QVERIFY2(button, qPrintable(control));
    if (outcome == QStringLiteral("disabled")) {
      QVERIFY(!button->isEnabled());
      QVERIFY(!accessibleDescription(button).isEmpty());
      // The sentence must be the same for the mouse, as a tool tip, and for a screen reader, as a
      // description. It also has to be there at all, which the line before checks.
      QCOMPARE(button->toolTip(), accessibleDescription(button));
      return;
    }
    QVERIFY(button->isEnabled());
    QTest::keyClick(button, Qt::Key_Space);
    if (outcome == QStringLiteral("summary") || outcome == QStringLiteral("notes")) {
      auto* page = qobject_cast<AppointmentPage*>(app_->navigator()->top());
      QVERIFY(page);
      const AppointmentSection section = outcome == QStringLiteral("notes")
                                             ? AppointmentSection::notes
                                             : AppointmentSection::afterVisitSummary;
      QTRY_COMPARE(app_->focusWidget(), page->sectionHeading(section));
      app_->navigator()->pop();
    } else if (outcome == QStringLiteral("settings")) {
      QDialog* dialog = nullptr;
      QTRY_VERIFY((dialog = app_->findChild<QDialog*>(QStringLiteral("settingsDialog"))));
      QVERIFY(dialog->isVisible());
      auto* host = dialog->findChild<QLineEdit*>(QStringLiteral("serviceHost"));
      QVERIFY(host && host->isReadOnly());
      // The address is shown but can't be edited here, and it has to be that of the service this
      // run has started.
      QCOMPARE(host->text(), service_.baseUrl());
      // The theme chosen here is the one the menu marks.
      dialog->findChild<QRadioButton*>(QStringLiteral("theme:Light"))->click();
      // The choice takes effect at the click, with the dialog still open. The case ends on the
      // dark button, so the theme is back for the cases after it.
      QVERIFY(currentTheme() == ColorTheme::light);
      for (ColorTheme theme : {ColorTheme::light, ColorTheme::dark}) {
        switchTheme(theme);
        QApplication::processEvents();
        ui_test::saveScreenshot(dialog, QStringLiteral("settings_") + ui_test::themeName());
      }
      dialog->findChild<QRadioButton*>(QStringLiteral("theme:Dark"))->click();
      QVERIFY(currentTheme() == ColorTheme::dark);
      dialog->reject();
    } else if (outcome == QStringLiteral("search")) {
      auto* search = qobject_cast<SearchMatches*>(app_->navigator()->top());
      QVERIFY(search);
      returnToDashboard(search);
    }
    // An entry that opens a dialog may leave the drawer open behind it. Closing it gives the next
    // row a dashboard without a menu over it.
    if (dashboard->sideMenu()->isOpen()) dashboard->sideMenu()->closeDrawer();
  }

  // Empties the patient in memory and presses the key. If the appointments are there afterwards,
  // they can only have come from the service.
  void reloadKeysLoadThePatientAgain() {
    struct Press {
      const char* name;
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
    };
    const Press presses[] = {{"F5", Qt::Key_F5, Qt::NoModifier},
                             {"Ctrl+R", Qt::Key_R, Qt::ControlModifier}};
    for (const Press& press : presses) {
      // As the login screen opens it: with the patient already loaded.
      PatientDashboard* before =
          signIn("maria.garcia@example.com", "Demo-Patient-1", /*contextLoaded=*/true);
      QVERIFY(before);
      // The page around the dashboard does the loading, so the reload is watched there; the
      // dashboard itself is replaced by a new one in the process.
      auto* page = qobject_cast<TaskPage*>(app_->navigator()->top());
      QVERIFY(page);
      // A patient in memory that the service does not have: only a fetch brings the
      // appointments back.
      auto stale = std::make_shared<Patient>(webContext().patient());
      stale->appointments = PatientAppointments{};
      webContext().setPatient(stale);
      // The key goes to the focused widget, as it would from a keyboard, and to the window when
      // nothing has the focus. The shortcut has to work from either place.
      QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : app_.get();
      QTest::keyClick(target, press.key, press.modifiers);
      // Checked directly after the key: loading starts while the key is handled. Waiting for the
      // end alone would succeed at once if the key did nothing.
      QVERIFY2(page->isLoading(), press.name);
      testing_support::waitUntil([page] { return !page->isLoading(); }, 20000);
      QVERIFY2(!page->isLoading(), press.name);
      auto* after = qobject_cast<PatientDashboard*>(page->content());
      // Another widget than before, because the loaded page builds its content anew.
      QVERIFY2(after && after != before, press.name);
      QVERIFY2(webContext().patient().hasAppointments(), press.name);
      testing_support::waitUntil([after] { return after->isShowingRealPass(); }, 10000);
      QVERIFY2(after->isShowingRealPass(), press.name);
      QCOMPARE(visibleCards(after).size(), 5);
    }
  }

  // Ten thousand past appointments: the dashboard selects them all, under "Past", and builds
  // only the cards in view; scrolling to the end builds the last ones, the care team follows.
  void dashboardOfTenThousandBuildsOnlyTheShownCards() {
    popTo(PageNames::patientDashboard);
    PatientDashboard* dashboard = currentDashboard();
    QVERIFY(dashboard);
    QTRY_VERIFY(dashboard->isShowingRealPass());
    const Patient original = webContext().patient();
    const auto& models = original.appointments.appointments;
    QVERIFY(!models.empty());
    QVERIFY(original.hasCareTeam());
    auto many = std::make_shared<Patient>(original);
    many->appointments.appointments.clear();
    // One every two hours, the last of them ten days ago.
    const DateTime start = DateTime::now().addDays(-10).addHours(-2LL * 10000);
    for (int i = 0; i < 10000; ++i) {
      PatientAppointment appointment = models[static_cast<std::size_t>(i) % models.size()];
      appointment.appointmentId = "generated-" + std::to_string(i);
      // The last record, i = 9999, lies 19998 hours after the start, which is ten days and two
      // hours ago. All of them are thus more than a week back and fall into "Past".
      appointment.appointmentDateTime = start.addHours(2LL * i);
      many->appointments.appointments.push_back(std::move(appointment));
    }
    many->appointments.sort();
    const int measured = dashboard->measurements();
    webContext().setPatient(many);
    QTRY_VERIFY_WITH_TIMEOUT(dashboard->measurements() > measured && dashboard->isShowingRealPass(),
                             60000);
    auto* list = dashboard->findChild<AppointmentHistoryList*>();
    QVERIFY(list);
    QCOMPARE(list->appointmentRows(), 10000);
    // With no near appointment the dashboard falls back to the past ones. One heading only also
    // shows that no empty group is drawn.
    QCOMPARE(headingTexts(dashboard), QStringList{QStringLiteral("Past")});
    auto* gap = list->findChild<QWidget*>(QStringLiteral("gap"));
    QVERIFY(gap);
    QCOMPARE(gap->height(), AppointmentHistoryModel::gapHeight);
    QWidget* viewport = dashboard->scrollView()->viewport();
    QTRY_VERIFY(list->builtCards() > 0);
    QTest::qWait(300);
    const QSet<int> firstView = slotsInView(list, viewport);
    QVERIFY(!firstView.isEmpty());
    // Exactly the rows in view, as in the history. The viewport is that of the whole dashboard,
    // because the list is one section of its body and does not scroll by itself.
    QCOMPARE(builtRows(list), firstView);
    for (AppointmentCard* card : list->cards()) {
      QVERIFY(card->cardSize().size == AppointmentCardSize::dashboard);
      QCOMPARE(card->originLabel(), std::string("Home"));
    }

    for (ColorTheme theme : {ColorTheme::light, ColorTheme::dark}) {
      switchTheme(theme);
      QTest::qWait(100);
      ui_test::saveScreenshot(app_.get(),
                              QStringLiteral("dashboard_ten_thousand_") + ui_test::themeName());
    }

    // The end of the list: the last cards are built, the care team below them.
    QScrollBar* bar = dashboard->scrollView()->verticalScrollBar();
    QWidget* column = dashboard->scrollView()->widget();
    // Puts the top of the last slot halfway down the viewport. With a viewport of 800 and the slot
    // at y = 100000 in the column, the bar goes to 99600 and the slot appears 400 below the upper
    // edge.
    bar->setValue(list->slotAt(9999)->mapTo(column, QPoint(0, 0)).y() - viewport->height() / 2);
    // Below the maximum there is still content to scroll to, namely the care team under the list.
    QCOMPARE(bar->value() < bar->maximum(), true);
    QTest::qWait(300);
    const QSet<int> endView = slotsInView(list, viewport);
    QVERIFY(endView.contains(9999));
    QTRY_VERIFY(builtRows(list).contains(endView));
    const QSet<int> built = builtRows(list);
    // No more cards than the two views together, although the jump passed nearly ten thousand
    // rows.
    QVERIFY2(built.size() <= firstView.size() + endView.size(),
             qPrintable(QString::number(built.size())));
    for (int row : built) {
      QVERIFY2(firstView.contains(row) || endView.contains(row), qPrintable(QString::number(row)));
    }
    bool teamShown = false;
    for (auto* card : dashboard->findChildren<DoctorCard*>()) {
      teamShown = teamShown || card->isVisibleTo(dashboard);
    }
    QVERIFY(teamShown);

    // Tab from the last card of the first view reaches the card after it.
    const int lastFirst = *std::max_element(firstView.begin(), firstView.end());
    AppointmentCard* from = list->slotAt(lastFirst)->findChild<AppointmentCard*>();
    QVERIFY(from);
    // A dialog closed by an earlier case leaves the offscreen window inactive.
    app_->activateWindow();
    QTRY_VERIFY(app_->isActiveWindow());
    from->tapArea()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(from->isAncestorOf(QApplication::focusWidget()));
    bool reached = false;
    // Each press moves through the links and buttons of the card before it leaves it, so several
    // are needed. The next slot was empty at first: that the focus arrives inside it shows the
    // card was built in time.
    for (int i = 0; i < 40 && !reached; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      reached = list->slotAt(lastFirst + 1)->isAncestorOf(QApplication::focusWidget());
    }
    QVERIFY(reached);

    webContext().setPatient(std::make_shared<Patient>(original));
    QTRY_VERIFY_WITH_TIMEOUT(dashboard->patient().toJson() == original.toJson(), 20000);
    QTRY_VERIFY(dashboard->isShowingRealPass());
    // With the usual few appointments the dashboard shows its cards without this list, so the list
    // must be gone once the original patient is back.
    QVERIFY(!dashboard->findChild<AppointmentHistoryList*>());
  }

  // A new patient without care team and appointments reads so, and still finds the search
  // where the care team would be and in the menu.
  void newPatientIsOfferedTheSearch() {
    // Replaces the first patient's dashboard by that of the second and logs out at the end, so the
    // case after it has to sign in again.
    PatientDashboard* dashboard = signIn("sam.lee@example.com", "Demo-Patient-2");
    QVERIFY(dashboard);
    QVERIFY(!dashboard->viewAllLink());
    QVERIFY(visibleCards(dashboard).isEmpty());
    QVERIFY(dashboard->findChildren<DoctorCard*>().isEmpty());
    for (const char* name : {"noCareTeam", "noAppointments"}) {
      QLabel* sentence = nullptr;
      for (QLabel* label : dashboard->findChildren<QLabel*>(QString::fromLatin1(name))) {
        // The measuring passes can leave more than one label with this name. The visible one is
        // taken, and its accessible name has to be the sentence itself.
        if (label->isVisibleTo(dashboard)) sentence = label;
      }
      QVERIFY2(sentence, name);
      QCOMPARE(accessibleName(sentence), sentence->text());
    }
    // A resize builds the sections again: the button is looked up each time.
    const auto searchButton = [dashboard]() -> QPushButton* {
      // Called again after each resize, never kept: the section is rebuilt and a button fetched
      // earlier may be gone.
      for (QPushButton* b : dashboard->findChildren<QPushButton*>(QStringLiteral("searchButton"))) {
        if (b->isVisibleTo(dashboard)) return b;
      }
      return nullptr;
    };
    QVERIFY(searchButton());
    for (QSize size : {QSize(1024, 768), QSize(1280, 900)}) {
      // The count is read before the resize. Taken after it, a fast redraw could already be
      // included and the wait below would never end.
      const int measured = dashboard->measurements();
      app_->resize(size);
      QTRY_VERIFY(dashboard->measurements() > measured && dashboard->isShowingRealPass());
      QPushButton* search = searchButton();
      QVERIFY(search);
      const QRect at(search->mapTo(app_.get(), QPoint(0, 0)), search->size());
      QVERIFY(app_->rect().contains(at));
      for (ColorTheme theme : {ColorTheme::light, ColorTheme::dark}) {
        switchTheme(theme);
        QApplication::processEvents();
        ui_test::saveScreenshot(app_.get(), QStringLiteral("dashboard_new_patient_%1x%2_%3")
                                                .arg(size.width()).arg(size.height())
                                                .arg(ui_test::themeName()));
      }
    }
    const int measured = dashboard->measurements();
    app_->resize(800, 900);
    switchTheme(ColorTheme::dark);
    QTRY_VERIFY(dashboard->measurements() > measured && dashboard->isShowingRealPass());
    // With the keyboard: the button takes Space and the search starts in its field.
    QPushButton* search = searchButton();
    QVERIFY(search);
    QTest::keyClick(search, Qt::Key_Space);
    auto* page = qobject_cast<SearchMatches*>(app_->navigator()->top());
    QVERIFY(page);
    // The search field has the focus when the page opens, so typing can begin without a click or a
    // Tab.
    QTRY_COMPARE(app_->focusWidget(),
                 static_cast<QWidget*>(page->doctorSearch()->typeahead()->lineEdit()));
    returnToDashboard(page);
    QTRY_VERIFY(dashboard->isShowingRealPass());
    // Logout from the menu returns to the login screen.
    dashboard->menuButton()->click();
    dashboard->sideMenu()->entry(QStringLiteral("logoutEntry"))->click();
    // A single page means that only the login screen is left, with no page of this patient under
    // it. Logging out runs after the click, hence the wait.
    QTRY_COMPARE_WITH_TIMEOUT(app_->navigator()->pageCount(), 1, 10000);
  }

  // "Manage Appointment" of an upcoming card, by keyboard alone: the menu, the dialog that
  // names the appointment (Escape keeps it), the reason, "Cancel Appointment", the outcome;
  // the service then holds it cancelled and the dashboard no longer lists it.
  void cancelAnUpcomingAppointmentByKeyboard() {
    // Changes the service for good: this appointment stays cancelled there, and
    // cancelledCardInTheHistory() builds on that. The signed-in patient also stays for the cases
    // after it.
    PatientDashboard* dashboard = signIn("maria.garcia@example.com", "Demo-Patient-1");
    QVERIFY(dashboard);
    const std::string id = "A100002";
    AppointmentCard* card = cardWithId(dashboard, id);
    QVERIFY(card);
    // A copy, because the card is deleted when the dashboard redraws after the cancelling, while
    // its names are still needed for the dialog.
    const PatientAppointment appointment = card->appointment();
    QCOMPARE(openManageMenu(card)->actions().size(), 3);
    QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QStringList texts;
    for (QAction* action : menu->actions()) {
      texts << action->text();
      QVERIFY(action->isEnabled());
    }
    QCOMPARE(texts, (QStringList{"Watch for an earlier time", "Reschedule", "Cancel Appointment"}));
    // Down twice from the first entry, then Enter.
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QCOMPARE(menu->activeAction()->text(), QStringLiteral("Cancel Appointment"));
    QTest::keyClick(menu, Qt::Key_Return);
    QPointer<CancelAppointmentDialog> dialog;
    // The lookup is repeated at each try and followed by the check for visibility, so the pointer
    // is never used while the dialog does not exist yet.
    QTRY_VERIFY((dialog = app_->findChild<CancelAppointmentDialog*>()) && dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Cancel this appointment?"));
    // The appointment in words: doctor, place, day and time in the scheduling zone.
    const QString question = dialog->questionText();
    QVERIFY2(question.contains(QString::fromStdString(appointment.providerName.value())), qPrintable(question));
    QVERIFY2(question.contains(QString::fromStdString(appointment.location.name)), qPrintable(question));
    // The question ends with the zone, so the time can't be read as the time of the machine.
    QVERIFY2(question.endsWith(QStringLiteral(" PST")), qPrintable(question));
    // Tab goes from the appointment to the reason and the two buttons, in that order.
    QTRY_VERIFY(QApplication::focusWidget() &&
                QApplication::focusWidget()->objectName() == QStringLiteral("cancelAppointmentText"));
    const QStringList order{"cancelReason", "confirmCancelAppointment", "keepAppointment"};
    for (const QString& name : order) {
      // Begins on the text of the question, which takes the focus itself so that a screen reader
      // reads the appointment before the reason and the buttons.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget()->objectName(), name);
    }
    QCOMPARE(accessibleName(dialog->cancelButton()), QStringLiteral("Cancel Appointment"));
    QCOMPARE(accessibleName(dialog->keepButton()), QStringLiteral("Keep Appointment"));
    for (ColorTheme theme : {ColorTheme::light, ColorTheme::dark}) {
      switchTheme(theme);
      QTest::qWait(50);
      // Within the window, its buttons inside it.
      QVERIFY(dialog->width() <= app_->width() && dialog->height() <= app_->height());
      for (QPushButton* b : {dialog->cancelButton(), dialog->keepButton()}) {
        // Compared in the dialog's coordinates. A button partly below the edge of the dialog would
        // fail, even if the dialog as a whole fits into the window.
        QVERIFY(dialog->rect().contains(QRect(b->mapTo(dialog.data(), QPoint(0, 0)), b->size())));
      }
      ui_test::saveScreenshot(dialog, QStringLiteral("cancel_dialog_") + ui_test::themeName());
    }
    // Escape keeps it: nothing is sent.
    QTest::keyClick(dialog->keepButton(), Qt::Key_Escape);
    QTRY_VERIFY(!dialog);
    // The service writes the requests it gets to its standard error, so a path that does not occur
    // there was never asked for.
    QVERIFY(!service_.standardError().contains(QStringLiteral("/api/v1/patient/appointment/cancel")));
    QVERIFY(!webContext().patient().appointments.appointments.empty());

    // Again, with a reason, confirmed from the keyboard.
    openManageMenu(cardWithId(currentDashboard(), id));
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // Index 2 is "Cancel Appointment", the third of the three entries compared above. The way
    // there by arrow keys has been tested in the first round.
    menu->setActiveAction(menu->actions().at(2));
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_VERIFY((dialog = app_->findChild<CancelAppointmentDialog*>()) && dialog->isVisible());
    QTRY_VERIFY(QApplication::focusWidget() &&
                QApplication::focusWidget()->objectName() == QStringLiteral("cancelAppointmentText"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog->reasonField());
    QTest::keyClicks(dialog->reasonField(), QStringLiteral("Feeling better"));
    QTest::keyClick(dialog->reasonField(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog->cancelButton());
    QTest::keyClick(dialog->cancelButton(), Qt::Key_Space);
    // The dialog stays open and shows the outcome. Its result is empty until the service has
    // answered, so it is waited for and read only after that.
    QTRY_VERIFY_WITH_TIMEOUT(dialog->result().has_value(), 10000);
    // Both sides as int, since QCOMPARE can print numbers but not this enumeration.
    QCOMPARE(int(dialog->result()->outcome), int(ChangeOutcome::done));
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("cancelHeadline"))->text(),
             QStringLiteral("Appointment cancelled"));
    QCOMPARE(QApplication::focusWidget(), dialog->closeButton());
    QTest::keyClick(dialog->closeButton(), Qt::Key_Return);
    QTRY_VERIFY(!dialog);
    QCOMPARE(visibleBarText(), QStringLiteral("Appointment cancelled"));

    // The service holds it cancelled with the reason; the dashboard lists it no more.
    PatientAppointments held = testing_support::runTask(PatientService().getPatientAppointments());
    bool cancelled = false;
    for (const PatientAppointment& a : held.appointments) {
      // `cancelled` stays false when the id is not in the answer at all, so a service that deleted
      // the appointment would fail here too.
      if (a.appointmentId == id) cancelled = a.isCancelled();
    }
    QVERIFY(cancelled);
    QTRY_VERIFY(currentDashboard() && currentDashboard()->isShowingRealPass() &&
                !cardWithId(currentDashboard(), id));
  }

  // The cancelled card in the history: marked in its title and spoken label, only "Add to
  // Calendar", whose file withdraws the event; the menu of another card says when the
  // health system does not offer cancelling.
  void cancelledCardInTheHistory() {
    // Goes on from the case before, in which this appointment was cancelled at the service. The
    // dashboard no longer shows it, so the history is where it is found.
    PatientAppointmentsView* history = openHistory();
    QVERIFY(history);
    // The history builds cards as they come into view, and cardWithId() finds built cards only.
    // Without this step a card further down would look as if it did not exist.
    QVERIFY(buildEveryHistoryCard(history));
    AppointmentCard* card = cardWithId(history, "A100002");
    QVERIFY(card);
    QVERIFY(card->appointment().isCancelled());
    auto* title = card->findChild<ElidedLabel*>(QStringLiteral("cardTitle"));
    QVERIFY(title);
    QVERIFY2(title->text().startsWith(QStringLiteral("Cancelled - ")), qPrintable(title->text()));
    QCOMPARE(accessibleName(card->tapArea()),
             QStringLiteral("Cancelled. ") + QString::fromStdString(card->appointment().spokenLabel()));
    QStringList texts;
    for (QPushButton* button : card->followupActions()->buttons()) texts << button->text();
    QCOMPARE(texts, QStringList{"Add to Calendar"});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cancelled.ics"));
    setCalendarFileChooser([&](QWidget*, const QString&) { return path; });
    card->followupActions()->buttons().front()->click();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QMap<QString, QString> read = calendarProperties(file.readAll());
    // A calendar takes an event out again when a file with the method CANCEL names the same UID.
    // The sequence number has to be higher than that of the event first saved, which counts as 0
    // when none is given, hence 1.
    QCOMPARE(read.value(QStringLiteral("METHOD")), QStringLiteral("CANCEL"));
    QCOMPARE(read.value(QStringLiteral("STATUS")), QStringLiteral("CANCELLED"));
    QCOMPARE(read.value(QStringLiteral("SEQUENCE")), QStringLiteral("1"));
    QCOMPARE(read.value(QStringLiteral("UID")), QStringLiteral("appointment-A100002@127.0.0.1"));
    // A withdrawn visit must not remind anyone, so the file has no trigger. The key includes its
    // parameter, as calendarProperties() keeps everything before the colon.
    QVERIFY(!read.contains(QStringLiteral("TRIGGER;RELATED=START")));
    for (ColorTheme theme : {ColorTheme::light, ColorTheme::dark}) {
      switchTheme(theme);
      QTest::qWait(50);
      ui_test::saveScreenshot(card, QStringLiteral("cancelled_card_") + ui_test::themeName());
    }
    // A health system without the request: the sentence, then the entry disabled with it.
    AppointmentCard* other = cardWithId(history, "A100003");
    QVERIFY(other);
    // What a service has refused is remembered beyond the request. It is cleared here, so the
    // answer of the scripted server decides, and again at the end so that later cases can cancel.
    resetChangeOffers();
    const std::string base = serviceBaseUrl;
    ScriptedServer without;
    QVERIFY(without.listen());
    without.script("/api/v1/patient/appointment/cancel",
                   {ScriptedReply{.status = 405, .body = R"({"error": "Method not allowed"})"}});
    // The address is changed for this one request only and put back directly after it. The menu
    // opened below therefore runs against the real service and can know of the refusal only from
    // memory.
    serviceBaseUrl = without.baseUrl().toStdString();
    const ChangeResult refused = testing_support::runTask(cancelAppointment(other->appointment(), std::nullopt));
    serviceBaseUrl = base;
    QCOMPARE(int(refused.outcome), int(ChangeOutcome::notOffered));
    const QString sentence = QString::fromStdString(refused.sentence);
    QVERIFY2(sentence.startsWith(QStringLiteral("Cancelling online is not offered by this health system. Call ")),
             qPrintable(sentence));
    openManageMenu(other);
    QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QAction* cancel = menu->findChild<QAction*>(QStringLiteral("cancelAppointmentAction"));
    QVERIFY(cancel && !cancel->isEnabled());
    // The entry gives the same sentence the refused request returned, telephone number included,
    // so the patient need not try again to learn what to do.
    QCOMPARE(cancel->toolTip(), sentence);
    // A refusal counts for its own kind of change. Moving an appointment is still offered.
    QVERIFY(menu->findChild<QAction*>(QStringLiteral("rescheduleAction"))->isEnabled());
    menu->close();
    resetChangeOffers();
  }

  // "Reschedule" opens the scheduling page titled "Reschedule appointment" on the same
  // doctor, location and visit type, the old appointment named at the top; a new time moves
  // it: "Appointment moved" with both times, and the service holds one appointment for it.
  void rescheduleOpensTheSchedulingPageAndMoves() {
    PatientAppointmentsView* history = currentHistory();
    QVERIFY(history);
    QVERIFY(buildEveryHistoryCard(history));
    AppointmentCard* card = cardWithId(history, "A100007");
    QVERIFY(card);
    // A copy of the appointment as it was: the texts and ids below are compared with it after the
    // card and the history have gone.
    const PatientAppointment old = card->appointment();
    openManageMenu(card);
    QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // Found by object name and not by position, so a new entry in the menu does not lead to the
    // wrong action.
    menu->setActiveAction(menu->findChild<QAction*>(QStringLiteral("rescheduleAction")));
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_COMPARE(app_->navigator()->topName(), QStringLiteral("ScheduleAppointment"));
    ProviderScheduling* page = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((page = app_->navigator()->top()->findChild<ProviderScheduling*>()) &&
                                 page->isSettled(),
                             20000);
    QCOMPARE(page->windowTitle(), QStringLiteral("Reschedule appointment"));
    auto* banner = page->findChild<QLabel*>(QStringLiteral("rescheduledAppointment"));
    QVERIFY(banner && banner->isVisible());
    QVERIFY2(banner->text().contains(QString::fromStdString(appointmentTimeText(old))), qPrintable(banner->text()));
    // A reference into the page, so it shows the choices made further down without being fetched
    // again. It is valid only as long as the page exists.
    const ScheduleSelections& chosen = page->selections();
    QVERIFY(chosen.doctor && chosen.doctor->providerId == old.doctor.providerId);
    QVERIFY(chosen.department && chosen.department->locationId == old.locationId.value());
    QVERIFY2(chosen.visitType && chosen.visitType->epicVisitTypeId == old.epicVisitTypeId.value(),
             (chosen.visitType ? chosen.visitType->epicVisitTypeId : std::string("none")).c_str());
    QVERIFY(chosen.specialty);
    // Everything is taken over from the old appointment except the time. The patient has to choose
    // it, otherwise the visit could be moved to where it was.
    QVERIFY(!chosen.timeSlot);
    QVERIFY(app_->rect().contains(QRect(banner->mapTo(app_.get(), QPoint(0, 0)), banner->size())));
    for (ColorTheme theme : {ColorTheme::light, ColorTheme::dark}) {
      switchTheme(theme);
      QTest::qWait(100);
      ui_test::saveScreenshot(app_.get(), QStringLiteral("reschedule_page_") + ui_test::themeName());
    }
    std::optional<ScheduleTimeSlot> slot = chosen.visitType->firstFutureTimeSlot();
    QVERIFY(slot);
    // The day first and then the time, as a patient would do it. The slot holds UTC, so the day is
    // taken in PST; a late slot would otherwise select the day after.
    page->flow()->choose({.focusedDay = toPST(slot->utc)});
    page->flow()->choose({.timeSlot = slot});
    const auto scheduleButton = [page]() -> QPushButton* {
      for (QPushButton* b : page->findChildren<QPushButton*>()) {
        // Searched by its text among the visible buttons, and again at each try, because each
        // choice can rebuild this part of the page.
        if (b->text() == QStringLiteral("Schedule Appointment") && b->isVisible()) return b;
      }
      return nullptr;
    };
    QPushButton* schedule = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(page->isSettled() && (schedule = scheduleButton()), 10000);
    schedule->click();
    QTRY_VERIFY_WITH_TIMEOUT(page->dialog() && page->dialog()->saveDone(), 10000);
    QVERIFY(page->dialog()->result().saved);
    QCOMPARE(page->dialog()->findChild<QLabel*>(QStringLiteral("scheduleHeadline"))->text(),
             QStringLiteral("Appointment moved"));
    const QString moved = page->dialog()->findChild<QLabel*>(QStringLiteral("scheduleMovedTimes"))->text();
    // The expected sentence is put together from the old appointment and the chosen slot, both in
    // the format of the scheduling zone, and not read from the dialog.
    QCOMPARE(moved, QStringLiteral("Moved from %1 to %2")
                        .arg(QString::fromStdString(appointmentTimeText(old)),
                             QString::fromStdString(toSchedulingFormat(toPST(slot->utc)))));
    page->dialog()->closeButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(app_->navigator()->topName(), QStringLiteral("PatientDashboard"), 10000);
    // Asked from the service after the dialog has closed, to see that two things happened there:
    // the old appointment was cancelled and one new one was made.
    PatientAppointments held = testing_support::runTask(PatientService().getPatientAppointments());
    int active = 0;
    bool oldCancelled = false;
    for (const PatientAppointment& a : held.appointments) {
      if (a.appointmentId == old.appointmentId) oldCancelled = a.isCancelled();
      // Counts active visits to this doctor at exactly the chosen moment. startsAt() turns the
      // stored wall clock into the true time, so it can be compared with the slot's UTC. Two would
      // mean a double booking, none that the move was lost.
      if (!a.isCancelled() && a.providerId == old.providerId && a.appointmentDateTime &&
          a.startsAt()->millisecondsSinceEpoch() ==
              slot->utc.millisecondsSinceEpoch()) {
        ++active;
      }
    }
    QVERIFY(oldCancelled);
    QCOMPARE(active, 1);
  }

  // The appointment page of a coming visit offers "Reschedule" and "Cancel Appointment" in
  // its actions row, inside the window: clicked, they open the cancel dialog and the
  // "Reschedule appointment" page; where the menu disables them they are disabled, saying why.
  void appointmentPageOffersCancelAndReschedule() {
    PatientDashboard* dashboard = signIn("maria.garcia@example.com", "Demo-Patient-1");
    QVERIFY(dashboard);
    AppointmentCard* card = nullptr;
    for (AppointmentCard* c : visibleCards(dashboard)) {
      // No reason given means the change is allowed. The first card that may be both cancelled and
      // moved is taken, so the case does not depend on a fixed id after the changes made by the
      // cases before.
      if (!card && !whyNotChangeable(AppointmentChange::cancel, c->appointment()) &&
          !whyNotChangeable(AppointmentChange::reschedule, c->appointment())) {
        card = c;
      }
    }
    QVERIFY(card);
    const PatientAppointment appointment = card->appointment();
    const QString cancelPath = QStringLiteral("/api/v1/patient/appointment/cancel");
    service_.standardError();  // reading it drains it: what follows is this test's
    // Begins from the dashboard each time and looks the card up anew, since the resize before it
    // has rebuilt the cards. The page is put back to its top, so the scroll position is the same
    // for both sizes.
    const auto openPage = [&]() -> AppointmentPage* {
      popTo(PageNames::patientDashboard);
      AppointmentCard* again = cardWithId(currentDashboard(), appointment.appointmentId.value());
      if (!again) return nullptr;
      QTest::mouseClick(again->openArrow(), Qt::LeftButton);
      auto* page = qobject_cast<AppointmentPage*>(app_->navigator()->top());
      if (!page) return nullptr;
      page->showSection(AppointmentSection::top);
      QApplication::processEvents();
      return page;
    };
    // The button scrolled into view and wholly inside the window, then clicked.
    const auto clickInWindow = [&](AppointmentPage* page, QPushButton* button) {
      // Scrolls first and then demands that the whole button lies inside the window. It returns
      // false instead of clicking, because a simulated click would arrive even at a button nobody
      // can see.
      auto* scroll = page->findChild<QScrollArea*>();
      if (scroll) scroll->ensureWidgetVisible(button);
      QApplication::processEvents();
      const QRect at(button->mapTo(app_.get(), QPoint(0, 0)), button->size());
      if (!button->isVisible() || !app_->rect().contains(at)) return false;
      QTest::mouseClick(button, Qt::LeftButton);
      return true;
    };
    for (QSize size : {QSize(1024, 768), QSize(1280, 900)}) {
      app_->resize(size);
      AppointmentPage* page = openPage();
      QVERIFY(page);
      QVERIFY(page->rescheduleButton() && page->cancelButton());
      QVERIFY(page->rescheduleButton()->isEnabled() && page->cancelButton()->isEnabled());
      QVERIFY(!page->changeReason());
      QVERIFY(page->actionsRow()->isAncestorOf(page->rescheduleButton()));
      QVERIFY(page->actionsRow()->isAncestorOf(page->cancelButton()));
      // On the line of the card's buttons.
      const QPushButton* manage = page->followupActions()->buttons().front();
      // The same y on the page for both buttons means they stand on one line; a row that wraps
      // would put them at different heights.
      QCOMPARE(page->cancelButton()->mapTo(page, QPoint(0, 0)).y(), manage->mapTo(page, QPoint(0, 0)).y());
      QCOMPARE(accessibleName(page->cancelButton()), QStringLiteral("Cancel Appointment"));
      QCOMPARE(accessibleName(page->rescheduleButton()), QStringLiteral("Reschedule"));
      for (ColorTheme theme : {ColorTheme::light, ColorTheme::dark}) {
        switchTheme(theme);
        page->findChild<QScrollArea*>()->ensureWidgetVisible(page->cancelButton());
        QTest::qWait(50);
        ui_test::saveScreenshot(app_.get(), QStringLiteral("appointment_page_actions_%1x%2_%3")
                                                .arg(size.width()).arg(size.height())
                                                .arg(ui_test::themeName()));
      }
      // "Cancel Appointment": the dialog; keeping it sends nothing.
      QVERIFY(clickInWindow(page, page->cancelButton()));
      QPointer<CancelAppointmentDialog> dialog;
      QTRY_VERIFY((dialog = app_->findChild<CancelAppointmentDialog*>()) && dialog->isVisible());
      QCOMPARE(dialog->windowTitle(), QStringLiteral("Cancel this appointment?"));
      QVERIFY(dialog->questionText().contains(QString::fromStdString(appointment.providerName.value())));
      QTest::mouseClick(dialog->keepButton(), Qt::LeftButton);
      // Waits until the dialog is deleted, so the second size does not find it again.
      QTRY_VERIFY(!dialog);
      QCOMPARE(app_->navigator()->topName(), AppointmentPage::pageName);
      // "Reschedule": the scheduling page on the same doctor.
      QVERIFY(clickInWindow(page, page->rescheduleButton()));
      QTRY_COMPARE_WITH_TIMEOUT(app_->navigator()->topName(), QStringLiteral("ScheduleAppointment"), 10000);
      ProviderScheduling* scheduling = nullptr;
      QTRY_VERIFY_WITH_TIMEOUT((scheduling = app_->navigator()->top()->findChild<ProviderScheduling*>()) &&
                                   scheduling->isSettled(),
                               20000);
      QCOMPARE(scheduling->windowTitle(), QStringLiteral("Reschedule appointment"));
      // The provider is taken over from the appointment, so the page starts with the doctor chosen
      // and not at an empty search.
      QVERIFY(scheduling->selections().doctor &&
              scheduling->selections().doctor->providerId == appointment.doctor.providerId);
    }
    QVERIFY(!service_.standardError().contains(cancelPath));
    popTo(PageNames::patientDashboard);
    app_->resize(800, 900);

    // Where the menu disables them, so does the page, with the menu's reason.
    PatientAppointment cancelled = appointment;
    cancelled.appointmentStatus = "Cancelled";
    PatientAppointment offline = appointment;
    // An appointment without an id can't be named to the service, so neither change can be asked
    // for.
    offline.appointmentId.reset();
    for (const PatientAppointment& a : {cancelled, offline}) {
      // Constructed directly and never shown. Buttons, tool tips and the reason are set up by the
      // constructor, which is all this part looks at.
      AppointmentPage page(a);
      QVERIFY(page.cancelButton() && page.rescheduleButton());
      const std::optional<std::string> cancelWhy = whyNotChangeable(AppointmentChange::cancel, a);
      const std::optional<std::string> moveWhy = whyNotChangeable(AppointmentChange::reschedule, a);
      QVERIFY(cancelWhy && moveWhy);
      // The buttons stay on the page but are disabled, and the reason is given three times over:
      // as a tool tip, as a description for screen readers and as text on the page.
      QVERIFY(!page.cancelButton()->isEnabled() && !page.rescheduleButton()->isEnabled());
      QCOMPARE(page.cancelButton()->toolTip(), QString::fromStdString(*cancelWhy));
      QCOMPARE(page.rescheduleButton()->accessibleDescription(), QString::fromStdString(*moveWhy));
      QVERIFY(page.changeReason());
      QVERIFY(page.changeReason()->text().contains(QString::fromStdString(*cancelWhy)));
    }
    // A past visit has no such buttons.
    PatientAppointment past = appointment;
    // Years back, so the visit is past in any zone. For it the buttons are not disabled but left
    // out, as there is nothing to explain.
    past.appointmentDateTime = DateTime::utc(2020, 1, 6, 9, 30);
    AppointmentPage pastPage(past);
    QVERIFY(!pastPage.cancelButton() && !pastPage.rescheduleButton());
  }

  // The second demo patient (no care team, no appointments) signs in on the login screen of a
  // fresh window at 1024x768, opens the search from his dashboard, finds a doctor, opens the
  // detail, schedules (location, specialty, visit type, day, time), books and reads the new
  // appointment on his dashboard: once with the mouse on the controls shown (each inside the
  // window and not covered), once with the keyboard alone (keys sent to the focus widget).
  void newPatientBooksADoctor_data() {
    QTest::addColumn<bool>("byMouse");
    QTest::newRow("mouse") << true;
    QTest::newRow("keyboard") << false;
  }
  // One journey written once for both routes. At each step the mouse route clicks at a place shown
  // to be free and the keyboard route reaches the control by Tab; the checks between the steps are
  // the same for both.
  void newPatientBooksADoctor() {
    QFETCH(bool, byMouse);
    const QString route = byMouse ? QStringLiteral("mouse") : QStringLiteral("keyboard");
    // A service of its own: each journey starts with no appointments.
    ReferenceService service;
    REQUIRE_REFERENCE_SERVICE(service);
    // The shared window is hidden while a second one runs, so the activation and the focus belong
    // to the new window alone.
    app_->hide();
    struct Restore {
      // Declared before the new window and thus destroyed after it. The root navigator and the
      // service address are global and were taken over by the second application; they go back to
      // the shared window once the other is gone.
      MyApp* app;
      QString host;
      ~Restore() {
        Navigator::setRoot(app->navigator());
        setServiceBaseUrl(host.toStdString());
        switchTheme(ColorTheme::dark);
        app->show();
      }
    } restore{app_.get(), service_.baseUrl()};
    testing_support::isolateContext();
    auto window = std::make_unique<MyApp>(PackageInfo{"Provider Search", "provider-search", "2.4.6", "81"},
                                          service.baseUrl().toStdString());
    // Smaller than the window of the other cases, so more of the controls have to be scrolled to
    // and a covered button is more likely to show.
    window->resize(1024, 768);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    Navigator* navigator = window->navigator();

    int step = 0;
    // Takes the picture in both themes and returns to the one in use, so the journey goes on
    // unchanged. The step number has two digits, as in 01, which keeps the files in the order of
    // the journey.
    const auto shoot = [&](QWidget* what, const QString& name) {
      ++step;
      const ColorTheme was = currentTheme();
      for (ColorTheme theme : {ColorTheme::light, ColorTheme::dark}) {
        switchTheme(theme);
        QTest::qWait(120);
        ui_test::saveScreenshot(what, QStringLiteral("new_patient_booking_%1_%2_%3_%4")
                                          .arg(route).arg(step, 2, 10, QLatin1Char('0'))
                                          .arg(name, ui_test::themeName()));
      }
      switchTheme(was);
      QTest::qWait(120);
    };
    // The mouse presses a control the patient sees; the keyboard reaches it by Tab and
    // finds it in view.
    const auto press = [](QWidget* control, QPoint at = {}) -> QString {
      // Returns the reason instead of checking it here: a QVERIFY inside the lambda would end only
      // the lambda, and the journey would go on after a click that never happened.
      if (QString why = notPressable(control, at); !why.isEmpty()) return why;
      QTest::mouseClick(control, Qt::LeftButton, {}, at.isNull() ? control->rect().center() : at);
      return {};
    };
    // Every stop on the way is heard by a screen reader.
    const auto reach = [](const std::function<bool(QWidget*)>& wanted, bool backwards = false) -> QString {
      // Remembers the first stop that a screen reader would pass in silence, but lets the walk go
      // on. Not reaching the target is reported first, then the silent stop, and last a target
      // that is reached but not whole in view.
      QString silent;
      const auto heard = [&](QWidget* w) {
        // Stops inside an open pop-up are not examined, only those of the window.
        if (silent.isEmpty() && !QApplication::activePopupWidget()) silent = unheard(w);
        return wanted(w);
      };
      if (!tabTo(heard, backwards)) {
        QWidget* focus = QApplication::focusWidget();
        return QStringLiteral("not reached by Tab; focus on %1")
            .arg(focus ? QString::fromLatin1(focus->metaObject()->className()) + " " + focus->objectName()
                       : QStringLiteral("nothing"));
      }
      if (!silent.isEmpty()) return silent;
      QWidget* focus = QApplication::focusWidget();
      return ui_test::notInView(focus->window(), focus);
    };
    const auto focusIs = [](QWidget* widget) {
      // Compares the pointer and so needs a widget that survives the walk. Where a redraw could
      // replace it, the journey searches by object name instead.
      return [widget](QWidget* w) { return w == widget; };
    };

    // Sign-in.
    auto* login = qobject_cast<AppLogin*>(navigator->top());
    QVERIFY(login);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(login->emailController()));
    if (byMouse) {
      QString why = press(login->emailController());
      QVERIFY2(why.isEmpty(), qPrintable(why));
    }
    // The keys go to whatever has the focus, on both routes. If the click or the start of the page
    // had not focused the field, the text would not arrive and the sign-in would fail.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("sam.lee@example.com"));
    if (byMouse) {
      QString why = press(login->passwordController());
      QVERIFY2(why.isEmpty(), qPrintable(why));
    } else {
      keyToFocus(Qt::Key_Tab);
    }
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(login->passwordController()));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Demo-Patient-2"));
    shoot(window.get(), QStringLiteral("login"));
    if (byMouse) {
      QString why = press(login->loginButton());
      QVERIFY2(why.isEmpty(), qPrintable(why));
    } else {
      // Enter in the password field signs in without going to the button, as the keyboard route
      // expects of a form.
      keyToFocus(Qt::Key_Return);
    }
    QTRY_COMPARE_WITH_TIMEOUT(navigator->topName(), PageNames::patientDashboard, 20000);
    auto* dashboard = contentOf<PatientDashboard>(navigator->top());
    QVERIFY(dashboard);
    testing_support::waitUntil([dashboard] { return dashboard->isShowingRealPass(); }, 10000);
    QVERIFY(dashboard->isShowingRealPass());
    QTest::qWait(100);
    QVERIFY(visibleCards(dashboard).isEmpty());
    // After the change of page the focus must lie inside the new window. Without it the first Tab
    // of the keyboard route would have nowhere to start.
    QVERIFY(QApplication::focusWidget() && window->isAncestorOf(QApplication::focusWidget()));
    shoot(window.get(), QStringLiteral("dashboard"));

    // "Search for more providers".
    QPushButton* searchButton = visibleChild<QPushButton>(dashboard, QStringLiteral("searchButton"));
    QVERIFY(searchButton);
    if (byMouse) {
      QString why = press(searchButton);
      QVERIFY2(why.isEmpty(), qPrintable(why));
    } else {
      QString why = reach([](QWidget* w) { return w->objectName() == QStringLiteral("searchButton"); });
      QVERIFY2(why.isEmpty(), qPrintable(why));
      keyToFocus(Qt::Key_Space);
    }
    auto* search = qobject_cast<SearchMatches*>(navigator->top());
    QVERIFY(search);
    ProviderSearchWidget* doctors = search->doctorSearch();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(doctors->typeahead()->lineEdit()));
    QTest::keyClicks(keyTarget(), QStringLiteral("cardiology"));
    if (byMouse) {
      // A suggestion from the drop-down.
      SearchTypeaheadWidget* field = doctors->typeahead();
      // The suggestions come from the service while the patient types, so both the drop-down and
      // at least one row are waited for.
      QTRY_VERIFY_WITH_TIMEOUT(field->dropDownVisible() && field->suggestionList()->model()->rowCount() > 0,
                               10000);
      QListView* list = field->suggestionList();
      const QRect row = list->visualRect(list->model()->index(0, 0));
      QString why = press(list->viewport(), row.center());
      QVERIFY2(why.isEmpty(), qPrintable(why));
    } else {
      // The routes differ here: Enter searches for the typed word, while the mouse route takes the
      // first suggestion. Both have to end in results.
      keyToFocus(Qt::Key_Return);
    }
    QTRY_VERIFY_WITH_TIMEOUT(doctors->searchResponse() && !doctors->loadingData(), 15000);
    QVERIFY(doctors->matchCount() > 0);
    // The status line begins with the number of matches, so the text is tied to the count of the
    // model.
    QVERIFY(doctors->statusLabel().startsWith(QString::number(doctors->matchCount())));
    QTest::qWait(200);
    shoot(window.get(), QStringLiteral("search"));

    // The first doctor who takes bookings.
    int row = -1;
    for (int i = 0; i < doctors->resultsModel()->rowCount() && row < 0; ++i) {
      const Doctor* doctor = doctors->resultsModel()->doctorAt(i);
      // Not each doctor can be booked online. The first one who offers it is taken, and having
      // none is reported as such instead of failing later on a missing button.
      if (doctor && doctor->offerScheduling()) row = i;
    }
    QVERIFY2(row >= 0, "no doctor of the results takes bookings");
    // Copied, because the model owns the record and the search page is left in the next step.
    const Doctor chosen = *doctors->resultsModel()->doctorAt(row);
    SearchResultsView* results = doctors->resultsView();
    if (byMouse) {
      const QRect card = results->visualRect(doctors->resultsModel()->index(row));
      // A point 16 below the card's upper edge in the middle of its width. press() checks that it
      // lies within the viewport, so a card whose lower part is cut off can still be clicked.
      QString why = press(results->viewport(), QPoint(card.center().x(), card.top() + 16));
      QVERIFY2(why.isEmpty(), qPrintable(why));
    } else {
      QString why = reach(focusIs(results));
      QVERIFY2(why.isEmpty(), qPrintable(why));
      // The list is one Tab stop, and the arrow keys move inside it. The loop ends when the wanted
      // row is current, or after 50 presses if it never is.
      for (int i = 0; i < 50 && results->currentIndex().row() != row; ++i) keyToFocus(Qt::Key_Down);
      QCOMPARE(results->currentIndex().row(), row);
      keyToFocus(Qt::Key_Return);
    }
    QTRY_COMPARE_WITH_TIMEOUT(navigator->topName(), PageNames::searchDetail, 15000);
    auto* detail = contentOf<SearchDetailScreen>(navigator->top());
    QVERIFY(detail);
    // The detail measures itself offstage first, like the dashboard. Its buttons can be used only
    // after that.
    QTRY_VERIFY(!detail->offstage());
    QCOMPARE(detail->id(), chosen.providerId);
    QTest::qWait(200);
    shoot(window.get(), QStringLiteral("detail"));

    // "Schedule" on the detail.
    QPushButton* schedule = visibleChild<QPushButton>(detail, QStringLiteral("scheduleButton"));
    QVERIFY(schedule);
    if (byMouse) {
      QString why = press(schedule);
      QVERIFY2(why.isEmpty(), qPrintable(why));
    } else {
      QString why = reach(focusIs(schedule));
      QVERIFY2(why.isEmpty(), qPrintable(why));
      keyToFocus(Qt::Key_Space);
    }
    QTRY_COMPARE(navigator->topName(), PageNames::scheduleAppointment);
    auto* launch = qobject_cast<ScheduleAppointmentPage*>(navigator->top());
    QVERIFY(launch);
    // The schedule is loaded before the page has any content, so the wait is on the page that
    // holds it.
    testing_support::waitUntil([launch] { return !launch->taskPage()->isLoading(); }, 20000);
    auto* scheduling = qobject_cast<ProviderScheduling*>(launch->taskPage()->content());
    QVERIFY(scheduling);
    // Waits, pauses and asks again. A choice can start a further load just after the page has come
    // to rest, and the second question catches that.
    const auto settle = [scheduling] {
      const bool done = QTest::qWaitFor([scheduling] { return scheduling->isSettled(); }, 10000);
      QTest::qWait(50);
      return done && scheduling->isSettled();
    };
    QVERIFY(settle());
    shoot(window.get(), QStringLiteral("scheduling"));

    // Location, specialty and visit type: the first open choice of each step still to make.
    const auto openChoice = [scheduling](const QString& name) -> int {
      ScheduleSelections selections = scheduling->selections();
      // Tells which row to choose, or -1 when the step needs no choice: it is made already, the
      // step before it is still open, or no entry can be scheduled. For the location the first row
      // will do.
      if (name == QStringLiteral("departmentDropDown")) return selections.department ? -1 : 0;
      if (name == QStringLiteral("specialtyDropDown")) {
        if (selections.specialty || !selections.department) return -1;
        auto& specialties = selections.department->specialties;
        for (int i = 0; i < static_cast<int>(specialties.size()); ++i) {
          if (specialties[i].canOpenSchedule()) return i;
        }
        return -1;
      }
      if (selections.visitType || !selections.specialty) return -1;
      auto types = selections.specialty->newVisitTypes();
      for (int i = 0; i < static_cast<int>(types.size()); ++i) {
        if (types[i]->canOpenSchedule()) return i;
      }
      return -1;
    };
    for (const QString& name : {QStringLiteral("departmentDropDown"), QStringLiteral("specialtyDropDown"),
                               QStringLiteral("visitTypeDropDown")}) {
      auto* dropDown = visibleChild<QComboBox>(scheduling, name);
      const int open = openChoice(name);
      // Steps the page has filled in by itself, for example where there is only one possibility,
      // are passed over on both routes.
      if (!dropDown || open < 0) continue;
      if (byMouse) {
        QString why = press(dropDown);
        QVERIFY2(why.isEmpty(), qPrintable(why + " " + name));
        QAbstractItemView* list = dropDown->view();
        QTRY_VERIFY(list->isVisible());
        // The pop-up ignores a release within a double-click time of its opening.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        const QRect item = list->visualRect(dropDown->model()->index(open, 0));
        why = press(list->viewport(), item.center());
        QVERIFY2(why.isEmpty(), qPrintable(why + " " + name));
      } else {
        QString why = reach([&name](QWidget* w) { return w->objectName() == name; });
        QVERIFY2(why.isEmpty(), qPrintable(why + " " + name));
        keyToFocus(Qt::Key_Space);
        QTRY_VERIFY(dropDown->view()->isVisible());
        QCOMPARE(QApplication::activePopupWidget(), dropDown->view()->window());
        // Home first, so the count starts from the top whatever row was current. With `open` at 2,
        // two presses of Down then lead to the third row.
        keyToFocus(Qt::Key_Home);
        for (int i = 0; i < open; ++i) keyToFocus(Qt::Key_Down);
        keyToFocus(Qt::Key_Return);
      }
      QVERIFY(settle());
      // Offscreen, a closed pop-up leaves no window active; a desktop gives the activation
      // back to the window under it.
      if (!window->isActiveWindow()) {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
      }
      // Once the choice has been taken over, the same question gives -1. A click that closed the
      // list without choosing would still give a row here.
      QVERIFY2(openChoice(name) < 0, qPrintable(name));
      // After the pop-up has closed, the focus must be back on the drop-down it belongs to;
      // otherwise the keyboard would have to start again at the top of the page.
      if (!byMouse) QCOMPARE(keyTarget() ? keyTarget()->objectName() : QString(), name);
    }
    QVERIFY(scheduling->selections().visitType);
    shoot(window.get(), QStringLiteral("visit_type"));

    // The day.
    MonthCalendar* calendar = visibleChild<MonthCalendar>(scheduling, QStringLiteral("calendar"));
    QVERIFY(calendar);
    if (byMouse) {
      std::optional<ScheduleTimeSlot> first = scheduling->selections().visitType->firstFutureTimeSlot();
      QVERIFY(first);
      // The first ten characters of the slot's time are its date in ISO form, which is the local
      // day of the schedule and needs no conversion.
      const QDate day = QDate::fromString(QString::fromStdString(first->dateTime).left(10), Qt::ISODate);
      QVERIFY(day.isValid());
      // Goes forward month by month with the button a patient would use, twelve times at most. The
      // shown month is named by its first day, so the wanted day is brought to the same form.
      for (int i = 0; i < 12 && calendar->shownMonth() != QDate(day.year(), day.month(), 1); ++i) {
        QString why = press(calendar->nextButton());
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QVERIFY(settle());
        // Looked up again, because settling may have rebuilt the calendar and left the old pointer
        // without a widget.
        calendar = visibleChild<MonthCalendar>(scheduling, QStringLiteral("calendar"));
      }
      QString why = press(calendar->dayButton(day));
      QVERIFY2(why.isEmpty(), qPrintable(why));
      QVERIFY(settle());
      calendar = visibleChild<MonthCalendar>(scheduling, QStringLiteral("calendar"));
      QCOMPARE(calendar->pickedDay(), day);
    } else {
      QString why = reach([](QWidget* w) { return qobject_cast<CalendarDayButton*>(w) != nullptr; });
      QVERIFY2(why.isEmpty(), qPrintable(why));
      // The date is read before Enter is pressed, since the button may be replaced when the day is
      // picked. The keyboard route books on the first day that Tab reaches, not on a day fixed
      // beforehand.
      const QDate day = qobject_cast<CalendarDayButton*>(QApplication::focusWidget())->date();
      keyToFocus(Qt::Key_Return);
      QVERIFY(settle());
      calendar = visibleChild<MonthCalendar>(scheduling, QStringLiteral("calendar"));
      QCOMPARE(calendar->pickedDay(), day);
    }

    // The time.
    const auto isSlot = [](QWidget* w) { return w->objectName().startsWith(QStringLiteral("timeSlot: ")); };
    if (byMouse) {
      TapArea* slot = nullptr;
      for (TapArea* card : scheduling->findChildren<TapArea*>()) {
        // Takes the first visible time. If there is none, `slot` stays null and press() answers
        // "missing", which ends the case with a clear message.
        if (!slot && card->isVisible() && isSlot(card)) slot = card;
      }
      QString why = press(slot);
      QVERIFY2(why.isEmpty(), qPrintable(why));
    } else {
      QString why = reach(isSlot);
      QVERIFY2(why.isEmpty(), qPrintable(why));
      keyToFocus(Qt::Key_Space);
    }
    QVERIFY(settle());
    QVERIFY(scheduling->selections().timeSlot);
    // What the page is about to book, kept by value. The card on the dashboard is compared with
    // this at the end of the journey.
    const PatientAppointment expected = scheduling->selections().appointment();
    shoot(window.get(), QStringLiteral("time"));

    // The booking.
    if (byMouse) {
      QString why = press(visibleChild<QPushButton>(scheduling, QStringLiteral("scheduleAppointmentButton")));
      QVERIFY2(why.isEmpty(), qPrintable(why));
    } else {
      QString why = reach([](QWidget* w) { return w->objectName() == QStringLiteral("scheduleAppointmentButton"); });
      QVERIFY2(why.isEmpty(), qPrintable(why));
      keyToFocus(Qt::Key_Space);
    }
    QTRY_VERIFY(scheduling->dialog());
    ScheduleDialog* dialog = scheduling->dialog();
    QTRY_VERIFY_WITH_TIMEOUT(dialog->saveDone(), 15000);
    // The headline differs from the "Appointment moved" of a rescheduling, which uses the same
    // dialog.
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("scheduleHeadline"))->text(),
             QStringLiteral("Appointment scheduled"));
    shoot(dialog, QStringLiteral("booked"));
    if (byMouse) {
      QString why = press(dialog->closeButton());
      QVERIFY2(why.isEmpty(), qPrintable(why));
    } else {
      // The outcome puts the focus on the close button, so a single Enter leads on.
      QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog->closeButton()));
      keyToFocus(Qt::Key_Return);
    }

    // Back on the dashboard with the new appointment.
    QTRY_COMPARE_WITH_TIMEOUT(navigator->topName(), PageNames::patientDashboard, 20000);
    dashboard = contentOf<PatientDashboard>(navigator->top());
    QVERIFY(dashboard);
    AppointmentCard* booked = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          // Reset at each try. The dashboard may redraw between two tries, and a card found before
          // would then no longer exist.
          booked = nullptr;
          if (!dashboard->isShowingRealPass()) return false;
          for (AppointmentCard* card : visibleCards(dashboard)) {
            const PatientAppointment& a = card->appointment();
            if (a.providerId == expected.providerId && a.appointmentDateTime == expected.appointmentDateTime &&
                a.epicVisitTypeId == expected.epicVisitTypeId) {
              booked = card;
            }
          }
          return booked != nullptr;
        }(),
        20000);
    // The patient had no appointments and the service is his own, so the new one has to be the
    // only card.
    QCOMPARE(visibleCards(dashboard).size(), 1);
    // Whole in view once the dashboard has measured its rows for this window.
    QTRY_VERIFY2_WITH_TIMEOUT(ui_test::notInView(window.get(), booked).isEmpty(),
                              qPrintable(ui_test::notInView(window.get(), booked)), 5000);
    shoot(window.get(), QStringLiteral("booked_on_dashboard"));
    // Offscreen, the closed dialog leaves no window active (see above).
    if (!window->isActiveWindow()) {
      window->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    QVERIFY(QApplication::focusWidget() && window->isAncestorOf(QApplication::focusWidget()));
    if (!byMouse) {
      // Once round the dashboard: each stop is heard.
      QWidget* start = QApplication::focusWidget();
      for (int i = 0; i < 40; ++i) {
        // Each stop has to have a name and a place in the accessibility tree. The round ends when
        // it comes back to its start, or after 40 stops.
        QString why = unheard(QApplication::focusWidget());
        QVERIFY2(why.isEmpty(), qPrintable(why));
        keyToFocus(Qt::Key_Tab);
        if (QApplication::focusWidget() == start) break;
      }
    }
  }

  // The window goes first and the service after it, so nothing in the application can still send a
  // request to a service that has stopped.
  void cleanupTestCase() {
    setCalendarFileChooser({});
    app_.reset();
    service_.stop();
  }

 private:
  // Goes back to the login page, signs in through the context without typing and opens the
  // dashboard as the login screen would. It returns when the real pass shows, or null when the
  // login fails or the page holds something else. With `contextLoaded` the patient is fetched
  // beforehand and handed over as loaded.
  PatientDashboard* signIn(const char* email, const char* password, bool contextLoaded = false) {
    app_->navigator()->popToFirst();
    if (!testing_support::runTask(webContext().login(email, password))) return nullptr;
    if (contextLoaded) testing_support::runTask(webContext().loadPatientContext());
    launchDashboard(app_->navigator()->top(), contextLoaded);
    auto* page = qobject_cast<TaskPage*>(app_->navigator()->top());
    if (!page) return nullptr;
    testing_support::waitUntil([page] { return !page->isLoading(); }, 20000);
    auto* dashboard = qobject_cast<PatientDashboard*>(page->content());
    if (!dashboard) return nullptr;
    testing_support::waitUntil([dashboard] { return dashboard->isShowingRealPass(); }, 10000);
    return dashboard;
  }

  // Searches from the top of the stack downwards, so the dashboard is found even under other
  // pages. Null means that there is none or that its page has no dashboard as content at the
  // moment.
  PatientDashboard* currentDashboard() {
    Navigator* navigator = app_->navigator();
    for (int i = navigator->pageCount() - 1; i >= 0; --i) {
      if (navigator->nameAt(i) != PageNames::patientDashboard) continue;
      auto* page = qobject_cast<TaskPage*>(navigator->pageAt(i));
      return page ? qobject_cast<PatientDashboard*>(page->content()) : nullptr;
    }
    return nullptr;
  }

  // Pops pages down to the topmost one named `name`.
  void popTo(const QString& name) {
    // Does nothing when the page is already on top. Otherwise popUntil() removes the pages above
    // it.
    if (app_->navigator()->topName() != name) app_->navigator()->popUntil(name);
  }

  // Opens the history through the link, by keyboard, and makes sure of the line in the log. That
  // line names the first demo patient, so this helper gives null for any other.
  PatientAppointmentsView* openHistory() {
    PatientDashboard* dashboard = currentDashboard();
    if (!dashboard || !dashboard->viewAllLink()) return nullptr;
    LogCapture log;
    QTest::keyClick(dashboard->viewAllLink(), Qt::Key_Return);
    if (!log.contains("Viewing all appointments for Maria Elena Garcia")) return nullptr;
    return currentHistory();
  }

  // Only a history wrapped in a loading page on top of the stack is accepted. It returns after the
  // real pass, but the cards may still be on their way, so callers wait for those themselves.
  PatientAppointmentsView* currentHistory() {
    if (app_->navigator()->topName() != PageNames::patientAppointments) return nullptr;
    auto* page = qobject_cast<TaskPage*>(app_->navigator()->top());
    if (!page) return nullptr;
    testing_support::waitUntil([page] { return !page->isLoading(); }, 20000);
    auto* history = qobject_cast<PatientAppointmentsView*>(page->content());
    if (!history) return nullptr;
    testing_support::waitUntil([history] { return history->isShowingRealPass(); }, 10000);
    return history;
  }

  // Scrolls the history a page at a time until every card is built.
  bool buildEveryHistoryCard(PatientAppointmentsView* history) {
    // Pages down and up again as in viewAllOpensHistory(), because each card built can move others
    // out of the way. It leaves the list at its top and says whether all rows have their card.
    auto* list = history->findChild<AppointmentHistoryList*>();
    if (!list) return false;
    QScrollBar* bar = history->scrollView()->verticalScrollBar();
    bool down = true;
    for (int i = 0; i < 200 && list->builtCards() < list->appointmentRows(); ++i) {
      if (bar->value() >= bar->maximum()) down = false;
      if (bar->value() <= bar->minimum()) down = true;
      bar->triggerAction(down ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub);
      QTest::qWait(30);
    }
    bar->setValue(bar->minimum());
    return list->builtCards() == list->appointmentRows();
  }

  // The built card of the appointment with that id on the page, if any.
  AppointmentCard* cardWithId(QWidget* page, const std::string& id) {
    // Looks at visible cards only. In the history that means built ones, so a null can also stand
    // for a row not yet scrolled to.
    if (!page) return nullptr;
    for (AppointmentCard* card : visibleCards(page)) {
      if (card->appointment().appointmentId == id) return card;
    }
    return nullptr;
  }

  // Presses the card's "Manage Appointment" from the keyboard; the menu that opens.
  QMenu* openManageMenu(AppointmentCard* card) {
    if (!card) return nullptr;
    QPushButton* manage = card->followupActions()->buttons().front();
    // The first button is "Manage Appointment" for a visit still ahead only. For a past or
    // cancelled one it is another action, which must not be pressed by mistake, so null is
    // returned.
    if (manage->text() != QStringLiteral("Manage Appointment")) return nullptr;
    manage->setFocus(Qt::TabFocusReason);
    QTest::keyClick(manage, Qt::Key_Space);
    // The menu appears as a pop-up without blocking the test, so it can be waited for and then
    // driven by keys. Null is returned if none opens in time.
    testing_support::waitUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }, 5000);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }

  QString visibleBarText() {
    // Looks at labels named "snackbar" or with "notice" in their name. If several show, the last
    // in tree order is returned; an empty text means that no message is visible.
    QString text;
    for (QLabel* bar : app_->findChildren<QLabel*>()) {
      const QString name = bar->objectName();
      if ((name == QStringLiteral("snackbar") || name.contains(QStringLiteral("notice"))) &&
          bar->isVisible()) {
        text = bar->text();
      }
    }
    return text;
  }

  std::string storedTheme() {
    // A fresh object that loads from the store, so the answer is what was written and not what the
    // application holds in memory. Nothing stored gives an empty text.
    AppPreferences stored;
    testing_support::runTask(stored.load());
    return stored.hasTheme() ? toString(stored.theme()) : std::string();
  }

  ReferenceService service_;
  // Declared after the service and therefore destroyed before it, should cleanupTestCase() not
  // have released it already.
  std::unique_ptr<MyApp> app_;
};

// Supplies main() with a QApplication and runs the slots of the class. The include below it is
// needed because a class with Q_OBJECT defined in a source file has its generated code in that
// .moc file.
QTEST_MAIN(DashboardTest)
#include "dashboard_test.moc"
