// Section measurement: keys and live heights, the shared calculator rule, the detail
// calculator's arithmetic and the measuring cycle of a screen.

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

#include "models/location.h"
#include "support/test_support.h"
#include "widgets/search_detail_heights.h"
#include "widgets/section_measurement.h"

using testing_support::LogCapture;

namespace {

// A dashboard-like calculator over two sections.
class TwoSectionCalculator : public BodyHeightsCalculatorBase {
 public:
  // Names the sections whose heights are added up. The header of each is measured under its own
  // key, such as "body.a.sectionHeader", and counts on top of the section.
  void calculateBodyHeight() { calculateFromSections({"body.a", "body.b"}); }
};

// Waits until everything queued on the event loop so far (the after-frame callbacks and
// the redraws they scheduled) has run.
bool runQueued(QObject* context) {
  // The flag is shared with the timer's callback because the wait can time out and return first; a
  // callback running later must not write to a local variable that is gone.
  auto reached = std::make_shared<bool>(false);
  QTimer::singleShot(0, context, [reached] { *reached = true; });
  return QTest::qWaitFor([reached] { return *reached; });
}

// A widget of a fixed height holding the section's key.
std::unique_ptr<QWidget> sized(BodyHeightsCalculatorBase& calc, const std::string& name, int h,
                               QWidget* parent) {
  // The widget has both a parent and a unique_ptr. That works because callers declare the parent
  // first: the unique_ptr is destroyed earlier, and a deleted child removes itself from its
  // parent, so it is not deleted twice.
  auto widget = std::make_unique<QWidget>(parent);
  widget->setFixedHeight(h);
  calc.section(name).key->attach(widget.get());
  return widget;
}

}  // namespace

// The first tests hand widgets of known height to a calculator and compare its sums, with no
// window shown. The later ones drive a MeasuringCycle on a real widget, where each step runs from
// the event loop; they therefore poll for expected changes and use runQueued() before claiming
// that nothing more happened.
class MeasurementTest : public QObject {
  Q_OBJECT
 private slots:
  // Asking for the same name again must return the same key, or a widget attached earlier would no
  // longer be found. Keys belong to one calculator: a new one gives a different key for the same
  // name.
  void sectionKeysAreStable() {
    SearchDetailHeightsCalculator first;
    auto key = first.section("body.doctor.insurances").key;
    QCOMPARE(first.section("body.doctor.insurances").key, key);
    QCOMPARE(key->debugLabel, std::string("body.doctor.insurances"));
    SearchDetailHeightsCalculator replaced;
    QVERIFY(replaced.section("body.doctor.insurances").key != key);
  }

  void heightsAreLiveAndZeroOutsideTheTree() {
    QWidget root;
    BodyHeightsCalculatorBase calc;
    QCOMPARE(calc.section("never.shown").height(), 0.0);
    // The root is never shown, yet the child's 120 counts. Only the explicit hide() further down
    // takes the height to 0.
    auto widget = sized(calc, "body", 120, &root);
    QCOMPARE(calc.section("body").height(), 120.0);
    widget->setFixedHeight(80);
    QCOMPARE(calc.section("body").height(), 80.0);  // read live, never cached
    widget->hide();
    QCOMPARE(calc.section("body").height(), 0.0);
    widget.reset();
    QCOMPARE(calc.section("body").height(), 0.0);
    // size() tells "no widget" apart from a height of zero, which height() alone cannot do.
    QVERIFY(!calc.section("body").size().has_value());
  }

  void sharedRule_data() {
    QTest::addColumn<int>("body");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<bool>("hasPadding");
    QTest::addColumn<double>("padding");
    QTest::addColumn<double>("scrollSize");
    QTest::addColumn<double>("overflow");
    // Each section has a 20 high header.
    QTest::newRow("shorter than the body: filler") << 500 << 100 << 60 << true << 300.0 << 500.0 << 0.0;
    // Here the sum is 200 + 20 + 140 + 20 = 380, which is 80 more than the body's 300. That is
    // overflow, and no padding is set.
    QTest::newRow("taller than the body: overflow") << 300 << 200 << 140 << false << 0.0 << 380.0 << 80.0;
  }

