/*
 * Checks how a search response body becomes typed matches, criteria and filters, and how the
 * filters then behave. Two policies for bad input run side by side: a missing required member or
 * an unreadable match makes the whole read throw, while an unreadable filter is logged and
 * replaced by a blank one that is not displayed. The filter tests call the filter reader directly
 * and go on to grouping, sorting, the display rules and writing back to JSON. Log captures are
 * created before the read they observe, because the messages are written during it.
 */
#include <gtest/gtest.h>

#include "directory_fixtures.h"
#include "models/search_response.h"

using directory_fixtures::LogLines;

namespace {

// Builds a new body on each call, so a test may erase or replace members without affecting the
// others. The second filter has the type "Pick One", which is not a known name, to put one
// unreadable filter between two good ones.
Json doctorsBody() {
  Json body = Json::parse(R"({
    "duration": "12ms", "search_type": "doctors",
    "criteria": {"sort_description": "Soonest", "sort_by_code": "APP", "max_radius_miles": 25},
    "filter_counts": [
      {"clientProperty": "languages", "description": "Languages", "filterType": "pickMultiple",
       "options": {"Spanish": 4, "English": 9, "Korean": 4}},
      {"clientProperty": "gender", "description": "Gender", "filterType": "Pick One",
       "options": {"F": 3}},
      {"clientProperty": "usesHealthSystemsEmr", "description": "In network",
       "filterType": "boolean", "criteriaProperty": "emr", "options": {"true": 3, "false": 9},
       "valueMap": {"yes": true, "count": 2}}
    ]
  })");
  body["matches"] = Json::array({directory_fixtures::searchDoctor()});
  return body;
}

TEST(DirectorySearchResponse, ReadsDoctorMatchesWithTheKeyword) {
  LogLines log;
  Json body = doctorsBody();
  // The keyword "med" occurs in "Family Medicine" when case is ignored, and that specialty is the
  // one expected at the front below.
  auto response = SearchResponse::fromJson(std::string("med"), SearchResponseType::doctors, body);
  ASSERT_EQ(response.doctorMatches().size(), 1u);
  // The response type passed in decides which of the two match lists is filled; the other stays
  // empty.
  EXPECT_TRUE(response.locationMatches().empty());
  EXPECT_EQ(response.responseType(), SearchResponseType::doctors);
  EXPECT_EQ(response.doctorMatches()[0].specialties.front(), "Family Medicine");
  EXPECT_EQ(response.sortOrder(), "Soonest");
  EXPECT_EQ(response.sortOrderCode(), "APP");
  EXPECT_EQ(response.maxRadiusMiles(), 25);
  // The body is also kept whole, including the filter that could not be read.
  EXPECT_EQ(response.responseData, body);
  // An unreadable filter keeps its slot, so three entries in give three out and the indexes still
  // line up with the body.
  ASSERT_EQ(response.filters.size(), 3u);
  // The bad filter is inert and logged; the others read normally.
  EXPECT_EQ(response.filters[0].options.size(), 3u);
  EXPECT_EQ(response.filters[1].clientProperty, "");
  EXPECT_EQ(response.filters[1].filterType, SearchResultFilterType::pickMultiple);
  EXPECT_TRUE(response.filters[1].options.empty());
  EXPECT_FALSE(response.filters[1].shouldDisplay());
  EXPECT_EQ(log.count("SearchResponseFilters.fromJson Unknown filter type: Pick One"), 1);
  const auto& emr = response.filters[2];
  EXPECT_TRUE(emr.isEmrProperty());
  // Comes from the option named "true", so the 9 under "false" plays no part.
  EXPECT_EQ(emr.trueCount(), 3);
  EXPECT_TRUE(emr.shouldDisplay());
  ASSERT_TRUE(emr.valueMap);
  // Mapped values are turned into text, true into "true" and 2 into "2", and the pairs keep the
  // order of the JSON.
  EXPECT_EQ(*emr.valueMap, (std::vector<std::pair<std::string, std::string>>{{"yes", "true"},
                                                                             {"count", "2"}}));
}

