#pragma once

// The answer of a doctor or location search: the matches, the criteria the service
// applied and the filter counts the filter panel is built from.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "models/doctor.h"
#include "models/location.h"
#include "models/search_options.h"
#include "utilities/json_access.h"

enum class SearchResponseType { doctors, locations };

class SearchFilterOption {
 public:
  std::string value;
  std::int64_t count = 0;
};

class SearchResponseFilters {
 public:
  std::string clientProperty;
  std::string description;
  std::optional<std::string> filterProperty;
  std::optional<std::string> criteriaProperty;
  SearchResultFilterType filterType = SearchResultFilterType::pickMultiple;
  std::vector<SearchFilterOption> options;
  std::optional<std::vector<SearchResponseFilters>> groupChildren;
  std::optional<std::vector<std::pair<std::string, std::string>>> valueMap;

  // Never fails: a filter that can't be read is logged and comes back inert (no options,
  // never displayed), so one bad filter leaves the others readable.
  static SearchResponseFilters fromJson(const Json& json);
  Json toJson() const;

  // Multi-choice filters only: chosen values first, then larger counts, then by value.
  void sortOptions(const std::vector<std::string>& selected);
  bool shouldDisplay() const;
  std::int64_t trueCount() const;
  bool isEmrProperty() const { return clientProperty == "usesHealthSystemsEmr"; }
};

class SearchResponse {
 public:
  std::variant<std::vector<Doctor>, std::vector<Location>> matches;
  Json criteria = Json::object();
  std::vector<SearchResponseFilters> filters;
  Json responseData = Json::object();  // the whole body, for the JSON viewer

  // The empty response of a kind.
  static SearchResponse empty(SearchResponseType type);
  static SearchResponse fromJson(const std::optional<std::string>& keyword,
                                 SearchResponseType responseType, const Json& json);
  // Takes the body over instead of copying it.
  static SearchResponse fromJson(const std::optional<std::string>& keyword,
                                 SearchResponseType responseType, Json&& json);

  SearchResponseType responseType() const {
    return matches.index() == 0 ? SearchResponseType::doctors : SearchResponseType::locations;
  }
  // The matches of the kind; empty for the other kind.
  const std::vector<Doctor>& doctorMatches() const;
  const std::vector<Location>& locationMatches() const;
  std::size_t matchCount() const;

  // Criteria members; none when absent or not of the expected type.
  std::optional<std::string> sortOrder() const;
  std::optional<std::string> sortOrderCode() const;
  std::optional<std::int64_t> maxRadiusMiles() const;
};
