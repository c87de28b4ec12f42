/*
 * Builds the JSON that tells a client which sort orders, output modes, radii and fields a search
 * offers, and answers the lookups that request parsing uses for its checks and defaults. The
 * fields start as table rows, shared ones first and then those of the kind, and searchOptionsJson
 * turns each row into an entry keyed by the client property. The published sort orders and the
 * check of a sort code come from the same list, so a code is accepted exactly when it is offered.
 * The tables are rebuilt on each call and share no state.
 */
#include "search_options.h"

#include <optional>
#include <vector>

#include "http_util.h"
#include "routes.h"
#include "service_context.h"

namespace ps {

namespace {

// The rows below fill the members by position, so a change of their order here would shift the
// values of each row. Members missing at the end of a row take the initializers given here.
struct FieldDef {
  const char* client;
  const char* criteria;  // nullptr: the client property name is sent
  const char* dataType;
  const char* description;
  const char* filterType;  // nullptr: left out, which means hidden
  // Null means that the key is left out of the answer. A default of false is not null and is
  // published, as for closest_only.
  Json valueMap = nullptr;
  Json defaultValue = nullptr;
  // Has three states: unset leaves the key out, while false is written as false.
  std::optional<bool> nullable = std::nullopt;
};

// The kind changes just the label of the name field. The defaults 100 and "for_app_list" repeat
// the initializers of SearchCriteria and must be changed together with them. Position, radius and
// sort order carry no default here and are marked as not nullable instead.
std::vector<FieldDef> commonFields(SearchKind kind) {
  return {
      {"longitude", "longitude", "float", "Longitude", "hidden", nullptr, nullptr, false},
      {"latitude", "latitude", "float", "Latitude", "hidden", nullptr, nullptr, false},
      {"maxRows", "max_rows", "int", "Maximum number of results", "hidden", nullptr, 100},
      {"maxRadiusMiles", "max_radius_miles", "int", "Search radius in miles", "hidden", nullptr, nullptr, false},
      {"sortByCode", "sort_by_code", "string", "Sort order", "hidden", nullptr, nullptr, false},
      {"outputMode", "output_mode", "string", "Output mode", "hidden", nullptr, "for_app_list"},
      {"includeMetadata", "include_metadata", "boolean", "Include metadata", "hidden"},
      {"keyword", "keyword", "string", "Keyword", nullptr},
      {"nameMatch", "name", "string", kind == SearchKind::doctors ? "Provider Name" : "Location Name", "alias"},
      {"locationName", "location_name", "string", "Location Name", "alias"},
      {"locationType", "location_type", "string[]", "Location Type", "pickMultiple"},
      {"specialties", "specialty", "string[]", "Specialties", "pickMultiple"},
      {"services", "service", "string[]", "Services", "pickMultiple"},
      {"ailments", "ailment", "string[]", "Conditions Treated", "pickMultiple"},
      {"insurances", "insurance", "string[]", "Insurance Accepted", "pickMultiple"},
      {"languages", "language", "string[]", "Languages Spoken", "pickMultiple"},
  };
}

// The second column must hold the names that parseSearchCriteria reads, through flagParameters for
// the yes/no fields. A name that differs would be offered to the client and then ignored in the
// request.
std::vector<FieldDef> doctorFields() {
  auto fields = commonFields(SearchKind::doctors);
  // The keys of the gender map are what the request carries: a client shows "Female" and sends
  // "F", which parsing turns back into the word.
  std::vector<FieldDef> more = {
      {"showOnlyClosestResults", "closest_only", "boolean", "Closest Results Only", "hidden", nullptr, false},
      {"gender", "gender", "string", "Gender", "pickOne", Json{{"F", "Female"}, {"M", "Male"}}},
      {"affiliations", "affiliation", "string[]", "Affiliations", "pickMultiple"},
      {"isPCP", "is_pcp", "boolean", "Primary Care Provider", "boolean"},
      {"isSpecialist", "is_specialist", "boolean", "Specialist", "boolean"},
      {"hasVideoProfile", "has_video_profile", "boolean", "Has a Video Profile", "boolean"},
      {"usesHealthSystemsEmr", "uses_health_systems_emr", "boolean", "Vannicor Medical Record", "boolean"},
      {"seesNewborns", "sees_newborns", "boolean", "Newborns", "boolean"},
      {"seesInfantsToddlers", "sees_infants_toddlers", "boolean", "Infants and Toddlers", "boolean"},
      {"seesChildren", "sees_children", "boolean", "Children", "boolean"},
      {"seesAdolescents", "sees_adolescents", "boolean", "Adolescents", "boolean"},
      {"seesAdults", "sees_adults", "boolean", "Adults", "boolean"},
      {"seesGeriatrics", "sees_geriatrics", "boolean", "Seniors", "boolean"},
      {"openScheduling", "open_scheduling", "boolean", "Online Scheduling", "boolean"},
      {"acceptNewPatients", "accept_new_patients", "boolean", "Accepting New Patients", "boolean"},
      {"videoVisits", "video_visits", "boolean", "Video Visits", "boolean"},
      {"tytocareVisits", "tytocare_visits", "boolean", "TytoCare Visits", "boolean"},
      {"appointmentTypes", "appointment_type", "string[]", "Appointment Types", "pickMultiple"},
      {"myProviders", "my_provider", "string[]", "My Providers", "hidden"},
      // Groups of the filter panel and titles the detail screen reads.
      {"availability", nullptr, nullptr, "Availability", "group"},
      {"providerType", nullptr, nullptr, "Provider Type", "group"},
      {"seesPatients", nullptr, nullptr, "Ages Treated", "group"},
      {"scheduling", nullptr, nullptr, "Schedule an Appointment", "alias"},
      {"education", nullptr, nullptr, "Education and Training", "alias"},
  };
  fields.insert(fields.end(), more.begin(), more.end());
  return fields;
}

// The two include rows name no criteria property, and parseSearchCriteria accordingly reads them
// in the client's spelling, "includeLocations" and "includePharmacies". Their defaults, true and
// false, repeat those of SearchCriteria.
std::vector<FieldDef> locationFields() {
  auto fields = commonFields(SearchKind::locations);
  std::vector<FieldDef> more = {
      {"includeLocations", nullptr, "boolean", "Include Locations", "hidden", nullptr, true},
      {"includePharmacies", nullptr, "boolean", "Include Pharmacies", "hidden", nullptr, false},
      {"acceptWalkIns", "accept_walk_ins", "boolean", "Walk-Ins Welcome", "boolean"},
      {"onsiteImaging", "onsite_imaging", "boolean", "Imaging On Site", "boolean"},
      {"onsiteLabDraws", "onsite_lab_draws", "boolean", "Lab Draws On Site", "boolean"},
      {"openNow", "open_now", "boolean", "Open Now", "boolean"},
      {"openBefore8", "open_before_8", "boolean", "Opens Before 8 AM", "boolean"},
      {"openAfter5", "open_after_5", "boolean", "Open After 5 PM", "boolean"},
      {"openTodayBefore8", "open_today_before_8", "boolean", "Opens Before 8 AM Today", "boolean"},
      {"openTodayAfter5", "open_today_after_5", "boolean", "Open After 5 PM Today", "boolean"},
      {"openWeekends", "open_weekends", "boolean", "Open Weekends", "boolean"},
      {"holdMyPlace", "hold_my_place", "boolean", "Online Check-In", "boolean"},
      {"features", nullptr, nullptr, "On Site", "group"},
      {"hours", nullptr, nullptr, "Hours", "group"},
  };
  fields.insert(fields.end(), more.begin(), more.end());
  return fields;
}

// The code is passed as Json so that a radius stays a number while sort orders and output modes
// are strings.
Json option(Json code, const char* shortText, const char* longText, bool isDefault) {
  return Json{{"code", std::move(code)}, {"short_description", shortText},
              {"long_description", longText}, {"default", isDefault}};
}

// The entry marked as default must be the code that defaultSortCode returns for the kind, since
// that function does not look at this list.
Json sortOptions(SearchKind kind) {
  if (kind == SearchKind::doctors)
    return Json::array({option("APP", "Soonest Appointment", "Soonest available appointment for new patients", true),
                        option("D", "Distance", "Distance from you, nearest first", false),
                        option("N", "Last Name", "Last name, A to Z", false),
                        option("R", "Rating", "Highest rated first", false)});
  return Json::array({option("D", "Distance", "Distance from you, nearest first", true),
                      option("N", "Name", "Name, A to Z", false),
                      option("R", "Rating", "Highest rated first", false)});
}

}  // namespace

Json searchOptionsJson(SearchKind kind) {
  Json radii = Json::array();
  // The default mark follows defaultRadiusMiles(), so 25 is marked now; a default outside this
  // list would leave no radius marked. The list is a suggestion, as parsing takes other whole
  // numbers too. The temporary strings behind c_str() last until push_back has finished, and
  // option copies their text.
  for (int miles : {5, 10, 25, 50, 100})
    radii.push_back(option(miles, (std::to_string(miles) + " miles").c_str(),
                           ("Within " + std::to_string(miles) + " miles").c_str(), miles == defaultRadiusMiles()));
  Json mappings = Json::object();
  // Both functions return the vector by value, and the loop keeps that temporary alive until its
  // end, so f stays valid.
  for (const auto& f : kind == SearchKind::doctors ? doctorFields() : locationFields()) {
    Json m = Json::object();
    // Each key is written just when the row has a value for it, which also keeps null pointers
    // from being read as text. The "availability" row, for example, yields a description and a
    // filterType and nothing else.
    if (f.criteria) m["criteriaProperty"] = f.criteria;
    if (f.dataType) m["dataType"] = f.dataType;
    if (f.description) m["description"] = f.description;
    if (f.filterType) m["filterType"] = f.filterType;
    if (f.nullable) m["nullable"] = *f.nullable;
    if (!f.valueMap.is_null()) m["valueMap"] = f.valueMap;
    if (!f.defaultValue.is_null()) m["defaultValue"] = f.defaultValue;
    // A client name used twice within a kind would replace the earlier entry, so the names must
    // differ.
    mappings[f.client] = std::move(m);
  }
  return Json{{"sort_by_code", sortOptions(kind)},
              {"output_mode", Json::array({option("for_app_list", "List", "Compact records for lists", true),
                                           option("full", "Full", "Complete records", false)})},
              {"max_radius_miles", std::move(radii)},
              {"fieldMappings", std::move(mappings)}};
}

// The code must match exactly, so "app" is not found. The option is returned as a copy because the
// list ends with the call.
Json sortOption(SearchKind kind, const std::string& code) {
  for (const auto& o : sortOptions(kind))
    if (o["code"] == code) return o;
  return nullptr;
}

// Repeats the two codes listed in searchOptionsJson; a new mode has to be added in both places.
bool knownOutputMode(const std::string& code) { return code == "for_app_list" || code == "full"; }

// parseSearchCriteria applies this over the initializer in SearchCriteria, so this value is the
// one that counts for a request.
int defaultRadiusMiles() { return 25; }

std::string defaultSortCode(SearchKind kind) { return kind == SearchKind::doctors ? "APP" : "D"; }

}  // namespace ps
