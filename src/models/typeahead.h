#pragma once

// Typeahead suggestions of the search field and the parameters of a typeahead request.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "models/default_point.h"
#include "utilities/json_access.h"

// Suggestions compare by identity only: equal contents do not make two the same, so the
// type has no equality operator.
class TypeaheadSuggestion {
 public:
  std::string groupName;
  std::string groupDisplayName;  // Doctor, Location, Specialty, Keyword, ...
  std::string matchString;
  std::string id;
  std::string searchField;  // the client search property the suggestion fills
  std::string searchValue;
  std::int64_t matchTypeSequence = 0;
  std::string matchType;  // "keyword", "doctor", "location", "specialty", ...
  std::optional<double> distance;

  static TypeaheadSuggestion fromJson(const Json& json);
  Json toJson() const;
  // TypeaheadSuggestion{groupDisplayName: "..", matchString: "..", searchField: ".."}
  std::string toString() const;
};

class TypeaheadParameters {
 public:
  double lon = DefaultPoint::longitude;
  double lat = DefaultPoint::latitude;
  std::int64_t maxRows = 10;
  std::int64_t maxRadiusMiles = 5000;
  std::string keyword;
  bool includeDoctors = true;
  bool includeLocations = false;
  bool includeMetadata = false;
  bool usePromiseAwaitAll = true;

  // Neither kind asked for means doctors only.
  TypeaheadParameters(std::string keyword, bool doctors, bool locations);

  // baseUrl + "/api/v1/provider-search/typeahead?" + the query.
  std::string typeaheadURL(std::string_view baseUrl) const;
};
