/*
 * Turns the records matched by a search into a JSON array describing each filter a client can
 * offer and how many matches fall under its values. The doctor and location functions fix which
 * entries appear and in what order, and both build them from the same helpers: one lays out a
 * single entry, one tallies list fields such as languages, and one nests a true/false entry per
 * yes/no property. The code here keeps no state between calls; counts come from the matches passed
 * in, plus the given time for locations.
 */
#include "filter_counts.h"

#include <algorithm>
#include <functional>
#include <map>

#include "catalog.h"
#include "search_match.h"

namespace ps {

namespace {

// Values beyond this limit are left out of the options without any "other" entry, so the listed
// counts need not cover all matches.
constexpr std::size_t kMaxOptions = 30;

// Gives every entry the same set of keys, whether or not they are used. A null criteria must
// become JSON null instead of being read as a C string; group relies on that for its parent entry.
Json filter(const char* client, const char* description, const char* filterProperty, const char* criteria,
            const char* type, Json options) {
  return Json{{"clientProperty", client},   {"description", description},
              {"filterProperty", filterProperty}, {"criteriaProperty", criteria ? Json(criteria) : Json(nullptr)},
              {"filterType", type},         {"options", std::move(options)},
              {"groupChildren", Json::array()}, {"valueMap", nullptr}};
}

// Most frequent values first, at most kMaxOptions of them.
template <typename Record>
Json valueCounts(const std::vector<const Record*>& matches,
                 const std::function<const std::vector<std::string>&(const Record&)>& values) {
  // The map keeps its keys in alphabetical order, which later settles ties between equal counts.
  std::map<std::string, int> counts;
  // Counts occurrences, not records: a record adds one to each value it lists, so the counts may
  // sum to more than the number of matches.
  for (const Record* r : matches)
    for (const auto& v : values(*r)) ++counts[v];
  std::vector<std::pair<std::string, int>> ordered(counts.begin(), counts.end());
  // Sorting decides which values survive the cap. Because it is stable, equal counts stay
  // alphabetical: English 9, Spanish 5, Tagalog 5 keep that order, and if the cap fell after two,
  // Tagalog would be dropped.
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  Json options = Json::object();
  for (std::size_t i = 0; i < ordered.size() && i < kMaxOptions; ++i) options[ordered[i].first] = ordered[i].second;
  return options;
}

// One yes/no property inside a group. The criteria text does double duty: it is written to the
// JSON and is also the name handed to the flag function, so it must be a name that function knows.
struct Child {
  const char* client;
  const char* description;
  const char* criteria;
};

// Callers spell out the record type, as in group<D>, because it cannot be deduced from a lambda
// passed for a std::function parameter.
template <typename Record>
Json group(const char* client, const char* description, const std::vector<Child>& children,
           const std::vector<const Record*>& matches, const std::function<bool(const Record&, const std::string&)>& flag) {
  // The parent entry has no criteria and no options of its own; its counts sit in the children.
  Json g = filter(client, description, client, nullptr, "group", Json::object());
  for (const auto& child : children) {
    int yes = 0;
    for (const Record* r : matches) yes += flag(*r, child.criteria) ? 1 : 0;
    // The false count is the remainder, so the two add up to the matches: 12 matches with 5 hits
    // give true 5 and false 7. Both keys are present even at zero.
    g["groupChildren"].push_back(filter(child.client, child.description, child.criteria, child.criteria, "boolean",
                                        Json{{"true", yes}, {"false", static_cast<int>(matches.size()) - yes}}));
  }
  return g;
}

}  // namespace

// The pointers are dereferenced without a check, so none may be null. An empty list still yields
// every entry, with empty options or zero counts.
Json doctorFilterCounts(const std::vector<const DoctorRec*>& matches) {
  using D = DoctorRec;
  Json out = Json::array();
  // The explicit reference return type matters here and in the lambdas below: without it the
  // lambda would return a copy, and the std::function would hand out a reference to a destroyed
  // temporary.
  out.push_back(filter("specialties", "Specialties", "specialties", "specialty", "pickMultiple",
                       valueCounts<D>(matches, [](const D& d) -> const auto& { return d.specialties; })));
  // Only the exact text "Female" is tallied; any other value ends up in the Male remainder.
  int female = 0;
  for (const D* d : matches) female += d->gender == "Female" ? 1 : 0;
  Json gender = filter("gender", "Gender", "attributes.gender", "gender", "pickOne",
                       Json{{"All", static_cast<int>(matches.size())}});
  // Unlike the boolean entries, a gender without matches is omitted: ten matches, all female, give
  // All 10 and Female 10, with no Male key.
  if (female > 0) gender["options"]["Female"] = female;
  if (static_cast<int>(matches.size()) - female > 0) gender["options"]["Male"] = static_cast<int>(matches.size()) - female;
  // Replaces the null set by filter, linking the short codes to the option names used above.
  gender["valueMap"] = Json{{"F", "Female"}, {"M", "Male"}};
  out.push_back(std::move(gender));
  auto flag = [](const D& d, const std::string& name) { return doctorFlag(d, name); };
  out.push_back(group<D>("availability", "Availability",
                         {{"acceptNewPatients", "Accepting New Patients", "accept_new_patients"},
                          {"openScheduling", "Online Scheduling", "open_scheduling"},
                          {"videoVisits", "Video Visits", "video_visits"},
                          {"tytocareVisits", "TytoCare Visits", "tytocare_visits"}},
                         matches, flag));
  out.push_back(group<D>("providerType", "Provider Type",
                         {{"isPCP", "Primary Care Provider", "is_pcp"},
                          {"isSpecialist", "Specialist", "is_specialist"},
                          {"usesHealthSystemsEmr", "Vannicor Medical Record", "uses_health_systems_emr"},
                          {"hasVideoProfile", "Has a Video Profile", "has_video_profile"}},
                         matches, flag));
  out.push_back(group<D>("seesPatients", "Ages Treated",
                         {{"seesNewborns", "Newborns", "sees_newborns"},
                          {"seesInfantsToddlers", "Infants and Toddlers", "sees_infants_toddlers"},
                          {"seesChildren", "Children", "sees_children"},
                          {"seesAdolescents", "Adolescents", "sees_adolescents"},
                          {"seesAdults", "Adults", "sees_adults"},
                          {"seesGeriatrics", "Seniors", "sees_geriatrics"}},
                         matches, flag));
  out.push_back(filter("languages", "Languages Spoken", "languages", "language", "pickMultiple",
                       valueCounts<D>(matches, [](const D& d) -> const auto& { return d.languages; })));
  out.push_back(filter("insurances", "Insurance Accepted", "insurances", "insurance", "pickMultiple",
                       valueCounts<D>(matches, [](const D& d) -> const auto& { return d.insurances; })));
  out.push_back(filter("affiliations", "Affiliations", "affiliations", "affiliation", "pickMultiple",
                       valueCounts<D>(matches, [](const D& d) -> const auto& { return d.affiliations; })));
  out.push_back(filter("appointmentTypes", "Appointment Types", "appointment_types", "appointment_type",
                       "pickMultiple",
                       valueCounts<D>(matches, [](const D& d) -> const auto& { return d.appointmentTypes; })));
  return out;
}

// Same shape as the doctor version, but some flags depend on the time, so the caller supplies it.
Json locationFilterCounts(const std::vector<const LocationRec*>& matches, Seconds now) {
  using L = LocationRec;
  Json out = Json::array();
  out.push_back(filter("locationType", "Location Type", "location_type_names", "location_type", "pickMultiple",
                       valueCounts<L>(matches, [](const L& l) -> const auto& { return l.typeNames; })));
  out.push_back(filter("services", "Services", "service_names", "service", "pickMultiple",
                       valueCounts<L>(matches, [](const L& l) -> const auto& { return l.services; })));
  // Capturing now evaluates all flags of one answer against the same moment, even if the tally
  // itself takes a while.
  auto flag = [now](const L& l, const std::string& name) { return locationFlag(l, name, now); };
  out.push_back(group<L>("features", "On Site",
                         {{"acceptWalkIns", "Walk-Ins Welcome", "accept_walk_ins"},
                          {"onsiteImaging", "Imaging On Site", "onsite_imaging"},
                          {"onsiteLabDraws", "Lab Draws On Site", "onsite_lab_draws"},
                          {"holdMyPlace", "Online Check-In", "hold_my_place"}},
                         matches, flag));
  out.push_back(group<L>("hours", "Hours",
                         {{"openNow", "Open Now", "open_now"},
                          {"openBefore8", "Opens Before 8 AM", "open_before_8"},
                          {"openAfter5", "Open After 5 PM", "open_after_5"},
                          {"openTodayBefore8", "Opens Before 8 AM Today", "open_today_before_8"},
                          {"openTodayAfter5", "Open After 5 PM Today", "open_today_after_5"},
                          {"openWeekends", "Open Weekends", "open_weekends"}},
                         matches, flag));
  out.push_back(filter("insurances", "Insurance Accepted", "insurances", "insurance", "pickMultiple",
                       valueCounts<L>(matches, [](const L& l) -> const auto& { return l.insurances; })));
  out.push_back(filter("languages", "Languages Spoken", "languages", "language", "pickMultiple",
                       valueCounts<L>(matches, [](const L& l) -> const auto& { return l.languages; })));
  return out;
}

}  // namespace ps
