// The open times of a picked day as a list model, the grid's column count and the spoken
// names of calendar days.

#include <QAbstractItemModelTester>
#include <QTimeZone>
#include <QSignalSpy>
#include <QtTest>

#include "viewmodels/time_slot_model.h"

namespace {

// Builds a slot from its UTC instant and a date text. The text need not be a date: the choosing
// test passes "a", "b" and "c".
ScheduleTimeSlot slotAt(const char* utc, const char* text) {
  return ScheduleTimeSlot::fromJson(Json{{"utc", utc}, {"dateTime", text}});
}

}  // namespace

// Covers the model together with the free functions for the grid and the calendar. No clock is
// fixed here, because the tests pass in their dates and the today flag.
class TimeSlotModelTest : public QObject {
  Q_OBJECT
 private slots:
  void rowsCarryTimeNameAndChoice() {
    TimeSlotModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 0);
    const auto nine = slotAt("2025-01-10T17:00:00Z", "2025-01-10T09:00:00-08:00");
    // The zone stays at -08:00 even in March, when daylight time has begun: 07:30 UTC is 23:30 on
    // March 10. At -07:00 it would be 00:30 on March 11, and both the time and the day would
    // differ.
    const auto late = slotAt("2025-03-11T07:30:00Z", "2025-03-10T23:30:00-08:00");
    // The second argument is the slot already chosen when the list is filled, so row 1 carries the
    // mark without a call to setChosen.
    model.setSlots({nine, late}, late);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.index(0).data(TimeSlotModel::TimeTextRole).toString(), QStringLiteral("9:00 AM PST"));
    QCOMPARE(model.index(1).data(Qt::DisplayRole).toString(), QStringLiteral("11:30 PM PST"));
    // In words, in the scheduling zone: 07:30 UTC on March 11 is still March 10 there.
    QCOMPARE(model.index(0).data(TimeSlotModel::AccessibleNameRole).toString(),
             QStringLiteral("9:00 AM Pacific on Friday, January 10, 2025"));
    QCOMPARE(model.index(1).data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("11:30 PM Pacific on Monday, March 10, 2025"));
    QCOMPARE(model.index(0).data(TimeSlotModel::UtcRole).toDateTime(),
             QDateTime(QDate(2025, 1, 10), QTime(17, 0), QTimeZone::utc()));
    QVERIFY(!model.index(0).data(TimeSlotModel::ChosenRole).toBool());
    QVERIFY(model.index(1).data(TimeSlotModel::ChosenRole).toBool());
    QCOMPARE(model.chosenRow(), 1);
    // A row past the end gives an invalid variant, not the data of another slot.
    QVERIFY(!model.index(5).data(TimeSlotModel::TimeTextRole).isValid());
    QCOMPARE(model.roleNames().value(TimeSlotModel::AccessibleNameRole), QByteArray("accessibleName"));
  }

  void choosingReportsOnlyTheChangedRows() {
    TimeSlotModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const auto a = slotAt("2025-01-10T17:00:00Z", "a");
    const auto b = slotAt("2025-01-10T17:30:00Z", "b");
    const auto c = slotAt("2025-01-10T18:00:00Z", "c");
    model.setSlots({a, b, c});
    // Created after setSlots, so it records only the signals of the setChosen calls. It is cleared
    // between steps so that each count stands for one call.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setChosen(b);
    QCOMPARE(changed.count(), 1);
    // The first argument of dataChanged is the top left index, here the row of b.
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>().row(), 1);
    changed.clear();
    model.setChosen(c);  // b loses the mark, c gets it
    QCOMPARE(changed.count(), 2);
    QVERIFY(!model.index(1).data(TimeSlotModel::ChosenRole).toBool());
    QVERIFY(model.index(2).data(TimeSlotModel::ChosenRole).toBool());
    changed.clear();
    // Clearing the choice touches only the row that had the mark, c.
    model.setChosen(std::nullopt);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model.chosenRow(), -1);
    // A chosen slot of another day marks nothing.
    model.setChosen(slotAt("2025-01-11T17:00:00Z", "other"));
    QCOMPARE(model.chosenRow(), -1);
  }

  // Between 500 and 540 the count goes from four to five. A width of 90 still gives one column,
  // never zero.
  void gridColumns_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    QTest::newRow("500") << 500 << 4;
    QTest::newRow("540") << 540 << 5;
    QTest::newRow("208") << 208 << 2;
    QTest::newRow("narrower than one") << 90 << 1;
  }
  void gridColumns() {
    QFETCH(int, width);
    QFETCH(int, columns);
    QCOMPARE(timeSlotGridColumns(width), columns);
  }

  // The parts of a name come in a fixed order: date, today, selected, count. Zero is spoken as "no
  // open times", and one takes the singular.
  void dayNames_data() {
    QTest::addColumn<QDate>("day");
    QTest::addColumn<bool>("today");
    QTest::addColumn<bool>("picked");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("name");
    QTest::newRow("picked with times") << QDate(2025, 1, 10) << false << true << 3
                                       << "Friday, January 10, 2025, selected, 3 open times";
    QTest::newRow("today without times") << QDate(2025, 1, 9) << true << false << 0
                                         << "Thursday, January 9, 2025, today, no open times";
    QTest::newRow("one time") << QDate(2025, 2, 3) << false << false << 1
                              << "Monday, February 3, 2025, 1 open time";
    QTest::newRow("today and picked") << QDate(2024, 12, 31) << true << true << 2
                                      << "Tuesday, December 31, 2024, today, selected, 2 open times";
  }
  void dayNames() {
    QFETCH(QDate, day);
    QFETCH(bool, today);
    QFETCH(bool, picked);
    QFETCH(int, count);
    QFETCH(QString, name);
    QCOMPARE(calendarDayName(day, today, picked, count), name);
  }

  // Checks the conversions in both directions between a calendar day and the DateTime that stands
  // for it.
  void schedulingDates() {
    // 07:30 UTC on 11 March is 23:30 on 10 March in the scheduling zone.
    QCOMPARE(schedulingDate(toPST(DateTime::utc(2025, 3, 11, 7, 30))), QDate(2025, 3, 10));
    // A day is held as midnight with the UTC flag, so its fields give the day directly. Shifting
    // it by eight hours would make it January 9, which is why schedulingDate must return January
    // 10 here.
    const DateTime day = schedulingDay(QDate(2025, 1, 10));
    QVERIFY(day.isUtc());
    QCOMPARE(day.fields().day, 10);
    QCOMPARE(day.fields().hour, 0);
    QCOMPARE(schedulingDate(day), QDate(2025, 1, 10));
  }
};

// Runs without a GUI application, as the model and the helpers are tested through their values
// alone.
QTEST_GUILESS_MAIN(TimeSlotModelTest)
#include "time_slot_model_test.moc"
