// The search options and the doctor and location searches against a scripted server:
// exact request URLs and headers, recorded answers, transport failures, malformed bodies.

#include <QTest>

#include "directory_test_data.h"
#include "models/search_parameters.h"
#include "models/typeahead.h"
#include "services/search_doctors_service.h"
#include "services/search_locations_service.h"
#include "services/search_options_service.h"
#include "services/http_client.h"
#include "services/off_thread_read.h"
#include "services/service_error.h"
#include "services/web_context.h"
#include "support/scripted_server.h"
#include "support/test_support.h"

using namespace testing_support;
using namespace directory_data;

// Checks what the client puts on the wire and what it makes of the reply. Each test gets a new
// ScriptedServer, scripts replies for the paths it expects, runs a service call to its end, then
// compares the recorded requests with the parsed result or the error raised. The option mappings
// come from recorded files through doctorOptions() and locationOptions(), so a search test causes
// no options request of its own. Tests with a _data slot run once for each row of their table.
class DirectorySearchServicesTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<ScriptedServer> server_;

  // The one request the server saw for `path`.
  RecordedRequest onlyRequest(const QByteArray& path) {
    auto requests = server_->requestsTo(path);
    // Ends the run with qFatal because this helper returns a value, and QVERIFY's plain return
    // does not fit such a function.
    if (requests.size() != 1) qFatal("expected one request to %s", path.constData());
    return requests.front();
  }

 private slots:
  void init() {
    isolateContext();
    // A new server for each test means that scripts and recorded requests do not carry over, which
    // the exact request counts below depend on.
    server_ = std::make_unique<ScriptedServer>();
    QVERIFY(server_->listen());
    serviceBaseUrl = server_->baseUrl().toStdString();
  }
  // Qt Test calls this after a failed test too, so the server goes away even when a check returned
  // early.
  void cleanup() { server_.reset(); }

  // --- search options ---

  void optionsLoadBothKindsWithoutAuthorization() {
    // A token is present on purpose: without one, the missing authorization header checked below
    // would prove nothing.
    webContext().bearerToken.tokenValue = "a.b.c";
    server_->script(kDoctors + "/options", {ok(data("directory_doctor_options.json"))});
    server_->script(kLocations + "/options", {ok(data("directory_location_options.json"))});
    SearchOptions options = runTask(getSearchOptions());
    QVERIFY(options.doctorOptions.defaultSortOption().code == "APP");
    QVERIFY(options.locationOptions.defaultSortOption().code == "D");
    QVERIFY(options.doctorOptions.filterMapping.contains("myProviders"));
    // Two requests in a fixed order, doctors before locations. The failure test relies on the same
    // order when it expects no locations request.
    QCOMPARE(server_->requests().size(), 2);
    QCOMPARE(server_->requests()[0].path, kDoctors + "/options");
    QCOMPARE(server_->requests()[1].path, kLocations + "/options");
    for (const auto& request : server_->requests()) {
      QCOMPARE(request.method, QByteArray("GET"));
      QCOMPARE(request.headers.value("accept"), QByteArray("application/json"));
      QVERIFY(!request.headers.contains("authorization"));
    }
  }

  // One missing list empties the whole result: the sort orders, distances and filter mapping come
  // back empty and nothing is thrown, although the rest of the body is intact.
  void optionsWithoutAllListsAreEmpty() {
    Json body = dataJson("directory_doctor_options.json");
    body.erase("output_mode");
    server_->script(kDoctors + "/options", {ok(QByteArray::fromStdString(body.dump()))});
    // This overload loads one kind, so no locations reply has to be scripted.
    SearchOptionsForType options = runTask(getSearchOptions(SearchOptionsType::doctors));
    QVERIFY(options.sortOptions.empty());
    QVERIFY(options.distanceOptions.empty());
    QVERIFY(options.filterMapping.empty());
  }

  // The rows fail at successive stages: the status, the JSON parse, the shape of the top level,
  // and a value inside a well-formed object. The first is of kind "status" and the other three are
  // "unreadable", because an answer did arrive.
  void optionsFailures_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("kind");
    QTest::newRow("server error") << 500 << QByteArray("{}") << "status 500" << "status";
    QTest::newRow("not JSON") << 200 << QByteArray("<html>") << "Response body is not valid JSON"
                              << "unreadable";
    QTest::newRow("a list") << 200 << QByteArray("[]") << "expected object" << "unreadable";
    QTest::newRow("bad filter type")
        << 200
        << QByteArray(R"({"sort_by_code": [], "output_mode": [], "max_radius_miles": [],
                          "fieldMappings": {"gender": {"filterType": "PickOne"}}})")
        << "Unknown filter type: PickOne" << "unreadable";
  }
  void optionsFailures() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    QFETCH(QString, kind);
    // Only the doctors path gets a reply, since the load has to stop there.
    server_->script(kDoctors + "/options", {ScriptedReply{status, body}});
    LogCapture log;
    QString gotKind;
    // Two layers take the error apart: the inner catch notes the kind and throws again, and
    // errorOf then returns the message. An exception of another type leaves gotKind empty, so the
    // comparison of kinds fails.
    std::string error = errorOf([&] {
      try {
        runTask(getSearchOptions());
      } catch (const ServiceError& e) {
        gotKind = QString::fromStdString(kindName(e.kind()));
        throw;
      }
    });
    QVERIFY2(error.find(message.toStdString()) != std::string::npos, error.c_str());
    QCOMPARE(gotKind, kind);
    // The caller logs what it makes of it; the load itself logs nothing.
    QCOMPARE(log.count("HttpError"), 0);
    QCOMPARE(log.count("Failed to load search options"), 0);
    // The doctors options are loaded first, and their failure ends the load before the locations
    // are asked for.
    QCOMPARE(server_->requestsTo(kLocations + "/options").size(), 0);
  }

  // --- doctor and location searches ---

  void doctorSearchSendsTheMappedQuery() {
    server_->script(kDoctors, {ok(data("directory_doctor_search.json"))});
    SearchDoctorsParameters parameters;
    parameters.initDefaults(doctorOptions());
    TypeaheadSuggestion suggestion;
    suggestion.matchType = "specialty";
    suggestion.matchString = "Cardiology";
    parameters.loadFromSuggestion(suggestion);
    parameters.set("gender", "Female");
    // An array value repeats its query parameter once per element, in the order of the array.
    parameters.set("myProviders", Json::array({"10272", "10005"}));
    SearchResponse response =
        runTask(SearchDoctorsService().getMatches(parameters, doctorOptions()));
    // Compares the whole target, so a parameter that is added, lost or moved fails the test, as
    // does a changed default.
    QCOMPARE(onlyRequest(kDoctors).target,
             kDoctors + "?longitude=-118.18131&latitude=33.78091&max_rows=100"
                        "&max_radius_miles=25&sort_by_code=APP&output_mode=for_app_list"
                        "&include_metadata=false&specialty=Cardiology&closest_only=false"
                        "&gender=F&my_provider=10272&my_provider=10005");
    QCOMPARE(onlyRequest(kDoctors).headers.value("accept"), QByteArray("application/json"));
    QCOMPARE(response.doctorMatches().size(), std::size_t(3));
    QCOMPARE(response.doctorMatches()[0].providerId, std::string("10272"));
    QCOMPARE(response.sortOrderCode(), std::optional<std::string>("APP"));
    QVERIFY(!response.filters.empty());
    // The response keeps the body as it was received, beside the records parsed from it.
    QVERIFY(response.responseData == dataJson("directory_doctor_search.json"));
  }

  void locationSearchSendsTheEscapedKeyword() {
    server_->script(kLocations, {ok(data("directory_location_search.json"))});
    SearchLocationsParameters parameters;
    parameters.initDefaults(locationOptions());
    // The ampersand is the point of this keyword: sent bare it would end the parameter and start a
    // new one. It goes out as %26 and the spaces as %20.
    parameters.set("keyword", "heart & lung");
    SearchResponse response =
        runTask(SearchLocationsService().getMatches(parameters, locationOptions()));
    // The location query has no max_rows, unlike the doctor query, and carries the two include
    // flags instead.
    QCOMPARE(onlyRequest(kLocations).target,
             kLocations + "?longitude=-118.18131&latitude=33.78091&max_radius_miles=25"
                          "&sort_by_code=D&output_mode=for_app_list&include_metadata=false"
                          "&keyword=heart%20%26%20lung&includeLocations=true"
                          "&includePharmacies=false");
    QCOMPARE(response.responseType(), SearchResponseType::locations);
    QCOMPARE(response.locationMatches().size(), std::size_t(2));
    // The records order their type names with the search keyword.
    QCOMPARE(response.locationMatches()[0].searchKeyword,
             std::optional<std::string>("heart & lung"));
  }

  // The list's read of a search: the same request and the same records, read off the UI
  // thread when the body is large (the sample bodies pass the in-place bound once repeated).
  void answerReadsWhatMatchesRead_data() {
    QTest::addColumn<int>("copies");  // 0: the first match and filter only
    QTest::addColumn<bool>("large");
    QTest::newRow("small body, read in place") << 0 << false;
    // The recorded answer holds 3 matches, so 40 copies give 120 records.
    QTest::newRow("large body, read on a worker") << 40 << true;
  }
  void answerReadsWhatMatchesRead() {
    QFETCH(int, copies);
    QFETCH(bool, large);
    Json body = dataJson("directory_doctor_search.json");
    // The matches are gathered in a separate array, because growing body["matches"] while looping
    // over it could invalidate the loop.
    Json matches = Json::array();
    for (int i = 0; i < copies; ++i) {
      for (const Json& match : body["matches"]) matches.push_back(match);
    }
    if (copies == 0) {
      matches.push_back(body["matches"][0]);
      // The filters are cut down to one as well, to bring the body under the bound.
      body["filter_counts"] = Json::array({body["filter_counts"][0]});
    }
    body["matches"] = matches;
    const QByteArray bytes = QByteArray::fromStdString(body.dump());
    // Guards the table itself: if the recorded data or the bound changed, both rows could end up
    // on the same read path without this check.
    QCOMPARE(bytes.size() > offthread::kInPlaceBytes, large);
    // The same bytes are scripted twice, once for getMatches and once for getAnswer, so a
    // difference in the results can come only from the reading.
    server_->script(kDoctors, {ok(bytes), ok(bytes)});
    SearchDoctorsParameters parameters;
    parameters.initDefaults(doctorOptions());
    parameters.set("keyword", "heart");
    SearchResponse full = runTask(SearchDoctorsService().getMatches(parameters, doctorOptions()));
    std::shared_ptr<SearchAnswer> answer =
        runTask(SearchDoctorsService().getAnswer(parameters, doctorOptions()));
    const auto requests = server_->requestsTo(kDoctors);
    QCOMPARE(requests.size(), 2);
    // Both calls must build the same URL from the same parameters.
    QCOMPARE(requests[1].target, requests[0].target);
    QVERIFY(answer->fullyRead());
    QCOMPARE(answer->matchCount(), full.doctorMatches().size());
    QCOMPARE(answer->matchCount(), matches.size());
    // The first and last records stand for the rest. With a single match both indexes are 0; the
    // counts compared above ensure that there is at least one, so the subtraction cannot wrap.
    for (std::size_t i : {std::size_t(0), answer->matchCount() - 1}) {
      QCOMPARE(answer->doctor(i).providerId, full.doctorMatches()[i].providerId);
      QCOMPARE(answer->doctor(i).searchKeyword, std::optional<std::string>("heart"));
    }
    QCOMPARE(answer->response().filters.size(), full.filters.size());
    QCOMPARE(answer->response().sortOrderCode(), full.sortOrderCode());
  }

  // A failed search is never an empty one; an answer without matches is.
  void searchFailuresReachTheCaller_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("kind");  // empty: an empty answer
    QTest::newRow("server error") << 500 << false << QByteArray("{}") << "status";
    QTest::newRow("not found") << 404 << false << QByteArray(R"({"error":"x"})") << "status";
    QTest::newRow("dropped") << 200 << true << QByteArray() << "unreachable";
    // A 200 whose object has no "matches" is read as an empty answer, even with an "error" field
    // in it; the status decides what counts as a failure.
    QTest::newRow("no matches") << 200 << false << QByteArray(R"({"error": "busy"})") << "";
  }
  void searchFailuresReachTheCaller() {
    QFETCH(int, status);
    QFETCH(bool, drop);
    QFETCH(QByteArray, body);
    QFETCH(QString, kind);
    // Short waits keep a retried call from slowing the test; the longer ones are put back near the
    // end.
    HttpClient::setRetryWaits(10, 1000);
    ScriptedReply reply{status, body};
    reply.dropConnection = drop;
    server_->script(kDoctors, {reply});
    // The same reply goes to both paths, so the loop below can hold both services to one outcome.
    server_->script(kLocations, {reply});
    LogCapture log;
    for (SearchResponseType type : {SearchResponseType::doctors, SearchResponseType::locations}) {
      QString gotKind;
      // Stays empty when the call throws. It is dereferenced below only for rows that expect no
      // error, after the comparison of kinds has passed.
      std::optional<SearchResponse> response;
      try {
        response = type == SearchResponseType::doctors
                       ? runTask(SearchDoctorsService().getMatches(SearchDoctorsParameters(),
                                                                   doctorOptions()))
                       : runTask(SearchLocationsService().getMatches(SearchLocationsParameters(),
                                                                     locationOptions()));
      } catch (const ServiceError& e) {
        gotKind = QString::fromStdString(kindName(e.kind()));
      }
      QCOMPARE(gotKind, kind);
      if (kind.isEmpty()) {
        QCOMPARE(response->matchCount(), std::size_t(0));
        // The body of the "no matches" row names no search type, so the type has to come from the
        // service that was asked.
        QCOMPARE(response->responseType(), type);
        QVERIFY(response->filters.empty());
      }
    }
    // The list's read fails the same way.
    server_->script(kLocations, {reply});
    QString answerKind;
    // Stays null after a failure; the comparison of kinds below returns from the test before a
    // null answer could be used.
    std::shared_ptr<SearchAnswer> answer;
    try {
      answer = runTask(
          SearchLocationsService().getAnswer(SearchLocationsParameters(), locationOptions()));
    } catch (const ServiceError& e) {
      answerKind = QString::fromStdString(kindName(e.kind()));
    }
    QCOMPARE(answerKind, kind);
    if (kind.isEmpty()) {
      QCOMPARE(answer->matchCount(), std::size_t(0));
      QCOMPARE(answer->type(), SearchResponseType::locations);
    }
    HttpClient::setRetryWaits(500, 5000);
    // The services raise the error without logging it, for both kinds of search and both ways of
    // reading.
    QCOMPARE(log.count("HttpError"), 0);
  }

  // Four bodies sent with status 200, each broken one level deeper than the last: cut-off JSON, a
  // list in place of the object, a missing top-level field and a missing field inside a match. For
  // the last two the message must name the absent key in quotes.
  void malformedSearchBodiesRaise_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::newRow("not JSON") << QByteArray("{\"matches\": [") << "not valid JSON";
    QTest::newRow("a list") << QByteArray("[1]") << "expected object";
    QTest::newRow("no criteria")
        << QByteArray(R"({"matches": [], "duration": "1 ms", "search_type": "doctors"})")
        << "\"criteria\"";
    // One bad record fails the whole search instead of being left out of the list, so a caller
    // does not get a silently shortened result.
    QTest::newRow("bad match")
        << QByteArray(R"({"matches": [{"name": "X"}], "duration": "1 ms",
                          "search_type": "doctors", "criteria": {}})")
        << "\"provider_id\"";
  }
  void malformedSearchBodiesRaise() {
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    server_->script(kDoctors, {ok(body)});
    std::string error = errorOf([] {
      runTask(SearchDoctorsService().getMatches(SearchDoctorsParameters(), doctorOptions()));
    });
    QVERIFY2(error.find(message.toStdString()) != std::string::npos, error.c_str());
  }

  // Filters are treated more leniently than matches: one that cannot be read is logged and kept as
  // an inert entry, while the records and the other filters stay usable.
  void badFilterLeavesTheOthersReadable() {
    Json body = dataJson("directory_doctor_search.json");
    const std::size_t count = body["filter_counts"].size();
    body["filter_counts"][0]["filterType"] = "Pick One";
    server_->script(kDoctors, {ok(QByteArray::fromStdString(body.dump()))});
    LogCapture log;
    SearchResponse response =
        runTask(SearchDoctorsService().getMatches(SearchDoctorsParameters(), doctorOptions()));
    // The bad filter keeps its place in the list, so the indexes of the others do not shift.
    QCOMPARE(response.filters.size(), count);
    QCOMPARE(response.filters[0].clientProperty, std::string());
    // With no client property, the entry must stay out of the display.
    QVERIFY(!response.filters[0].shouldDisplay());
    QCOMPARE(response.filters[1].clientProperty, std::string("gender"));
    // Exactly one line, naming the unknown type, for the one bad filter.
    QCOMPARE(log.count("SearchResponseFilters.fromJson Unknown filter type: Pick One"), 1);
    QCOMPARE(response.doctorMatches().size(), std::size_t(3));
  }

  void unbuildableUrlSendsNothing() {
    Json options = dataJson("directory_doctor_options.json");
    // Replaces the type of a single field with one that the client does not know; the search below
    // sets that same field.
    options["fieldMappings"]["keyword"]["dataType"] = "text";
    SearchDoctorsParameters parameters;
    parameters.set("keyword", "eye");
    std::string error = errorOf([&] {
      runTask(SearchDoctorsService().getMatches(parameters, SearchOptionsForType::fromJson(options)));
    });
    // The whole message is compared here, not a part of it, and the next check shows that the
    // error came before anything was sent.
    QCOMPARE(error, std::string("Unknown dataType: text"));
    QCOMPARE(server_->requests().size(), 0);
  }

};

QTEST_GUILESS_MAIN(DirectorySearchServicesTest)
#include "directory_search_services_test.moc"
