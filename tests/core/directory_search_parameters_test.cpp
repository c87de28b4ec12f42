/*
 * Checks the doctor and location search parameters, from their starting values to the query URL
 * sent for a doctor search. Both classes keep an ordered table of named JSON values, and most
 * tests fill it through set and then look at what is derived from it. For the URL, a field mapping
 * decides which properties are sent, under what key and as what type, while the table decides
 * their order. Other tests follow clear and initDefaults in that sequence, and ask hasValue and
 * hasData whether there is something to search for. Suggestions feed the same table through
 * loadFromSuggestion.
 */
#include <gtest/gtest.h>

#include "directory_fixtures.h"
#include "models/search_parameters.h"
#include "models/typeahead.h"

using directory_fixtures::LogLines;

namespace {

// Has no trailing slash, because the expected URLs append "/api/v1/..." straight after it.
const std::string kBase = "https://ps.example.org";

// Wraps the mapping text in a whole options document with empty choice lists, so the mapping under
// test passes through the real options reader and each case spells out only its own fields.
FieldMapping mapping(const char* json) {
  Json options = {{"sort_by_code", Json::array()},
                  {"output_mode", Json::array()},
                  {"max_radius_miles", Json::array()},
                  {"fieldMappings", Json::parse(json)}};
  return SearchOptionsForType::fromJson(options).filterMapping;
}

// The two middle members are JSON text parsed inside the test. The query is the exact text after
// the question mark, so parameter order and escaping are both checked.
struct UrlCase {
  const char* name;
  const char* fieldMappings;
  const char* properties;  // set in order on fresh doctor parameters
  const char* query;
};

class DirectoryQueryUrl : public ::testing::TestWithParam<UrlCase> {};

TEST_P(DirectoryQueryUrl, BuildsTheQueryFromTheFieldMapping) {
  const auto& c = GetParam();
  SearchDoctorsParameters parameters;
  // Kept in a named variable because items() refers to the object it is called on; a temporary
  // would be gone before the loop body ran.
  const Json properties = Json::parse(c.properties);
  for (const auto& [name, value] : properties.items()) parameters.set(name, value);
  // Has to exist before the URL is built, since the line counted below is logged during that call.
  LogLines log;
  std::string url = parameters.searchDoctorsURL(kBase, mapping(c.fieldMappings));
  EXPECT_EQ(url, kBase + "/api/v1/provider-search/doctors?" + c.query);
  EXPECT_EQ(log.count("SearchURL: " + url), 1);
}

// A criteriaProperty renames the key, as in specialties to specialty; without one the property
// name itself is sent. Lists repeat the key for each element and an empty list sends nothing. The
// defaults case maps latitude first yet expects longitude first, which shows that the table sets
// the order. A valueMap is applied backwards: "Female" is found as a value and its key F is sent,
// while "Tagalog" has no entry and goes out unchanged. Escaping works on UTF-8 bytes, so é becomes
// %C3%A9, but the apostrophe, parentheses and full stop stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectoryQueryUrl,
    ::testing::Values(
        UrlCase{"keywordEscaped", R"({"keyword": {"criteriaProperty": "keyword", "dataType": "string"}})",
                R"({"keyword": "heart & lung"})", "keyword=heart%20%26%20lung"},
        UrlCase{"stringListRepeats",
                R"({"specialties": {"criteriaProperty": "specialty", "dataType": "string[]"}})",
                R"({"specialties": ["Cardiology", "Family Medicine"]})",
                "specialty=Cardiology&specialty=Family%20Medicine"},
        UrlCase{"emptyListAddsNothing",
                R"({"specialties": {"dataType": "string[]"},
                    "keyword": {"dataType": "string"}})",
                R"({"specialties": [], "keyword": "x"})", "keyword=x"},
        UrlCase{"unmappedAndNoneSkipped",
                R"({"keyword": {"dataType": "string"}, "gender": {"dataType": "string"}})",
                R"({"keyword": "eye", "languages": ["English"]})", "keyword=eye"},
        UrlCase{"defaultsInPropertyOrder",
                R"({"latitude": {"dataType": "float"}, "longitude": {"dataType": "float"},
                    "maxRadiusMiles": {"criteriaProperty": "max_radius_miles", "dataType": "int"},
                    "sortByCode": {"criteriaProperty": "sort_by_code", "dataType": "string"},
                    "includeMetadata": {"criteriaProperty": "include_metadata", "dataType": "boolean"},
                    "showOnlyClosestResults": {"dataType": "boolean"}})",
                R"({})",
                "longitude=-118.18131&latitude=33.78091&max_radius_miles=100&sort_by_code=APP"
                "&include_metadata=false&showOnlyClosestResults=false"},
        UrlCase{"valueMapTranslates",
                R"({"gender": {"dataType": "string", "valueMap": {"M": "Male", "F": "Female"}},
                    "languages": {"dataType": "string[]", "valueMap": {"en": "English"}}})",
                R"({"languages": ["English", "Tagalog"], "gender": "Female"})",
                "languages=en&languages=Tagalog&gender=F"},
        UrlCase{"utf8AndReservedCharacters", R"({"keyword": {"dataType": "string"}})",
                R"({"keyword": "caf\u00e9 O'Brien (Jr.)/#?+"})",
                "keyword=caf%C3%A9%20O'Brien%20(Jr.)%2F%23%3F%2B"},
        UrlCase{"realRadius", R"({"maxRadiusMiles": {"dataType": "float"}})",
                R"({"maxRadiusMiles": 12.5})", "maxRadiusMiles=12.5"}),
    [](const auto& info) { return std::string(info.param.name); });

