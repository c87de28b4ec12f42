/*
 * Checks the search options that the service describes: the selectable sort, output and radius
 * lists, and the field mappings that link client properties to search criteria. The tests parse
 * one sample with SearchOptionsForType::fromJson, then query it for defaults, descriptions and
 * mapped values, or write it out again. The error suite merges small patches into the same sample
 * and looks for a fragment of the exception text. Order matters throughout, since lists and
 * mappings must come back in the order they were given.
 */
#include <gtest/gtest.h>

#include "models/search_options.h"

namespace {

// The sample holds its edge cases on purpose: two sort options and two radii are marked as
// default, two valueMap members share the value "Male", and nullable appears as absent, null and
// false.
Json optionsJson() {
  return Json::parse(R"({
    "sort_by_code": [
      {"code": "APP", "short_description": "Soonest", "long_description": "Soonest appointment", "default": true},
      {"code": "D", "short_description": "Distance", "long_description": "Closest first", "default": true}
    ],
    "output_mode": [
      {"code": "for_app_list", "short_description": "List", "long_description": "List", "default": true}
    ],
    "max_radius_miles": [
      {"code": 5, "short_description": "5 mi", "long_description": "5 miles", "default": false},
      {"code": 25, "short_description": "25 mi", "long_description": "25 miles", "default": true},
      {"code": 100, "short_description": "100 mi", "long_description": "100 miles", "default": true}
    ],
    "fieldMappings": {
      "keyword": {"criteriaProperty": "keyword", "dataType": "string", "description": "Keyword"},
      "gender": {"criteriaProperty": "gender", "dataType": "string", "filterType": "pickOne",
                 "nullable": null, "valueMap": {"M": "Male", "F": "Female", "X": "Male"}},
      "acceptNewPatients": {"dataType": "boolean", "filterType": "boolean", "nullable": false,
                            "defaultValue": true, "description": "Accepting new patients"},
      "languages": {"criteriaProperty": "language", "dataType": "string[]",
                    "filterType": "pickMultiple"}
    }
  })");
}

TEST(DirectorySearchOptions, ReadsListsAndMappingsInOrder) {
  auto options = SearchOptionsForType::fromJson(optionsJson());
  EXPECT_EQ(options.sortOptions.size(), 2u);
  EXPECT_EQ(options.outputModeOptions.size(), 1u);
  // Both sort options are marked as default; the one listed first is returned.
  EXPECT_EQ(options.defaultSortOption().code, "APP");
  // Two defaults: the first wins.
  EXPECT_EQ(options.defaultDistanceOption().code, 25);
  ASSERT_EQ(options.filterMapping.size(), 4u);
  std::vector<std::string> names;
  for (const auto& [name, map] : options.filterMapping) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"keyword", "gender", "acceptNewPatients",
                                             "languages"}));

  const SearchFieldMap* keyword = options.filterMapping.find("keyword");
  // Stops the test before the pointer returned by find() is dereferenced.
  ASSERT_TRUE(keyword);
  // The sample has no clientProperty member, so this value comes from the name under which the
  // mapping is stored.
  EXPECT_EQ(keyword->clientProperty, "keyword");
  EXPECT_EQ(keyword->filterType, SearchResultFilterType::hidden);  // absent type
  EXPECT_TRUE(keyword->nullable);                                  // absent
  EXPECT_TRUE(keyword->defaultValue.is_null());
  const SearchFieldMap* gender = options.filterMapping.find("gender");
  EXPECT_EQ(gender->filterType, SearchResultFilterType::pickOne);
  EXPECT_TRUE(gender->nullable);  // null
  const SearchFieldMap* accept = options.filterMapping.find("acceptNewPatients");
  // Only an explicit false turns nullable off; a missing or null member leaves it true.
  EXPECT_FALSE(accept->nullable);
  EXPECT_EQ(accept->defaultValue, true);
  EXPECT_FALSE(accept->criteriaProperty);
}

TEST(DirectorySearchOptions, FieldDescriptionFallsBackToThePropertyName) {
  auto options = SearchOptionsForType::fromJson(optionsJson());
  auto descriptions = options.fieldDescription();
  // Copying the entries into a vector makes their order part of the comparison.
  std::vector<std::pair<std::string, std::string>> entries(descriptions.begin(),
                                                           descriptions.end());
  EXPECT_EQ(entries, (std::vector<std::pair<std::string, std::string>>{
                         {"keyword", "Keyword"},
                         {"gender", "gender"},
                         {"acceptNewPatients", "Accepting new patients"},
                         {"languages", "languages"}}));
}

// Looks up a display value and returns the member name behind it. "Male" belongs to both M and X,
// and the later member, X, is returned. A value found nowhere, such as "Other", comes back
// unchanged.
TEST(DirectorySearchOptions, MappedValueTakesTheLastMatchingMember) {
  auto options = SearchOptionsForType::fromJson(optionsJson());
  const SearchFieldMap& gender = *options.filterMapping.find("gender");
  EXPECT_EQ(gender.fromMappedValue("Female"), "F");
  EXPECT_EQ(gender.fromMappedValue("Male"), "X");
  EXPECT_EQ(gender.fromMappedValue("Other"), "Other");
  // This field has no valueMap, so the value passes straight through, and numbers and booleans are
  // turned into text.
  const SearchFieldMap& keyword = *options.filterMapping.find("keyword");
  EXPECT_EQ(keyword.fromMappedValue(12), "12");
  EXPECT_EQ(keyword.fromMappedValue(-118.18131), "-118.18131");
  EXPECT_EQ(keyword.fromMappedValue(true), "true");
}

