#pragma once

// The one point the program searches and signs in from: the device's own position is not
// asked. The locator answers it, and the search, typeahead and detail requests send it.
struct DefaultPoint {
  static constexpr double longitude = -118.18131;
  static constexpr double latitude = 33.78091;
};
