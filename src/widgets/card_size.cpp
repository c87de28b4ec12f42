/*
 * Sorts a card's width into a size class and derives the avatar size from both. The constructor
 * settles the class once, either as the caller chose it or by comparing the width with the limits
 * in maxSizes(). avatarSize() and toString() then read the stored pair, so assigning a new width
 * later does not change the class.
 */
#include "widgets/card_size.h"

#include <cmath>
#include <limits>
#include <sstream>

#include "style/theme.h"

std::string toString(AppointmentCardSize size) {
  switch (size) {
    case AppointmentCardSize::dashboard: return "AppointmentCardSize.dashboard";
    case AppointmentCardSize::narrow: return "AppointmentCardSize.narrow";
    case AppointmentCardSize::normalCondensed: return "AppointmentCardSize.normalCondensed";
    case AppointmentCardSize::normal: return "AppointmentCardSize.normal";
    case AppointmentCardSize::wide: return "AppointmentCardSize.wide";
    case AppointmentCardSize::ultraWide: return "AppointmentCardSize.ultraWide";
  }
  return "AppointmentCardSize.normal";
}

CardSize::CardSize(std::optional<AppointmentCardSize> chosen, double width)
    : width(width), size(chosen ? *chosen : calculateSize(width)) {}

// Upper width limit of each class that calculateSize() can return. dashboard has no entry because
// it depends on the caller's choice, not on a width, so at() would throw for it.
const std::map<AppointmentCardSize, double>& CardSize::maxSizes() {
  static const std::map<AppointmentCardSize, double> sizes{
      {AppointmentCardSize::narrow, 480},
      {AppointmentCardSize::normalCondensed, 560},
      {AppointmentCardSize::normal, 700},
      {AppointmentCardSize::wide, 850},
      {AppointmentCardSize::ultraWide, std::numeric_limits<double>::infinity()},
  };
  return sizes;
}

AppointmentCardSize CardSize::calculateSize(double width) {
  for (AppointmentCardSize size :
       {AppointmentCardSize::narrow, AppointmentCardSize::normalCondensed,
        AppointmentCardSize::normal, AppointmentCardSize::wide}) {
    // Limits are inclusive and tested in ascending order: 480 is narrow, 481 is normalCondensed,
    // 851 falls through to ultraWide.
    if (maxSizes().at(size) >= width) return size;
  }
  return AppointmentCardSize::ultraWide;
}

double CardSize::avatarSize() const {
  switch (size) {
    case AppointmentCardSize::dashboard:
    case AppointmentCardSize::narrow:
      return 0;
    case AppointmentCardSize::normalCondensed:
      // Grows linearly from 70 at width 480 to 140 at 560; 520 gives 40 / 80 * 70 + 70 = 105.
      return (width - 480) / (560 - 480) * 70 + 70;
    case AppointmentCardSize::normal:
      return 140;
    case AppointmentCardSize::wide:
      return 120;
    case AppointmentCardSize::ultraWide:
      // The same ramp over 850 to 1100, then constant: 975 gives 105, and 1100 or more gives 140.
      return width < 1100 ? (width - 850) / (1100 - 850) * 70 + 70 : 140;
  }
  return 0;
}

namespace {
// Numbers as the rest of the program prints doubles: 480.0, 520.5, Infinity.
std::string real(double value) {
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  std::ostringstream out;
  out << value;
  std::string text = out.str();
  // A whole number prints without a point, so 480 becomes "480.0"; "520.5" and exponent forms stay
  // as they are.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}
}  // namespace

std::string CardSize::toString() const {
  std::string sizes = "{";
  bool first = true;
  for (const auto& [key, max] : maxSizes()) {
    if (!first) sizes += ", ";
    first = false;
    sizes += ::toString(key) + ": " + real(max);
  }
  sizes += "}";
  return "CardSize: " + ::toString(size) + ", width: " + real(width) + ", maxSizes: " + sizes;
}

TextStyle SpecialtyServiceStyle() {
  return TextStyle{AppConfig::colors().cardText, 0.8 * ThemeSizes::bodyMedium, 700, false, "",
                   false};
}
