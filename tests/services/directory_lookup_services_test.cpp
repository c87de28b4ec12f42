// Typeahead and detail lookups against a scripted server: exact request URLs and
// headers, recorded answers, transport failures, malformed bodies.

#include <QTest>

#include "directory_test_data.h"
#include "services/http_client.h"
#include "services/search_detail_service.h"
#include "services/service_error.h"
#include "services/search_typeahead_service.h"
#include "services/web_context.h"
#include "support/scripted_server.h"
#include "support/test_support.h"

using namespace testing_support;
using namespace directory_data;

// Each test scripts a fresh local server, points the client at it and runs one lookup to its end,
// then checks the request the server recorded and the value or ServiceError that came out. The
// typeahead tests call TypeaheadService directly, while the detail tests go through
// webContext().loadDetail except the one for a location. The table for a data-driven test is
// filled by the slot with the same name plus _data, which Qt Test runs first. The declaration here
// lets a ScriptedReply be a column of such a table.
Q_DECLARE_METATYPE(ScriptedReply)

class DirectoryLookupServicesTest : public QObject {
  Q_OBJECT
 private:
  // Made anew by init() for every test and table row, so the recorded requests are those of the
  // current row alone.
  std::unique_ptr<ScriptedServer> server_;

  // The one request the server saw for `path`.
  RecordedRequest onlyRequest(const QByteArray& path) {
    auto requests = server_->requestsTo(path);
    // qFatal ends the whole run, because a request must be returned and front() on an empty list
    // is undefined. It also catches a lookup that sent its request twice.
    if (requests.size() != 1) qFatal("expected one request to %s", path.constData());
    return requests.front();
  }

 private slots:
  void init() {
    isolateContext();
    server_ = std::make_unique<ScriptedServer>();
    QVERIFY(server_->listen());
    // QVERIFY returns from init() when listen() fails, so the address is taken from a server that
    // is listening.
    serviceBaseUrl = server_->baseUrl().toStdString();
  }
  void cleanup() { server_.reset(); }

  // --- typeahead ---

  void typeaheadAsksForCard() {
    server_->script(kTypeahead, {ok(R"({"keyword": "card", "typeahead_results": [
      {"group_name": "specialty", "group_display_name": "Specialty", "match_string": "Cardiology",
       "id": "Cardiology", "search_field": "specialties", "search_value": "Cardiology",
       "match_type_sequence": 1, "match_type": "specialty", "distance": null}]})")});
    auto suggestions =
        runTask(TypeaheadService().getTypeaheadSuggestions(TypeaheadParameters("card", false, false)));
    // The whole target is compared, so the order of the parameters counts too. The last
    // constructor argument picks the side searched: false gives include_doctors=true and
    // include_locations=false here, and true gives the reverse in the next test.
    QCOMPARE(onlyRequest(kTypeahead).target,
             kTypeahead + "?keyword=card&max_rows=10&include_doctors=true"
                          "&include_locations=false&include_metadata=false"
                          "&use_promise_await_all=true&longitude=-118.18131&latitude=33.78091"
                          "&max_radius_miles=5000");
    QCOMPARE(onlyRequest(kTypeahead).headers.value("accept"), QByteArray("application/json"));
    QCOMPARE(suggestions.size(), std::size_t(1));
    QCOMPARE(suggestions[0].matchType, std::string("specialty"));
  }

  void typeaheadEncodesTheKeyword() {
    server_->script(kTypeahead, {ok(R"({"typeahead_results": []})")});
    runTask(TypeaheadService().getTypeaheadSuggestions(
        TypeaheadParameters("heart & lung", false, true)));
    // A bare "&" would end the keyword at "heart " and start another parameter, so it must arrive
    // as %26 and the spaces as %20. Only the start of the target is compared.
    QVERIFY(onlyRequest(kTypeahead).target.startsWith(
        kTypeahead + "?keyword=heart%20%26%20lung&max_rows=10&include_doctors=false"
                     "&include_locations=true&"));
  }