  void sharedRule() {
    QFETCH(int, body);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(bool, hasPadding);
    QFETCH(double, padding);
    QFETCH(double, scrollSize);
    QFETCH(double, overflow);
    QWidget root;
    TwoSectionCalculator calc;
    auto w1 = sized(calc, "safeArea", 700, &root);
    auto w2 = sized(calc, "appBar", 56, &root);
    auto w3 = sized(calc, "body", body, &root);
    auto w4 = sized(calc, "body.a", a, &root);
    auto w5 = sized(calc, "body.a.sectionHeader", 20, &root);
    auto w6 = sized(calc, "body.b", b, &root);
    auto w7 = sized(calc, "body.b.sectionHeader", 20, &root);
    calc.calculateBodyHeight();
    QCOMPARE(calc.safeAreaHeight, 700.0);
    QCOMPARE(calc.appBarHeight, 56.0);
    QCOMPARE(calc.bodyDetailHeight, static_cast<double>(body));
    QCOMPARE(calc.bottomPadding.has_value(), hasPadding);
    // The padding is an optional, so it is read only in rows that expect a value.
    if (hasPadding) QCOMPARE(*calc.bottomPadding, padding);
    QCOMPARE(calc.scrollSize, scrollSize);
    QCOMPARE(calc.overflow, overflow);
  }

  // With 100 + 100 against a body of 200 there is neither filler nor overflow, and a padding set
  // earlier has to survive the calculation. The headers have no widgets here and count as zero.
  void equalHeightsKeepThePadding() {
    QWidget root;
    TwoSectionCalculator calc;
    calc.bottomPadding = 12;
    auto body = sized(calc, "body", 200, &root);
    auto a = sized(calc, "body.a", 100, &root);
    auto b = sized(calc, "body.b", 100, &root);
    calc.calculateBodyHeight();
    // The fallback of -1 makes a padding that was cleared fail the comparison.
    QCOMPARE(calc.bottomPadding.value_or(-1), 12.0);
    QCOMPARE(calc.overflow, 0.0);
  }

  void detailArithmetic_data() {
    QTest::addColumn<bool>("isLocation");
    QTest::addColumn<bool>("chips");
    QTest::addColumn<double>("expected");
    QTest::newRow("doctor: 600 - 240 - 10") << false << false << 350.0;
    QTest::newRow("location without chips") << true << false << 350.0;
    // The chips row is 25 high, so 350 becomes 325.
    QTest::newRow("location with chips subtracts the chips row") << true << true << 325.0;
  }

  void detailArithmetic() {
    QFETCH(bool, isLocation);
    QFETCH(bool, chips);
    QFETCH(double, expected);
    QWidget root;
    SearchDetailHeightsCalculator calc;
    auto name = sized(calc, "nameHeading", 40, &root);
    auto info = sized(calc, "body.headingInfo", 200, &root);
    auto body = sized(calc, "body", 600, &root);
    // The padded area is 10 higher than the body's 600, and that difference is the 10 subtracted
    // in every row. The 240 comes from the name heading of 40 and the heading info of 200.
    auto padded = sized(calc, "body.padding", 610, &root);
    auto chipsRow = sized(calc, "body.location.chips", 25, &root);
    Location location;
    location.openWhen.now = chips;
    Doctor doctor;
    doctor.acceptNewPatients = true;  // a doctor's chips never count
    calc.calculateBodyHeight(isLocation ? nullptr : &doctor, isLocation ? &location : nullptr,
                             true, DetailVisibilityToggles{});
    QCOMPARE(calc.bodyDetailHeight, expected);
    QCOMPARE(calc.fixedHeadingHeight, 240.0 + (chips ? 25.0 : 0.0));
    QVERIFY(!calc.bottomPadding.has_value());
    QCOMPARE(calc.scrollSize, 0.0);
    QCOMPARE(calc.overflow, 0.0);
  }

  // With no headings attached and a padded area as high as the body, nothing is subtracted from
  // 600. In the second pass a 40 high name heading exists, but its toggle is off, so the result
  // stays 600.
  void missingSectionsCountZero() {
    QWidget root;
    SearchDetailHeightsCalculator calc;
    auto body = sized(calc, "body", 600, &root);
    auto padded = sized(calc, "body.padding", 600, &root);
    Doctor doctor;
    calc.calculateBodyHeight(&doctor, nullptr, false, DetailVisibilityToggles{});
    QCOMPARE(calc.bodyDetailHeight, 600.0);
    DetailVisibilityToggles hidden;
    hidden.showNameHeading = false;
    auto name = sized(calc, "nameHeading", 40, &root);
    calc.calculateBodyHeight(&doctor, nullptr, false, hidden);
    QCOMPARE(calc.bodyDetailHeight, 600.0);
  }

