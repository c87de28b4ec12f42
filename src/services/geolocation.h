#pragma once

#include <qcoro/qcorotask.h>

#include "models/default_point.h"

struct Position {
  double longitude = 0;
  double latitude = 0;
};

// Device coordinates sent with sign-in. The locator answers the fixed search point.
struct GeoLocation {
  static constexpr double defaultLongitude = DefaultPoint::longitude;
  static constexpr double defaultLatitude = DefaultPoint::latitude;

  double lon = defaultLongitude;
  double lat = defaultLatitude;

  static QCoro::Task<Position> determineGeoLocation();
  static QCoro::Task<GeoLocation> create();
};
