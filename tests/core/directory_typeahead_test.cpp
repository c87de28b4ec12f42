/*
 * Checks the typeahead request URL and the suggestions that come back. The parameters settle which
 * kinds to include when they are constructed, and the URL then reports that decision, so the tests
 * look at both. Suggestions are read strictly, with distance as the one optional member, and are
 * compared after being written back to JSON.
 */
#include <gtest/gtest.h>

#include "models/typeahead.h"

namespace {

// Pins the whole query, including its order and fixed values. The radius here is 5000, not the 100
// that the search parameters start with.
TEST(DirectoryTypeahead, UrlForCard) {
  TypeaheadParameters parameters("card", true, false);
  EXPECT_EQ(parameters.typeaheadURL("http://127.0.0.1:8080"),
            "http://127.0.0.1:8080/api/v1/provider-search/typeahead?keyword=card&max_rows=10"
            "&include_doctors=true&include_locations=false&include_metadata=false"
            "&use_promise_await_all=true&longitude=-118.18131&latitude=33.78091"
            "&max_radius_miles=5000");
}

// The first pair is what the caller asks for, the second what the object should end up with.
struct KindCase {
  bool doctors, locations;
  bool includeDoctors, includeLocations;
};

class DirectoryTypeaheadKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(DirectoryTypeaheadKinds, NeitherMeansDoctorsOnly) {
  const auto& c = GetParam();
  TypeaheadParameters parameters("x", c.doctors, c.locations);
  EXPECT_EQ(parameters.includeDoctors, c.includeDoctors);
  EXPECT_EQ(parameters.includeLocations, c.includeLocations);
  // An empty base leaves just the path and query, which is enough for these checks.
  std::string url = parameters.typeaheadURL("");
  EXPECT_NE(url.find(std::string("include_doctors=") + (c.includeDoctors ? "true" : "false")),
            std::string::npos);
  EXPECT_NE(url.find(std::string("include_locations=") + (c.includeLocations ? "true" : "false")),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, DirectoryTypeaheadKinds,
                         ::testing::Values(KindCase{false, false, true, false},
                                           KindCase{false, true, false, true},
                                           KindCase{true, false, true, false},
                                           KindCase{true, true, true, true}));

// The ampersand must become %26, or it would end the keyword and start another parameter. The
// first 69 characters reach just past the encoded keyword, to the name max_rows.
TEST(DirectoryTypeahead, KeywordIsPercentEncoded) {
  TypeaheadParameters parameters("heart & lung", false, false);
  EXPECT_EQ(parameters.typeaheadURL("").substr(0, 69),
            "/api/v1/provider-search/typeahead?keyword=heart%20%26%20lung&max_rows");
}

Json suggestionJson() {
  return Json::parse(R"({"group_name": "doctors", "group_display_name": "Doctor",
    "match_string": "Jane Smith", "id": "42", "search_field": "nameMatch",
    "search_value": "Jane Smith", "match_type_sequence": 2, "match_type": "doctor",
    "distance": 3})");
}

TEST(DirectoryTypeahead, SuggestionReadsWritesAndPrints) {
  auto s = TypeaheadSuggestion::fromJson(suggestionJson());
  EXPECT_EQ(s.matchTypeSequence, 2);
  EXPECT_EQ(s.distance, 3.0);
  EXPECT_EQ(s.toString(),
            "TypeaheadSuggestion{groupDisplayName: \"Doctor\", matchString: \"Jane Smith\", "
            "searchField: \"nameMatch\"}");
  Json out = s.toJson();
  EXPECT_EQ(out.size(), 9u);
  EXPECT_EQ(out.begin().key(), "group_name");
  // A second trip through reader and writer must give the same JSON, which would reveal a member
  // lost or changed on the way.
  EXPECT_EQ(TypeaheadSuggestion::fromJson(out).toJson(), out);
}

TEST(DirectoryTypeahead, EveryKeyButDistanceIsRequired) {
  // Named so that it outlives the loop, because items() only refers to it; each pass erases from a
  // separate copy.
  const Json sample = suggestionJson();
  for (const auto& [key, value] : sample.items()) {
    Json json = suggestionJson();
    json.erase(key);
    if (key == "distance") {
      EXPECT_FALSE(TypeaheadSuggestion::fromJson(json).distance);
    } else {
      EXPECT_THROW(TypeaheadSuggestion::fromJson(json), JsonFormatError) << key;
    }
  }
  Json wrong = suggestionJson();
  // Text holding a number is refused, not converted.
  wrong["match_type_sequence"] = "2";
  EXPECT_THROW(TypeaheadSuggestion::fromJson(wrong), JsonFormatError);
}

}  // namespace
