// The match list model: rows in the service's order, records read on demand, accessible
// sentences from the labels the screen gives, and an answer whose match can't be read.

#include <QAbstractItemModelTester>
#include <QFile>
#include <QtTest>

#include "services/search_answer.h"
#include "viewmodels/search_results_model.h"

namespace {

// Reads and parses a JSON file from the directory given by the PS_TEST_DATA_DIR macro. The macro
// must be a string literal, since it is joined to "/" at compile time. A file that can't be opened
// throws, so it is not mistaken for an empty answer.
Json fixture(const char* name) {
  QFile file(QStringLiteral(PS_TEST_DATA_DIR "/") + QLatin1String(name));
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("missing fixture");
  return Json::parse(file.readAll().toStdString());
}

}  // namespace

// The tests set two ways of reading the same JSON side by side: SearchResponse::fromJson, which
// reads it whole, and SearchAnswer, which puts off reading the matches until a row or readMore
// asks for them.
class SearchResultsModelTest : public QObject {
  Q_OBJECT
 private slots:
  // Each row names a fixture and says which kind of match it holds. The test below runs once for
  // each, and its QFETCH names must equal these column names.
  void rowsFollowTheAnswer_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("doctors");
    QTest::newRow("doctors") << QStringLiteral("directory_doctor_search.json") << true;
    QTest::newRow("locations") << QStringLiteral("directory_location_search.json") << false;
  }

  void rowsFollowTheAnswer() {
    QFETCH(QString, file);
    QFETCH(bool, doctors);
    const Json body = fixture(file.toUtf8().constData());
    const auto type = doctors ? SearchResponseType::doctors : SearchResponseType::locations;
    // The reference for the checks below: the whole body read at once, without going through the
    // model.
    const SearchResponse full = SearchResponse::fromJson(std::string("heart"), type, body);

    SearchResultsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 0);
    // Json(body) hands over a copy, and the test keeps its own pointer to the answer so it can
    // look at its state while the model uses it.
    auto answer = SearchAnswer::read(std::string("heart"), type, Json(body));
    // Nothing is read before a row is asked for.
    QVERIFY(!answer->fullyRead());
    // The first pair of functions gives the accessible text and the second pair the details of the
    // description, each with one version for doctors and one for locations.
    model.setLabels([](const Doctor& d) { return "Doctor " + d.wholeName; },
                    [](const Location& l) { return "Location " + l.name; },
                    [](const Doctor& d) { return "Of " + d.providerId + "."; },
                    [](const Location& l) { return "At " + l.locationId + "."; });
    model.setAnswer(answer);
    QCOMPARE(model.rowCount(), static_cast<int>(full.matchCount()));
    // Criteria and filters are available from the answer before the loop below asks for any match.
    QCOMPARE(answer->response().criteria, full.criteria);
    QCOMPARE(answer->response().filters.size(), full.filters.size());
    for (int row = 0; row < model.rowCount(); ++row) {
      const auto r = static_cast<std::size_t>(row);
      // Only the list that fits the type is indexed, as the conditional evaluates just one of its
      // branches.
      const std::string name =
          doctors ? full.doctorMatches()[r].wholeName : full.locationMatches()[r].name;
      const QModelIndex index = model.index(row);
      QCOMPARE(index.data().toString().toStdString(), name);
      QCOMPARE(index.data(Qt::AccessibleTextRole).toString().toStdString(),
               (doctors ? "Doctor " : "Location ") + name);
      // The row's details come first, then the tap hint.
      const std::string details = doctors ? "Of " + full.doctorMatches()[r].providerId + ". "
                                          : "At " + full.locationMatches()[r].locationId + ". ";
      QVERIFY(index.data(Qt::AccessibleDescriptionRole)
                  .toString()
                  .startsWith(QString::fromStdString(details) +
                              QStringLiteral("Tap to view details for ") +
                              QString::fromStdString(name)));
      // Exactly one of the two accessors returns a record for a row, depending on the type of the
      // answer; the other returns null.
      QCOMPARE(model.doctorAt(row) != nullptr, doctors);
      QCOMPARE(model.locationAt(row) != nullptr, !doctors);
    }
    // The loop has asked for the data of each row by now, and readMore must report true.
    QVERIFY(answer->readMore(1000));
    // A null answer is allowed and empties the model.
    model.setAnswer(nullptr);
    QCOMPARE(model.rowCount(), 0);
  }

  void withoutLabelsRowsReadTheirName() {
    SearchResultsModel model;
    model.setAnswer(SearchAnswer::read(std::nullopt, SearchResponseType::doctors,
                                       fixture("directory_doctor_search.json")));
    // With no label functions set, the accessible text falls back to the display text, so a row is
    // not left without a spoken name.
    QCOMPARE(model.index(0).data(Qt::AccessibleTextRole), model.index(0).data());
  }

  // The strings are keys that badAnswers turns into one change each to an otherwise good body.
  void badAnswers_data() {
    QTest::addColumn<QString>("edit");
    QTest::newRow("not an object") << QStringLiteral("array");
    QTest::newRow("match not an object") << QStringLiteral("match-number");
    QTest::newRow("no duration") << QStringLiteral("duration");
    QTest::newRow("no criteria") << QStringLiteral("criteria");
  }

  void badAnswers() {
    QFETCH(QString, edit);
    Json body = fixture("directory_doctor_search.json");
    if (edit == "array") body = Json::array({1, 2});
    // Adds a number after the real matches. It must be refused by read itself, so the check that
    // each match is an object is not put off until its row is needed.
    if (edit == "match-number") body["matches"].push_back(7);
    if (edit == "duration") body.erase("duration");
    if (edit == "criteria") body.erase("criteria");
    QVERIFY_THROWS_EXCEPTION(JsonFormatError,
                             SearchAnswer::read(std::nullopt, SearchResponseType::doctors,
                                                std::move(body)));
  }

  // The counterpart of badAnswers: the match is still an object, so read accepts it, and the wrong
  // fields come to light only when that match is read.
  void aMatchItsReaderRejectsFailsWhenRead() {
    Json body = fixture("directory_doctor_search.json");
    // Only the second match is spoiled, so the rows around it can show that the damage stays with
    // row 1.
    body["matches"][1].erase("provider_id");
    body["matches"][1]["name"] = 42;
    auto answer = SearchAnswer::read(std::nullopt, SearchResponseType::doctors, std::move(body));
    SearchResultsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setAnswer(answer);
    // The bad match keeps its row. Dropping it would shift the rows after it away from their
    // positions in the answer.
    QCOMPARE(model.rowCount(), 3);
    QVERIFY(model.doctorAt(0));
    // The model turns the failed read into a null record and an invalid variant, since a view
    // asking for data has no way to handle an exception.
    QVERIFY(!model.doctorAt(1));
    QVERIFY(!model.index(1).data().isValid());
    // Reading through the answer directly does not hide the failure: the same match makes readMore
    // throw.
    QVERIFY_THROWS_EXCEPTION(JsonFormatError, answer->readMore(10));
  }

  void emptyAnswerHasNoRows() {
    SearchResultsModel model;
    model.setAnswer(SearchAnswer::empty(SearchResponseType::locations));
    QCOMPARE(model.rowCount(), 0);
    // With no matches there is nothing left to read, so the answer counts as fully read from the
    // start.
    QVERIFY(model.answer()->fullyRead());
  }
};

QTEST_GUILESS_MAIN(SearchResultsModelTest)
#include "search_results_model_test.moc"
