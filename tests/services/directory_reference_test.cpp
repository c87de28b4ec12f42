// The provider directory end to end against the local reference service: options, a
// typeahead, doctor and location searches and detail lookups through the client's own
// services, and the service's injected faults.

#include <QTest>
#include <algorithm>

#include "models/search_parameters.h"
#include "services/search_detail_service.h"
#include "services/search_doctors_service.h"
#include "services/search_locations_service.h"
#include "services/search_options_service.h"
#include "services/search_typeahead_service.h"
#include "services/http_client.h"
#include "services/service_error.h"
#include "services/web_context.h"
#include "support/reference_service.h"
#include "support/test_support.h"

using namespace testing_support;

// Runs searches and detail lookups through the client's services against one reference service
// shared by the class. Control passes from slot to slot in declaration order: the options test
// fills options_, and the later searches turn their parameters into queries with it, so a search
// test run alone would work with default-constructed options. Before each test the context is
// isolated and the base URL is set again. The final test starts a second service whose endpoints
// fail on purpose and checks how each failure reaches the caller.
class DirectoryReferenceTest : public QObject {
  Q_OBJECT
 private:
  ReferenceService service_;
  SearchOptions options_;

 private slots:
  void initTestCase() {
    REQUIRE_REFERENCE_SERVICE(service_);
  }

  void init() {
    isolateContext();
    // Set before each test because injectedFaults points this global at another service.
    serviceBaseUrl = service_.baseUrl().toStdString();
  }

  void optionsOfBothKinds() {
    // Stored in the member, not a local, because the search tests below map their parameters with
    // it.
    options_ = runTask(getSearchOptions());
    QVERIFY(options_.doctorOptions.defaultSortOption().code.is_string());
    // A code is a JSON value whose type depends on the list: text for a sort order, an integer for
    // a distance.
    QVERIFY(options_.doctorOptions.defaultDistanceOption().code.is_number_integer());
    QVERIFY(options_.locationOptions.defaultSortOption().code.is_string());
    for (const char* property : {"keyword", "specialties", "myProviders", "seesAdults"}) {
      QVERIFY2(options_.doctorOptions.filterMapping.contains(property), property);
    }
    QVERIFY(options_.locationOptions.filterMapping.contains("keyword"));
    // The context gets its own copy through the shared pointer, separate from options_.
    webContext().setSearchOptions(std::make_shared<SearchOptions>(options_));
  }

  void typeaheadThenDoctorSearchThenDetail() {
    auto suggestions =
        runTask(TypeaheadService().getTypeaheadSuggestions(TypeaheadParameters("card", true, false)));
    // Suggestions can be of several kinds, so the first one of kind "specialty" is picked; the
    // check below must pass before it is dereferenced.
    auto specialty = std::find_if(suggestions.begin(), suggestions.end(),
                                  [](const auto& s) { return s.matchType == "specialty"; });
    QVERIFY(specialty != suggestions.end());

    SearchDoctorsParameters parameters;
    parameters.initDefaults(options_.doctorOptions);
    // The suggestion is laid over the defaults, so the query keeps the default sort order and
    // distance beside the chosen specialty.
    parameters.loadFromSuggestion(*specialty);
    QVERIFY(parameters.hasData());
    LogCapture log;
    SearchResponse response =
        runTask(SearchDoctorsService().getMatches(parameters, options_.doctorOptions));
    QVERIFY(response.matchCount() > 0);
    // A filter with an unknown type is logged under this prefix and does not fail the search, so a
    // count of zero is what shows that no filter was dropped that way.
    QCOMPARE(log.count("SearchResponseFilters.fromJson"), 0);
    QVERIFY(!response.filters.empty());
    QCOMPARE(response.sortOrderCode(),
             std::optional(options_.doctorOptions.defaultSortOption().code.get<std::string>()));
    for (const Doctor& doctor : response.doctorMatches()) {
      QVERIFY(!doctor.providerId.empty());
      // Looks for the suggestion's exact text among the doctor's specialties, so a match on part
      // of a name does not count.
      QVERIFY(std::find(doctor.specialties.begin(), doctor.specialties.end(),
                        specialty->matchString) != doctor.specialties.end());
    }

    const Doctor& first = response.doctorMatches().front();
    SearchDetailServiceResponse detail = runTask(webContext().loadDetail(first.providerId));
    QVERIFY(detail.doctor);
    QCOMPARE(detail.doctor->providerId, first.providerId);
    QCOMPARE(detail.doctor->wholeName, first.wholeName);
    QVERIFY(detail.doctor->hasLocations());
    QVERIFY(detail.doctor->name);
    // Each practice location can be found by its id.
    for (const DoctorLocation& location : detail.doctor->locations) {
      QVERIFY(location.locationId);
      QVERIFY(detail.doctor->findLocation(*location.locationId));
    }
    // An empty text is accepted just for a doctor without ages treated; where ages exist, the
    // options must yield a text for them.
    QVERIFY(!detail.doctor->agesTreated(options_.doctorOptions).empty() ||
            !detail.doctor->hasAgesTreated());
  }

