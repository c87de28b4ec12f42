/*
 * Implements ID lookup over the directory's vectors, the assembly of a doctor's display name and
 * the distance between two points.
 */
#include "directory.h"

#include <cmath>

namespace ps {

std::string DoctorRec::wholeName() const {
  std::string name = first;
  if (!middle.empty()) name += " " + middle;
  name += " " + last;
  if (!suffix.empty()) name += " " + suffix;
  if (!credentials.empty()) name += ", " + credentials;
  return name;
}

// Must run after the vectors are filled or changed, because the lookups see only these maps. Each
// record's index must equal its position in its vector; if an ID occurs twice, the later record
// wins.
void Directory::index() {
  doctorById_.clear();
  locationById_.clear();
  for (const auto& d : doctors) doctorById_[d.providerId] = d.index;
  for (const auto& l : locations) locationById_[l.locationId] = l.index;
}

const DoctorRec* Directory::findDoctor(const std::string& providerId) const {
  auto it = doctorById_.find(providerId);
  return it == doctorById_.end() ? nullptr : &doctors[static_cast<std::size_t>(it->second)];
}

const LocationRec* Directory::findLocation(const std::string& locationId) const {
  auto it = locationById_.find(locationId);
  return it == locationById_.end() ? nullptr : &locations[static_cast<std::size_t>(it->second)];
}

double distanceMiles(double lon1, double lat1, double lon2, double lat2) {
  constexpr double kEarthRadiusMiles = 3958.7613;
  constexpr double kRad = 3.14159265358979323846 / 180.0;
  double dLat = (lat2 - lat1) * kRad, dLon = (lon2 - lon1) * kRad;
  double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
             std::cos(lat1 * kRad) * std::cos(lat2 * kRad) * std::sin(dLon / 2) * std::sin(dLon / 2);
  // Rounding can push the root slightly above 1, where asin would return NaN. The first two Long
  // Beach rows of cityCatalog() come out about 3.7 miles apart.
  return 2 * kEarthRadiusMiles * std::asin(std::min(1.0, std::sqrt(a)));
}

}  // namespace ps
