/*
 * Keeps a search as an ordered table of named JSON values and turns it into a query URL. The
 * constructors enter the properties up front, mostly as null, so that each has a fixed place and
 * later calls to set only change its value. initDefaults then replaces the built-in sort and
 * radius with the published ones. queryURL walks the table in order, and the field mapping decides
 * for each value whether it is sent, under which name and in which encoding.
 */
#include "models/search_parameters.h"

#include "models/typeahead.h"
#include "utilities/app_log.h"
#include "utilities/json_records.h"
#include "utilities/uri_encoding.h"

namespace {

// operator[] returns a reference, so a missing property needs a null that outlives the call.
const Json kNone;

// The properties that count as search data for both record kinds; position, radius and sort order
// do not.
constexpr const char* kSearchTerms[] = {"keyword",  "nameMatch", "locationName",
                                        "locationType", "specialties", "services",
                                        "ailments", "insurances", "languages"};

// Kept apart from the other doctor properties because hasData tests these for null, not with
// hasValue.
constexpr const char* kDoctorFlags[] = {
    "isPCP",        "isSpecialist",   "hasVideoProfile", "usesHealthSystemsEmr",
    "seesNewborns", "seesInfantsToddlers", "seesChildren", "seesAdolescents",
    "seesAdults",   "seesGeriatrics", "openScheduling",  "acceptNewPatients",
    "videoVisits",  "tytocareVisits"};

// The order here becomes the query order, as the constructor appends the names one by one.
constexpr const char* kDoctorProperties[] = {
    "gender",         "affiliations", "isPCP",           "isSpecialist",
    "hasVideoProfile", "usesHealthSystemsEmr", "seesNewborns", "seesInfantsToddlers",
    "seesChildren",   "seesAdolescents", "seesAdults",    "seesGeriatrics",
    "openScheduling", "acceptNewPatients", "videoVisits", "tytocareVisits",
    "appointmentTypes", "myProviders"};

constexpr const char* kLocationProperties[] = {
    "acceptWalkIns", "onsiteImaging",    "onsiteLabDraws",  "openNow",
    "openBefore8",   "openAfter5",       "openTodayBefore8", "openTodayAfter5",
    "openWeekends",  "holdMyPlace"};

// Repeats the constructor's values for these four, so that clear can restore them after setting
// everything to null.
void setFixedValues(SearchParameters& p) {
  p.set("longitude", SearchParameters::kLongitude);
  p.set("latitude", SearchParameters::kLatitude);
  p.set("outputMode", "for_app_list");
  p.set("includeMetadata", false);
}

// A number, flag or text in a query; texts are percent-encoded.
std::string scalarQueryText(const std::string& name, const Json& value) {
  // Texts pass too, although the caller uses this only for "float" and "int" fields. A list or
  // object throws; null never gets here, because queryURL skips it.
  if (value.is_string()) return encodeUriComponent(value.get_ref<const std::string&>());
  if (value.is_number() || value.is_boolean()) return jsonx::textForm(value);
  throw SearchParametersError("Invalid value for " + name + ": expected a number, got " +
                              jsonx::typeName(value));
}

// Neither part is encoded here, so the value must arrive encoded and the name must be fit for a
// URL.
void appendPair(std::string& query, const std::string& name, const std::string& value) {
  if (!query.empty()) query += '&';
  query += name;
  query += '=';
  query += value;
}

}  // namespace

// The sort code and the radius of 100 hold only until initDefaults sets the published defaults.
SearchParameters::SearchParameters(const std::string& sortCode) {
  set("longitude", kLongitude);
  set("latitude", kLatitude);
  set("maxRows", nullptr);
  set("maxRadiusMiles", 100);
  set("sortByCode", sortCode);
  set("outputMode", "for_app_list");
  set("includeMetadata", false);
  // The nulls reserve places: a keyword set after the specialties still comes before them in the
  // query.
  for (const char* name : {"keyword", "nameMatch", "locationName", "locationType", "specialties",
                           "services", "ailments", "insurances", "languages"}) {
    set(name, nullptr);
  }
}

// Never inserts, unlike the table's own operator[]. Do not hold the reference across a call to
// set, which may replace the value.
const Json& SearchParameters::operator[](std::string_view name) const {
  auto it = _properties.find(name);
  return it == _properties.end() ? kNone : *it;
}

void SearchParameters::set(const std::string& name, Json value) {
  _properties[name] = std::move(value);
}

void SearchParameters::clear() {
  // Values become null but the keys stay, which keeps the query order. This covers the subclasses'
  // properties too. The sort code and radius stay null until they are set again.
  for (auto& [name, value] : _properties.items()) value = nullptr;
  setFixedValues(*this);
}

bool SearchParameters::hasValue(std::string_view name) const {
  const Json& value = (*this)[name];
  if (value.is_string()) return !value.get_ref<const std::string&>().empty();
  if (value.is_array()) return !value.empty();
  return false;
}

bool SearchParameters::baseHasData() const {
  for (const char* name : kSearchTerms) {
    if (hasValue(name)) return true;
  }
  return false;
}

// SearchLocationsParameters does not override this, so a location filter such as openNow does not
// count as data by itself.
bool SearchParameters::hasData() const { return baseHasData(); }

