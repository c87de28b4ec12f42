/*
 * Turns appointment times into English or Spanish text, tests them against the present, and
 * rewrites small strings. The formatters print a value's own fields through formatDate and convert
 * nothing, so " PST" is a plain label and callers must pass wall clocks of that zone. Comparisons
 * with now go through fromPST first, while the calendar tests match fields against pstToday.
 */
#include "utilities/extensions.h"

#include <cstdio>

// The quotes around 'de' keep its d from being read as the day pattern.
std::string toSchedulingFormat(const DateTime& value, TextLanguage language) {
  if (language == TextLanguage::spanish)
    return formatDate(value, "EEEE, d 'de' MMMM, h:mm a", language) + " PST";
  return formatDate(value, "EEEE M/d h:mm a") + " PST";
}
std::string toSchedulingDateFormat(const DateTime& value, TextLanguage language) {
  // Spanish writes the month out: "5/1" reads as the fifth of January or the first of May.
  if (language == TextLanguage::spanish)
    return formatDate(value, "EEEE, d 'de' MMMM", language);
  return formatDate(value, "EEEE M/d");
}
std::string toSchedulingTimeFormat(const DateTime& value, TextLanguage language) {
  return formatDate(value, "h:mm a", language) + " PST";
}
std::string threeLetterMonth(const DateTime& value, TextLanguage language) {
  return formatDate(value, "MMM", language);
}
std::string twoDigitDay(const DateTime& value) { return formatDate(value, "d"); }
std::string fourDigitYear(const DateTime& value) { return formatDate(value, "y"); }
std::string toAppointmentFormat(const DateTime& value, TextLanguage language) {
  if (language == TextLanguage::spanish)
    return twoDigitDay(value) + " " + threeLetterMonth(value, language) + " " +
           fourDigitYear(value) + ", " + formatDate(value, "h:mm a", language);
  return threeLetterMonth(value) + " " + twoDigitDay(value) + ", " + fourDigitYear(value) + ", " +
         formatDate(value, "h:mm a");
}

std::string toSpokenSchedulingFormat(const DateTime& value, TextLanguage language) {
  if (language == TextLanguage::spanish)
    return formatDate(value, "EEEE, d 'de' MMMM 'de' y, h:mm a", language) +
           ", hora del Pac\u00edfico";
  // Unquoted, the a of 'at' would print AM or PM.
  return formatDate(value, "EEEE, MMMM d, y 'at' h:mm a") + " Pacific";
}

// The values are wall clocks of the scheduling zone; they meet now as instants, and
// "today" and "this year" are the scheduling zone's.
bool isAfterNow(const DateTime& value) { return fromPST(value).isAfter(DateTime::now()); }
// At the exact present instant both this and isAfterNow are false.
bool hasPassed(const DateTime& value) { return fromPST(value).isBefore(DateTime::now()); }

bool isToday(const DateTime& value) {
  const DateFields today = pstToday();
  // Read without conversion, because the value already is the zone's wall clock.
  const DateFields v = value.fields();
  return today.year == v.year && today.month == v.month && today.day == v.day;
}

bool isInCurrentYear(const DateTime& value) { return value.fields().year == pstToday().year; }

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
  // An empty pattern would match at start forever without advancing.
  if (from.empty()) return text;
  std::string out;
  out.reserve(text.size());
  size_t start = 0;
  // The search resumes past each match in the source text, so inserted text is never rescanned:
  // "aaa" with "aa" to "b" gives "ba".
  for (size_t pos; (pos = text.find(from, start)) != std::string::npos; start = pos + from.size()) {
    out.append(text, start, pos - start);
    out.append(to);
  }
  out.append(text, start, std::string::npos);
  return out;
}

std::string cleanAddress(std::string_view text) {
  // The blanks belong to the pattern, so the hyphen in "Smith-Jones" stays.
  std::string out = replaceAll(std::string(text), " - ", "\n");
  out = replaceAll(std::move(out), " \u2013 ", "\n");
  return replaceAll(std::move(out), "/n", "\n");
}

std::string toHex(std::uint32_t argb) {
  // Seven characters plus the terminating null; 0xFF1A2B3C gives "#1a2b3c".
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", (argb >> 16) & 0xFF, (argb >> 8) & 0xFF,
                argb & 0xFF);
  return buffer;
}
