/*
 * Converts between counts of seconds and civil date fields, and reads and writes their ISO 8601
 * texts. The formatters and the day start split an instant with civil, while parsing and the day
 * start join fields with fromCivil. A zone is only an offset, added before splitting and
 * subtracted after joining.
 */
#include "clock.h"

#include <cstdio>
#include <ctime>
#include <regex>

namespace ps {

Seconds nowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

namespace {
// Howard Hinnant's days-from-civil and civil-from-days.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so a leap day falls at the end and January and February belong
  // to the year before. 1970-01-01 becomes year 1969, era 4, day 306 of the year, and the result
  // is 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}
}  // namespace

CivilTime civil(Seconds instant, Seconds offset) {
  Seconds t = instant + offset;
  // Rounds down rather than toward zero, so rem stays within 0..86399 before 1970: t = -1 gives
  // day -1 and 23:59:59.
  std::int64_t days = t >= 0 ? t / kDay : (t - kDay + 1) / kDay;
  Seconds rem = t - days * kDay;
  std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // The corrections take out leap days before dividing; the last keeps day 146096, the era's final
  // one, in year 399 instead of 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
  // Adding 11 keeps the remainder positive for days before 1970: day -1 gives 3, Wednesday.
  int weekday = static_cast<int>((days % 7 + 11) % 7);  // 1970-01-01 was a Thursday
  return {static_cast<int>(y), static_cast<int>(m), static_cast<int>(d),
          static_cast<int>(rem / 3600), static_cast<int>(rem % 3600 / 60),
          static_cast<int>(rem % 60), weekday};
}

Seconds fromCivil(int year, int month, int day, int hour, int minute, int second) {
  return daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * kDay +
         hour * 3600 + minute * 60 + second;
}

static std::string format(Seconds instant, Seconds offset, const char* tail, bool millis) {
  CivilTime c = civil(instant, offset);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d%s%s", c.year, c.month, c.day,
                c.hour, c.minute, c.second, millis ? ".000" : "", tail);
  return buf;
}

std::string isoUtc(Seconds instant) { return format(instant, 0, "Z", false); }
// Parsing this text back yields the wall clock read as UTC, eight hours less than the instant.
std::string isoPstWallClockZ(Seconds instant) { return format(instant, kPstOffset, "Z", true); }
std::string isoWallClockZ(Seconds wallClock) { return format(wallClock, 0, "Z", true); }

std::string isoPst(Seconds instant) { return format(instant, kPstOffset, "-08:00", false); }

std::string isoDate(int year, int month, int day) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
  return buf;
}

std::optional<ParsedTime> parseIso(const std::string& text) {
  static const std::regex pattern(
      R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.\d{1,9})?)?)?(Z|[+-]\d{2}:?\d{2})?$)");
  std::smatch m;
  if (text.size() > 64 || !std::regex_match(text, m, pattern)) return std::nullopt;
  int year = std::stoi(m[1]), month = std::stoi(m[2]), day = std::stoi(m[3]);
  int hour = m[4].matched ? std::stoi(m[4]) : 0;
  int minute = m[5].matched ? std::stoi(m[5]) : 0;
  int second = m[6].matched ? std::stoi(m[6]) : 0;
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
    return std::nullopt;
  Seconds value = fromCivil(year, month, day, hour, minute, second);
  // Must precede the offset, which may rightly move the value to another day.
  if (civil(value).day != day) return std::nullopt;  // 2025-02-30 and the like
  bool numeric = false;
  if (m[7].matched && m[7].str() != "Z") {
    std::string z = m[7].str();
    int sign = z[0] == '-' ? -1 : 1;
    int oh = std::stoi(z.substr(1, 2));
    // Counting from the end handles both "+05:30" and "+0530".
    int om = std::stoi(z.substr(z.size() - 2));
    value -= sign * (oh * 3600 + om * 60);
    numeric = true;
  }
  return ParsedTime{value, numeric};
}

// 2025-01-05T03:00Z is still January 4 in the zone, so the result is 2025-01-04T08:00Z.
Seconds pstDayStart(Seconds instant) {
  CivilTime c = civil(instant, kPstOffset);
  return fromCivil(c.year, c.month, c.day) - kPstOffset;
}

std::string clockText(int minutesOfDay) {
  // 1440 wraps to 12:00 AM, and 780 gives 1:00 PM.
  int h = minutesOfDay / 60 % 24, m = minutesOfDay % 60;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d:%02d %s", h % 12 == 0 ? 12 : h % 12, m, h < 12 ? "AM" : "PM");
  return buf;
}

}  // namespace ps