// Sets one property and leaves the others alone, so earlier terms stay in the search unless the
// caller clears them first. An unlisted match type becomes a keyword.
void SearchParameters::loadFromSuggestion(const TypeaheadSuggestion& suggestion) {
  const std::string& type = suggestion.matchType;
  const std::string& text = suggestion.matchString;
  // The category branches need a list, because queryURL accepts nothing else for a "string[]"
  // field.
  Json list = Json::array({text});
  if (type == "doctor") {
    set("nameMatch", text);
  } else if (type == "location" || type == "pharmacy") {
    set("locationName", text);
  } else if (type == "specialty") {
    set("specialties", std::move(list));
  } else if (type == "service") {
    set("services", std::move(list));
  } else if (type == "ailment") {
    set("ailments", std::move(list));
  } else if (type == "location_type") {
    set("locationType", std::move(list));
  } else {
    set("keyword", text);
  }
}

// Either lookup throws when no option is marked default. If only the distance default is missing,
// the sort code has already changed by then.
void SearchParameters::setDefaultSortAndRadius(const SearchOptionsForType& options) {
  set("sortByCode", options.defaultSortOption().code);
  set("maxRadiusMiles", options.defaultDistanceOption().code);
}

// A list repeats its parameter: ["A", "B"] under the name "x" gives "x=A&x=B", and an empty list
// adds nothing. A value that does not fit its data type throws, so no partial URL is returned.
std::string SearchParameters::queryURL(std::string_view baseUrl, std::string_view path,
                                       const FieldMapping& filterMapping) const {
  std::string query;
  for (const auto& [property, value] : _properties.items()) {
    if (value.is_null()) continue;
    const SearchFieldMap* map = filterMapping.find(property);
    // A property without a mapping is left out silently.
    if (!map) continue;
    const std::string& name = map->criteriaProperty ? *map->criteriaProperty : property;
    // The word "null" stands for a missing type and matches no branch, so such a field ends in
    // "Unknown dataType: null".
    const std::string dataType = map->dataType.value_or("null");
    if (dataType == "float" || dataType == "int") {
      appendPair(query, name, scalarQueryText(name, value));
    } else if (dataType == "boolean") {
      if (!value.is_boolean()) {
        throw SearchParametersError("Invalid value for " + name + ": expected boolean, got " +
                                    jsonx::typeName(value));
      }
      appendPair(query, name, value.get<bool>() ? "true" : "false");
    } else if (dataType == "string") {
      // Mapping comes before encoding, since the value map holds plain texts.
      appendPair(query, name, encodeUriComponent(map->fromMappedValue(value)));
    } else if (dataType == "string[]") {
      if (!value.is_array()) {
        throw SearchParametersError("Invalid value for " + name + ": expected list, got " +
                                    jsonx::typeName(value));
      }
      for (const Json& element : value) {
        if (!element.is_string()) {
          throw SearchParametersError("Invalid value for " + name +
                                      "[]: expected string, got " + jsonx::typeName(element));
        }
        appendPair(query, name, encodeUriComponent(map->fromMappedValue(element)));
      }
    } else {
      throw SearchParametersError("Unknown dataType: " + dataType);
    }
  }
  std::string url(baseUrl);
  url += path;
  // Added even when no parameter follows.
  url += '?';
  url += query;
  clog.info("SearchURL: " + url);
  return url;
}

std::string SearchParameters::searchDoctorsURL(std::string_view baseUrl,
                                               const FieldMapping& filterMapping) const {
  return queryURL(baseUrl, "/api/v1/provider-search/doctors", filterMapping);
}

std::string SearchParameters::searchLocationsURL(std::string_view baseUrl,
                                                 const FieldMapping& filterMapping) const {
  return queryURL(baseUrl, "/api/v1/provider-search/locations", filterMapping);
}

std::string SearchParameters::toString() const {
  std::string out;
  for (const auto& [name, value] : _properties.items()) {
    if (value.is_null()) continue;
    if (!out.empty()) out += ", ";
    out += name;
    out += ": ";
    out += jsonx::textForm(value);
  }
  return out;
}

SearchDoctorsParameters::SearchDoctorsParameters() : SearchParameters("APP") {
  set("showOnlyClosestResults", false);
  for (const char* name : kDoctorProperties) set(name, nullptr);
}

void SearchDoctorsParameters::initDefaults(const SearchOptionsForType& options) {
  setDefaultSortAndRadius(options);
  // Runs after the sort and radius, so a mapped default for either of those would win.
  for (const auto& [name, map] : options.filterMapping) {
    if (!map.defaultValue.is_null()) set(map.clientProperty, map.defaultValue);
  }
}

bool SearchDoctorsParameters::hasData() const {
  if (baseHasData() || hasValue("gender") || hasValue("affiliations")) return true;
  for (const char* name : kDoctorFlags) {
    // A flag set to false counts as data too, because only null means no choice. hasValue would
    // return false for any boolean.
    if (!(*this)[name].is_null()) return true;
  }
  return hasValue("appointmentTypes");
}

SearchLocationsParameters::SearchLocationsParameters() : SearchParameters("D") {
  set("includeLocations", true);
  set("includePharmacies", false);
  for (const char* name : kLocationProperties) set(name, nullptr);
}

void SearchLocationsParameters::initDefaults(const SearchOptionsForType& options) {
  setDefaultSortAndRadius(options);
}
