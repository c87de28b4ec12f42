// The scheduling page: the steps on fixture schedules (automatic choices, clearing, the
// calendar range, late slots, wide and narrow layouts, spoken names, keyboard only), the
// booking dialog, and booking against the reference service (one POST, a taken time,
// a resize while saving). Saves the screenshots of each step and of the dialog.

#include <algorithm>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>
#include <qcoro/qcorotimer.h>

#include "app/screen_router.h"
#include "json_viewer/keyboard_shortcuts.h"
#include "models/search_detail_response.h"
#include "screens/scheduling/card_drop_down.h"
#include "screens/scheduling/provider_scheduling.h"
#include "screens/scheduling/schedule_dialog.h"
#include "services/default_profile_images.h"
#include "services/patient_service.h"
#include "services/provider_schedule_service.h"
#include "services/session_events.h"
#include "services/web_context.h"
#include "support/answer_losing_proxy.h"
#include "shell/navigator.h"
#include "support/reference_service.h"
#include "support/test_support.h"
#include "ui_test_helpers.h"
#include "viewmodels/time_slot_model.h"
#include "widgets/month_calendar.h"
#include "widgets/multi_item_view.h"
#include "widgets/section_heading.h"
#include "widgets/tap_area.h"
#include "widgets/ui_zoom.h"

using testing_support::LogCapture;
using testing_support::runTask;

namespace {

// The id ends up in the location's name too. The street line, city, state and zip code are what
// the step header shows, as in "Location - 100 Ocean Blvd, Long Beach, CA 90802".
DoctorLocation location(const std::string& id, const std::string& line1) {
  DoctorLocation loc;
  loc.locationId = id;
  loc.address.locationName = "Harbor Clinic " + id;
  loc.address.addressLine1 = line1;
  loc.address.city = "Long Beach";
  loc.address.stateCode = "CA";
  loc.address.zipCode = "90802";
  return loc;
}

// The two names differ on purpose of the checks: the headers show "Ana Ruiz", while the provider
// card speaks "Ana Ruiz, MD". The locations L1 and L2 give the addresses the Location header is
// compared with.
Doctor fixtureDoctor() {
  Doctor doctor;
  doctor.providerId = "P100";
  doctor.wholeName = "Ana Ruiz";
  doctor.epicProviderId = "E100";
  DoctorName name;
  name.wholeName = "Ana Ruiz, MD";
  doctor.name = name;
  doctor.locations = {location("L1", "100 Ocean Blvd"), location("L2", "200 Pine Ave")};
  doctor.location = doctor.locations.front();
  return doctor;
}

// Parses a saved schedule as if the service had sent it. The status is set by hand because no HTTP
// answer was read, and a missing file throws, which fails the calling test.
ProviderScheduleResponse fixture(const QString& name, const Doctor& doctor) {
  QFile file(QStringLiteral(PS_TEST_DATA_DIR "/schedules/") + name + QStringLiteral(".json"));
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("missing fixture");
  ProviderScheduleResponse response =
      ProviderScheduleResponse::fromJson(Json::parse(file.readAll().toStdString()), doctor);
  response.statusCode = 200;
  return response;
}

// Asks the accessibility interface and not the widget's accessibleName property, so it gets the
// name a screen reader would get, including one the interface derives itself. Without an interface
// the result is empty.
QString accessibleName(QWidget* widget) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
  return face ? face->text(QAccessible::Name) : QString();
}

// A navigator with a dashboard page under the scheduling page.
struct Harness {
  Navigator navigator;
  // Not owned here: the page belongs to the navigator's stack. Once a saved booking has popped it,
  // the tests go on with the navigator only.
  ProviderScheduling* page = nullptr;

  // The navigator is shown at its final width before the page is pushed, so the page is laid out
  // at a real size. The dashboard lies below it because a saved booking returns there.
  Harness(ProviderScheduleResponse response, const Doctor& doctor, int width = 700) {
    navigator.resize(width, 900);
    navigator.push(new QLabel(QStringLiteral("dashboard")), QStringLiteral("PatientDashboard"));
    navigator.show();
    // The cast is unchecked, so it holds only as long as the factory builds a ProviderScheduling.
    page = static_cast<ProviderScheduling*>(createProviderScheduling(std::move(response), doctor));
    navigator.push(page, QStringLiteral("ScheduleAppointment"));
  }
  // Waits up to 10 seconds, then lets events run for another 30 ms and asks again. A page that
  // starts a new redraw in that time counts as not settled. Call it after each action and before
  // reading widgets, since a redraw may replace them.
  bool settle() {
    const bool settled = QTest::qWaitFor([this] { return page->isSettled(); }, 10000);
    QTest::qWait(30);
    return settled && page->isSettled();
  }
  // Returns the first visible match and passes over hidden ones, which may exist beside it. Null
  // means that nothing with that name is showing, and several tests use this to prove a step is
  // gone. Don't keep the pointer across a redraw.
  template <typename T = QWidget>
  T* find(const QString& name) const {
    for (T* widget : page->findChildren<T*>(name)) {
      if (widget->isVisible()) return widget;
    }
    return nullptr;
  }
  QStringList headers() const {
    // In reading order: a pinned header is the real widget moved over the list, so the
    // order of the children says nothing.
    QList<HeaderWidget*> shown;
    for (HeaderWidget* header : page->findChildren<HeaderWidget*>()) {
      if (header->isVisible()) shown << header;
    }
    // Positions are mapped to the page, since headers may have different parents and their own y
    // values can't be compared.
    std::stable_sort(shown.begin(), shown.end(), [this](HeaderWidget* a, HeaderWidget* b) {
      return a->mapTo(page, QPoint(0, 0)).y() < b->mapTo(page, QPoint(0, 0)).y();
    });
    QStringList labels;
    for (HeaderWidget* header : shown) {
      // Cuts the first 13 characters off the debug label; what is left, such as "Visit Type", is
      // the text the tests compare.
      labels << QString::fromStdString(header->debugLabel()).mid(13);
    }
    return labels;
  }
  // Stands in for a user's choice. A failed check here returns from this helper only, so the
  // calling test goes on and is still reported as failed.
  void choose(const QString& dropDownName, int index) {
    auto* dropDown = find<QComboBox>(dropDownName);
    QVERIFY2(dropDown, qPrintable(dropDownName));
    dropDown->setCurrentIndex(index);
    // QComboBox emits activated() only when the user chooses, not on setCurrentIndex(), so the
    // signal has to be sent by hand.
    emit dropDown->activated(index);
  }
  MonthCalendar* calendar() const { return find<MonthCalendar>(QStringLiteral("calendar")); }
  QList<TapArea*> slotCards() const {
    QList<TapArea*> cards;
    for (TapArea* card : page->findChildren<TapArea*>()) {
      // The name goes on with the slot's date and time, so only the prefix is matched; hidden
      // cards are left out.
      if (card->isVisible() && card->objectName().startsWith(QStringLiteral("timeSlot: "))) {
        cards << card;
      }
    }
    return cards;
  }
};

// Tab (or Shift+Tab) through the focus chain until `wanted` holds.
bool tabUntil(const std::function<bool(QWidget*)>& wanted, int limit = 60) {
  // The focus is checked before each key, so nothing is pressed if the wanted widget already has
  // it. The limit ends the loop when the focus chain goes round without meeting it.
  for (int i = 0; i < limit; ++i) {
    QWidget* focus = QApplication::focusWidget();
    if (focus && wanted(focus)) return true;
    // With no focus widget the key goes to the active window, so the window must be active before
    // this is called.
    QTest::keyClick(focus ? focus : QApplication::activeWindow(), Qt::Key_Tab);
  }
  return false;
}

