#pragma once

// An instant plus whether it is expressed in UTC or in local time, the ISO 8601
// forms the service uses, an injectable clock, and the en-US date patterns.

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "utilities/text_language.h"

class DateFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct DateFields {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  int weekday = 4;  // 1 = Monday .. 7 = Sunday
};

// How an ISO 8601 text named its zone: not at all, "Z", or a numeric offset.
enum class DateZone { local, utc, offset };

class DateTime {
 public:
  DateTime() = default;

  static DateTime fromMillisecondsSinceEpoch(std::int64_t ms, bool isUtc = false);
  static DateTime utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                      int ms = 0);
  static DateTime local(int year, int month, int day, int hour = 0, int minute = 0,
                        int second = 0, int ms = 0);
  // The present instant in local time, from the injectable clock.
  static DateTime now();

  // ISO 8601: a date alone, or date and time with "T" or a blank between, optional
  // fraction, optional "Z" or offset. A value without zone is local time.
  static DateTime parse(std::string_view text);  // throws DateFormatError
  static std::optional<DateTime> tryParse(std::string_view text);
  // The same, also telling how the text named its zone.
  static std::optional<DateTime> tryParse(std::string_view text, DateZone& zone);

  std::int64_t millisecondsSinceEpoch() const { return ms_; }
  bool isUtc() const { return utc_; }
  DateTime toUtc() const { return fromMillisecondsSinceEpoch(ms_, true); }
  DateTime toLocal() const { return fromMillisecondsSinceEpoch(ms_, false); }
  DateTime addMilliseconds(std::int64_t delta) const {
    return fromMillisecondsSinceEpoch(ms_ + delta, utc_);
  }
  DateTime addMinutes(std::int64_t m) const { return addMilliseconds(m * 60'000); }
  DateTime addHours(std::int64_t h) const { return addMilliseconds(h * 3'600'000); }
  DateTime addDays(std::int64_t d) const { return addMilliseconds(d * 86'400'000); }

  // Calendar fields as this value expresses them (UTC or local).
  DateFields fields() const;
  int year() const { return fields().year; }
  int month() const { return fields().month; }
  int day() const { return fields().day; }

  // year-month-day "T" hours:minutes:seconds.milliseconds, plus "Z" for a UTC value.
  std::string toIso8601String() const;
  // 2025-01-31 14:05:09.000 (the value's own fields).
  std::string toDisplayString() const;

  bool isBefore(const DateTime& other) const { return ms_ < other.ms_; }
  bool isAfter(const DateTime& other) const { return ms_ > other.ms_; }
  bool isAtSameMomentAs(const DateTime& other) const { return ms_ == other.ms_; }
  // Instants compare; the zone flag does not take part.
  std::strong_ordering operator<=>(const DateTime& other) const { return ms_ <=> other.ms_; }
  bool operator==(const DateTime& other) const { return ms_ == other.ms_ && utc_ == other.utc_; }

 private:
  std::int64_t ms_ = 0;
  bool utc_ = false;
};

// The clock behind DateTime::now(); tests fix it.
namespace clockx {
using NowFunction = std::function<std::int64_t()>;  // ms since epoch
void setNow(NowFunction now);                        // empty restores the system clock
std::int64_t nowMilliseconds();
}  // namespace clockx

// Patterns: EEEE, EEE, MMMM, MMM, MM, M, dd, d, y/yyyy, HH, H, hh, h, mm, ss, a, and
// literal text in single quotes or any other character. The names and "AM"/"PM" are
// English (United States) by default; in Spanish "lunes", "enero", "ene", "a. m.", "p. m.".
std::string formatDate(const DateTime& value, std::string_view pattern,
                       TextLanguage language = TextLanguage::english);

// The scheduling zone: Pacific Standard Time as a fixed minus eight hours all year.
// The result is marked UTC so that its fields read as the PST wall clock.
DateTime toPST(const DateTime& value);
// The reverse: the instant (marked UTC) at which the PST wall clock reads the value's own
// fields, as the value expresses them (UTC or local). Appointment times are such wall
// clocks; this is how they meet the present.
DateTime fromPST(const DateTime& wallClock);
// Today's date in the scheduling zone, from the injectable clock.
DateFields pstToday();

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t daysFromCivil(int year, int month, int day);
