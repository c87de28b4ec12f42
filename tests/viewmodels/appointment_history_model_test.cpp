// The items of the appointment history: group headings on each change of placement, one
// row per appointment, the closing gap; checked with QAbstractItemModelTester.

#include <QAbstractItemModelTester>
#include <QtTest>

#include "viewmodels/appointment_history_model.h"

namespace {

// Wednesday 12 March 2025, 12:00 local (TZ=America/Los_Angeles).
const DateTime kNow = DateTime::local(2025, 3, 12, 12, 0);

// Builds one record in the JSON shape that PatientAppointments::fromJson reads. The provider name
// comes from the id, so "recent" gives "Dr recent", and a missing time becomes an explicit JSON
// null.
Json appointment(const std::string& id, const std::optional<DateTime>& when,
                 const std::string& type) {
  return Json{{"appointment_id", id},
              {"provider_id", "D-" + id},
              {"epic_provider_id", "E-" + id},
              {"provider_name", "Dr " + id},
              {"appointment_date_time", when ? Json(when->toIso8601String()) : Json(nullptr)},
              {"epic_department_id", "DEP-1"},
              {"department_address_line1", "100 Main St"},
              {"department_city", "Long Beach"},
              {"department_state", "CA"},
              {"department_zip_code", "90802"},
              {"location_id", "L-1"},
              {"appointment_type", type}};
}

// What one row must show: its kind, and the text its index returns for the default display role.
struct Row {
  AppointmentHistoryModel::ItemKind kind;
  QString text;
};

}  // namespace

