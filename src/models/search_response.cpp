/*
 * Reads a search answer into doctor or location matches, the criteria and the filters with their
 * counts. SearchResponse::fromJson takes what it needs from the body and then moves the body into
 * the response. A filter that cannot be read is logged and replaced by an inert one, so it does
 * not fail the whole answer. After loading, sortOptions and shouldDisplay prepare the filters for
 * display, and the accessors give empty results for the other record kind or for missing criteria.
 */
#include "models/search_response.h"

#include <algorithm>

#include "models/record_sorting.h"
#include "utilities/app_log.h"
#include "utilities/json_records.h"

namespace {

// Each member is a value with its count: {"A": 12, "B": 3} gives two options in the object's
// order.
std::vector<SearchFilterOption> readOptions(const Json& json) {
  const Json& object = jsonx::reqObject(json, "options");
  std::vector<SearchFilterOption> options;
  options.reserve(object.size());
  for (const auto& [value, count] : object.items()) {
    // Only JSON integers pass; 12.0 is a floating-point number and throws.
    if (!count.is_number_integer()) {
      throw JsonFormatError("Invalid value for \"options." + value + "\": expected integer, got " +
                            jsonx::typeName(count));
    }
    options.push_back(SearchFilterOption{value, count.get<std::int64_t>()});
  }
  return options;
}

std::optional<std::vector<std::pair<std::string, std::string>>> readValueMap(const Json& json) {
  const Json* object = jsonx::optObject(json, "valueMap");
  // An absent map stays distinct from an empty one: toJson writes null for the first and {} for
  // the second.
  if (!object) return std::nullopt;
  std::vector<std::pair<std::string, std::string>> out;
  out.reserve(object->size());
  for (const auto& [name, value] : object->items()) out.emplace_back(name, jsonx::textForm(value));
  return out;
}

// The filter's own members, without children.
void readOwnMembers(SearchResponseFilters& filter, const Json& json, bool withType) {
  filter.clientProperty = jsonx::reqString(json, "clientProperty");
  filter.description = jsonx::reqString(json, "description");
  // A group passes false, so its record need not name a type; readFilter sets it.
  if (withType) filter.filterType = filterTypeFromString(jsonx::reqString(json, "filterType"));
  filter.filterProperty = jsonx::optString(json, "filterProperty");
  filter.criteriaProperty = jsonx::optString(json, "criteriaProperty");
  filter.valueMap = readValueMap(json);
}

// A child of a group: strict, a failure fails the group.
SearchResponseFilters readChild(const Json& json) {
  jsonx::requireObject(json, "filter");
  SearchResponseFilters child;
  child.options = readOptions(json);
  // groupChildren is not read here, so groups are one level deep.
  readOwnMembers(child, json, true);
  return child;
}

// A non-empty groupChildren list makes the filter a group whatever its own filterType says.
// Without children, filterType is required.
SearchResponseFilters readFilter(const Json& json) {
  jsonx::requireObject(json, "filter");
  SearchResponseFilters filter;
  filter.options = readOptions(json);
  const Json* children = jsonx::optArray(json, "groupChildren");
  if (children && !children->empty()) {
    // Declared outside the try block so that the handler can still reach the children read before
    // a failure.
    std::vector<SearchResponseFilters> read;
    try {
      read.reserve(children->size());
      for (const Json& element : *children) read.push_back(readChild(element));
      filter.groupChildren = std::move(read);
      readOwnMembers(filter, json, false);
      filter.filterType = SearchResultFilterType::group;
      return filter;
    } catch (const std::exception& error) {
      clog.error("SearchResponseFilters.fromJson groupChildren " + std::string(error.what()));
      // If the third of three children fails, the first two are kept. Control then falls through
      // to the plain path, which takes the type from the record and throws if that is missing.
      filter.groupChildren = std::move(read);
    }
  }
  readOwnMembers(filter, json, true);
  return filter;
}

const Json* criteriaMember(const Json& criteria, const char* key) {
  // The accessors may meet criteria that are not an object; they then get no member instead of an
  // error.
  if (!criteria.is_object()) return nullptr;
  auto it = criteria.find(key);
  return it == criteria.end() ? nullptr : &*it;
}

}  // namespace

SearchResponseFilters SearchResponseFilters::fromJson(const Json& json) {
  try {
    return readFilter(json);
  } catch (const std::exception& error) {
    clog.error("SearchResponseFilters.fromJson " + std::string(error.what()));
    // The inert filter takes the failed one's place in the list. Its two property names are empty
    // texts, not absent values.
    SearchResponseFilters inert;
    inert.filterProperty = std::string();
    inert.criteriaProperty = std::string();
    return inert;
  }
}

Json SearchResponseFilters::toJson() const {
  Json out = Json::object();
  out["clientProperty"] = clientProperty;
  out["description"] = description;
  out["filterType"] = memberName(filterType);
  out["filterProperty"] = jsonx::orNull(filterProperty);
  out["criteriaProperty"] = jsonx::orNull(criteriaProperty);
  Json list = Json::array();
  // Each option becomes its own one-member object, as in [{"A": 12}, {"B": 3}], so the list
  // carries the current sort order.
  for (const auto& option : options) list.push_back(Json::object({{option.value, option.count}}));
  out["options"] = std::move(list);
  out["groupChildren"] = groupChildren ? jsonx::recordListJson(*groupChildren) : Json(nullptr);
  if (valueMap) {
    Json map = Json::object();
    for (const auto& [name, value] : *valueMap) map[name] = value;
    out["valueMap"] = std::move(map);
  } else {
    out["valueMap"] = nullptr;
  }
  return out;
}