// The message need only occur somewhere in the error text, so wording around it may change without
// breaking a case.
struct UrlErrorCase {
  const char* name;
  const char* fieldMappings;
  const char* properties;
  const char* message;
};

class DirectoryQueryUrlErrors : public ::testing::TestWithParam<UrlErrorCase> {};

TEST_P(DirectoryQueryUrlErrors, RaiseWithAMessage) {
  const auto& c = GetParam();
  SearchDoctorsParameters parameters;
  const Json properties = Json::parse(c.properties);
  for (const auto& [name, value] : properties.items()) parameters.set(name, value);
  try {
    parameters.searchDoctorsURL(kBase, mapping(c.fieldMappings));
    // Reached only if no exception was thrown; without it a URL built from bad input would pass
    // unnoticed.
    FAIL() << c.name;
  } catch (const SearchParametersError& error) {
    EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
  }
}

// The first two cases fail on the mapping, where a missing dataType is reported as null. The
// others have a valid dataType but a value that does not fit it. [1] is a list and so gets past
// the list check, then fails on its element, which is a number.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectoryQueryUrlErrors,
    ::testing::Values(
        UrlErrorCase{"unknownType", R"({"keyword": {"dataType": "text"}})", R"({"keyword": "a"})",
                     "Unknown dataType: text"},
        UrlErrorCase{"noType", R"({"keyword": {}})", R"({"keyword": "a"})",
                     "Unknown dataType: null"},
        UrlErrorCase{"booleanNotBoolean", R"({"isPCP": {"dataType": "boolean"}})",
                     R"({"isPCP": "yes"})", "expected boolean"},
        UrlErrorCase{"listNotList", R"({"specialties": {"dataType": "string[]"}})",
                     R"({"specialties": "Cardiology"})", "expected list"},
        UrlErrorCase{"listOfNumbers", R"({"specialties": {"dataType": "string[]"}})",
                     R"({"specialties": [1]})", "expected string"}),
    [](const auto& info) { return std::string(info.param.name); });

// Pins the starting tables, so adding or removing a property means updating the totals here: 35
// entries for doctors and 28 for locations. The location text shows only eight of its 28 entries,
// because properties without a value are held in the table but not printed.
TEST(DirectorySearchParameters, FreshPropertyTables) {
  SearchDoctorsParameters doctors;
  EXPECT_EQ(doctors["sortByCode"], "APP");
  EXPECT_EQ(doctors["showOnlyClosestResults"], false);
  EXPECT_TRUE(doctors._properties.contains("myProviders"));
  EXPECT_EQ(doctors._properties.size(), 16u + 19u);
  SearchLocationsParameters locations;
  EXPECT_EQ(locations._properties.size(), 16u + 12u);
  EXPECT_EQ(locations.toString(),
            "longitude: -118.18131, latitude: 33.78091, maxRadiusMiles: 100, sortByCode: D, "
            "outputMode: for_app_list, includeMetadata: false, includeLocations: true, "
            "includePharmacies: false");
  // Reading an unknown name gives null and must not insert it, unlike operator[] on a standard
  // map; otherwise a mere lookup would change the size and order of the table.
  EXPECT_TRUE(locations["nothing"].is_null());
  EXPECT_FALSE(locations._properties.contains("nothing"));
}