  // A screen of two sections driven through the measuring cycle.
  void measuringCycle() {
    QWidget screen;
    auto* layout = new QVBoxLayout(&screen);
    TwoSectionCalculator calc;
    int redraws = 0;
    int recalcs = 0;
    auto* body = new QLabel(QStringLiteral("body"));
    layout->addWidget(body);
    calc.section("body").key->attach(body);
    // The redraw hook needs the cycle, which is itself constructed from the hooks. The pointer is
    // filled in right after construction, before any callback has been registered that could call
    // the hook.
    MeasuringCycle* cyclePtr = nullptr;
    MeasuringCycle::Hooks hooks;
    hooks.prefix = "Test ";
    hooks.recalcHeights = [&] {
      ++recalcs;
      calc.calculateBodyHeight();
    };
    hooks.requestRedraw = [&] {
      ++redraws;
      // Registers the callbacks again on every redraw, as a screen does when it rebuilds. This is
      // what lets the test see whether the cycle settles or keeps asking for redraws.
      cyclePtr->registerCallbacks();
    };
    hooks.sizerKey = [&] { return calc.section("body.sizer").key; };
    hooks.windowHeight = [&] { return static_cast<double>(screen.height()); };
    MeasuringCycle cycle(&screen, hooks);
    cyclePtr = &cycle;
    screen.resize(300, 400);
    screen.show();
    QVERIFY(cycle.offstage);
    cycle.registerCallbacks();
    QTRY_VERIFY(!cycle.offstage);
    QCOMPARE(recalcs, 1);
    QVERIFY(cycle.calculatedHeightsVerticalSize.has_value());
    QCOMPARE(*cycle.calculatedHeightsVerticalSize, 400.0);
    QTRY_COMPARE(redraws, 1);
    // Steady state: the callbacks that the redraw registered only log.
    QVERIFY(runQueued(&screen));
    QCOMPARE(recalcs, 1);
    QCOMPARE(redraws, 1);
    // A size change costs one measuring frame and a new commit.
    screen.resize(300, 500);
    // Nothing in this test forwards the widget's resize events to the cycle, so the new size is
    // reported by hand.
    cycle.reportResize(QSizeF(300, 500));
    cycle.registerCallbacks();
    QTRY_VERIFY(!cycle.resized);
    QTRY_COMPARE(recalcs, 2);
    QTRY_VERIFY(!cycle.offstage);
    QCOMPARE(*cycle.calculatedHeightsVerticalSize, 500.0);
  }

  // A screen under another page (hidden) keeps measuring until it is shown: its widgets
  // have no layout of their own, only the toolkit's default sizes.
  void hiddenScreenMeasuresWhenShown() {
    QWidget screen;
    auto* layout = new QVBoxLayout(&screen);
    TwoSectionCalculator calc;
    auto* body = new QLabel(QStringLiteral("body"));
    layout->addWidget(body);
    calc.section("body").key->attach(body);
    int recalcs = 0;
    MeasuringCycle::Hooks hooks;
    hooks.recalcHeights = [&] {
      ++recalcs;
      calc.calculateBodyHeight();
    };
    hooks.requestRedraw = [] {};
    hooks.windowHeight = [&] { return static_cast<double>(screen.height()); };
    MeasuringCycle cycle(&screen, hooks);
    screen.resize(300, 400);
    cycle.registerCallbacks();
    QVERIFY(runQueued(&screen));
    // The callbacks have run by now, so a count of 0 means that the hidden screen was passed over.
    // The cycle stays offstage, ready to measure later.
    QCOMPARE(recalcs, 0);
    QVERIFY(cycle.offstage);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // Registered again because the earlier callbacks ran while the screen was hidden and no redraw
    // hook does it here.
    cycle.registerCallbacks();
    QTRY_COMPARE(recalcs, 1);
    QVERIFY(!cycle.offstage);
    QCOMPARE(calc.bodyHeight, static_cast<double>(body->height()));
  }

  // An exception from the height calculation must not end the measuring: the cycle stays offstage,
  // records no size and tries again when the callbacks are next registered.
  void failedCalculationKeepsMeasuring() {
    QWidget screen;
    int attempts = 0;
    int redraws = 0;
    MeasuringCycle::Hooks hooks;
    hooks.recalcHeights = [&] {
      ++attempts;
      throw std::runtime_error("no body");
    };
    hooks.requestRedraw = [&] { ++redraws; };
    MeasuringCycle cycle(&screen, hooks);
    screen.show();
    cycle.registerCallbacks();
    QTRY_COMPARE(attempts, 1);
    QVERIFY(cycle.offstage);
    QVERIFY(!cycle.calculatedHeightsVerticalSize.has_value());
    // No commit to the real render was requested.
    QVERIFY(runQueued(&screen));
    // Checked only after the queue has run, since a redraw request could still have been waiting
    // in it.
    QCOMPARE(redraws, 0);
    // The next redraw measures again.
    cycle.registerCallbacks();
    QTRY_COMPARE(attempts, 2);
    QVERIFY(cycle.offstage);
  }
};

QTEST_MAIN(MeasurementTest)
#include "measurement_test.moc"
