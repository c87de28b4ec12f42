#pragma once
// JSON forms of directory records: the search form (matches, care team,
// appointments) and the detail form.
#include <optional>
#include <set>
#include <string>

#include "clock.h"
#include "directory.h"
#include "jwt.h"

namespace ps {

struct ServiceContext;

struct RenderPoint {
  double lon = -118.18131;
  double lat = 33.78091;
  Seconds now = 0;
  const std::set<std::string>* myProviders = nullptr;
};

Json doctorSearchJson(const ServiceContext& ctx, const DoctorRec& d, const RenderPoint& at);
Json doctorDetailJson(const ServiceContext& ctx, const DoctorRec& d, const RenderPoint& at);
Json locationSearchJson(const ServiceContext& ctx, const LocationRec& l, const RenderPoint& at);
Json locationDetailJson(const ServiceContext& ctx, const LocationRec& l, const RenderPoint& at);

// The doctor's practice location nearest to the point.
const LocationRec& nearestLocation(const Directory& dir, const DoctorRec& d, double lon, double lat);
double doctorDistance(const Directory& dir, const DoctorRec& d, double lon, double lat);
std::string oneLineAddress(const LocationRec& l);

}  // namespace ps