// Position matters because it sets the order of the query. The longitude is replaced in first
// place, keyword fills the slot it already had between includeMetadata and includeLocations, and
// the unknown name extra is appended at the end.
TEST(DirectorySearchParameters, SetKeepsThePlaceOfAnExistingProperty) {
  SearchLocationsParameters p;
  p.set("keyword", "x");
  p.set("extra", Json::array({"a", "b"}));
  p.set("longitude", 1);
  EXPECT_EQ(p.toString(),
            "longitude: 1, latitude: 33.78091, maxRadiusMiles: 100, sortByCode: D, outputMode: "
            "for_app_list, includeMetadata: false, keyword: x, includeLocations: true, "
            "includePharmacies: false, extra: [a, b]");
}

// Gives one default sort code, N, and one default radius, 50, both unlike the built-in APP or D
// and 100, so a test can tell where a value came from. The output modes are empty and gender has
// no defaultValue, which covers the case of no default on offer.
Json searchOptions() {
  return Json::parse(R"({
    "sort_by_code": [{"code": "N", "short_description": "Name", "long_description": "Name", "default": true}],
    "output_mode": [],
    "max_radius_miles": [{"code": 50, "short_description": "50", "long_description": "50", "default": true}],
    "fieldMappings": {"acceptNewPatients": {"dataType": "boolean", "defaultValue": true},
                      "gender": {"dataType": "string"}}
  })");
}

// clear does not null everything: the longitude goes from 5.0 back to -118.18131, and the output
// mode and metadata flag also hold their starting values. The sort code, radius and
// closest-results flag do become null, so a caller that wants them must run initDefaults
// afterwards.
TEST(DirectorySearchParameters, ClearThenInitDefaults) {
  auto options = SearchOptionsForType::fromJson(searchOptions());
  SearchDoctorsParameters doctors;
  doctors.set("keyword", "eye");
  doctors.set("longitude", 5.0);
  doctors.clear();
  EXPECT_TRUE(doctors["keyword"].is_null());
  EXPECT_TRUE(doctors["sortByCode"].is_null());
  EXPECT_TRUE(doctors["maxRadiusMiles"].is_null());
  EXPECT_TRUE(doctors["showOnlyClosestResults"].is_null());
  EXPECT_EQ(doctors["longitude"], -118.18131);
  EXPECT_EQ(doctors["outputMode"], "for_app_list");
  EXPECT_EQ(doctors["includeMetadata"], false);
  // Takes the sort code and radius from the choices marked as default, and other values from the
  // defaultValue in the field mapping.
  doctors.initDefaults(options);
  EXPECT_EQ(doctors["sortByCode"], "N");
  EXPECT_EQ(doctors["maxRadiusMiles"], 50);
  EXPECT_EQ(doctors["acceptNewPatients"], true);
  // A mapped field without a defaultValue stays null.
  EXPECT_TRUE(doctors["gender"].is_null());

  SearchLocationsParameters locations;
  locations.clear();
  EXPECT_TRUE(locations["includeLocations"].is_null());
  locations.initDefaults(options);
  EXPECT_EQ(locations["sortByCode"], "N");
  // The same options carry a default for acceptNewPatients, but initDefaults does not add a
  // property that the location table lacks.
  EXPECT_FALSE(locations._properties.contains("acceptNewPatients"));
}

// Null, an absent name, empty text and an empty list are all treated alike as no value. The radius
// is refused even though it holds 100, so this call cannot be used to ask whether a number is set.
TEST(DirectorySearchParameters, HasValueNeedsNonEmptyTextOrList) {
  SearchDoctorsParameters p;
  EXPECT_FALSE(p.hasValue("keyword"));
  EXPECT_FALSE(p.hasValue("absent"));
  p.set("keyword", "");
  EXPECT_FALSE(p.hasValue("keyword"));
  p.set("keyword", "a");
  EXPECT_TRUE(p.hasValue("keyword"));
  p.set("specialties", Json::array());
  EXPECT_FALSE(p.hasValue("specialties"));
  p.set("specialties", Json::array({"x"}));
  EXPECT_TRUE(p.hasValue("specialties"));
  EXPECT_FALSE(p.hasValue("maxRadiusMiles"));  // a number
}