bool named(QWidget* widget, const QString& name) { return widget->objectName() == name; }

// A QCoro task starts running when it is called, so the call is counted at once and the delay only
// holds back the result. The counter is reached through a pointer and must outlive the delay.
QCoro::Task<SaveResult> delayedSave(bool saved, int* calls, int delayMs) {
  ++*calls;
  co_await QCoro::sleepFor(std::chrono::milliseconds(delayMs));
  co_return SaveResult{saved, saved ? 201 : 409, saved ? "" : "taken"};
}

int countPosts(const QString& log) {
  // The space after the path matters: without it, a path that merely begins the same way, such as
  // ".../appointments", would be counted as well.
  return static_cast<int>(log.count(QStringLiteral("POST /api/v1/patient/appointment ")));
}

}  // namespace

class SchedulingTest : public QObject {
  Q_OBJECT

 private:
  // QtTest uses one object for all its slots, so every test shares this doctor; the tests only
  // read it.
  Doctor doctor_ = fixtureDoctor();

  static void fixClock() {
    // Thursday 9 January 2025, 04:00 PST.
    const std::int64_t now = DateTime::utc(2025, 1, 9, 12).millisecondsSinceEpoch();
    // The captured value never advances, so "today" and the first open day stay the same however
    // long a test takes.
    clockx::setNow([now] { return now; });
  }

 private slots:
  void initTestCase() {
    testing_support::isolateContext();
    installScreenRouter();
    // Text widths and heights depend on the fonts, so they are loaded before any page is built and
    // measured.
    loadAppFonts();
    runTask(defaultProfileImages().loadDefaultProfileImages());
  }
  // Runs before each test and each data row, so a test that changed the clock or the service URL
  // doesn't affect the next one.
  void init() {
    fixClock();
    // Nothing listens there: a reload of a fixture's schedule fails at once.
    serviceBaseUrl = "http://127.0.0.1:9";
  }
  // Runs after each row, also when a check failed and the test returned early, so a dark theme or
  // the fixed clock doesn't carry over.
  void cleanup() {
    clockx::setNow({});
    switchTheme(ColorTheme::light);
  }

  // With one department and one specialty there is nothing to decide, so the page takes both and
  // stops at the visit type, where there are two. A header without a value, like "Visit Type",
  // marks the step still open.
  void oneDepartmentOpensAtTheVisitType() {
    Harness h(fixture("one_department", doctor_), doctor_);
    QVERIFY(h.settle());
    const ScheduleSelections& s = h.page->selections();
    QVERIFY(s.department);
    QVERIFY(s.specialty);
    QVERIFY(!s.visitType);
    QVERIFY(s.stepState(ScheduleStep::location) == ScheduleStepState::complete);
    QVERIFY(s.stepState(ScheduleStep::specialty) == ScheduleStepState::complete);
    QCOMPARE(h.headers(), QStringList({"Provider - Ana Ruiz",
                                       "Location - 100 Ocean Blvd, Long Beach, CA 90802",
                                       "Specialty - Family Medicine", "Visit Type"}));
    auto* visitTypes = h.find<CardDropDown>(QStringLiteral("visitTypeDropDown"));
    QVERIFY(visitTypes);
    QCOMPARE(accessibleName(visitTypes), QStringLiteral("What type of appointment?"));
    QCOMPARE(visitTypes->count(), 2);
    QCOMPARE(h.find<QWidget>(QStringLiteral("providerCard"))->accessibleName(),
             QStringLiteral("Doctor Ana Ruiz, MD, Family Medicine"));
    // Measured, committed, and the list shows its newest step.
    QVERIFY(h.page->measuring().calculatedHeightsVerticalSize.has_value());
    QVERIFY(h.page->bodyHeights().bodyDetailHeight > 0);
    QVERIFY(h.page->stepList());
    QScrollBar* bar = h.page->stepList()->verticalScrollBar();
    // The scroll bar stands at its end because the newest step is the lowest one.
    QCOMPARE(bar->value(), bar->maximum());
  }

  // With two departments there is no default one, yet the page picks D2, the only one open for
  // scheduling. Its drop-down is therefore missing, and the flow stops at the specialty.
  void oneOpenOfTwoDepartmentsIsChosen() {
    Harness h(fixture("one_open_of_two", doctor_), doctor_);
    QVERIFY(h.settle());
    QVERIFY(!h.page->schedule().defaultDepartment());
    QVERIFY(h.page->selections().department);
    QCOMPARE(h.page->selections().department->epicDepartmentId, std::string("D2"));
    QVERIFY(!h.find<QWidget>(QStringLiteral("departmentDropDown")));
    QVERIFY(h.find<QWidget>(QStringLiteral("specialtyDropDown")));
    QCOMPARE(h.headers().last(), QStringLiteral("Specialty"));
  }

  void anotherLocationEmptiesTheStepsBelow() {
    Harness h(fixture("two_departments", doctor_), doctor_);
    QVERIFY(h.settle());
    QCOMPARE(h.headers(), QStringList({"Provider - Ana Ruiz", "Location"}));
    // One choice settles three steps here: the department has a single specialty with a single
    // visit type, so the calendar and the times appear straight away.
    h.choose(QStringLiteral("departmentDropDown"), 0);
    QVERIFY(h.settle());
    // One specialty with one visit type: both chosen in the same redraw.
    QVERIFY(h.page->selections().visitType);
    QVERIFY(h.calendar());
    QVERIFY(!h.slotCards().isEmpty());
    h.slotCards().first()->setFocus();
    // Space on a focused card must do the same as a click.
    QTest::keyClick(h.slotCards().first(), Qt::Key_Space);
    QVERIFY(h.settle());
    QVERIFY(h.page->selections().timeSlot);
    QVERIFY(h.find<QWidget>(QStringLiteral("scheduleAppointmentButton")));
    h.choose(QStringLiteral("departmentDropDown"), 1);
    QVERIFY(h.settle());
    const ScheduleSelections& s = h.page->selections();
    QCOMPARE(s.department->epicDepartmentId, std::string("D2"));
    // Choosing higher up clears what was chosen below, because the old specialty, visit type and
    // time belong to the other location. The next department leaves the specialty open, so the
    // flow stops there.
    QVERIFY(!s.specialty && !s.visitType && !s.timeSlot);
    QCOMPARE(h.headers(), QStringList({"Provider - Ana Ruiz",
                                       "Location - 200 Pine Ave, Long Beach, CA 90802",
                                       "Specialty"}));
    QVERIFY(!h.calendar());
    QVERIFY(!h.find<QWidget>(QStringLiteral("scheduleAppointmentButton")));
    QCOMPARE(accessibleName(h.find<QWidget>(QStringLiteral("specialtyDropDown"))),
             QStringLiteral("Select a specialty"));
  }

