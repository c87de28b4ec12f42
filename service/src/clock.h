#pragma once
// Instants, the fixed Pacific scheduling zone (UTC-8 all year) and ISO 8601 texts.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace ps {

using Seconds = std::int64_t;  // seconds since 1970-01-01 UTC

constexpr Seconds kPstOffset = -8 * 3600;
constexpr Seconds kDay = 86400;

Seconds nowSeconds();

// Civil date/time fields of an instant shifted by offset seconds.
struct CivilTime {
  int year, month, day, hour, minute, second, weekday;  // weekday 0 = Sunday
};
CivilTime civil(Seconds instant, Seconds offset = 0);
// Seconds of the civil time, read as UTC.
Seconds fromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// "2025-01-05T17:00:00Z"
std::string isoUtc(Seconds instant);
// "2025-01-05T09:00:00.000Z": the wall clock of the scheduling zone marked "Z", the
// form in which the client writes and reads appointment times.
std::string isoPstWallClockZ(Seconds instant);
// "2025-01-05T09:00:00.000Z" for a wall-clock time given as seconds read as UTC.
std::string isoWallClockZ(Seconds wallClock);
// "2025-01-05T09:00:00-08:00"
std::string isoPst(Seconds instant);
// "1984-07-12"
std::string isoDate(int year, int month, int day);

// Parses ISO 8601 date-times; a value without zone or marked "Z" is taken as written
// (as if UTC); an explicit numeric offset is applied. Returns the seconds and
// whether an explicit numeric offset was present.
struct ParsedTime {
  Seconds seconds;
  bool hasNumericOffset;
};
std::optional<ParsedTime> parseIso(const std::string& text);

// Start (00:00 wall clock, as instant) of the scheduling-zone day holding instant.
Seconds pstDayStart(Seconds instant);

// "8:00 AM"
std::string clockText(int minutesOfDay);

}  // namespace ps
