// The typeahead drop-down model: rows and sentences of the suggestions, and answers of older
// requests dropped.

#include <QAbstractItemModelTester>
#include <QtTest>

#include "viewmodels/typeahead_suggestions_model.h"

namespace {

// Checks how suggestions become labelled rows and which request's answer may fill them. The label
// tests call free functions with plain values, while the model tests go through beginRequest,
// whose returned id has to accompany the matching setSuggestions call. Each slot that needs a
// model builds its own, so no rows or request ids carry over between tests. This helper gives both
// group name fields the same text, so a test using it cannot tell which of the two was read.
TypeaheadSuggestion suggestion(const std::string& group, const std::string& match,
                               const std::string& type = "keyword") {
  TypeaheadSuggestion s;
  s.groupName = group;
  s.groupDisplayName = group;
  s.matchString = match;
  s.matchType = type;
  s.searchField = "keyword";
  return s;
}

}  // namespace

class TypeaheadSuggestionsModelTest : public QObject {
  Q_OBJECT
 private slots:
  // Neither flag set gives the same result as both set: with no restriction, doctors and locations
  // are both shown.
  void showingFromTheFlags() {
    QCOMPARE(typeaheadShowing(true, false), TypeaheadShowing::doctors);
    QCOMPARE(typeaheadShowing(false, true), TypeaheadShowing::locations);
    QCOMPARE(typeaheadShowing(true, true), TypeaheadShowing::doctorsAndLocations);
    QCOMPARE(typeaheadShowing(false, false), TypeaheadShowing::doctorsAndLocations);
  }

  // Qt Test runs this before semanticsLabels and calls that slot once per row, pairing the two by
  // the _data suffix. The enum travels as an int, so it needs no metatype of its own. The double
  // space after the shown kind is part of the expected text, and the comparison is exact.
  void semanticsLabels_data() {
    QTest::addColumn<int>("showing");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("label");
    const int d = int(TypeaheadShowing::doctors);
    const int l = int(TypeaheadShowing::locations);
    const int b = int(TypeaheadShowing::doctorsAndLocations);
    QTest::newRow("keyword doctors") << d << QStringLiteral("Keyword") << QStringLiteral("Show doctors  matching keyword M");
    QTest::newRow("keyword both") << b << QStringLiteral("Keyword")
                                  << QStringLiteral("Show doctors and locations  matching keyword M");
    QTest::newRow("location both") << b << QStringLiteral("Location") << QStringLiteral("Show doctors and locations  with location named M");
    QTest::newRow("location locations") << l << QStringLiteral("Location") << QStringLiteral("Show locations  named M");
    // The wording depends on the pair, not on the group alone: Location reads "at location M" for
    // doctors, "named M" for locations and "with location named M" for both.
    QTest::newRow("location doctors") << d << QStringLiteral("Location") << QStringLiteral("Show doctors  at location M");
    QTest::newRow("specialty both") << b << QStringLiteral("Specialty")
                                    << QStringLiteral("Show doctors and locations  with doctors that have specialty of M");
    QTest::newRow("specialty locations") << l << QStringLiteral("Specialty")
                                         << QStringLiteral("Show locations  with doctors that have specialty of M");
    QTest::newRow("specialty doctors") << d << QStringLiteral("Specialty") << QStringLiteral("Show doctors  with a specialty of M");
    QTest::newRow("doctor both") << b << QStringLiteral("Doctor") << QStringLiteral("Show doctors and locations  with doctor named M");
    QTest::newRow("doctor locations") << l << QStringLiteral("Doctor") << QStringLiteral("Show locations  with doctor named M");
    QTest::newRow("doctor doctors") << d << QStringLiteral("Doctor") << QStringLiteral("Show doctors  named M");
    QTest::newRow("service doctors") << d << QStringLiteral("Service") << QStringLiteral("Show doctors  with Service matching M");
    QTest::newRow("service locations") << l << QStringLiteral("Service") << QStringLiteral("Show locations  with Service matching M");
  }

  void semanticsLabels() {
    QFETCH(int, showing);
    QFETCH(QString, group);
    QFETCH(QString, label);
    // The match type stays "keyword" for every row, so the differing labels must come from the
    // group and the showing value.
    const auto s = suggestion(group.toStdString(), "M");
    QCOMPARE(QString::fromStdString(
                 semanticsLabelForSuggestion(static_cast<TypeaheadShowing>(showing), s)),
             label);
  }

  void rowsTitlesAndSentences() {
    TypeaheadSuggestionsModel model(TypeaheadShowing::doctors);
    // The tester follows the model's signals and reports broken item model rules as test failures.
    // Declared after the model, it is destroyed before it.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const int request = model.beginRequest(QStringLiteral("jan"));
    QVERIFY(model.setSuggestions(request, {suggestion("Doctor", "Jane Smith", "doctor"),
                                           suggestion("Keyword", "jan")}));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.index(0).data().toString(), QStringLiteral("Jane Smith"));
    QCOMPARE(model.index(0).data(TypeaheadSuggestionsModel::SubtitleRole).toString(),
             QStringLiteral("Doctor"));
    QCOMPARE(model.index(0).data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("Show doctors  named Jane Smith"));
    QCOMPARE(model.index(1).data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("Show doctors  matching keyword jan"));
    // The row hands on the same object every time: choices compare by identity.
    QCOMPARE(model.suggestion(0).get(), model.suggestion(0).get());
    // Two rows occupy 0 and 1, so 2 is the first index past the end and must give an empty result.
    QVERIFY(!model.suggestion(2));
  }

  void olderAnswersAreDropped() {
    TypeaheadSuggestionsModel model(TypeaheadShowing::locations);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const int older = model.beginRequest(QStringLiteral("car"));
    const int newer = model.beginRequest(QStringLiteral("card"));
    QVERIFY(model.setSuggestions(newer, {suggestion("Keyword", "cardiology")}));
    // The late answer carries two suggestions, so had it replaced the newer one, the row count
    // below would be 2 instead of 1.
    QVERIFY(!model.setSuggestions(older, {suggestion("Keyword", "car"), suggestion("Keyword", "cart")}));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0).data().toString(), QStringLiteral("cardiology"));
    QCOMPARE(model.requestText(), QStringLiteral("card"));
    // Clearing drops the answer of a request still on its way.
    const int pending = model.beginRequest(QStringLiteral("cardio"));
    // No newer request is begun here, so clear alone must make the pending id stale.
    model.clear();
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.setSuggestions(pending, {suggestion("Keyword", "cardio")}));
    QCOMPARE(model.rowCount(), 0);
  }
};

// Runs the slots with a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TypeaheadSuggestionsModelTest)
#include "typeahead_suggestions_model_test.moc"
