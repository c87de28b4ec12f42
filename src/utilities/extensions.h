#pragma once

// Date texts and tests of appointments and the scheduling flow, and small text helpers.

#include <cstdint>
#include <string>
#include <string_view>

#include "utilities/date_time.h"

// English (United States) by default, as logged and as shown in English; in Spanish
// the same fields in the Spanish way ("lunes, 5 de enero, 3:30 p. m. PST", "5 ene 2025,
// 3:30 p. m."). "PST" is the zone's label in both.
std::string toSchedulingFormat(const DateTime& value,  // Monday 1/5 3:30 PM PST
                               TextLanguage language = TextLanguage::english);
std::string toSchedulingDateFormat(const DateTime& value,  // Monday 1/5
                                   TextLanguage language = TextLanguage::english);
std::string toSchedulingTimeFormat(const DateTime& value,  // 3:30 PM PST
                                   TextLanguage language = TextLanguage::english);
std::string threeLetterMonth(const DateTime& value,  // Jan
                             TextLanguage language = TextLanguage::english);
std::string twoDigitDay(const DateTime& value);             // 5
std::string fourDigitYear(const DateTime& value);           // 2025
std::string toAppointmentFormat(const DateTime& value,  // Jan 5, 2025, 3:30 PM
                                TextLanguage language = TextLanguage::english);
// The same wall clock read aloud: "Monday, January 5, 2025 at 3:30 PM Pacific" (in Spanish
// "lunes, 5 de enero de 2025, 3:30 p. m., hora del Pacífico").
std::string toSpokenSchedulingFormat(const DateTime& value,
                                     TextLanguage language = TextLanguage::english);

// Tests of an appointment time, a wall clock of the scheduling zone (see fromPST): it is
// placed against the present instant, and "today" is today's date in that zone.
bool isAfterNow(const DateTime& value);
bool hasPassed(const DateTime& value);
bool isToday(const DateTime& value);
bool isInCurrentYear(const DateTime& value);

// " - ", " – " and the two characters "/n" become line breaks.
std::string cleanAddress(std::string_view text);

// "#rrggbb" in lowercase from an ARGB color; alpha is dropped.
std::string toHex(std::uint32_t argb);

// Replaces every occurrence of `from` in `text` with `to`.
std::string replaceAll(std::string text, std::string_view from, std::string_view to);
