/*
 * Represents a moment as milliseconds since 1970 UTC plus a flag for reading it as UTC or local
 * time, and converts between moments, calendar fields and text. Parsing collects the fields and
 * hands them to utc() or local(); the formatters go the other way through fields(). Calendar math
 * is integer arithmetic on day numbers, while local time relies on the C library's zone data. The
 * Pacific conversions store a shifted wall clock under the UTC flag, so such a value has to pass
 * through fromPST before it is compared with real moments.
 */
#include "utilities/date_time.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;

// A static inside the function is built on first use, so it is ready even for a call made while
// other globals are being initialized.
clockx::NowFunction& nowFunction() {
  static clockx::NowFunction fn;
  return fn;
}

// Rounds down where plain division rounds toward zero. One millisecond before 1970 therefore falls
// on day -1, with 86,399,999 ms left over, and not on day 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// The inverse of daysFromCivil. Both count years from March 1, which puts the leap day at the end
// of the year, where it does not disturb the month formula.
void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  // Subtracting 146096 first makes the division round down for negative days, so the day within
  // the 400-year era stays in 0..146096 and fits an unsigned.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365. The last day of an era, 146096, gives 145999 /
  // 365 = 399, so the year never spills into the next era.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0, so January is 10 and February 11. Those two belong to the next
  // calendar year, hence the 1 added to the year below.
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

// Rounding the day down keeps the rest of the day non-negative, so the time fields are valid
// before 1970 too. Weekdays run from 1 for Monday to 7 for Sunday: day 0 gives (0 + 7 + 3) % 7 + 1
// = 4.
DateFields utcFields(std::int64_t ms) {
  DateFields f;
  std::int64_t days = floorDiv(ms, kMsPerDay);
  std::int64_t rest = ms - days * kMsPerDay;
  civilFromDays(days, f.year, f.month, f.day);
  f.hour = static_cast<int>(rest / 3'600'000);
  f.minute = static_cast<int>(rest / 60'000 % 60);
  f.second = static_cast<int>(rest / 1000 % 60);
  f.millisecond = static_cast<int>(rest % 1000);
  // 1970-01-01 was a Thursday (4).
  f.weekday = static_cast<int>(((days % 7) + 7 + 3) % 7) + 1;
  return f;
}

// Offset of local time from UTC at the given instant, in milliseconds.
std::int64_t localOffsetMs(std::int64_t ms) {
  std::time_t seconds = static_cast<std::time_t>(floorDiv(ms, 1000));
  std::tm tm{};
  // When the C library cannot represent the date, local time is taken as UTC.
  if (!localtime_r(&seconds, &tm)) return 0;
  return static_cast<std::int64_t>(tm.tm_gmtoff) * 1000;
}

std::int64_t localToInstant(int year, int month, int day, int hour, int minute, int second,
                            int ms) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // Lets mktime find out from the zone data whether daylight saving time applies on that date.
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  // -1 is the failure value of mktime but also the real second before 1970. For that second the
  // fallback reaches the same result, as long as the zone's offset does not change around it.
  if (t == static_cast<std::time_t>(-1)) {
    // Fall back to the offset at the naive instant (out-of-range dates).
    std::int64_t naive = daysFromCivil(year, month, day) * kMsPerDay +
                         ((hour * 60LL + minute) * 60 + second) * 1000;
    return naive - localOffsetMs(naive) + ms;
  }
  // The tm structure holds whole seconds only, so the milliseconds are added afterwards.
  return static_cast<std::int64_t>(t) * 1000 + ms;
}

// Reads exactly `count` digits. `pos` and `out` change only on success.
bool readDigits(std::string_view s, size_t& pos, size_t count, int& out) {
  if (pos + count > s.size()) return false;
  int v = 0;
  for (size_t i = 0; i < count; ++i) {
    char c = s[pos + i];
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  pos += count;
  return true;
}

int daysInMonth(int year, int month) {
  static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[static_cast<size_t>(month - 1)];
}

}  // namespace