// Selected values come first, then higher counts, then the values in code unit order. With "B"
// selected, A 5, B 1, C 5 becomes B, A, C. Other filter types keep the order in which they were
// read.
void SearchResponseFilters::sortOptions(const std::vector<std::string>& selected) {
  if (filterType != SearchResultFilterType::pickMultiple) return;
  auto chosen = [&](const SearchFilterOption& o) {
    return std::find(selected.begin(), selected.end(), o.value) != selected.end();
  };
  std::stable_sort(options.begin(), options.end(),
                   [&](const SearchFilterOption& a, const SearchFilterOption& b) {
                     bool ca = chosen(a);
                     bool cb = chosen(b);
                     // Selection is compared before the counts, so a selected option with a low
                     // count still stays in front.
                     if (ca != cb) return ca;
                     if (a.count != b.count) return a.count > b.count;
                     return compareCodeUnits(a.value, b.value) < 0;
                   });
}

bool SearchResponseFilters::shouldDisplay() const {
  switch (filterType) {
    case SearchResultFilterType::boolean:
      return trueCount() > 0;
    case SearchResultFilterType::pickOne:
      // A single option leaves nothing to choose between.
      return options.size() > 1;
    case SearchResultFilterType::group:
      // A group shows as soon as one child would; without children it stays out of sight.
      return groupChildren && std::any_of(groupChildren->begin(), groupChildren->end(),
                                          [](const auto& child) { return child.shouldDisplay(); });
    case SearchResultFilterType::hidden:
    case SearchResultFilterType::alias:
      return false;
    case SearchResultFilterType::pickMultiple:
      return !options.empty();
  }
  // Reached only by a value outside the enum, as the switch covers all six members.
  return false;
}

// Gives 0 when no "true" option exists, which hides a boolean filter in shouldDisplay.
std::int64_t SearchResponseFilters::trueCount() const {
  std::int64_t count = 0;
  for (const auto& option : options) {
    if (option.value == "true") count = option.count;
  }
  return count;
}

SearchResponse SearchResponse::empty(SearchResponseType type) {
  SearchResponse response;
  // Puts an empty location list in place; for doctors the default-constructed matches stay.
  if (type == SearchResponseType::locations) response.matches = std::vector<Location>();
  return response;
}

SearchResponse SearchResponse::fromJson(const std::optional<std::string>& keyword,
                                        SearchResponseType responseType, const Json& json) {
  return fromJson(keyword, responseType, Json(json));
}

SearchResponse SearchResponse::fromJson(const std::optional<std::string>& keyword,
                                        SearchResponseType responseType, Json&& json) {
  jsonx::requireObject(json, "search response");
  SearchResponse response;
  if (responseType == SearchResponseType::locations) {
    // The lambda captures the keyword by reference, which holds because recordList has finished
    // with it before this call returns.
    response.matches = jsonx::recordList(json, "matches", [&](const Json& element) {
      return Location::fromJson(keyword, element);
    });
  } else {
    response.matches = jsonx::recordList(json, "matches", [&](const Json& element) {
      return Doctor::fromJson(keyword, element);
    });
  }
  // Both texts are only checked here; they stay available in responseData.
  jsonx::reqString(json, "duration");
  jsonx::reqString(json, "search_type");
  response.criteria = jsonx::reqObject(json, "criteria");
  if (const Json* counts = jsonx::optArray(json, "filter_counts")) {
    response.filters.reserve(counts->size());
    for (const Json& element : *counts) {
      response.filters.push_back(SearchResponseFilters::fromJson(element));
    }
  }
  // Must come last: counts points into json, and the criteria are copied from it above.
  response.responseData = std::move(json);
  return response;
}

const std::vector<Doctor>& SearchResponse::doctorMatches() const {
  // A static empty list lets the method return a reference when the matches are locations.
  static const std::vector<Doctor> none;
  const auto* doctors = std::get_if<std::vector<Doctor>>(&matches);
  return doctors ? *doctors : none;
}

const std::vector<Location>& SearchResponse::locationMatches() const {
  static const std::vector<Location> none;
  const auto* locations = std::get_if<std::vector<Location>>(&matches);
  return locations ? *locations : none;
}

std::size_t SearchResponse::matchCount() const {
  return std::visit([](const auto& list) { return list.size(); }, matches);
}

std::optional<std::string> SearchResponse::sortOrder() const {
  // A missing member and one that is not a text both give no value.
  const Json* v = criteriaMember(criteria, "sort_description");
  return v && v->is_string() ? std::optional(v->get<std::string>()) : std::nullopt;
}

std::optional<std::string> SearchResponse::sortOrderCode() const {
  const Json* v = criteriaMember(criteria, "sort_by_code");
  return v && v->is_string() ? std::optional(v->get<std::string>()) : std::nullopt;
}

std::optional<std::int64_t> SearchResponse::maxRadiusMiles() const {
  const Json* v = criteriaMember(criteria, "max_radius_miles");
  // 25 gives 25, while 25.5 or the text "25" gives no value.
  if (!v || !v->is_number_integer()) return std::nullopt;
  return v->get<std::int64_t>();
}
