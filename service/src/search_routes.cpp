// Directory search: the options of each kind and the doctor and location searches.
#include <algorithm>
#include <set>

#include "filter_counts.h"
#include "http_util.h"
#include "record_json.h"
#include "routes.h"
#include "schedule.h"
#include "search_match.h"
#include "service_context.h"

namespace ps {

namespace {

// Holds the sort values of a match, so that the comparison does not work them out again for each
// pair. The soonest slot is filled just for doctors sorted by "APP".
struct Ranked {
  double distance;
  std::optional<Seconds> soonest;
};

// The total is the number of matches before max_rows cuts the list.
Json metadataJson(const ServiceContext& ctx, std::size_t total, Seconds now) {
  return Json{{"service", "provider-search-service"}, {"seed", ctx.directory.seed},
              {"generated_at", isoUtc(now)}, {"total_matches", total}};
}

// Keeps only matches within five miles of the nearest one.
template <typename T>
void keepClosest(std::vector<std::pair<const T*, Ranked>>& found) {
  // front() below needs at least one match.
  if (found.empty()) return;
  double nearest = found.front().second.distance;
  for (const auto& f : found) nearest = std::min(nearest, f.second.distance);
  // The limit is relative to the nearest match, not to the searcher: with the nearest at 2.0
  // miles, a match at 7.0 stays and one at 7.1 goes.
  std::erase_if(found, [&](const auto& f) { return f.second.distance > nearest + 5.0; });
}

// Filters, narrows, sorts and then cuts, in that order, so the total and the filter counts
// describe the full result while max_rows limits just the records rendered. The matches are
// pointers into the directory, whose doctors must not move while this runs.
void searchDoctors(const ServiceContext& ctx, const httplib::Request& req, httplib::Response& res) {
  auto start = std::chrono::steady_clock::now();
  SearchCriteria c = parseSearchCriteria(req, SearchKind::doctors);
  // Read once, so that the slot lookup, the rendering and the metadata refer to the same moment.
  Seconds now = ctx.clock.now();
  std::vector<std::pair<const DoctorRec*, Ranked>> found;
  for (const auto& d : ctx.directory.doctors) {
    double miles = doctorDistance(ctx.directory, d, c.lon, c.lat);
    // The distance comes first, so records out of range skip the longer comparison. A record
    // exactly on the radius stays in.
    if (miles > c.radiusMiles || !doctorMatches(ctx.directory, d, c)) continue;
    found.push_back({&d, {miles, std::nullopt}});
  }
  // Done before the slot lookup, so that slots are sought just for the doctors who remain.
  if (c.closestOnly) keepClosest(found);
  if (c.sortCode == "APP")
    for (auto& f : found) f.second.soonest = soonestNewPatientSlot(ctx, *f.first, now);
  // Each rule decides only when its values differ; otherwise the comparison falls through to the
  // distance. Matches equal in that too keep their directory order, because the sort is stable.
  std::stable_sort(found.begin(), found.end(), [&](const auto& a, const auto& b) {
    if (c.sortCode == "APP" && a.second.soonest != b.second.soonest) {
      // The two differ here, so at most one is empty, and the doctor with a slot goes before the
      // one without.
      if (!a.second.soonest || !b.second.soonest) return a.second.soonest.has_value();
      return *a.second.soonest < *b.second.soonest;
    }
    if (c.sortCode == "N" && a.first->last != b.first->last) return a.first->last < b.first->last;
    if (c.sortCode == "N" && a.first->first != b.first->first) return a.first->first < b.first->first;
    if (c.sortCode == "R") {
      // A doctor without a rating counts as 0 and so comes after those rated above it.
      double ra = a.first->ratingAverage.value_or(0), rb = b.first->ratingAverage.value_or(0);
      if (ra != rb) return ra > rb;
    }
    return a.second.distance < b.second.distance;
  });
  std::vector<const DoctorRec*> all;
  for (const auto& f : found) all.push_back(f.first);
  std::set<std::string> mine(c.myProviders.begin(), c.myProviders.end());
  // The render point keeps the address of the set, so the set must outlive it.
  RenderPoint at{c.lon, c.lat, now, &mine};
  Json matches = Json::array();
  // With 250 matches and max_rows at 100, 100 records are rendered and total_matches still says
  // 250.
  for (std::size_t i = 0; i < found.size() && i < static_cast<std::size_t>(c.maxRows); ++i)
    matches.push_back(doctorSearchJson(ctx, *found[i].first, at));
  Json body{{"matches", std::move(matches)},
            {"criteria", criteriaJson(c, SearchKind::doctors)},
            {"filter_counts", doctorFilterCounts(all)},
            {"total_matches", found.size()},
            {"search_type", "doctors"}};
  if (c.includeMetadata) body["metadata"] = metadataJson(ctx, found.size(), now);
  // Set last, so that the time covers the sorting, the rendering and the counts.
  body["duration"] = durationText(start);
  sendJson(res, 200, body);
}

// Follows the steps of searchDoctors without the closest-only and soonest-slot parts. Sort code
// "D" has no rule of its own and is served by the distance comparison at the end.
void searchLocations(const ServiceContext& ctx, const httplib::Request& req, httplib::Response& res) {
  auto start = std::chrono::steady_clock::now();
  SearchCriteria c = parseSearchCriteria(req, SearchKind::locations);
  // Opening-hours flags, filter counts and rendering share this one moment, so a place that closes
  // during the request is not judged by two times.
  Seconds now = ctx.clock.now();
  std::vector<std::pair<const LocationRec*, Ranked>> found;
  for (const auto& l : ctx.directory.locations) {
    double miles = distanceMiles(c.lon, c.lat, l.lon, l.lat);
    if (miles > c.radiusMiles || !locationMatches(l, c, now)) continue;
    found.push_back({&l, {miles, std::nullopt}});
  }
  std::stable_sort(found.begin(), found.end(), [&](const auto& a, const auto& b) {
    // Names are compared byte by byte, so capital letters sort before small ones.
    if (c.sortCode == "N" && a.first->name != b.first->name) return a.first->name < b.first->name;
    if (c.sortCode == "R") {
      double ra = a.first->ratingAverage.value_or(0), rb = b.first->ratingAverage.value_or(0);
      if (ra != rb) return ra > rb;
    }
    return a.second.distance < b.second.distance;
  });
  std::vector<const LocationRec*> all;
  for (const auto& f : found) all.push_back(f.first);
  // No set of own providers is passed, since my_provider is read for doctors alone.
  RenderPoint at{c.lon, c.lat, now, nullptr};
  Json matches = Json::array();
  for (std::size_t i = 0; i < found.size() && i < static_cast<std::size_t>(c.maxRows); ++i)
    matches.push_back(locationSearchJson(ctx, *found[i].first, at));
  Json body{{"matches", std::move(matches)},
            {"criteria", criteriaJson(c, SearchKind::locations)},
            {"filter_counts", locationFilterCounts(all, now)},
            {"total_matches", found.size()},
            {"search_type", "locations"}};
  if (c.includeMetadata) body["metadata"] = metadataJson(ctx, found.size(), now);
  body["duration"] = durationText(start);
  sendJson(res, 200, body);
}

}  // namespace

// The search handlers keep a reference to ctx, which must therefore outlive the routes. The option
// handlers need no context, as their answers depend on the kind alone.
void registerSearchRoutes(Routes& routes, ServiceContext& ctx) {
  routes.get("/api/v1/provider-search/doctors/options", guarded([](const httplib::Request&, httplib::Response& res) {
    sendJson(res, 200, searchOptionsJson(SearchKind::doctors));
  }));
  routes.get("/api/v1/provider-search/locations/options", guarded([](const httplib::Request&, httplib::Response& res) {
    sendJson(res, 200, searchOptionsJson(SearchKind::locations));
  }));
  routes.get("/api/v1/provider-search/doctors", guarded([&ctx](const httplib::Request& req, httplib::Response& res) {
    searchDoctors(ctx, req, res);
  }));
  routes.get("/api/v1/provider-search/locations", guarded([&ctx](const httplib::Request& req, httplib::Response& res) {
    searchLocations(ctx, req, res);
  }));
}

}  // namespace ps