  // Both answers are valid JSON with status 200 but hold no result list: one lacks the key, the
  // other is an array at the top level. Both mean no suggestions rather than an error.
  void typeaheadEmptyResults_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("errorLines");
    QTest::newRow("no results key") << 200 << QByteArray(R"({"keyword": "x"})") << 0;
    QTest::newRow("a list") << 200 << QByteArray("[]") << 0;
  }
  void typeaheadEmptyResults() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, errorLines);
    server_->script(kTypeahead, {ScriptedReply{status, body}});
    LogCapture log;
    auto suggestions =
        runTask(TypeaheadService().getTypeaheadSuggestions(TypeaheadParameters("x", true, false)));
    QVERIFY(suggestions.empty());
    QCOMPARE(log.count("HttpError GET"), errorLines);
  }

  // A failure is never an empty list: it reaches the caller, which decides and logs.
  void typeaheadFailuresReachTheCaller_data() {
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<QString>("kind");
    ScriptedReply drop;
    drop.dropConnection = true;
    // The rows fail at three stages: an answer with a failing status, no answer at all, and a 200
    // whose body breaks off after the opening brace.
    QTest::newRow("server error") << ScriptedReply{500, "{}"} << "status";
    QTest::newRow("dropped") << drop << "unreachable";
    QTest::newRow("not JSON") << ScriptedReply{200, "{"} << "unreadable";
  }
  void typeaheadFailuresReachTheCaller() {
    QFETCH(ScriptedReply, reply);
    QFETCH(QString, kind);
    // A dropped GET is sent again after a wait, so the wait is cut to 10 ms to keep that row
    // quick.
    HttpClient::setRetryWaits(10, 1000);
    server_->script(kTypeahead, {reply});
    LogCapture log;
    // Stays empty when nothing is thrown, so a lookup that returns a list fails the comparison
    // with kind.
    QString got;
    try {
      runTask(TypeaheadService().getTypeaheadSuggestions(TypeaheadParameters("x", true, false)));
    } catch (const ServiceError& error) {
      got = QString::fromStdString(kindName(error.kind()));
    }
    // Restored ahead of the comparisons, since a failing QCOMPARE returns at once and the short
    // waits would carry over into later tests.
    HttpClient::setRetryWaits(500, 5000);
    QCOMPARE(got, kind);
    QCOMPARE(log.count("HttpError"), 0);
  }

  void typeaheadBadElementRaises() {
    // The element has no group_display_name. One bad element fails the whole lookup instead of
    // being skipped, and the error names the key.
    server_->script(kTypeahead, {ok(R"({"typeahead_results": [{"group_name": "x"}]})")});
    std::string error = errorOf([] {
      runTask(TypeaheadService().getTypeaheadSuggestions(TypeaheadParameters("x", true, false)));
    });
    QVERIFY2(error.find("\"group_display_name\"") != std::string::npos, error.c_str());
  }

  // --- detail ---

  void detailForDoctorThroughTheContext() {
    webContext().bearerToken.tokenValue = "a.b.c";
    // Neither this position nor the token above may show up in the request: the URL keeps
    // -118.18131 and 33.78091, and no authorization header is sent.
    webContext().coordinates = GeoLocation{1.0, 2.0};
    server_->script(kDetail, {ok(data("directory_detail_doctor.json"))});
    SearchDetailServiceResponse response = runTask(webContext().loadDetail("1234"));
    RecordedRequest request = onlyRequest(kDetail);
    QCOMPARE(request.target, kDetail + "?ID=1234&longitude=-118.18131&latitude=33.78091"
                                       "&include_metadata=true");
    QVERIFY(!request.headers.contains("authorization"));
    QCOMPARE(request.headers.value("accept"), QByteArray("application/json"));
    QVERIFY(response.doctor);
    QVERIFY(!response.location);
    QCOMPARE(response.doctor->wholeName, std::string("Linda Green, MD"));
    QCOMPARE(response.doctor->locations.size(), std::size_t(2));
    QCOMPARE(response.idType, std::optional<std::string>("doctor"));
    QCOMPARE(response.parameters.id, std::string("1234"));
    QVERIFY(response.parameters.includeMetadata);
  }

  void detailForLocation() {
    server_->script(kDetail, {ok(data("directory_detail_location.json"))});
    // The constructor takes longitude, latitude, ID and the metadata flag, while the URL puts the
    // ID first.
    SearchDetailServiceParameters parameters(-118.18131, 33.78091, "50045", false);
    auto response = runTask(SearchDetailService().getSearchDetail(parameters));
    QCOMPARE(onlyRequest(kDetail).target,
             kDetail + "?ID=50045&longitude=-118.18131&latitude=33.78091&include_metadata=false");
    QVERIFY(response.location);
    QVERIFY(!response.doctor);
    // The health system's own group is implied; hours without a description are gone.
    QCOMPARE(response.location->locationTypeNames,
             (std::vector<std::string>{"Urgent Care", "Walk-In Clinic"}));
    QCOMPARE(response.location->providerLocationHours[0].serviceType(), std::string("Hours"));
    QVERIFY(response.location->hasProviders());
  }

  void detailEmptyResponses_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("errorLines");
    // The first row has a known id_type but no detail, the second a detail under an id_type that
    // is neither doctor nor location. Both leave the two result fields empty without raising.
    QTest::newRow("no detail") << 200 << QByteArray(R"({"ID": "9", "id_type": "doctor"})") << 0;
    QTest::newRow("service id type")
        << 200 << QByteArray(R"({"ID": "9", "id_type": "service", "detail": {}})") << 0;
  }
  void detailEmptyResponses() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, errorLines);
    server_->script(kDetail, {ScriptedReply{status, body}});
    LogCapture log;
    auto response = runTask(webContext().loadDetail("9"));
    QVERIFY(!response.doctor);
    QVERIFY(!response.location);
    QCOMPARE(response.id, std::optional<std::string>("9"));
    QCOMPARE(log.count("HttpError GET"), errorLines);
  }

  void detailServerErrorRaises() {
    server_->script(kDetail, {ScriptedReply{500, "{}"}});
    try {
      runTask(webContext().loadDetail("9"));
      QFAIL("a failed lookup gave an answer");
    } catch (const ServiceError& error) {
      QCOMPARE(error.kind(), ServiceErrorKind::status);
      QCOMPARE(error.status(), 500);
    }
  }

  void detailRejectedByItsReaderRaises() {
    // Starts from the good recorded answer and removes one key, so the missing "locations" is the
    // sole cause of the error.
    Json body = dataJson("directory_detail_doctor.json");
    body["detail"].erase("locations");
    server_->script(kDetail, {ok(QByteArray::fromStdString(body.dump()))});
    std::string error = errorOf([] { runTask(webContext().loadDetail("10272")); });
    QVERIFY2(error.find("\"locations\"") != std::string::npos, error.c_str());
    // A large answer that is not JSON at all (read on a worker) is unreadable too.
    server_->script(kDetail, {ok(QByteArray(8000, 'x'))});
    try {
      runTask(webContext().loadDetail("10272"));
      QFAIL("an answer that is not JSON gave a detail");
    } catch (const ServiceError& failure) {
      QCOMPARE(failure.kind(), ServiceErrorKind::unreadable);
    }
  }
};

// Runs the slots under a QCoreApplication, so no display is needed. The .moc include must follow
// because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(DirectoryLookupServicesTest)
#include "directory_lookup_services_test.moc"
