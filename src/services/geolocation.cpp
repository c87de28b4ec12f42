/*
 * Answers the fixed default point as coordinates; create() awaits the position and copies it into
 * a new value.
 */
#include "services/geolocation.h"

QCoro::Task<Position> GeoLocation::determineGeoLocation() {
  co_return Position{defaultLongitude, defaultLatitude};
}

QCoro::Task<GeoLocation> GeoLocation::create() {
  GeoLocation location;
  Position position = co_await determineGeoLocation();
  location.lon = position.longitude;
  location.lat = position.latitude;
  co_return location;
}