// Qt Test runs each private slot as a test of its own, with init before it and cleanup after it,
// so every test builds a fresh model under the same fixed clock.
class AppointmentHistoryModelTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    const std::int64_t ms = kNow.millisecondsSinceEpoch();
    // Grouping depends on the current time, so the clock is held at kNow. Without this, the
    // expected headings would change with the day the test is run.
    clockx::setNow([ms] { return ms; });
  }
  // Qt Test calls this after a failed test too, so the lambda set by init does not stay behind.
  void cleanup() { clockx::setNow({}); }

  void groupsHeadingsAndGap() {
    using Kind = AppointmentHistoryModel::ItemKind;
    // Read in scrambled order; the reader sorts them.
    const Json list = Json::array({
        appointment("old", kNow.addDays(-30), "Annual Physical"),
        appointment("undated", std::nullopt, "Video Visit"),
        appointment("recent", kNow.addDays(-3), "Follow-Up Visit"),
        appointment("today", kNow.addHours(2), "New Patient Visit"),
        appointment("older", kNow.addDays(-60), "Follow-Up Visit"),
    });
    AppointmentHistoryModel model;
    // Attached while the model is still empty, so the tester also watches the change to the filled
    // state.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setAppointments(PatientAppointments::fromJson(list).appointments);
    // Offsets of +2 hours, -3, -30 and -60 days fall under Today, Recent, Past and Past. The two
    // past rows share one heading because the placement does not change between them. The undated
    // row comes last under a heading with no text, which is why its own text starts with " - ".
    const std::vector<Row> expected = {
        {Kind::heading, "Today"},  {Kind::appointment, "Today - New Patient Visit"},
        {Kind::heading, "Recent"}, {Kind::appointment, "Recent - Follow-Up Visit"},
        {Kind::heading, "Past"},   {Kind::appointment, "Past - Annual Physical"},
        {Kind::appointment, "Past - Follow-Up Visit"},
        {Kind::heading, ""},       {Kind::appointment, " - Video Visit"},
        {Kind::gap, ""},
    };
    // A failed QCOMPARE returns from the test, so the loop below can't index past the end of
    // expected.
    QCOMPARE(model.rowCount(), static_cast<int>(expected.size()));
    for (int row = 0; row < model.rowCount(); ++row) {
      const QModelIndex index = model.index(row);
      QCOMPARE(model.kindAt(row), expected[static_cast<std::size_t>(row)].kind);
      QCOMPARE(index.data().toString(), expected[static_cast<std::size_t>(row)].text);
    }
    // Appointment rows point at their record, most recent past first.
    QCOMPARE(model.appointmentAt(5).appointmentId.value(), std::string("old"));
    QCOMPARE(model.appointmentAt(6).appointmentId.value(), std::string("older"));
    QCOMPARE(model.index(6).data(AppointmentHistoryModel::WhenSortRole).toInt(), 0);
    // An appointment without a time gives -1, which keeps it apart from the 0 of a past one.
    QCOMPARE(model.index(8).data(AppointmentHistoryModel::WhenSortRole).toInt(), -1);
    // A heading belongs to no record, so its index is -1 rather than that of the row below it.
    QCOMPARE(model.index(0).data(AppointmentHistoryModel::AppointmentIndexRole).toInt(), -1);
    // "Dr today" is the provider name made from the id "today", not a word about the date. 14:00
    // is kNow's 12:00 plus two hours.
    QVERIFY(model.index(1)
                .data(AppointmentHistoryModel::SemanticsLabelRole)
                .toString()
                .startsWith(QStringLiteral("Appointment with Dr today at 2025-03-12 14:00")));
    // Row 0 is a heading, and asking it for a record must throw.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, model.appointmentAt(0));
    // Validity is checked instead of a number, because toInt on an invalid variant also gives 0,
    // the value of a past appointment.
    QVERIFY(!model.index(9).data(AppointmentHistoryModel::WhenSortRole).isValid());
  }

  // A shared list with positions shows only those appointments, in their order, and its
  // rows point into the shared list itself (nothing copied); positions past its end are
  // dropped.
  void positionsShowPartOfASharedList() {
    auto shared = std::make_shared<const std::vector<PatientAppointment>>(
        PatientAppointments::fromJson(Json::array({appointment("a", kNow.addDays(9), "X"),
                                                   appointment("b", kNow.addDays(10), "Y"),
                                                   appointment("c", kNow.addDays(11), "Z")}))
            .appointments);
    AppointmentHistoryModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Of the three records, position 2 is "c" and 0 is "a", while 7 is past the end. Two cards
    // remain, and "c" stays first although its date is later.
    model.setSharedAppointments(shared, std::vector<std::size_t>{2, 0, 7});
    QCOMPARE(model.appointmentCount(), std::size_t(2));
    QCOMPARE(model.rowCount(), 4);  // "Future", two cards, the gap
    QCOMPARE(model.appointmentAt(1).appointmentId.value(), std::string("c"));
    QCOMPARE(model.appointmentAt(2).appointmentId.value(), std::string("a"));
    QCOMPARE(model.appointmentIndexAt(1), std::size_t(2));
    QCOMPARE(model.index(2).data(AppointmentHistoryModel::AppointmentIndexRole).toInt(), 0);
    // Comparing addresses, not contents, is what proves that the row refers to the shared element;
    // an equal copy would fail here.
    QCOMPARE(&model.appointmentAt(1), &(*shared)[2]);
    QVERIFY(model.sharedAppointments() == shared);
    // Without positions, the whole list.
    model.setSharedAppointments(shared);
    QCOMPARE(model.appointmentCount(), std::size_t(3));
    QCOMPARE(model.appointmentAt(1).appointmentId.value(), std::string("a"));
    // An empty list of positions means no appointments, unlike leaving the argument out, which
    // shows all three.
    model.setSharedAppointments(shared, std::vector<std::size_t>{});
    QCOMPARE(model.rowCount(), 0);
  }

  void emptyListHasNoRowsAndResets() {
    AppointmentHistoryModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.setAppointments({});
    // With no appointments there is no closing gap either.
    QCOMPARE(model.rowCount(), 0);
    model.setAppointments(
        PatientAppointments::fromJson(Json::array({appointment("a", kNow.addDays(9), "X")}))
            .appointments);
    QCOMPARE(model.rowCount(), 3);  // "Future", its card, the gap
    QCOMPARE(model.index(0).data().toString(), QStringLiteral("Future"));
    // Both calls reset the model, including the first, which replaced an empty list with an empty
    // list.
    QCOMPARE(resets.count(), 2);
    QCOMPARE(model.roleNames().value(AppointmentHistoryModel::KindRole), QByteArray("kind"));
  }
};

// Supplies main with a QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(AppointmentHistoryModelTest)
#include "appointment_history_model_test.moc"
