#pragma once

#include <qcoro/qcorotask.h>

struct Position {
  double longitude = 0;
  double latitude = 0;
};

// Device coordinates sent with sign-in. The locator answers the fixed search point.
struct GeoLocation {
  static constexpr double defaultLongitude = -118.18131;
  static constexpr double defaultLatitude = 33.78091;

  double lon = defaultLongitude;
  double lat = defaultLatitude;

  static QCoro::Task<Position> determineGeoLocation();
  static QCoro::Task<GeoLocation> create();
};