// Reuses the doctor body with its matches swapped for a location. Dropping filter_counts shows
// that this member is optional and reads as no filters.
TEST(DirectorySearchResponse, ReadsLocationMatches) {
  Json body = doctorsBody();
  body["matches"] = Json::array({directory_fixtures::location()});
  body.erase("filter_counts");
  auto response = SearchResponse::fromJson(std::string("urgent"), SearchResponseType::locations,
                                           body);
  ASSERT_EQ(response.locationMatches().size(), 1u);
  EXPECT_EQ(response.locationMatches()[0].locationTypeNames.front(), "Urgent Care");
  EXPECT_TRUE(response.filters.empty());
  EXPECT_EQ(response.matchCount(), 1u);
}

// Each pass starts from a complete body and removes one member, so the exception can only be due
// to that member.
TEST(DirectorySearchResponse, MissingMembersFailTheRead) {
  for (const char* key : {"duration", "search_type", "criteria"}) {
    Json body = doctorsBody();
    body.erase(key);
    EXPECT_THROW(SearchResponse::fromJson(std::nullopt, SearchResponseType::doctors, body),
                 JsonFormatError)
        << key;
  }
  Json body = doctorsBody();
  // One bad match fails the whole response instead of being skipped, unlike a bad filter.
  body["matches"][0].erase("provider_id");
  EXPECT_THROW(SearchResponse::fromJson(std::nullopt, SearchResponseType::doctors, body),
               JsonFormatError);
  body = doctorsBody();
  // The criteria must be present and also be an object; plain text is refused.
  body["criteria"] = "none";
  EXPECT_THROW(SearchResponse::fromJson(std::nullopt, SearchResponseType::doctors, body),
               JsonFormatError);
}

// Reading criteria is lenient once the response exists: a number where text is expected, or "25"
// where a number is expected, gives an empty result with no conversion and no exception.
TEST(DirectorySearchResponse, CriteriaMembersOfAnotherTypeReadAsNone) {
  SearchResponse response = SearchResponse::empty(SearchResponseType::locations);
  EXPECT_EQ(response.responseType(), SearchResponseType::locations);
  EXPECT_FALSE(response.sortOrder());
  response.criteria = Json::parse(R"({"sort_by_code": 3, "max_radius_miles": "25"})");
  EXPECT_FALSE(response.sortOrderCode());
  EXPECT_FALSE(response.maxRadiusMiles());
}

SearchResponseFilters filter(const char* json) {
  return SearchResponseFilters::fromJson(Json::parse(json));
}

// Having children overrides the declared type, so pickOne becomes group. Nesting stops at one
// level: the first child's own groupChildren are dropped, and their unreadable content does no
// harm to the child.
TEST(DirectoryFilters, GroupReadsChildrenAndTakesTheGroupType) {
  auto group = filter(R"({"clientProperty": "ages", "description": "Ages", "filterType": "pickOne",
    "options": {},
    "groupChildren": [
      {"clientProperty": "seesAdults", "description": "Adults", "filterType": "boolean",
       "options": {"true": 5}, "groupChildren": [{"ignored": true}]},
      {"clientProperty": "seesChildren", "description": "Children", "filterType": "hidden",
       "options": {"true": 1}}
    ]})");
  EXPECT_EQ(group.filterType, SearchResultFilterType::group);
  ASSERT_TRUE(group.groupChildren);
  ASSERT_EQ(group.groupChildren->size(), 2u);
  EXPECT_FALSE((*group.groupChildren)[0].groupChildren);
  // A group's own options are empty here, so display depends on the children; the first one has a
  // true count of 5, which is enough even though the second is hidden.
  EXPECT_TRUE(group.shouldDisplay());
  (*group.groupChildren)[0].filterType = SearchResultFilterType::hidden;
  EXPECT_FALSE(group.shouldDisplay());  // every child hidden

  Json written = group.toJson();
  EXPECT_EQ(written["filterType"], "group");
  EXPECT_EQ(written["groupChildren"].size(), 2u);
  // A member with no value is written as null, not left out.
  EXPECT_TRUE(written["valueMap"].is_null());
}

