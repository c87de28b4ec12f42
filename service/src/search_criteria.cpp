/*
 * Turns the query of a search request into a SearchCriteria and writes the applied values back out
 * as JSON. Parsing starts from defaults, overwrites what the request supplies and throws
 * BadRequest at the first value it refuses, so a caller gets either a complete set of criteria or
 * an exception. The yes/no parameters are driven by one list of names per kind, and those names
 * become the keys of the flags map that the matching code and the echo both walk.
 */
#include "search_criteria.h"

#include "http_util.h"

namespace ps {

// The lists are built once and live as long as the program, so the returned reference stays valid.
// A name added here also needs a branch in doctorFlag or locationFlag, which answer false for a
// name they do not know.
const std::vector<std::string>& flagParameters(SearchKind kind) {
  static const std::vector<std::string> doctors = {
      "is_pcp", "is_specialist", "has_video_profile", "uses_health_systems_emr", "sees_newborns",
      "sees_infants_toddlers", "sees_children", "sees_adolescents", "sees_adults", "sees_geriatrics",
      "open_scheduling", "accept_new_patients", "video_visits", "tytocare_visits"};
  static const std::vector<std::string> locations = {
      "accept_walk_ins", "onsite_imaging", "onsite_lab_draws", "open_now", "open_before_8", "open_after_5",
      "open_today_before_8", "open_today_after_5", "open_weekends", "hold_my_place"};
  return kind == SearchKind::doctors ? doctors : locations;
}

SearchCriteria parseSearchCriteria(const httplib::Request& req, SearchKind kind) {
  SearchCriteria c;
  // The default order depends on the kind, "APP" for doctors and "D" for locations, so it cannot
  // be a member initializer.
  c.sortCode = defaultSortCode(kind);
  c.radiusMiles = defaultRadiusMiles();
  if (auto v = queryFloat(req, "longitude")) c.lon = *v;
  if (auto v = queryFloat(req, "latitude")) c.lat = *v;
  // Checked after both reads, so a request that sends just one coordinate is tested together with
  // the default of the other.
  if (c.lon < -180 || c.lon > 180 || c.lat < -90 || c.lat > 90)
    throw BadRequest("longitude and latitude must be within -180..180 and -90..90");
  if (auto v = queryInt(req, "max_rows", 1, 1000)) c.maxRows = static_cast<int>(*v);
  if (auto v = queryInt(req, "max_radius_miles", 1, 5000)) c.radiusMiles = static_cast<int>(*v);
  if (auto v = queryText(req, "sort_by_code")) {
    // Codes are checked per kind: "APP" passes for doctors and is refused for locations.
    // criteriaJson relies on this when it reads the description of the option.
    if (sortOption(kind, *v).is_null()) throw BadRequest("Unknown sort_by_code: " + *v);
    c.sortCode = *v;
  }
  if (auto v = queryText(req, "output_mode")) {
    if (!knownOutputMode(*v)) throw BadRequest("Unknown output_mode: " + *v);
    c.outputMode = *v;
  }
  if (auto v = queryBool(req, "include_metadata")) c.includeMetadata = *v;
  // An empty value counts as absent, so "keyword=" sets no filter. The limit counts bytes: 200
  // pass, 201 are refused.
  auto text = [&](const char* name) -> std::optional<std::string> {
    auto v = queryText(req, name);
    if (v && v->size() > 200) throw BadRequest(std::string("Parameter ") + name + " is too long");
    return v && !v->empty() ? v : std::nullopt;
  };
  c.keyword = text("keyword");
  c.name = text("name");
  c.locationName = text("location_name");
  c.locationTypes = queryList(req, "location_type");
  c.specialties = queryList(req, "specialty");
  c.services = queryList(req, "service");
  c.ailments = queryList(req, "ailment");
  c.insurances = queryList(req, "insurance");
  c.languages = queryList(req, "language");
  if (kind == SearchKind::doctors) {
    if (auto v = queryBool(req, "closest_only")) c.closestOnly = *v;
    if (auto g = text("gender")) {
      // doctorMatches compares this with the record's gender as it stands, so the letter is turned
      // into the full word here.
      if (*g == "F") c.gender = "Female";
      else if (*g == "M") c.gender = "Male";
      else throw BadRequest("Unknown gender: " + *g + " (use F or M)");
    }
    c.affiliations = queryList(req, "affiliation");
    c.appointmentTypes = queryList(req, "appointment_type");
    c.myProviders = queryList(req, "my_provider");
  } else {
    if (auto v = queryBool(req, "includeLocations")) c.includeLocations = *v;
    if (auto v = queryBool(req, "includePharmacies")) c.includePharmacies = *v;
  }
  // A flag that was not sent stays out of the map and filters nothing, while one sent as false
  // asks for records without the feature.
  for (const auto& flag : flagParameters(kind))
    if (auto v = queryBool(req, flag)) c.flags[flag] = *v;
  return c;
}

Json criteriaJson(const SearchCriteria& c, SearchKind kind) {
  // Needs a sort code that exists for this kind, as parseSearchCriteria ensures; otherwise sort is
  // null and has no description to read.
  Json sort = sortOption(kind, c.sortCode);
  Json j{{"sort_by_code", c.sortCode},
         {"sort_description", sort["short_description"]},
         {"max_radius_miles", c.radiusMiles},
         {"max_rows", c.maxRows},
         {"longitude", c.lon},
         {"latitude", c.lat},
         {"output_mode", c.outputMode}};
  // A criterion that was not set leaves no key behind, rather than a null.
  auto put = [&](const char* key, const std::optional<std::string>& v) {
    if (v) j[key] = *v;
  };
  put("keyword", c.keyword);
  put("name", c.name);
  put("location_name", c.locationName);
  put("gender", c.gender);
  auto putList = [&](const char* key, const std::vector<std::string>& v) {
    if (!v.empty()) j[key] = v;
  };
  putList("location_type", c.locationTypes);
  putList("specialty", c.specialties);
  putList("service", c.services);
  putList("ailment", c.ailments);
  putList("insurance", c.insurances);
  putList("language", c.languages);
  putList("affiliation", c.affiliations);
  putList("appointment_type", c.appointmentTypes);
  for (const auto& [flag, value] : c.flags) j[flag] = value;
  return j;
}

}  // namespace ps
