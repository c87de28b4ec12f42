#pragma once
// Opening-hour texts and open/closed tests in the scheduling zone.
#include <string>

#include "clock.h"
#include "directory.h"
#include "jwt.h"

namespace ps {

std::string weekHoursText(const WeekHours& hours);
std::string todayHoursText(const WeekHours& hours, Seconds now);
bool isOpenAt(const WeekHours& hours, Seconds now);

struct OpenWhen {
  std::string hours;
  bool now, todayBefore8, todayAfter5, before8, after5, weekends;
};
OpenWhen openWhen(const WeekHours& hours, Seconds now);
Json openWhenJson(const OpenWhen& w);

}  // namespace ps