// The second child has no description, which ends the reading of children. The first child,
// already read, is kept, but the filter retains its declared type and its own fields instead of
// becoming a group. Code that looks at groupChildren therefore cannot take its presence as proof
// of the group type.
TEST(DirectoryFilters, BadChildFallsBackToAnOrdinaryFilterKeepingEarlierChildren) {
  LogLines log;
  auto f = filter(R"({"clientProperty": "ages", "description": "Ages", "filterType": "pickMultiple",
    "options": {"a": 1},
    "groupChildren": [
      {"clientProperty": "seesAdults", "description": "Adults", "filterType": "boolean",
       "options": {"true": 5}},
      {"clientProperty": "seesChildren", "filterType": "boolean", "options": {}}
    ]})");
  EXPECT_EQ(f.filterType, SearchResultFilterType::pickMultiple);
  ASSERT_TRUE(f.groupChildren);
  EXPECT_EQ(f.groupChildren->size(), 1u);
  EXPECT_EQ(f.clientProperty, "ages");
  EXPECT_EQ(log.count("SearchResponseFilters.fromJson groupChildren"), 1);
}

// An empty list counts the same as no children at all: the member is unset, not an empty list, and
// the two options make the filter displayable under the ordinary pickOne rule.
TEST(DirectoryFilters, EmptyGroupChildrenIsAnOrdinaryFilter) {
  auto f = filter(R"({"clientProperty": "g", "description": "G", "filterType": "pickOne",
                      "options": {"a": 1, "b": 2}, "groupChildren": []})");
  EXPECT_EQ(f.filterType, SearchResultFilterType::pickOne);
  EXPECT_FALSE(f.groupChildren);
  EXPECT_TRUE(f.shouldDisplay());
}

struct InertCase {
  const char* name;
  const char* json;
};

class DirectoryInertFilters : public ::testing::TestWithParam<InertCase> {};

// A blank filter still has a type, pickMultiple, so its empty option list is what keeps it from
// being shown.
TEST_P(DirectoryInertFilters, UnreadableFiltersAreInertAndLogged) {
  LogLines log;
  auto f = filter(GetParam().json);
  EXPECT_EQ(f.clientProperty, "");
  EXPECT_EQ(f.description, "");
  EXPECT_EQ(f.filterProperty, "");
  EXPECT_EQ(f.criteriaProperty, "");
  EXPECT_EQ(f.filterType, SearchResultFilterType::pickMultiple);
  EXPECT_TRUE(f.options.empty());
  EXPECT_FALSE(f.groupChildren);
  EXPECT_FALSE(f.valueMap);
  EXPECT_FALSE(f.shouldDisplay());
  // Matches only the start of the message, since the rest differs with the cause, and expects a
  // single line per bad filter.
  EXPECT_EQ(log.count("SearchResponseFilters.fromJson "), 1);
}

// A count given as the text "3" is not converted and spoils the whole filter. The last case is
// valid JSON but a bare string, so parsing succeeds and the filter reader has to cope with it.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectoryInertFilters,
    ::testing::Values(
        InertCase{"noOptions", R"({"clientProperty": "a", "description": "A", "filterType": "boolean"})"},
        InertCase{"optionsList", R"({"clientProperty": "a", "description": "A",
                                     "filterType": "boolean", "options": [1]})"},
        InertCase{"countNotInteger", R"({"clientProperty": "a", "description": "A",
                                         "filterType": "boolean", "options": {"true": "3"}})"},
        InertCase{"noDescription", R"({"clientProperty": "a", "filterType": "boolean",
                                       "options": {}})"},
        InertCase{"notAnObject", R"("languages")"}),
    [](const auto& info) { return std::string(info.param.name); });

