/*
 * Converts typeahead suggestions to and from JSON and builds the URL of a typeahead request. A
 * received entry goes through fromJson, and toJson writes the same nine keys, so the two must
 * change together. On the request side the constructor settles which kinds to ask for, the public
 * members may still be adjusted, and typeaheadURL turns their values at that moment into a query.
 */
#include "models/typeahead.h"

#include "utilities/json_records.h"
#include "utilities/uri_encoding.h"

TypeaheadSuggestion TypeaheadSuggestion::fromJson(const Json& json) {
  TypeaheadSuggestion s;
  s.groupName = jsonx::reqString(json, "group_name");
  s.groupDisplayName = jsonx::reqString(json, "group_display_name");
  s.matchString = jsonx::reqString(json, "match_string");
  s.id = jsonx::reqString(json, "id");
  s.searchField = jsonx::reqString(json, "search_field");
  s.searchValue = jsonx::reqString(json, "search_value");
  s.matchTypeSequence = jsonx::reqInt(json, "match_type_sequence");
  s.matchType = jsonx::reqString(json, "match_type");
  s.distance = jsonx::optReal(json, "distance");
  return s;
}

Json TypeaheadSuggestion::toJson() const {
  Json out = Json::object();
  out["group_name"] = groupName;
  out["group_display_name"] = groupDisplayName;
  out["match_string"] = matchString;
  out["id"] = id;
  out["search_field"] = searchField;
  out["search_value"] = searchValue;
  out["match_type_sequence"] = matchTypeSequence;
  out["match_type"] = matchType;
  // The key is written even when there is no distance, so the object has the same set of keys for
  // each suggestion.
  out["distance"] = jsonx::orNull(distance);
  return out;
}

std::string TypeaheadSuggestion::toString() const {
  return "TypeaheadSuggestion{groupDisplayName: \"" + groupDisplayName + "\", matchString: \"" +
         matchString + "\", searchField: \"" + searchField + "\"}";
}

TypeaheadParameters::TypeaheadParameters(std::string keyword, bool doctors, bool locations)
    : keyword(std::move(keyword)) {
  // With at least one flag set both are taken as given: (false, true) asks for locations only.
  // (false, false) becomes (true, false).
  if (doctors || locations) {
    includeDoctors = doctors;
    includeLocations = locations;
  } else {
    includeDoctors = true;
    includeLocations = false;
  }
}

std::string TypeaheadParameters::typeaheadURL(std::string_view baseUrl) const {
  auto flag = [](bool value) { return value ? "true" : "false"; };
  std::string url(baseUrl);
  // The keyword is the only free text in the query; unencoded, an ampersand in it would start a
  // new parameter.
  url += "/api/v1/provider-search/typeahead?keyword=" + encodeUriComponent(keyword);
  url += "&max_rows=" + std::to_string(maxRows);
  // flag returns a plain character pointer, so one side has to be a std::string for + to join
  // them.
  url += std::string("&include_doctors=") + flag(includeDoctors);
  url += std::string("&include_locations=") + flag(includeLocations);
  url += std::string("&include_metadata=") + flag(includeMetadata);
  url += std::string("&use_promise_await_all=") + flag(usePromiseAwaitAll);
  url += "&longitude=" + jsonx::shortestNumber(lon);
  url += "&latitude=" + jsonx::shortestNumber(lat);
  url += "&max_radius_miles=" + std::to_string(maxRadiusMiles);
  return url;
}