// Gives 0 for 1970-01-01: the March-based year is 1969, so era 4, year 369 and day 306 of it, and
// 584388 + 135080 - 719468 = 0. The month must be 1 to 12; the day is simply added, so January 32
// equals February 1.
std::int64_t daysFromCivil(int year, int month, int day) {
  std::int64_t y = year - (month <= 2);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = static_cast<unsigned>((153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1);
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

namespace clockx {
// An empty function brings the system clock back, because nowMilliseconds() tests for one before
// calling it.
void setNow(NowFunction now) { nowFunction() = std::move(now); }
std::int64_t nowMilliseconds() {
  if (nowFunction()) return nowFunction()();
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}
}  // namespace clockx

DateTime DateTime::fromMillisecondsSinceEpoch(std::int64_t ms, bool isUtc) {
  DateTime d;
  d.ms_ = ms;
  d.utc_ = isUtc;
  return d;
}

// The fields are summed without a range check, so hour 24 carries into the next day.
DateTime DateTime::utc(int year, int month, int day, int hour, int minute, int second, int ms) {
  std::int64_t v = daysFromCivil(year, month, day) * kMsPerDay +
                   ((hour * 60LL + minute) * 60 + second) * 1000 + ms;
  return fromMillisecondsSinceEpoch(v, true);
}

DateTime DateTime::local(int year, int month, int day, int hour, int minute, int second, int ms) {
  return fromMillisecondsSinceEpoch(localToInstant(year, month, day, hour, minute, second, ms),
                                    false);
}

DateTime DateTime::now() { return fromMillisecondsSinceEpoch(clockx::nowMilliseconds(), false); }

std::optional<DateTime> DateTime::tryParse(std::string_view s) {
  DateZone zone = DateZone::local;
  return tryParse(s, zone);
}

// Reads a date, an optional time and an optional zone from left to right, and refuses leftover
// text. `zone` is reset on entry and may change before a later check fails, so it means something
// only when a value is returned. A text with an offset goes through utc(), and `zone` is what
// still tells it from one ending in Z.
std::optional<DateTime> DateTime::tryParse(std::string_view s, DateZone& zone) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  zone = DateZone::local;
  size_t pos = 0;
  int sign = 1;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    sign = s[0] == '-' ? -1 : 1;
    ++pos;
  }
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
  size_t yearStart = pos;
  while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) ++pos;
  size_t yearLen = pos - yearStart;
  // Without separators ("20250105") the month and day follow the year's digits.
  if (pos >= s.size() || s[pos] != '-') yearLen = yearLen >= 8 ? yearLen - 4 : 0;
  // Also refuses the 0 set above for a run of digits too short to hold year, month and day.
  if (yearLen < 4 || yearLen > 6) return std::nullopt;
  pos = yearStart;
  if (!readDigits(s, pos, yearLen, year)) return std::nullopt;
  year *= sign;
  // The first separator decides for the second: "2025-01-05" and "20250105" pass, "2025-0105" does
  // not.
  bool dashed = pos < s.size() && s[pos] == '-';
  if (dashed) ++pos;
  if (!readDigits(s, pos, 2, month)) return std::nullopt;
  if (dashed) {
    if (pos >= s.size() || s[pos] != '-') return std::nullopt;
    ++pos;
  }
  if (!readDigits(s, pos, 2, day)) return std::nullopt;
  // The month is checked first because daysInMonth uses it as an array index.
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return std::nullopt;
  bool isUtc = false;
  std::int64_t offsetMinutes = 0;
  if (pos < s.size()) {
    if (s[pos] != 'T' && s[pos] != 't' && s[pos] != ' ') return std::nullopt;
    ++pos;
    if (!readDigits(s, pos, 2, hour)) return std::nullopt;
    bool colon = pos < s.size() && s[pos] == ':';
    if (colon) ++pos;
    if (!readDigits(s, pos, 2, minute)) return std::nullopt;
    // Seconds are optional, and without a colon between hour and minute they may follow directly,
    // as in "103015".
    if (pos < s.size() && (s[pos] == ':' || (!colon && std::isdigit(static_cast<unsigned char>(s[pos]))))) {
      if (s[pos] == ':') ++pos;
      if (!readDigits(s, pos, 2, second)) return std::nullopt;
      if (pos < s.size() && (s[pos] == '.' || s[pos] == ',')) {
        ++pos;
        size_t start = pos;
        // Weights the digits 100, 10 and 1, then 0: ".5" gives 500 ms, and ".123456" gives 123,
        // the further digits being read but dropped.
        int scale = 100;
        while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) {
          if (scale > 0) ms += (s[pos] - '0') * scale;
          scale /= 10;
          ++pos;
        }
        if (pos == start) return std::nullopt;
      }
    }
    // Hour 24 is let through and rolls over: 2025-01-05T24:00 becomes midnight at the start of
    // January 6.
    if (hour > 24 || minute > 59 || second > 59) return std::nullopt;
    if (pos < s.size()) {
      char z = s[pos];
      if (z == 'Z' || z == 'z') {
        isUtc = true;
        zone = DateZone::utc;
        ++pos;
      } else if (z == '+' || z == '-') {
        ++pos;
        int oh = 0, om = 0;
        if (!readDigits(s, pos, 2, oh)) return std::nullopt;
        if (pos < s.size() && s[pos] == ':') ++pos;
        if (pos < s.size() && !readDigits(s, pos, 2, om)) return std::nullopt;
        if (oh > 23 || om > 59) return std::nullopt;
        // The sign covers hours and minutes together: "-03:30" gives -210.
        offsetMinutes = (z == '-' ? -1 : 1) * (oh * 60 + om);
        isUtc = true;
        zone = DateZone::offset;
      }
      if (pos != s.size()) return std::nullopt;
    }
  }
  if (isUtc) {
    DateTime d = utc(year, month, day, hour, minute, second, ms);
    // An offset says how far the clock is ahead of UTC, so it is subtracted: 10:00+02:00 is 08:00
    // UTC.
    return d.addMinutes(-offsetMinutes);
  }
  return local(year, month, day, hour, minute, second, ms);
}

