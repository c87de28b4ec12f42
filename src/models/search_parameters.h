#pragma once

// What one provider search asks for: an ordered table of client properties. The field
// mapping of the search options decides which reach the service, under which names and
// in which encoding.

#include <stdexcept>
#include <string>
#include <string_view>

#include "models/default_point.h"
#include "models/search_options.h"
#include "utilities/json_access.h"

class TypeaheadSuggestion;

// A query URL that cannot be built from the properties and the field mapping.
class SearchParametersError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SearchParameters {
 public:
  static constexpr double kLongitude = DefaultPoint::longitude;
  static constexpr double kLatitude = DefaultPoint::latitude;

  explicit SearchParameters(const std::string& sortCode);
  virtual ~SearchParameters() = default;
  SearchParameters(const SearchParameters&) = default;
  SearchParameters& operator=(const SearchParameters&) = default;

  // Property values: null (none), a boolean, a number, a text or a list of texts. The
  // member order is the order of the query parameters.
  Json _properties = Json::object();

  // The value of a property; null when absent.
  const Json& operator[](std::string_view name) const;
  // Replaces an existing property in its place, or appends a new one.
  void set(const std::string& name, Json value);

  void clear();
  bool hasValue(std::string_view name) const;  // a non-empty text or list
  virtual bool hasData() const;
  void loadFromSuggestion(const TypeaheadSuggestion& suggestion);

  // baseUrl + path + "?" + the mapped properties; logged as "SearchURL: {url}".
  std::string queryURL(std::string_view baseUrl, std::string_view path,
                       const FieldMapping& filterMapping) const;
  std::string searchDoctorsURL(std::string_view baseUrl, const FieldMapping& filterMapping) const;
  std::string searchLocationsURL(std::string_view baseUrl,
                                 const FieldMapping& filterMapping) const;

  // "name: value" of every property that is not none, joined with ", ".
  std::string toString() const;

 protected:
  bool baseHasData() const;
  void setDefaultSortAndRadius(const SearchOptionsForType& options);
};

class SearchDoctorsParameters : public SearchParameters {
 public:
  SearchDoctorsParameters();
  // Default sort and radius, then every field-map default value.
  void initDefaults(const SearchOptionsForType& options);
  bool hasData() const override;
};

class SearchLocationsParameters : public SearchParameters {
 public:
  SearchLocationsParameters();
  // Default sort and radius only.
  void initDefaults(const SearchOptionsForType& options);
};
