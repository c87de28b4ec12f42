#pragma once

// The search options the service publishes per record kind: sort orders, output modes,
// radii, and the field mapping that says which client properties reach the service,
// under which names, in which encoding and as which filter.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "models/ordered_map.h"
#include "utilities/json_access.h"

enum class SearchOptionsType { doctors, locations };
std::string toString(SearchOptionsType type);  // "SearchOptionsType.doctors"
std::string memberName(SearchOptionsType type);  // "doctors": the options path segment

enum class SearchResultFilterType { pickOne, pickMultiple, boolean, group, hidden, alias };
std::string memberName(SearchResultFilterType type);  // "pickMultiple"
std::string toString(SearchResultFilterType type);    // "SearchResultFilterType.pickMultiple"
// The member of exactly that name; "Unknown filter type: {text}" (JsonFormatError) otherwise.
SearchResultFilterType filterTypeFromString(const std::string& text);

// A missing default option and failed loads.
class SearchOptionsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SearchOption {
 public:
  Json code;  // a text for sort orders, a number of miles for distances
  std::string shortDescription;
  std::string longDescription;
  bool defaultOption = false;

  static SearchOption fromJson(const Json& json);
  Json toJson() const;
};

class SearchFieldMap {
 public:
  std::string clientProperty;
  std::optional<std::string> criteriaProperty;
  std::optional<std::string> dataType;  // "float", "string", "string[]", "boolean", "int"
  std::optional<std::string> description;
  SearchResultFilterType filterType = SearchResultFilterType::hidden;
  bool nullable = true;
  std::optional<Json> valueMap;  // service value -> client value
  Json defaultValue;             // null: none

  static SearchFieldMap fromJson(const std::string& clientProperty, const Json& json);
  Json toJson() const;
  // The service's name for a client value: the last value-map member holding `value`,
  // else the value's text form.
  std::string fromMappedValue(const Json& value) const;
};

using FieldMapping = OrderedMap<SearchFieldMap>;

class SearchOptionsForType {
 public:
  std::vector<SearchOption> sortOptions;
  std::vector<SearchOption> outputModeOptions;
  std::vector<SearchOption> distanceOptions;
  FieldMapping filterMapping;

  static SearchOptionsForType fromJson(const Json& json);
  Json toJson() const;

  // The first option marked default; SearchOptionsError when none is.
  const SearchOption& defaultSortOption() const;
  const SearchOption& defaultDistanceOption() const;
  // Client property -> description (or the property name when it has none), in order.
  OrderedMap<std::string> fieldDescription() const;
};

class SearchOptions {
 public:
  SearchOptionsForType doctorOptions;
  SearchOptionsForType locationOptions;
};