// Expected results are separate for the two classes because they do not count the same properties.
struct HasDataCase {
  const char* name;
  const char* properties;
  bool doctors;
  bool locations;
};

class DirectoryHasData : public ::testing::TestWithParam<HasDataCase> {};

TEST_P(DirectoryHasData, WhatCountsAsSomethingToSearchFor) {
  const auto& c = GetParam();
  SearchDoctorsParameters doctors;
  SearchLocationsParameters locations;
  const Json properties = Json::parse(c.properties);
  for (const auto& [name, value] : properties.items()) {
    // set appends names that a table lacks, so both objects hold every value in the case; a
    // different answer comes from what each hasData looks at, not from a missing entry.
    doctors.set(name, value);
    locations.set(name, value);
  }
  EXPECT_EQ(doctors.hasData(), c.doctors) << c.name;
  EXPECT_EQ(locations.hasData(), c.locations) << c.name;
}

// A fresh object has coordinates and a radius but still nothing to search for. For doctors,
// usesHealthSystemsEmr counts once it is set, even to false, whereas an empty keyword does not
// count. myProviders and acceptWalkIns are not enough by themselves for either class.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectoryHasData,
    ::testing::Values(HasDataCase{"fresh", "{}", false, false},
                      HasDataCase{"keyword", R"({"keyword": "eye"})", true, true},
                      HasDataCase{"emptyKeyword", R"({"keyword": ""})", false, false},
                      HasDataCase{"ailments", R"({"ailments": ["Flu"]})", true, true},
                      HasDataCase{"emrFalse", R"({"usesHealthSystemsEmr": false})", true, false},
                      HasDataCase{"gender", R"({"gender": "F"})", true, false},
                      HasDataCase{"appointmentTypes", R"({"appointmentTypes": ["New"]})", true,
                                  false},
                      HasDataCase{"myProvidersAlone", R"({"myProviders": ["1", "2"]})", false,
                                  false},
                      HasDataCase{"walkIns", R"({"acceptWalkIns": true})", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The list flag says whether the matched text is stored as a list of one, as in ["Flu Shot"], or
// as plain text.
struct SuggestionCase {
  const char* matchType;
  const char* property;
  bool list;
};

class DirectoryLoadFromSuggestion : public ::testing::TestWithParam<SuggestionCase> {};

TEST_P(DirectoryLoadFromSuggestion, SetsOnePropertyByMatchType) {
  const auto& c = GetParam();
  TypeaheadSuggestion suggestion;
  suggestion.matchType = c.matchType;
  suggestion.matchString = "Flu Shot";
  SearchLocationsParameters locations;
  SearchDoctorsParameters doctors;
  locations.loadFromSuggestion(suggestion);
  doctors.loadFromSuggestion(suggestion);
  Json expected = c.list ? Json::array({"Flu Shot"}) : Json("Flu Shot");
  EXPECT_EQ(locations[c.property], expected);
  EXPECT_EQ(doctors[c.property], expected);
  // Whatever property was filled must also count as data, so picking a suggestion is enough to
  // allow a search in either class.
  EXPECT_TRUE(locations.hasData());
  EXPECT_TRUE(doctors.hasData());
}

// Doctor, location and pharmacy fill text properties, the last two sharing locationName, while the
// category types fill lists. The insurance type ends up in keyword, just as the keyword type does.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectoryLoadFromSuggestion,
    ::testing::Values(SuggestionCase{"keyword", "keyword", false},
                      SuggestionCase{"doctor", "nameMatch", false},
                      SuggestionCase{"location", "locationName", false},
                      SuggestionCase{"pharmacy", "locationName", false},
                      SuggestionCase{"specialty", "specialties", true},
                      SuggestionCase{"service", "services", true},
                      SuggestionCase{"ailment", "ailments", true},
                      SuggestionCase{"location_type", "locationType", true},
                      SuggestionCase{"insurance", "keyword", false}),
    [](const auto& info) { return std::string(info.param.matchType); });

}  // namespace