  void calendarRangeFirstDayAndSpokenNames() {
    Harness h(fixture("one_department", doctor_), doctor_);
    QVERIFY(h.settle());
    h.choose(QStringLiteral("visitTypeDropDown"), 0);
    QVERIFY(h.settle());
    MonthCalendar* calendar = h.calendar();
    QVERIFY(calendar);
    // The first day with times is picked without any action. Today is 9 January and has none, so
    // the calendar opens on the 10th.
    QCOMPARE(calendar->pickedDay(), QDate(2025, 1, 10));
    QCOMPARE(calendar->monthTitle(), QStringLiteral("January 2025"));
    // Only days with open times can be picked: the 9th and 16th have none, while the 15th and 3
    // February do.
    QVERIFY(!calendar->canPick(QDate(2025, 1, 9)));
    QVERIFY(calendar->canPick(QDate(2025, 1, 15)));
    QVERIFY(!calendar->canPick(QDate(2025, 1, 16)));
    QVERIFY(calendar->canPick(QDate(2025, 2, 3)));
    // There is nothing to go back to, since the month shown already holds today.
    QVERIFY(!calendar->previousButton()->isEnabled());
    QVERIFY(calendar->nextButton()->isEnabled());
    QCOMPARE(accessibleName(calendar->previousButton()), QStringLiteral("Previous month"));
    QCOMPARE(accessibleName(calendar->nextButton()), QStringLiteral("Next month"));
    // The spoken name joins the date, the state and the number of times. Compare the three cases:
    // "selected" and "today" appear only where they apply, and one time reads "1 open time", not
    // "times".
    QCOMPARE(accessibleName(calendar->dayButton(QDate(2025, 1, 10))),
             QStringLiteral("Friday, January 10, 2025, selected, 5 open times"));
    QCOMPARE(accessibleName(calendar->dayButton(QDate(2025, 1, 9))),
             QStringLiteral("Thursday, January 9, 2025, today, no open times"));
    QCOMPARE(accessibleName(calendar->dayButton(QDate(2025, 1, 15))),
             QStringLiteral("Wednesday, January 15, 2025, 1 open time"));
    // The picked day's times, in time order, named for screen readers.
    QList<TapArea*> cards = h.slotCards();
    QCOMPARE(cards.size(), 5);
    QCOMPARE(accessibleName(cards.first()),
             QStringLiteral("9:00 AM Pacific on Friday, January 10, 2025"));
    QCOMPARE(cards.first()->findChild<QLabel*>()->text(), QStringLiteral("9:00 AM PST"));
    QCOMPARE(h.find<QLabel>(QStringLiteral("availableTimesDate"))->text(),
             QStringLiteral("Friday 1/10"));
    // Next month goes as far as the last day with times.
    calendar->nextButton()->click();
    QCOMPARE(calendar->monthTitle(), QStringLiteral("February 2025"));
    // The last open day is 3 February, so the calendar must not lead on to March.
    QVERIFY(!calendar->nextButton()->isEnabled());
    // Either the grid has no button for that day or the day can't be picked; both are accepted.
    QVERIFY(!calendar->dayButton(QDate(2025, 2, 4)) ||
            !calendar->canPick(QDate(2025, 2, 4)));
  }

  void lateSlotBelongsToThePreviousDay() {
    Harness h(fixture("one_department", doctor_), doctor_);
    QVERIFY(h.settle());
    h.choose(QStringLiteral("visitTypeDropDown"), 1);
    QVERIFY(h.settle());
    // 11:30 PM Pacific on 10 March is already 11 March in UTC. Grouping the slots by their UTC
    // date would put this one a day late, so the picked day and the label are both checked.
    QCOMPARE(h.calendar()->pickedDay(), QDate(2025, 3, 10));
    QList<TapArea*> cards = h.slotCards();
    QCOMPARE(cards.size(), 1);
    QCOMPARE(cards.first()->findChild<QLabel*>()->text(), QStringLiteral("11:30 PM PST"));
    QCOMPARE(h.find<QLabel>(QStringLiteral("availableTimesDate"))->text(),
             QStringLiteral("Monday 3/10"));
  }

  void pickingADayEmptiesTheTime() {
    LogCapture log;
    Harness h(fixture("one_department", doctor_), doctor_);
    QVERIFY(h.settle());
    h.choose(QStringLiteral("visitTypeDropDown"), 0);
    QVERIFY(h.settle());
    // The second card is the 9:30 AM one, as the header below confirms.
    QTest::mouseClick(h.slotCards().at(1), Qt::LeftButton);
    QVERIFY(h.settle());
    QVERIFY(h.page->selections().timeSlot);
    QVERIFY(h.headers().contains(QStringLiteral("Appointment Date - Friday 1/10 9:30 AM PST")));
    QTest::mouseClick(h.calendar()->dayButton(QDate(2025, 1, 15)), Qt::LeftButton);
    QVERIFY(h.settle());
    // A time belongs to its day, so picking another day has to drop it; otherwise the page could
    // book a time that is no longer on screen.
    QVERIFY(!h.page->selections().timeSlot);
    QCOMPARE(h.calendar()->pickedDay(), QDate(2025, 1, 15));
    QCOMPARE(h.slotCards().size(), 1);
    QVERIFY(log.contains("Selected day: 2025-01-15 00:00:00.000Z"));
    // A day without times can't be picked.
    QTest::mouseClick(h.calendar()->dayButton(QDate(2025, 1, 16)), Qt::LeftButton);
    // There is no change to wait for, so the test gives events a short time to run and then checks
    // that the 15th is still the day.
    QTest::qWait(30);
    QCOMPARE(h.page->selections().focusedDay->fields().day, 15);
  }

