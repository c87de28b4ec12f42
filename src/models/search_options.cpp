/*
 * Turns the published search options into typed records and back. SearchOptionsForType::fromJson
 * reads three option lists and the field mappings, and a filter type it does not know fails the
 * whole load. The mappings keep their order, and fromMappedValue later translates client values
 * into the service's own. The default lookups return references into the option lists, so the
 * options object must outlive them.
 */
#include "models/search_options.h"

#include "utilities/json_records.h"

namespace {

// Indexed by the enum's numeric value, so the order must match SearchResultFilterType. A new
// member needs a name here and a higher loop bound in filterTypeFromString.
constexpr const char* kFilterTypeNames[] = {"pickOne", "pickMultiple", "boolean",
                                            "group",   "hidden",       "alias"};

// Throws on an empty list as well as on one without a marked option; with "sort" the message is
// "No default sort option".
const SearchOption& firstDefault(const std::vector<SearchOption>& options, const char* what) {
  for (const auto& option : options) {
    if (option.defaultOption) return option;
  }
  throw SearchOptionsError(std::string("No default ") + what + " option");
}

}  // namespace

std::string memberName(SearchOptionsType type) {
  return type == SearchOptionsType::doctors ? "doctors" : "locations";
}

std::string toString(SearchOptionsType type) { return "SearchOptionsType." + memberName(type); }

std::string memberName(SearchResultFilterType type) {
  return kFilterTypeNames[static_cast<int>(type)];
}

std::string toString(SearchResultFilterType type) {
  return "SearchResultFilterType." + memberName(type);
}

SearchResultFilterType filterTypeFromString(const std::string& text) {
  for (int i = 0; i < 6; ++i) {
    // The index of the matching name is the enum value: "group" is at index 3 and gives the fourth
    // member. Case matters, so "Group" is rejected.
    if (text == kFilterTypeNames[i]) return static_cast<SearchResultFilterType>(i);
  }
  throw JsonFormatError("Unknown filter type: " + text);
}

SearchOption SearchOption::fromJson(const Json& json) {
  jsonx::requireObject(json, "search option");
  SearchOption option;
  // The code is kept as raw JSON, so a number stays a number and a text stays a text. Without the
  // member it stays null.
  if (auto it = json.find("code"); it != json.end()) option.code = *it;
  option.shortDescription = jsonx::reqString(json, "short_description");
  option.longDescription = jsonx::reqString(json, "long_description");
  option.defaultOption = jsonx::reqBool(json, "default");
  return option;
}

Json SearchOption::toJson() const {
  Json out = Json::object();
  out["code"] = code;
  out["short_description"] = shortDescription;
  out["long_description"] = longDescription;
  out["default"] = defaultOption;
  return out;
}

SearchFieldMap SearchFieldMap::fromJson(const std::string& clientProperty, const Json& json) {
  jsonx::requireObject(json, "field mapping \"" + clientProperty + "\"");
  SearchFieldMap map;
  // The name comes from the member key in "fieldMappings", not from the record itself.
  map.clientProperty = clientProperty;
  map.criteriaProperty = jsonx::optString(json, "criteriaProperty");
  map.dataType = jsonx::optString(json, "dataType");
  map.description = jsonx::optString(json, "description");
  // An absent filter type leaves the field hidden, while an unknown one throws.
  if (auto filterType = jsonx::optString(json, "filterType")) {
    map.filterType = filterTypeFromString(*filterType);
  }
  map.nullable = jsonx::optBool(json, "nullable").value_or(true);
  if (const Json* valueMap = jsonx::optObject(json, "valueMap")) map.valueMap = *valueMap;
  if (auto it = json.find("defaultValue"); it != json.end()) map.defaultValue = *it;
  return map;
}

Json SearchFieldMap::toJson() const {
  Json out = Json::object();
  out["clientProperty"] = clientProperty;
  out["criteriaProperty"] = jsonx::orNull(criteriaProperty);
  out["dataType"] = jsonx::orNull(dataType);
  out["nullable"] = nullable;
  out["valueMap"] = valueMap ? *valueMap : Json(nullptr);
  out["description"] = jsonx::orNull(description);
  out["defaultValue"] = defaultValue;
  return out;
}

// With the map {"M": "Male", "F": "Female"}, "Male" gives "M" and "Other" gives "Other". The
// comparison is between JSON values, so the text "1" does not match the number 1.
std::string SearchFieldMap::fromMappedValue(const Json& value) const {
  const std::string* mapped = nullptr;
  if (valueMap) {
    for (const auto& [serviceValue, clientValue] : valueMap->items()) {
      // No break here: when two members hold the same client value, the later one wins.
      if (clientValue == value) mapped = &serviceValue;
    }
  }
  return mapped ? *mapped : jsonx::textForm(value);
}

SearchOptionsForType SearchOptionsForType::fromJson(const Json& json) {
  jsonx::requireObject(json, "search options");
  SearchOptionsForType options;
  // The results are dropped; the calls check all three lists before any record is read.
  jsonx::reqArray(json, "sort_by_code");
  jsonx::reqArray(json, "output_mode");
  jsonx::reqArray(json, "max_radius_miles");
  options.sortOptions = jsonx::recordList(json, "sort_by_code", SearchOption::fromJson);
  options.outputModeOptions = jsonx::recordList(json, "output_mode", SearchOption::fromJson);
  options.distanceOptions = jsonx::recordList(json, "max_radius_miles", SearchOption::fromJson);
  // Without mappings filterMapping stays empty, and a query built from it has no parameters, since
  // unmapped properties are skipped.
  if (const Json* mappings = jsonx::optObject(json, "fieldMappings")) {
    options.filterMapping.reserve(mappings->size());
    for (const auto& [name, value] : mappings->items()) {
      options.filterMapping.set(name, SearchFieldMap::fromJson(name, value));
    }
  }
  return options;
}

Json SearchOptionsForType::toJson() const {
  Json out = Json::object();
  out["sort_by_code"] = jsonx::recordListJson(sortOptions);
  out["output_mode"] = jsonx::recordListJson(outputModeOptions);
  out["max_radius_miles"] = jsonx::recordListJson(distanceOptions);
  Json mappings = Json::object();
  // Keyed by property name, the form in which fromJson reads the mappings.
  for (const auto& [name, map] : filterMapping) mappings[name] = map.toJson();
  out["fieldMappings"] = std::move(mappings);
  return out;
}

const SearchOption& SearchOptionsForType::defaultSortOption() const {
  return firstDefault(sortOptions, "sort");
}

const SearchOption& SearchOptionsForType::defaultDistanceOption() const {
  return firstDefault(distanceOptions, "distance");
}

OrderedMap<std::string> SearchOptionsForType::fieldDescription() const {
  OrderedMap<std::string> out;
  out.reserve(filterMapping.size());
  for (const auto& [name, map] : filterMapping) out.set(name, map.description.value_or(name));
  return out;
}