  void locationSearchThenDetail() {
    SearchLocationsParameters parameters;
    parameters.initDefaults(options_.locationOptions);
    parameters.set("keyword", "urgent");
    SearchResponse response =
        runTask(SearchLocationsService().getMatches(parameters, options_.locationOptions));
    // Must hold before front() is used, since front() on an empty list is undefined.
    QVERIFY(response.matchCount() > 0);
    const Location& first = response.locationMatches().front();
    QCOMPARE(first.searchKeyword, std::optional<std::string>("urgent"));
    // The health system's own group never shows beside other types.
    for (const Location& location : response.locationMatches()) {
      // A location with a single type is passed over, because the group may stand alone there.
      if (location.locationTypeNames.size() > 1) {
        QVERIFY(std::find(location.locationTypeNames.begin(), location.locationTypeNames.end(),
                          "Vannicor Medical Group") == location.locationTypeNames.end());
      }
    }
    SearchDetailServiceResponse detail = runTask(webContext().loadDetail(first.locationId));
    QVERIFY(detail.location);
    QCOMPARE(detail.location->locationId, first.locationId);
    for (const auto& hours : detail.location->providerLocationHours) QVERIFY(hours.valid());
  }

  // The service does not know the id: a failure by status, not an empty detail.
  void unknownIdIsAFailureByStatus() {
    try {
      // If the lookup returns normally, the next line fails the test; a ServiceError skips it and
      // goes on to the status checks.
      runTask(webContext().loadDetail("no-such-id"));
      QFAIL("an unknown id gave a detail");
    } catch (const ServiceError& error) {
      QCOMPARE(error.kind(), ServiceErrorKind::status);
      QCOMPARE(error.status(), 404);
    }
  }

  void injectedFaults() {
    // A separate process keeps the faults away from service_, which the other tests use.
    ReferenceService faulty;
    REQUIRE_REFERENCE_SERVICE(faulty, "--fail", "/api/v1/provider-search/doctors=500", "--fail",
                              "/api/v1/provider-search/locations=malformed", "--fail",
                              "/api/v1/provider-search/typeahead=drop");
    serviceBaseUrl = faulty.baseUrl().toStdString();
    // Shorter retry waits keep the failing calls quick; the setting is static, so longer waits are
    // put back at the end.
    HttpClient::setRetryWaits(10, 1000);
    // Each fault reaches the caller by its kind: never an empty answer.
    const auto kindOf = [](auto&& call) -> std::string {
      try {
        call();
      } catch (const ServiceError& error) {
        // Turns the outcome into a text that QCOMPARE can print: the kind of a ServiceError, or
        // "none" for a normal return. Other exceptions pass through and fail the test.
        return kindName(error.kind());
      }
      return "none";
    };
    QCOMPARE(kindOf([&] {
               runTask(SearchDoctorsService().getMatches(SearchDoctorsParameters(),
                                                         options_.doctorOptions));
             }),
             std::string("status"));
    // A malformed body counts as unreadable, which sets it apart from the refused status above.
    QCOMPARE(kindOf([&] {
               runTask(SearchLocationsService().getMatches(SearchLocationsParameters(),
                                                           options_.locationOptions));
             }),
             std::string("unreadable"));
    // The service sends the headers of a 200 and drops the connection in the body: no
    // answer, not a format error.
    QCOMPARE(kindOf([&] {
               runTask(TypeaheadService().getTypeaheadSuggestions(
                   TypeaheadParameters("card", true, false)));
             }),
             std::string("unreachable"));
    HttpClient::setRetryWaits(500, 5000);
  }
};

QTEST_GUILESS_MAIN(DirectoryReferenceTest)
#include "directory_reference_test.moc"