// Korean comes first because it is chosen, although English has 9 against its 4. English follows
// by count, and the tie at 4 is settled by comparing the text by character code, which puts the
// capital S of Spanish before the small a of arabic.
TEST(DirectoryFilters, SortOptionsChosenThenCountThenValue) {
  auto f = filter(R"({"clientProperty": "languages", "description": "Languages",
                      "filterType": "pickMultiple",
                      "options": {"Spanish": 4, "English": 9, "Korean": 4, "arabic": 4}})");
  f.sortOptions({"Korean"});
  std::vector<std::string> values;
  for (const auto& o : f.options) values.push_back(o.value);
  EXPECT_EQ(values, (std::vector<std::string>{"Korean", "English", "Spanish", "arabic"}));

  auto one = filter(R"({"clientProperty": "g", "description": "G", "filterType": "pickOne",
                        "options": {"b": 1, "a": 5}})");
  one.sortOptions({});
  EXPECT_EQ(one.options[0].value, "b");  // only multi-choice filters are reordered
}

// The options are JSON text, and trueCount is checked in each case, even for types that are not
// boolean.
struct DisplayCase {
  const char* type;
  const char* options;
  bool display;
  std::int64_t trueCount;
};

class DirectoryFilterDisplay : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DirectoryFilterDisplay, ByFilterType) {
  const auto& c = GetParam();
  Json json = {{"clientProperty", "p"}, {"description", "P"}, {"filterType", c.type},
               {"options", Json::parse(c.options)}};
  auto f = SearchResponseFilters::fromJson(json);
  EXPECT_EQ(f.shouldDisplay(), c.display) << c.type << " " << c.options;
  EXPECT_EQ(f.trueCount(), c.trueCount);
}

// A boolean filter needs a true count above zero, so 12 results under "false" do not show it.
// pickOne needs two options, since a single one leaves no choice, while pickMultiple is shown with
// one. Hidden and alias stay out of sight whatever they hold, and a group without children has
// nothing to show. The alias row gives a trueCount of 1, so that count does not depend on the
// type.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectoryFilterDisplay,
    ::testing::Values(DisplayCase{"boolean", R"({"false": 12})", false, 0},
                      DisplayCase{"boolean", R"({"true": 3, "false": 9})", true, 3},
                      DisplayCase{"boolean", R"({"true": 0})", false, 0},
                      DisplayCase{"pickOne", R"({"F": 3})", false, 0},
                      DisplayCase{"pickOne", R"({"F": 3, "M": 2})", true, 0},
                      DisplayCase{"pickMultiple", R"({})", false, 0},
                      DisplayCase{"pickMultiple", R"({"x": 1})", true, 0},
                      DisplayCase{"hidden", R"({"x": 1, "y": 2})", false, 0},
                      DisplayCase{"alias", R"({"true": 1})", false, 1},
                      DisplayCase{"group", R"({"x": 1})", false, 0}));

// The member order is part of the check, which is why the keys are collected into a list before
// comparing.
TEST(DirectoryFilters, WriterListsOptionsAsOneMemberObjects) {
  auto f = filter(R"({"clientProperty": "languages", "description": "Languages",
                      "filterType": "pickMultiple", "filterProperty": "lang",
                      "options": {"Spanish": 4, "English": 9}, "valueMap": {"es": "Spanish"}})");
  Json out = f.toJson();
  std::vector<std::string> keys;
  for (const auto& [key, value] : out.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"clientProperty", "description", "filterType",
                                            "filterProperty", "criteriaProperty", "options",
                                            "groupChildren", "valueMap"}));
  // Options are read from one object but written as a list of one-member objects, so the written
  // form differs from the form that fromJson takes.
  EXPECT_EQ(out["options"], Json::parse(R"([{"Spanish": 4}, {"English": 9}])"));
  EXPECT_EQ(out["filterType"], "pickMultiple");
  EXPECT_TRUE(out["criteriaProperty"].is_null());
  EXPECT_TRUE(out["groupChildren"].is_null());
  EXPECT_EQ(out["valueMap"], Json::parse(R"({"es": "Spanish"})"));
}

}  // namespace