DateTime DateTime::parse(std::string_view text) {
  auto v = tryParse(text);
  if (!v) throw DateFormatError("Invalid date format: " + std::string(text));
  return *v;
}

// Adds the zone's offset and then reads the result as if it were UTC. The offset is looked up for
// this very moment, so summer and winter values each get their own.
DateFields DateTime::fields() const {
  return utcFields(utc_ ? ms_ : ms_ + localOffsetMs(ms_));
}

// A local value gets no suffix, which tryParse reads as local again.
std::string DateTime::toIso8601String() const {
  DateFields f = fields();
  char buffer[48];
  if (f.year >= 0 && f.year <= 9999) {
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%s", f.year, f.month,
                  f.day, f.hour, f.minute, f.second, f.millisecond, utc_ ? "Z" : "");
  } else {
    // Years outside 0 to 9999 get a sign and six digits, such as +012025, a form tryParse accepts.
    std::snprintf(buffer, sizeof buffer, "%+07d-%02d-%02dT%02d:%02d:%02d.%03d%s", f.year, f.month,
                  f.day, f.hour, f.minute, f.second, f.millisecond, utc_ ? "Z" : "");
  }
  return buffer;
}

// Carries no zone mark, so a UTC and a local value with the same fields look alike.
std::string DateTime::toDisplayString() const {
  DateFields f = fields();
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", f.year, f.month,
                f.day, f.hour, f.minute, f.second, f.millisecond);
  return buffer;
}