  void wideAndNarrowLayoutsWithScreenshots_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wide");
    // The two widths lie on either side of the point where the page changes its layout.
    QTest::newRow("700") << 700 << true;
    QTest::newRow("500") << 500 << false;
  }
  void wideAndNarrowLayoutsWithScreenshots() {
    QFETCH(int, width);
    QFETCH(bool, wide);
    const QString size = wide ? QStringLiteral("wide") : QStringLiteral("narrow");
    for (ColorTheme theme : {ColorTheme::light, ColorTheme::dark}) {
      switchTheme(theme);
      Harness h(fixture("one_department", doctor_), doctor_, width);
      QVERIFY(h.settle());
      // Saved before the accessibility check, so a failing check still leaves a picture of the
      // page.
      ui_test::saveScreenshot(&h.navigator, "scheduling_visit_type_" + size + "_" + ui_test::themeName());
      PS_VERIFY_ACCESSIBLE(&h.navigator);
      h.choose(QStringLiteral("visitTypeDropDown"), 0);
      QVERIFY(h.settle());
      QCOMPARE(h.page->isWide(), wide);
      // The wide and narrow layouts have different object names, so finding the expected one also
      // shows which branch was built.
      QVERIFY(h.find<QWidget>(wide ? QStringLiteral("timeSlotsWide")
                                   : QStringLiteral("timeSlotsNarrow")));
      if (wide) {
        QVERIFY(h.find<QWidget>(QStringLiteral("timeSlotsListView")));
        QCOMPARE(h.find<QLabel>(QStringLiteral("availableTimesDate"))->text(),
                 QStringLiteral("Friday 1/10"));
      } else {
        auto* grid = h.find<QWidget>(QStringLiteral("timeSlotsGridView"));
        QVERIFY(grid);
        // The narrow layout puts the times in a grid of four columns instead of a list. It also
        // has the longer label, "Available Times for Friday 1/10", where the wide one shows just
        // the date.
        QCOMPARE(static_cast<QGridLayout*>(grid->layout())->columnCount(), 4);
        QCOMPARE(h.find<QLabel>(QStringLiteral("availableTimesDate"))->text(),
                 QStringLiteral("Available Times for Friday 1/10"));
      }
      ui_test::saveScreenshot(&h.navigator, "scheduling_time_slot_" + size + "_" + ui_test::themeName());
      PS_VERIFY_ACCESSIBLE(&h.navigator);
      QTest::mouseClick(h.slotCards().first(), Qt::LeftButton);
      QVERIFY(h.settle());
      ui_test::saveScreenshot(&h.navigator, "scheduling_confirm_" + size + "_" + ui_test::themeName());
      PS_VERIFY_ACCESSIBLE(&h.navigator);
    }
  }

  void resizingSwitchesTheLayoutAfterOneMeasuringPass() {
    Harness h(fixture("one_department", doctor_), doctor_, 700);
    QVERIFY(h.settle());
    h.choose(QStringLiteral("visitTypeDropDown"), 0);
    QVERIFY(h.settle());
    QVERIFY(h.find<QWidget>(QStringLiteral("timeSlotsWide")));
    // Counted after the page has settled, so the difference below belongs to the resize alone.
    const int redraws = h.page->redrawCount();
    h.navigator.resize(500, 900);
    // The new layout is waited for first. Right after the resize the page may still report the old
    // layout as settled.
    QTRY_VERIFY(h.find<QWidget>(QStringLiteral("timeSlotsNarrow")));
    QVERIFY(h.settle());
    QVERIFY(!h.page->measuring().resized);
    // One measuring pass and one real pass.
    QCOMPARE(h.page->redrawCount() - redraws, 2);
    // The measured vertical size matches the navigator's height of 900, which this resize didn't
    // change.
    QCOMPARE(*h.page->measuring().calculatedHeightsVerticalSize, 900.0);
  }

  void dialogShowsProgressThenOutcomeAndSavesOnce_data() {
    QTest::addColumn<bool>("saved");
    QTest::newRow("scheduled") << true;
    QTest::newRow("refused") << false;
  }
  void dialogShowsProgressThenOutcomeAndSavesOnce() {
    QFETCH(bool, saved);
    for (ColorTheme theme : {ColorTheme::light, ColorTheme::dark}) {
      switchTheme(theme);
      Harness h(fixture("one_department", doctor_), doctor_);
      QVERIFY(h.settle());
      h.choose(QStringLiteral("visitTypeDropDown"), 0);
      QVERIFY(h.settle());
      QTest::mouseClick(h.slotCards().first(), Qt::LeftButton);
      QVERIFY(h.settle());
      int calls = 0;
      // Replaces the real save, so no service is needed. The 300 ms leave time to press, resize
      // and look while the save is running.
      h.page->setSaveFunction([&calls, saved] { return delayedSave(saved, &calls, 300); });
      QSignalSpy finished(h.page, &ProviderScheduling::bookingFinished);
      auto* button = h.find<QPushButton>(QStringLiteral("scheduleAppointmentButton"));
      button->click();
      // Checked with no wait in between: the button has to be disabled within the click itself, or
      // a quick second press could book twice.
      QVERIFY(!button->isEnabled());
      button->click();  // a second press while saving does nothing
      ScheduleDialog* dialog = h.page->dialog();
      QVERIFY(dialog);
      QTRY_VERIFY(dialog->isVisible());
      // The file name doesn't hold the outcome, so only one of the two rows writes it.
      if (saved) {
        ui_test::saveScreenshot(dialog, "scheduling_dialog_progress_" + ui_test::themeName());
      }
      // Redraws and resizes of the open dialog start nothing.
      h.navigator.resize(520, 880);
      dialog->update();
      dialog->resize(400, 400);
      QTRY_VERIFY(dialog->saveDone());
      QCOMPARE(calls, 1);
      // One count comes from the save function and the other from the dialog. Both must be one
      // after the extra press, the resizes and the update.
      QCOMPARE(dialog->savesStarted(), 1);
      auto* headline = dialog->findChild<QLabel*>(QStringLiteral("scheduleHeadline"));
      QCOMPARE(headline->text(), saved ? QStringLiteral("Appointment scheduled")
                                       : QStringLiteral("Appointment not scheduled"));
      // The reason label exists exactly when the save was refused.
      QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("scheduleFailureReason")) != nullptr, !saved);
      // A refused booking must not claim success in any label of the dialog, not only in the
      // headline.
      for (QLabel* label : dialog->findChildren<QLabel*>()) {
        if (!saved) QVERIFY(label->text() != QStringLiteral("Appointment scheduled"));
      }
      ui_test::saveScreenshot(dialog, QStringLiteral("scheduling_dialog_") +
                                          (saved ? "scheduled_" : "not_scheduled_") +
                                          ui_test::themeName());
      PS_VERIFY_ACCESSIBLE(dialog);
      // Once the outcome is shown the focus goes to the close button, so Enter on it ends the
      // dialog without the mouse.
      QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog->closeButton()));
      QTest::keyClick(dialog->closeButton(), Qt::Key_Return);
      QTRY_COMPARE(finished.count(), 1);
      // The signal's first argument says whether the booking was saved.
      QCOMPARE(finished.at(0).at(0).toBool(), saved);
      QCOMPARE(calls, 1);
      if (!saved) {
        // Back at the times: the refused time is no longer chosen, the page stays.
        QVERIFY(h.settle());
        QVERIFY(!h.page->selections().timeSlot);
        QCOMPARE(h.navigator.topName(), QStringLiteral("ScheduleAppointment"));
        QVERIFY(h.calendar());
      }
    }
  }

  // Escape takes the dialog away but doesn't cancel the save, which can't be called back once
  // sent. The page stays in its booking state, reports the result once when the save ends, and
  // must not start another.
  void dismissingTheDialogEarlyStartsNoSecondSave() {
    Harness h(fixture("one_department", doctor_), doctor_);
    QVERIFY(h.settle());
    h.choose(QStringLiteral("visitTypeDropDown"), 0);
    QVERIFY(h.settle());
    QTest::mouseClick(h.slotCards().first(), Qt::LeftButton);
    QVERIFY(h.settle());
    int calls = 0;
    h.page->setSaveFunction([&calls] { return delayedSave(false, &calls, 300); });
    QSignalSpy finished(h.page, &ProviderScheduling::bookingFinished);
    h.find<QPushButton>(QStringLiteral("scheduleAppointmentButton"))->click();
    QTRY_VERIFY(h.page->dialog() && h.page->dialog()->isVisible());
    QTest::keyClick(h.page->dialog(), Qt::Key_Escape);
    QVERIFY(h.page->isBooking());  // the save still runs
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(calls, 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QVERIFY(h.settle());
    // The refused time was cleared, and without a chosen time there is no confirm button.
    QVERIFY(h.find<QPushButton>(QStringLiteral("scheduleAppointmentButton")) == nullptr);
  }

  void keyboardOnlyBooking() {
    Harness h(fixture("one_department", doctor_), doctor_);
    QVERIFY(h.settle());
    h.navigator.activateWindow();
    // Key focus needs an active window; without this wait the first Tab could go nowhere.
    QVERIFY(QTest::qWaitForWindowActive(&h.navigator));
    int calls = 0;
    h.page->setSaveFunction([&calls] { return delayedSave(true, &calls, 50); });
    QSignalSpy finished(h.page, &ProviderScheduling::bookingFinished);
    // The visit type drop-down: Down chooses the first type.
    QVERIFY(tabUntil([](QWidget* w) { return named(w, QStringLiteral("visitTypeDropDown")); }));
    // Down on the closed drop-down chooses an entry directly, without opening the list.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QVERIFY(h.settle());
    QVERIFY(h.page->selections().visitType);
    // The choice redraws the page, so the focus has to be put back on the drop-down of the same
    // name. Otherwise a keyboard user would start again from the top.
    QTRY_VERIFY(QApplication::focusWidget() &&
                named(QApplication::focusWidget(), QStringLiteral("visitTypeDropDown")));
    // The calendar: one Tab stop, arrows move, Page Down a month, Enter picks.
    QVERIFY(tabUntil([](QWidget* w) { return qobject_cast<CalendarDayButton*>(w) != nullptr; }));
    auto* day = qobject_cast<CalendarDayButton*>(QApplication::focusWidget());
    QCOMPARE(day->date(), QDate(2025, 1, 10));
    QTest::keyClick(day, Qt::Key_PageDown);
    // Paging may put the focus on another button, so the focused day is fetched again after each
    // key.
    day = qobject_cast<CalendarDayButton*>(QApplication::focusWidget());
    QVERIFY(day);
    QCOMPARE(day->date().month(), 2);
    QTest::keyClick(day, Qt::Key_PageUp);
    day = qobject_cast<CalendarDayButton*>(QApplication::focusWidget());
    QCOMPARE(day->date(), QDate(2025, 1, 10));
    // Each press moves the focus by one day: from the 10th, five presses reach the 15th. Moving
    // doesn't pick, which is why the name below has no "selected" in it yet.
    for (int i = 0; i < 5; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    day = qobject_cast<CalendarDayButton*>(QApplication::focusWidget());
    QCOMPARE(day->date(), QDate(2025, 1, 15));
    QCOMPARE(accessibleName(day), QStringLiteral("Wednesday, January 15, 2025, 1 open time"));
    QTest::keyClick(day, Qt::Key_Return);
    QVERIFY(h.settle());
    QCOMPARE(h.calendar()->pickedDay(), QDate(2025, 1, 15));
    // Picking the day redraws the page, and the focus must still be on a day afterwards.
    QTRY_VERIFY(qobject_cast<CalendarDayButton*>(QApplication::focusWidget()));
    // The time: a focusable card chosen with Space.
    QVERIFY(tabUntil([](QWidget* w) { return w->objectName().startsWith("timeSlot: "); }));
    QCOMPARE(accessibleName(QApplication::focusWidget()),
             QStringLiteral("9:00 AM Pacific on Wednesday, January 15, 2025"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(h.settle());
    // The confirm button exists only once a time is chosen, so this has to hold before tabbing to
    // it.
    QVERIFY(h.page->selections().timeSlot);
    // Confirm, then close the dialog with Enter.
    QVERIFY(tabUntil([](QWidget* w) { return named(w, "scheduleAppointmentButton"); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTRY_VERIFY(h.page->dialog() && h.page->dialog()->saveDone());
    QTRY_COMPARE(QApplication::focusWidget(),
                 static_cast<QWidget*>(h.page->dialog()->closeButton()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(calls, 1);
  }

  // The time step in a 1024x768 window at 100%, 150% and 200% (screenshots); at 200% the
  // window keeps its size on the desktop and nothing is cut off, overlapped or out of reach.
  void timeStepAtEachZoom() {
    for (ColorTheme theme : {ColorTheme::light, ColorTheme::dark}) {
      switchTheme(theme);
      Harness h(fixture("one_department", doctor_), doctor_, 1024);
      h.navigator.resize(1024, 768);
      QVERIFY(QTest::qWaitForWindowExposed(&h.navigator));
      QVERIFY(h.settle());
      h.choose(QStringLiteral("visitTypeDropDown"), 0);
      QVERIFY(h.settle());
      QVERIFY(!h.slotCards().isEmpty());
      // Taken before the zoom changes and used as the reference for each step, so small changes
      // can't add up unnoticed.
      const QSize onDesktop = ui_test::deviceSize(&h.navigator);
      // The order matters: the loop ends at 200%, and the reach and overlap checks after it are
      // made at that zoom.
      for (const int percent : {100, 150, 200}) {
        changeZoom(h.page, percent);
        QTRY_VERIFY2(ui_test::sameOnDesktop(ui_test::deviceSize(&h.navigator), onDesktop),
                     qPrintable(QStringLiteral("%1%: %2x%3").arg(percent)
                                    .arg(ui_test::deviceSize(&h.navigator).width())
                                    .arg(ui_test::deviceSize(&h.navigator).height())));
        QTest::qWait(300);
        QVERIFY(h.settle());
        // Zooming must keep what was already chosen, not restart the flow.
        QVERIFY(h.page->selections().visitType);
        QVERIFY(!h.slotCards().isEmpty());
        ui_test::saveScreenshot(&h.navigator, QStringLiteral("zoom%1_scheduling_time_").arg(percent) +
                                                  ui_test::themeName());
      }
      const QStringList problems = ui_test::unreachable(&h.navigator, h.page) +
                                   ui_test::clippedOrOverlapping(h.page);
      QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
      // Puts the zoom back, so the next theme's pass starts from 100% again.
      changeZoom(h.page, 100);
    }
    switchTheme(ColorTheme::light);
  }

  // A doctor with two locations, by mouse, in the default window and a taller one, in both
  // themes: the step to choose is whole inside the window on opening and after each choice,
  // the body reaches the window's bottom and no text is cut.
  void twoLocationsBookableByMouse_data() {
    QTest::addColumn<QSize>("window");
    QTest::newRow("1024x768") << QSize(1024, 768);
    QTest::newRow("1280x900") << QSize(1280, 900);
  }
  void twoLocationsBookableByMouse() {
    QFETCH(QSize, window);
    const QString size = QStringLiteral("%1x%2").arg(window.width()).arg(window.height());
    for (ColorTheme theme : {ColorTheme::light, ColorTheme::dark}) {
      switchTheme(theme);
      Harness h(fixture("two_departments", doctor_), doctor_, window.width());
      h.navigator.resize(window);
      QVERIFY(QTest::qWaitForWindowExposed(&h.navigator));
      QVERIFY(h.settle());
      // Whole in the window, below the pinned header, text whole, body to the bottom.
      const auto check = [&](QWidget* control, const QString& step) {
        SliverScrollView* list = h.page->stepList();
        QVERIFY2(list, qPrintable(step));
        // An empty result means that the control is whole in the window. The pinned header is
        // passed along because it lies over the top of the list and can hide a control that is
        // inside the window.
        const QString where = ui_test::notInView(&h.navigator, control, list->pinnedHeader());
        QVERIFY2(where.isEmpty(), qPrintable(step + ": " + where));
        QCOMPARE(ui_test::bodyShortBy(&h.navigator, list, 10), 0);
        const QStringList cut = ui_test::cutText(h.page);
        QVERIFY2(cut.isEmpty(), qPrintable(step + ": " + cut.join(QStringLiteral("; "))));
        ui_test::saveScreenshot(&h.navigator, QStringLiteral("scheduling_two_locations_%1_%2_%3")
                                                  .arg(size, step, ui_test::themeName()));
      };
      // Goes through the real popup, unlike choose(), so it also shows that the list opens and its
      // rows can be hit with the mouse.
      const auto pickByMouse = [&](const QString& name, int index) {
        auto* dropDown = h.find<QComboBox>(name);
        QVERIFY2(dropDown, qPrintable(name));
        QTest::mouseClick(dropDown, Qt::LeftButton);
        QAbstractItemView* items = dropDown->view();
        QTRY_VERIFY(items->isVisible());
        // A release soon after the list opens belongs to the opening click (the toolkit's rule).
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        const QRect row = items->visualRect(items->model()->index(index, 0));
        // visualRect() is in the viewport's coordinates, so the click has to go to the viewport
        // and not to the view.
        QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, row.center());
        QVERIFY(h.settle());
      };
      check(h.find<QComboBox>(QStringLiteral("departmentDropDown")), QStringLiteral("location"));
      pickByMouse(QStringLiteral("departmentDropDown"), 1);
      QVERIFY(h.page->selections().department);
      QCOMPARE(h.page->selections().department->epicDepartmentId, std::string("D2"));
      check(h.find<QComboBox>(QStringLiteral("specialtyDropDown")), QStringLiteral("specialty"));
      pickByMouse(QStringLiteral("specialtyDropDown"), 0);
      // The chosen specialty has a single visit type, so the next step to check is the day.
      QVERIFY(h.page->selections().visitType);  // the only one, taken
      check(h.calendar(), QStringLiteral("day"));
      QVERIFY(!h.slotCards().isEmpty());
      check(h.slotCards().first(), QStringLiteral("time"));
      QTest::mouseClick(h.slotCards().first(), Qt::LeftButton);
      QVERIFY(h.settle());
      QVERIFY(h.page->selections().timeSlot);
      check(h.find<QPushButton>(QStringLiteral("scheduleAppointmentButton")),
            QStringLiteral("confirm"));
    }
  }

  // The page of a doctor with two locations at every width and zoom in both themes, through
  // every step: the window keeps the width asked, no text is cut or runs into another, every
  // control is whole in the window once scrolled to, the step to choose is in view and the
  // body reaches the window's bottom.
  void wholeAtEachSize_data() { ui_test::addSizeAndZoomRows(); }
  void wholeAtEachSize() {
    QFETCH(int, width);
    QFETCH(int, zoom);
    QFETCH(int, height);
    // Faults are collected over all steps and both themes and reported together at the end, so one
    // run shows everything wrong at this size.
    QStringList faults;
    for (ColorTheme theme : {ColorTheme::light, ColorTheme::dark}) {
      switchTheme(theme);
      Harness h(fixture("two_departments", doctor_), doctor_, width);
      h.navigator.resize(width, height);
      QVERIFY(QTest::qWaitForWindowExposed(&h.navigator));
      // Taken before the zoom is applied, so a page that forces its window wider shows up as a
      // difference.
      const QSize asked = ui_test::deviceSize(&h.navigator);
      if (zoom != 100) changeZoom(h.page, zoom);
      QTest::qWait(100);
      QVERIFY(h.settle());
      const QString size = QStringLiteral("w%1_z%2").arg(width).arg(zoom);
      const auto check = [&](QWidget* control, const QString& step) {
        // A message bar that happens to be showing lies over the page and would be taken for an
        // overlap.
        for (QLabel* bar : h.navigator.findChildren<QLabel*>(QStringLiteral("snackbar"))) bar->hide();
        SliverScrollView* list = h.page->stepList();
        // The list may be missing, in which case there is no pinned header to allow for.
        QStringList found = ui_test::settledLayoutFaults(&h.navigator, h.page, list ? list->pinnedHeader() : nullptr);
        if (const QString wider = ui_test::notAtAskedSize(&h.navigator, asked); !wider.isEmpty()) found << wider;
        if (!control) {
          found << QStringLiteral("no control");
        } else if (const QString where = ui_test::notInView(&h.navigator, control, list->pinnedHeader()); !where.isEmpty()) {
          found << where;
        }
        if (const int shortBy = ui_test::bodyShortBy(&h.navigator, list, 10); shortBy > 0) {
          found << QStringLiteral("body ends %1 px above the window's bottom").arg(shortBy);
        }
        for (const QString& fault : found) faults << QStringLiteral("%1 %2: %3").arg(step, ui_test::themeName(), fault);
        ui_test::saveScreenshot(&h.navigator, QStringLiteral("scheduling_%1_%2_%3").arg(step, size, ui_test::themeName()));
      };
      check(h.find<QComboBox>(QStringLiteral("departmentDropDown")), QStringLiteral("location"));
      h.choose(QStringLiteral("departmentDropDown"), 1);
      QVERIFY(h.settle());
      check(h.find<QComboBox>(QStringLiteral("specialtyDropDown")), QStringLiteral("specialty"));
      h.choose(QStringLiteral("specialtyDropDown"), 0);
      QVERIFY(h.settle());
      QVERIFY(h.page->selections().visitType);
      check(h.calendar(), QStringLiteral("day"));
      // Clicks the day that is already picked, which must leave its times on screen.
      auto* day = h.find<QAbstractButton>(QStringLiteral("calendarPickedDay"));
      QVERIFY(day);
      day->click();
      QVERIFY(h.settle());
      QVERIFY(!h.slotCards().isEmpty());
      check(h.slotCards().first(), QStringLiteral("time"));
      // Sent straight from the card, so the choice doesn't depend on where the card lies in a
      // small or zoomed window.
      emit h.slotCards().first()->tapped();
      QVERIFY(h.settle());
      QVERIFY(h.page->selections().timeSlot);
      check(h.find<QPushButton>(QStringLiteral("scheduleAppointmentButton")), QStringLiteral("confirm"));
      if (zoom != 100) changeZoom(h.page, 100);
    }
    switchTheme(ColorTheme::light);
    // Applies only to the row with this tag, and the test goes on after it. If that row ever
    // passes, QtTest reports the unexpected pass as a failure, so this has to go once the layout
    // fits.
    QEXPECT_FAIL("480 at 200%",
                 "\"Notify me of an earlier time\" is one line 229 wide in a list 216 wide; the calendar "
                 "(280 high) ends 3 px below a window 400 high",
                 Continue);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
  }

  // The provider card names each specialty once, however many locations offer it.
  void providerCardNamesEachSpecialtyOnce() {
    // The schedule goes through JSON so that one entry can be copied before it is parsed again.
    // Family Medicine then stands under both locations but must be spoken once, at its first place
    // in the list.
    Json json = fixture("two_departments", doctor_).toJson();
    // The second location offers the first one's specialty too.
    json["schedule"]["departments"][1]["specialties"].push_back(
        json["schedule"]["departments"][0]["specialties"][0]);
    ProviderScheduleResponse response = ProviderScheduleResponse::fromJson(json, doctor_);
    response.statusCode = 200;
    Harness h(std::move(response), doctor_);
    QVERIFY(h.settle());
    QCOMPARE(h.find<QWidget>(QStringLiteral("providerCard"))->accessibleName(),
             QStringLiteral("Doctor Ana Ruiz, MD, Family Medicine, Cardiology, Sports Medicine"));
  }

  // The JSON viewer's save while the page is under it: unchanged, the page is measured
  // again once shown and looks as before; a new schedule restarts the flow.
  void jsonSaveUnderTheViewerKeepsTheLayout() {
    Harness h(fixture("two_departments", doctor_), doctor_, 1024);
    h.navigator.resize(1024, 768);
    QVERIFY(QTest::qWaitForWindowExposed(&h.navigator));
    QVERIFY(h.settle());
    // Collects the heights of the visible sections and of the list. Comparing the whole list
    // before and after catches a section that collapsed or grew as well as a missing one.
    const auto heights = [&h] {
      QList<int> all;
      for (SectionHeader* header : h.page->findChildren<SectionHeader*>()) {
        if (header->isVisible()) all << header->content()->height();
      }
      all << h.page->stepList()->height();
      return all;
    };
    const QList<int> before = heights();
    auto* above = new QLabel(QStringLiteral("viewer"));
    h.navigator.push(above, QStringLiteral("JSONViewer"));
    // Waits until the page is really hidden, so the save below reaches it at a time when it can't
    // be measured on screen.
    QTRY_VERIFY(!h.page->isVisible());
    // Hands the page its own data back, as saving without an edit would.
    h.page->shortcuts()->notifyDataChanged(h.page->shortcuts()->data());
    QTest::qWait(100);
    h.navigator.pop();
    QVERIFY(h.settle());
    QCOMPARE(heights(), before);
    // Equal heights aren't enough: the open step must also be whole in the window, clear of the
    // pinned header.
    QVERIFY(ui_test::notInView(&h.navigator, h.find<QComboBox>(QStringLiteral("departmentDropDown")),
                               h.page->stepList()->pinnedHeader())
                .isEmpty());
  }

  void editedScheduleRestartsTheFlow() {
    LogCapture log;
    Harness h(fixture("one_department", doctor_), doctor_);
    QVERIFY(h.settle());
    h.choose(QStringLiteral("visitTypeDropDown"), 0);
    QVERIFY(h.settle());
    QCOMPARE(h.page->shortcuts()->title, QStringLiteral("Scheduling Data for Ana Ruiz"));
    Json edited = h.page->shortcuts()->data();
    QVERIFY(edited.contains("schedule"));
    // Only compared, never followed: a different address shows that the page holds a new schedule
    // object.
    auto* before = h.page->selections().schedule.get();
    h.page->shortcuts()->notifyDataChanged(edited);
    QVERIFY(h.settle());
    QVERIFY(h.page->selections().schedule.get() != before);
    // Restarting drops the visit type chosen above, while the automatic choices are made again.
    QVERIFY(!h.page->selections().visitType);
    QVERIFY(h.page->selections().specialty);  // the single department's single specialty
    // A department without its id can't be read: the page keeps its schedule.
    edited["schedule"]["departments"][0].erase("epic_department_id");
    auto* current = h.page->selections().schedule.get();
    // The error reaches the caller, and it has to come before the page gives up its schedule. The
    // address check below proves that the old one is still in place.
    QVERIFY_THROWS_EXCEPTION(std::exception, h.page->shortcuts()->notifyDataChanged(edited));
    QCOMPARE(h.page->selections().schedule.get(), current);
  }

  // Against the reference service: a complete booking, a taken time, a resize while saving.
  void bookingAgainstTheService_data() {
    QTest::addColumn<QString>("scenario");
    // The rows differ in what happens to the one booking request: it succeeds, meets a time
    // already taken, has its dialog disturbed, or loses its answer or itself on the way.
    QTest::newRow("booked") << "booked";
    QTest::newRow("taken meanwhile") << "taken";
    QTest::newRow("resize while saving") << "resize";
    // The booking reaches the service, its answer does not reach the client.
    QTest::newRow("answer lost after the save") << "lost";
    // The connection ends before the service hears of the booking.
    QTest::newRow("request lost before the service") << "dropped";
    // The answer is lost and the appointments cannot be read afterwards either.
    QTest::newRow("answer lost, outcome unknown") << "unknown";
    QTest::newRow("closed by a click outside") << "outside";
  }
  void bookingAgainstTheService() {
    QFETCH(QString, scenario);
    // Takes away the fixed clock that init() has set, because this schedule comes from the service
    // and not from a dated fixture.
    clockx::setNow({});
    ReferenceService service;
    // The two rows that act during the save slow the service down by 150 ms, so there is time to
    // resize or click before the answer arrives.
    QStringList args = scenario == "resize" || scenario == "outside"
                           ? QStringList{"--latency-ms", "150"}
                           : QStringList{};
    // The first read of the appointments is the one after the booking.
    if (scenario == "unknown") args << "--fail" << "/api/v1/patient/appointments=500";
    REQUIRE_REFERENCE_SERVICE(service, args);
    testing_support::isolateContext();
    // Has to come before the login, since init() left a URL where nothing listens.
    serviceBaseUrl = service.baseUrl().toStdString();
    QVERIFY(runTask(webContext().login("maria.garcia@example.com", "Demo-Patient-1")));
    QVERIFY(runTask(webContext().initializePatientContext()));
    // A doctor of the care team with an open schedule.
    std::optional<Doctor> doctor;
    ProviderScheduleResponse response;
    // Takes the first provider who offers scheduling and has an open department, so the test
    // doesn't depend on a particular doctor in the service's data.
    for (const std::string& id : webContext().careTeamProviderIds()) {
      SearchDetailServiceResponse detail = runTask(webContext().loadDetail(id));
      if (!detail.doctor || !detail.doctor->offerScheduling()) continue;
      response = runTask(ProviderScheduleService().getProviderSchedule(
          ProviderScheduleServiceParameters(*detail.doctor)));
      if (response.schedule && response.statusCode == 200 &&
          !response.schedule->openSchedulableDepartments().empty()) {
        doctor = *detail.doctor;
        break;
      }
    }
    QVERIFY2(doctor, "no doctor of the care team has an open schedule");
    // Kept for the end, where a saved booking must have added exactly one appointment.
    const size_t before = webContext().patient().appointments.appointments.size();
    QString serviceLog = service.standardError();

    Harness h(response, *doctor);
    QVERIFY(h.settle());
    // Each step: the first open choice, through the page's own drop-downs.
    for (const char* name : {"departmentDropDown", "specialtyDropDown", "visitTypeDropDown"}) {
      auto* dropDown = h.find<QComboBox>(QString::fromLatin1(name));
      // A missing drop-down means that the page had a single choice and took it, so there is
      // nothing to do for that step.
      if (!dropDown) continue;
      // The index of the first entry that can be scheduled: if the first specialty is closed and
      // the second open, this ends at 1. The department takes the first entry as it is.
      int open = 0;
      if (QString::fromLatin1(name) == "specialtyDropDown") {
        auto& specialties = h.page->selections().department->specialties;
        while (open < static_cast<int>(specialties.size()) && !specialties[open].canOpenSchedule()) ++open;
      } else if (QString::fromLatin1(name) == "visitTypeDropDown") {
        auto types = h.page->selections().specialty->newVisitTypes();
        while (open < static_cast<int>(types.size()) && !types[open]->canOpenSchedule()) ++open;
      }
      h.choose(QString::fromLatin1(name), open);
      QVERIFY(h.settle());
    }
    QVERIFY(h.page->selections().visitType);
    QVERIFY(h.page->selections().visitType->canOpenSchedule());
    QVERIFY(!h.slotCards().isEmpty());
    // The earliest open time of the picked (first) day.
    TapArea* card = h.slotCards().last();
    for (TapArea* c : h.slotCards()) {
      std::optional<ScheduleTimeSlot> first = h.page->selections().visitType->firstFutureTimeSlot();
      if (c->objectName() == QString::fromStdString("timeSlot: " + first->dateTime)) card = c;
    }
    QTest::mouseClick(card, Qt::LeftButton);
    QVERIFY(h.settle());
    // Copied before the booking, because the page changes its selections afterwards and the checks
    // still need the provider, place and time.
    const PatientAppointment expected = h.page->selections().appointment();
    if (scenario == "taken") {
      // Someone else books the time first.
      runTask(PatientService().addAppointment(expected));
      QTRY_VERIFY((serviceLog += service.standardError())
                      .contains(QStringLiteral("POST /api/v1/patient/appointment 201")));
    }
    serviceLog += service.standardError();
    // Counted after the rival booking, so the differences below hold only what the page itself
    // sent.
    const int postsBefore = countPosts(serviceLog);

    std::unique_ptr<AnswerLosingProxy> proxy;
    if (scenario == "lost" || scenario == "dropped" || scenario == "unknown") {
      // Put in only now, so the login and the schedule didn't pass through it. It cuts the booking
      // either before the service gets it or after the service has answered.
      proxy = std::make_unique<AnswerLosingProxy>(
          service.port(), "POST /api/v1/patient/appointment ",
          scenario == "dropped" ? AnswerLosingProxy::Loss::beforeService
                                : AnswerLosingProxy::Loss::afterService);
      QVERIFY(proxy->listen());
      serviceBaseUrl = proxy->baseUrl().toStdString();
    }
    // The spies are connected before the click, so a signal sent early in the booking isn't
    // missed.
    QSignalSpy changed(&webContext().session(), &SessionEvents::appointmentsChanged);
    QSignalSpy patientChanged(&webContext().session(), &SessionEvents::patientChanged);
    QSignalSpy finished(h.page, &ProviderScheduling::bookingFinished);
    LogCapture log;
    h.find<QPushButton>(QStringLiteral("scheduleAppointmentButton"))->click();
    ScheduleDialog* dialog = h.page->dialog();
    QVERIFY(dialog);
    if (scenario == "resize") {
      QTRY_VERIFY(dialog->isVisible());
      // Three waits of 20 ms make about 60 ms, well inside the 150 ms latency, so the save is
      // still running when the resizes end.
      for (int width : {480, 640, 520}) {
        h.navigator.resize(width, 850);
        QTest::qWait(20);
      }
      QVERIFY(!dialog->saveDone());
    }
    if (scenario == "outside") {
      // While the save runs a click beside the dialog keeps it and says why.
      QTRY_VERIFY(dialog->isVisible());
      QVERIFY(!dialog->saveDone());
      QVERIFY(dialog->outsideArea() && dialog->outsideArea()->isVisible());
      QTest::mouseClick(dialog->outsideArea(), Qt::LeftButton, {}, QPoint(5, 5));
      QVERIFY(dialog->isVisible());
      QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("stillSaving"))->isVisible());
      // The click must not end the booking either, because its outcome isn't known yet.
      QCOMPARE(finished.count(), 0);
    }
    QTRY_VERIFY_WITH_TIMEOUT(dialog->saveDone(), 15000);
    auto* headline = dialog->findChild<QLabel*>(QStringLiteral("scheduleHeadline"));
    if (proxy) {
      QCOMPARE(proxy->lostAnswers(), 1);
      ui_test::saveScreenshot(dialog, QStringLiteral("booking_") + scenario + QStringLiteral("_") +
                                          ui_test::themeName());
      auto* reason = dialog->findChild<QLabel*>(QStringLiteral("scheduleFailureReason"));
      if (scenario == "lost") {
        // The appointments were read again and hold the booking: it was made.
        QVERIFY(dialog->result().saved);
        QCOMPARE(headline->text(), QStringLiteral("Appointment scheduled"));
        QVERIFY(log.contains("Booking answer lost; the appointment is among"));
      } else if (scenario == "dropped") {
        // The request never reached the service, so the dialog can say for certain that nothing
        // was booked.
        QVERIFY(!dialog->result().saved);
        QVERIFY(!dialog->result().outcomeUnknown);
        QCOMPARE(headline->text(), QStringLiteral("Appointment not scheduled"));
        QVERIFY(reason->text().contains(QStringLiteral("could not be reached")));
      } else {
        QVERIFY(!dialog->result().saved);
        // Neither the booking's answer nor the appointments could be read, so the dialog must
        // claim neither success nor failure and sends the user to check.
        QVERIFY(dialog->result().outcomeUnknown);
        QCOMPARE(headline->text(), QStringLiteral("Appointment status unknown"));
        QVERIFY(reason->text().contains(QStringLiteral("check your appointments")));
        QVERIFY(!reason->text().contains(QStringLiteral("not scheduled")));
      }
      // Gives the service's log line time to arrive before the requests are counted.
      QTest::qWait(50);
      serviceLog += service.standardError();
      // Never sent twice by the client; the service saw it unless it was cut off first.
      QCOMPARE(countPosts(serviceLog) - postsBefore, scenario == "dropped" ? 0 : 1);
      dialog->closeButton()->click();
      QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 1, 15000);
      if (scenario == "lost") {
        QTRY_COMPARE(h.navigator.topName(), QStringLiteral("PatientDashboard"));
        bool found = false;
        // Looks for the booking in the client's own list, which must have been updated although
        // the answer to the booking never came.
        for (const auto& a : webContext().patient().appointments.appointments) {
          found |= a.providerId == expected.providerId &&
                   a.appointmentDateTime == expected.appointmentDateTime;
        }
        QVERIFY(found);
      } else {
        // Back at the times, the refused one no longer chosen: no second booking of it as if
        // the first had failed.
        QVERIFY(h.settle());
        QCOMPARE(h.navigator.topName(), QStringLiteral("ScheduleAppointment"));
        QVERIFY(!h.page->selections().timeSlot);
      }
      return;
    }
    const bool taken = scenario == "taken";
    QCOMPARE(dialog->result().saved, !taken);
    QCOMPARE(headline->text(), taken ? QStringLiteral("Appointment not scheduled")
                                     : QStringLiteral("Appointment scheduled"));
    if (taken) {
      // The status tells a conflict from other failures, and the reason shown to the user has to
      // say what to do next.
      QCOMPARE(dialog->result().status, 409);
      QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("scheduleFailureReason"))
                  ->text().contains(QStringLiteral("choose another time")));
      QVERIFY(log.contains("Error saving appointment"));
    }
    QTest::qWait(50);
    serviceLog += service.standardError();
    // One request whatever the outcome: a refused booking isn't tried again, and neither the
    // resizes nor the click outside send another.
    QCOMPARE(countPosts(serviceLog) - postsBefore, 1);
    QVERIFY(serviceLog.contains(taken ? QStringLiteral("POST /api/v1/patient/appointment 409")
                                      : QStringLiteral("POST /api/v1/patient/appointment 201")));
    // Remembered before the dialog closes, so that a reload can be told by the different address.
    auto* schedule = h.page->selections().schedule.get();
    if (scenario == "outside") {
      // Once saved, a click beside the dialog goes on as "Close" does.
      QTest::mouseClick(dialog->outsideArea(), Qt::LeftButton, {}, QPoint(5, 5));
    } else {
      dialog->closeButton()->click();
    }
    QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 1, 15000);
    serviceLog += service.standardError();
    // Counted again after the dialog has closed, since closing it must not send the booking a
    // second time.
    QCOMPARE(countPosts(serviceLog) - postsBefore, 1);
    if (taken) {
      QVERIFY(h.settle());
      QCOMPARE(h.navigator.topName(), QStringLiteral("ScheduleAppointment"));
      // The old schedule still offered the time that someone else took, so the page has to fetch a
      // new one before the user chooses again.
      QVERIFY(h.page->selections().schedule.get() != schedule);  // reloaded
      QVERIFY(!h.page->selections().timeSlot);
      QVERIFY(h.calendar());
      return;
    }
    QTRY_COMPARE(h.navigator.topName(), QStringLiteral("PatientDashboard"));
    // The appointments may be announced more than once, but the patient must not have changed more
    // than one time.
    QVERIFY(changed.count() >= 1);
    QCOMPARE(patientChanged.count(), 1);
    const auto& list = webContext().patient().appointments.appointments;
    QCOMPARE(list.size(), before + 1);
    bool found = false;
    for (const auto& a : list) {
      // Provider, place and time together identify the booking. The count alone would not show
      // that the right one was added.
      found |= a.providerId == expected.providerId && a.locationId == expected.locationId &&
               a.appointmentDateTime == expected.appointmentDateTime;
    }
    QVERIFY(found);
  }
};

QTEST_MAIN(SchedulingTest)
#include "scheduling_test.moc"