// The mappings may be missing altogether, unlike the three option lists.
TEST(DirectorySearchOptions, NoFieldMappingsGivesAnEmptyMap) {
  Json json = optionsJson();
  json.erase("fieldMappings");
  EXPECT_TRUE(SearchOptionsForType::fromJson(json).filterMapping.empty());
}

// The name labels the test, and message is a fragment that the error text must contain, so the
// rest of the wording may change freely.
struct OptionsErrorCase {
  const char* name;
  const char* patch;  // merged into the sample
  const char* message;
};

class DirectorySearchOptionsErrors : public ::testing::TestWithParam<OptionsErrorCase> {};

TEST_P(DirectorySearchOptionsErrors, FailTheRead) {
  Json json = optionsJson();
  // A merge patch replaces arrays whole and removes a member whose patch value is null.
  // {"sort_by_code": null} therefore tests a missing list, and the output_mode rows swap the
  // entire list for one incomplete option.
  json.merge_patch(Json::parse(GetParam().patch));
  try {
    SearchOptionsForType::fromJson(json);
    // Reached only if the read succeeds, which is a failure here. An exception of another type is
    // not caught below and fails the test as well.
    FAIL() << GetParam().name;
  } catch (const JsonFormatError& error) {
    EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos)
        << error.what();
  }
}

// Filter type names are case-sensitive, so "PickOne" is refused although "pickOne" is valid. The
// other messages must name the offending key in quotes, which tells a reader of the log where the
// bad value is.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectorySearchOptionsErrors,
    ::testing::Values(
        OptionsErrorCase{"wrongCaseFilterType",
                         R"({"fieldMappings": {"gender": {"filterType": "PickOne"}}})",
                         "Unknown filter type: PickOne"},
        OptionsErrorCase{"mappingNotObject", R"({"fieldMappings": {"gender": "string"}})",
                         "field mapping \"gender\""},
        OptionsErrorCase{"optionWithoutDefault",
                         R"({"output_mode": [{"code": "x", "short_description": "a",
                                              "long_description": "b"}]})",
                         "\"default\""},
        OptionsErrorCase{"optionWithoutDescription",
                         R"({"output_mode": [{"code": "x", "long_description": "b",
                                              "default": true}]})",
                         "\"short_description\""},
        OptionsErrorCase{"listMissing", R"({"sort_by_code": null})", "\"sort_by_code\""}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty list can be read. The error comes later, when the default is requested, and has its own
// type, SearchOptionsError.
TEST(DirectorySearchOptions, NoDefaultOptionRaises) {
  Json json = optionsJson();
  json["sort_by_code"] = Json::array();
  auto options = SearchOptionsForType::fromJson(json);
  EXPECT_THROW(options.defaultSortOption(), SearchOptionsError);
}

// memberName() and filterTypeFromString() must undo each other for each listed type. toString()
// adds the type name in front, so its result is not the form to pass back.
TEST(DirectorySearchOptions, FilterTypeNames) {
  for (auto type : {SearchResultFilterType::pickOne, SearchResultFilterType::pickMultiple,
                    SearchResultFilterType::boolean, SearchResultFilterType::group,
                    SearchResultFilterType::hidden, SearchResultFilterType::alias}) {
    EXPECT_EQ(filterTypeFromString(memberName(type)), type);
  }
  EXPECT_EQ(toString(SearchResultFilterType::pickMultiple), "SearchResultFilterType.pickMultiple");
  EXPECT_THROW(filterTypeFromString("Pick One"), JsonFormatError);
  EXPECT_THROW(filterTypeFromString(""), JsonFormatError);
  EXPECT_EQ(memberName(SearchOptionsType::locations), "locations");
}

TEST(DirectorySearchOptions, WritersKeepOrder) {
  auto options = SearchOptionsForType::fromJson(optionsJson());
  Json out = options.toJson();
  std::vector<std::string> keys;
  for (const auto& [key, value] : out.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"sort_by_code", "output_mode", "max_radius_miles",
                                            "fieldMappings"}));
  Json gender = out["fieldMappings"]["gender"];
  // The vector is reused, so the names collected above have to go first.
  keys.clear();
  for (const auto& [key, value] : gender.items()) keys.push_back(key);
  // The gender mapping in the sample has no description or default value, yet both keys are
  // written. filterType is not among the written keys.
  EXPECT_EQ(keys, (std::vector<std::string>{"clientProperty", "criteriaProperty", "dataType",
                                            "nullable", "valueMap", "description",
                                            "defaultValue"}));
  // The code stays a number when written, as it was in the sample.
  EXPECT_EQ(out["max_radius_miles"][1],
            Json::parse(R"({"code": 25, "short_description": "25 mi",
                            "long_description": "25 miles", "default": true})"));
  // Written options read back the same.
  auto again = SearchOptionsForType::fromJson(out);
  // Compares the two written forms, so it covers exactly the members that toJson() emits.
  EXPECT_EQ(again.toJson(), out);
}

}  // namespace