// Walks the pattern in runs of one repeated letter, the run's length choosing the form. For
// January 5, 2025, "EEE, d MMM yyyy" gives "Sun, 5 Jan 2025".
std::string formatDate(const DateTime& value, std::string_view pattern, TextLanguage language) {
  static constexpr const char* kWeekdays[] = {"Monday", "Tuesday", "Wednesday", "Thursday",
                                              "Friday", "Saturday", "Sunday"};
  static constexpr const char* kMonths[] = {"January", "February", "March",     "April",
                                            "May",     "June",     "July",      "August",
                                            "September", "October", "November", "December"};
  static constexpr const char* kSpanishWeekdays[] = {"lunes",   "martes", "mi\u00e9rcoles",
                                                     "jueves",  "viernes", "s\u00e1bado",
                                                     "domingo"};
  static constexpr const char* kSpanishMonths[] = {
      "enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
      "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};
  // Three-letter forms of their own: the first three bytes of "miércoles" are not "mié".
  static constexpr const char* kSpanishShortWeekdays[] = {"lun", "mar", "mi\u00e9", "jue",
                                                          "vie", "s\u00e1b", "dom"};
  static constexpr const char* kSpanishShortMonths[] = {"ene", "feb", "mar", "abr",
                                                        "may", "jun", "jul", "ago",
                                                        "sep", "oct", "nov", "dic"};
  const bool spanish = language == TextLanguage::spanish;
  DateFields f = value.fields();
  std::string out;
  size_t i = 0;
  auto two = [](int v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", v);
    return std::string(b);
  };
  while (i < pattern.size()) {
    char c = pattern[i];
    size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    switch (c) {
      case 'E': {
        const int w = f.weekday - 1;
        if (spanish) out += run >= 4 ? kSpanishWeekdays[w] : kSpanishShortWeekdays[w];
        else out += run >= 4 ? std::string(kWeekdays[w]) : std::string(kWeekdays[w]).substr(0, 3);
        break;
      }
      case 'M': {
        const int m = f.month - 1;
        if (run >= 4) out += spanish ? kSpanishMonths[m] : kMonths[m];
        else if (run == 3)
          out += spanish ? std::string(kSpanishShortMonths[m]) : std::string(kMonths[m]).substr(0, 3);
        else if (run == 2) out += two(f.month);
        else out += std::to_string(f.month);
        break;
      }
      case 'd': out += run >= 2 ? two(f.day) : std::to_string(f.day); break;
      // Only a run of exactly two shortens the year; other lengths write it in full, without
      // padding.
      case 'y': out += run == 2 ? two(f.year % 100) : std::to_string(f.year); break;
      case 'H': out += run >= 2 ? two(f.hour) : std::to_string(f.hour); break;
      case 'h': {
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        int h = f.hour % 12 == 0 ? 12 : f.hour % 12;
        out += run >= 2 ? two(h) : std::to_string(h);
        break;
      }
      case 'm': out += run >= 2 ? two(f.minute) : std::to_string(f.minute); break;
      case 's': out += run >= 2 ? two(f.second) : std::to_string(f.second); break;
      case 'a':
        if (spanish) out += f.hour < 12 ? "a.\u00a0m." : "p.\u00a0m.";
        else out += f.hour < 12 ? "AM" : "PM";
        break;
      // Quoted text is copied as it stands, and an unclosed quote runs to the end of the pattern.
      // The `continue` skips the step at the bottom of the loop, since `i` is already past the
      // closing quote.
      case '\'': {
        size_t end = pattern.find('\'', i + 1);
        if (end == std::string_view::npos) end = pattern.size();
        out.append(pattern.substr(i + 1, end - i - 1));
        i = end + 1;
        continue;
      }
      default: out.append(run, c); break;
    }
    i += run;
  }
  return out;
}

namespace {
// Pacific Standard Time, UTC-8 all year: the one place the offset is written.
constexpr std::int64_t kPstOffsetMs = -8 * 3'600'000;
}  // namespace

// Flagging the shifted value as UTC makes fields() return the Pacific clock whatever the machine's
// zone: 20:00 UTC reads as 12:00. The value's own milliseconds are then eight hours off the real
// moment, so it must not be converted twice.
DateTime toPST(const DateTime& value) {
  return DateTime::fromMillisecondsSinceEpoch(value.millisecondsSinceEpoch() + kPstOffsetMs,
                                              true);
}

// Takes the fields as displayed, whether the value is flagged local or UTC, and reads them as
// Pacific time: 12:00 becomes 20:00 UTC.
DateTime fromPST(const DateTime& wallClock) {
  const DateFields f = wallClock.fields();
  const std::int64_t asUtc =
      daysFromCivil(f.year, f.month, f.day) * kMsPerDay +
      ((f.hour * 60LL + f.minute) * 60 + f.second) * 1000 + f.millisecond;
  return DateTime::fromMillisecondsSinceEpoch(asUtc - kPstOffsetMs, true);
}

// The day changes at 08:00 UTC: at 07:59 UTC this still gives the previous date.
DateFields pstToday() { return toPST(DateTime::now()).fields(); }
