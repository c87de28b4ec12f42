// Typeahead: completions grouped by doctor, location, specialty, service, ailment,
// location type and the typed keyword.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "catalog.h"
#include "http_util.h"
#include "routes.h"
#include "search_match.h"
#include "service_context.h"

namespace ps {

namespace {

// What the suggestions of one kind have in common. The sequence numbers 1 to 7 are sent to the
// client and follow the order in which the handler appends the groups, so a change to one needs
// the same change to the other.
struct Group {
  const char* name;
  const char* display;
  const char* matchType;
  const char* searchField;
  int sequence;
};

constexpr Group kSpecialty{"specialty", "Specialty", "specialty", "specialties", 1};
constexpr Group kDoctor{"doctor", "Doctor", "doctor", "nameMatch", 2};
constexpr Group kLocation{"location", "Location", "location", "locationName", 3};
constexpr Group kService{"service", "Service", "service", "services", 4};
constexpr Group kAilment{"ailment", "Ailment", "ailment", "ailments", 5};
constexpr Group kLocationType{"location_type", "Location Type", "location_type", "locationType", 6};
constexpr Group kKeyword{"keyword", "Keyword", "keyword", "keyword", 7};

// The match string doubles as the search value. A matchType given here replaces the group's own,
// which is how a pharmacy is told from other locations; distance is null for groups that have no
// place.
Json suggestion(const Group& g, const std::string& match, const std::string& id, Json distance,
                const char* matchType = nullptr) {
  return Json{{"group_name", g.name},        {"group_display_name", g.display},
              {"match_string", match},       {"id", id},
              {"search_field", g.searchField}, {"search_value", match},
              {"match_type_sequence", g.sequence}, {"match_type", matchType ? matchType : g.matchType},
              {"distance", std::move(distance)}};
}

// Names with a word that starts with the keyword, those starting with it first.
std::vector<std::string> matchingNames(const std::set<std::string>& names, const std::string& keyword,
                                       std::size_t limit) {
  std::vector<std::string> out;
  for (const auto& n : names)
    if (startsWord(n, keyword)) out.push_back(n);
  std::string k = lowerText(keyword);
  // Comparing the two booleans with > puts true first, and the stable sort keeps the set's order
  // within each half. For "card", the set's "Adult Cardiology", "Cardiology" becomes "Cardiology",
  // "Adult Cardiology".
  std::stable_sort(out.begin(), out.end(), [&](const std::string& a, const std::string& b) {
    return (lowerText(a).rfind(k, 0) == 0) > (lowerText(b).rfind(k, 0) == 0);
  });
  // Cut only after sorting, or names that begin with the keyword could be lost to alphabetically
  // earlier ones that merely contain it.
  if (out.size() > limit) out.resize(limit);
  return out;
}

}  // namespace

void registerTypeaheadRoutes(Routes& routes, ServiceContext& ctx) {
  // The handler keeps a reference to ctx, so ctx must outlive the routes.
  routes.get("/api/v1/provider-search/typeahead", guarded([&ctx](const httplib::Request& req, httplib::Response& res) {
    auto start = std::chrono::steady_clock::now();
    auto keyword = queryText(req, "keyword");
    if (!keyword) throw BadRequest("Parameter keyword is required");
    if (keyword->size() > 200) throw BadRequest("Parameter keyword is too long");
    // The limit holds for each group by itself, not for the answer: six groups are capped and the
    // keyword is added, so the default of 10 allows up to 61 suggestions.
    std::size_t maxRows = static_cast<std::size_t>(queryInt(req, "max_rows", 1, 100).value_or(10));
    bool doctors = queryBool(req, "include_doctors").value_or(true);
    bool locations = queryBool(req, "include_locations").value_or(false);
    bool metadata = queryBool(req, "include_metadata").value_or(false);
    queryBool(req, "use_promise_await_all");  // accepted; answers are always gathered in full
    double lon = queryFloat(req, "longitude").value_or(-118.18131);
    double lat = queryFloat(req, "latitude").value_or(33.78091);
    double radius = static_cast<double>(queryInt(req, "max_radius_miles", 1, 5000).value_or(5000));
    if (std::abs(lon) > 180 || std::abs(lat) > 90) throw BadRequest("longitude or latitude out of range");

    Json results = Json::array();
    // Trailing blanks are dropped for matching, while the answer echoes the keyword as it was
    // sent. A keyword of blanks alone gets an empty list, without even the keyword suggestion.
    std::string typed = *keyword;
    while (!typed.empty() && typed.back() == ' ') typed.pop_back();
    if (!typed.empty()) {
      // Sets, because many doctors and locations share the same names; their sorted order is also
      // what matchingNames() builds on.
      std::set<std::string> specialties, services, ailments, types;
      // The hits point into ctx.directory rather than copy its records, so the directory must not
      // change until the suggestions are built.
      std::vector<std::pair<double, const DoctorRec*>> doctorHits;
      std::vector<std::pair<double, const LocationRec*>> locationHits;
      if (doctors) {
        for (const auto& d : ctx.directory.doctors) {
          // Collected before the name and radius tests below, so a doctor who fails them still
          // contributes specialties, services and ailments.
          specialties.insert(d.specialties.begin(), d.specialties.end());
          services.insert(d.services.begin(), d.services.end());
          ailments.insert(d.ailments.begin(), d.ailments.end());
          if (!startsWord(d.wholeName(), typed)) continue;
          // A doctor's distance is that of the first location listed, even when another one is
          // nearer; front() requires that each doctor has at least one.
          const auto& l = ctx.directory.locations[static_cast<std::size_t>(d.locations.front())];
          double miles = distanceMiles(lon, lat, l.lon, l.lat);
          if (miles <= radius) doctorHits.push_back({miles, &d});
        }
      }
      if (locations) {
        for (const auto& l : ctx.directory.locations) {
          // As with the doctors, these names are taken from every location, whatever its distance.
          // Location types come from here alone, so that group stays empty without
          // include_locations.
          specialties.insert(l.specialties.begin(), l.specialties.end());
          services.insert(l.services.begin(), l.services.end());
          ailments.insert(l.ailments.begin(), l.ailments.end());
          types.insert(l.typeNames.begin(), l.typeNames.end());
          double miles = distanceMiles(lon, lat, l.lon, l.lat);
          if (startsWord(l.name, typed) && miles <= radius) locationHits.push_back({miles, &l});
        }
      }
      for (const auto& s : matchingNames(specialties, typed, maxRows)) results.push_back(suggestion(kSpecialty, s, s, nullptr));
      std::stable_sort(doctorHits.begin(), doctorHits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      // Sorted by distance before the cut, so the nearest doctors are kept. Miles are rounded to
      // two decimals for the answer only: 3.14159 becomes 314 hundredths, then 3.14.
      for (std::size_t i = 0; i < doctorHits.size() && i < maxRows; ++i)
        results.push_back(suggestion(kDoctor, doctorHits[i].second->wholeName(), doctorHits[i].second->providerId,
                                     std::round(doctorHits[i].first * 100) / 100));
      std::stable_sort(locationHits.begin(), locationHits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      for (std::size_t i = 0; i < locationHits.size() && i < maxRows; ++i) {
        const LocationRec& l = *locationHits[i].second;
        results.push_back(suggestion(kLocation, l.name, l.locationId, std::round(locationHits[i].first * 100) / 100,
                                     l.pharmacy() ? "pharmacy" : "location"));
      }
      for (const auto& s : matchingNames(services, typed, maxRows)) results.push_back(suggestion(kService, s, s, nullptr));
      for (const auto& s : matchingNames(ailments, typed, maxRows)) results.push_back(suggestion(kAilment, s, s, nullptr));
      for (const auto& s : matchingNames(types, typed, maxRows)) results.push_back(suggestion(kLocationType, s, s, nullptr));
      results.push_back(suggestion(kKeyword, typed, typed, nullptr));
    }
    Json body{{"keyword", *keyword}, {"typeahead_results", std::move(results)}};
    if (metadata) body["metadata"] = Json{{"include_doctors", doctors}, {"include_locations", locations}, {"max_rows", maxRows}};
    body["duration"] = durationText(start);
    sendJson(res, 200, body);
  }));
}

}  // namespace ps
