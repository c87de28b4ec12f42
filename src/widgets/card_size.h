#pragma once

// Width classes and avatar sizes of the appointment cards, and the specialty line style.

#include <map>
#include <optional>
#include <string>

#include "utilities/app_config.h"

enum class AppointmentCardSize { dashboard, narrow, normalCondensed, normal, wide, ultraWide };
std::string toString(AppointmentCardSize size);  // "AppointmentCardSize.narrow"

class CardSize {
 public:
  CardSize(std::optional<AppointmentCardSize> size, double width);

  double width;
  AppointmentCardSize size;

  static const std::map<AppointmentCardSize, double>& maxSizes();
  static AppointmentCardSize calculateSize(double width);
  double avatarSize() const;
  std::string toString() const;
};

// cardText, 0.8 x the medium body size, weight 700.
TextStyle SpecialtyServiceStyle();
