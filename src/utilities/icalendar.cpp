/*
 * Builds the text of a calendar file for one event, and the identifiers and triggers that go with
 * it. write emits the properties in order through property, which joins name and value and hands
 * the line to foldLine for splitting and its CRLF. Free text passes through escapeText first, so
 * raw line breaks in it never reach a content line, and times go through utcDateTime. stableUid
 * combines an appointment id with the host that hostOf extracts; write does not call it but takes
 * event.uid as given.
 */
#include "utilities/icalendar.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace icalendar {

std::string escapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '\\': out += "\\\\"; break;
      case ';': out += "\\;"; break;
      case ',': out += "\\,"; break;
      case '\r':
        // CRLF and a lone CR are one line break.
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        // Written as a backslash and the letter n, since a real break would end the property.
        out += "\\n";
        break;
      case '\n': out += "\\n"; break;
      default:
        // Other control characters are not allowed in TEXT values.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') break;
        out += c;
    }
  }
  return out;
}

std::string foldLine(std::string_view line) {
  std::string out;
  std::size_t lineOctets = 0;
  std::size_t i = 0;
  while (i < line.size()) {
    // Length of the UTF-8 sequence starting here (a stray continuation byte counts alone).
    const auto lead = static_cast<unsigned char>(line[i]);
    std::size_t length = 1;
    if (lead >= 0xF0) length = 4;
    else if (lead >= 0xE0) length = 3;
    else if (lead >= 0xC0) length = 2;
    // A sequence cut off at the end of the text must not count octets past it.
    length = std::min(length, line.size() - i);
    // The whole character moves to the next line: with 74 octets used, a three-octet one would
    // reach 77.
    if (lineOctets + length > 75) {
      out += "\r\n ";
      lineOctets = 1;  // the blank that starts a continuation line
    }
    out.append(line.substr(i, length));
    lineOctets += length;
    i += length;
  }
  out += "\r\n";
  return out;
}

std::string utcDateTime(const DateTime& value) {
  const DateFields f = value.toUtc().fields();
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", f.year, f.month, f.day, f.hour,
                f.minute, f.second);
  return text;
}

std::string hostOf(std::string_view url) {
  std::size_t start = url.find("://");
  start = start == std::string_view::npos ? 0 : start + 3;
  std::string_view rest = url.substr(start);
  // The path goes first, so an '@' or ':' inside it is not mistaken for user info or a port.
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
  // A bracketed IPv6 address has colons of its own, so "[::1]:8080" must give "::1" here rather
  // than reach the port rule.
  if (!rest.empty() && rest.front() == '[') {
    rest = rest.substr(1, rest.find(']') == std::string_view::npos ? rest.size() - 1
                                                                    : rest.find(']') - 1);
  } else if (const std::size_t colon = rest.find(':'); colon != std::string_view::npos) {
    rest = rest.substr(0, colon);
  }
  std::string host(rest);
  std::transform(host.begin(), host.end(), host.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return host;
}

namespace {

std::string uidPart(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // isalnum is undefined for negative char values, hence the cast.
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '.' && c != '-') c = '_';
  }
  return out;
}

// The value must arrive already escaped; only folding happens here.
void property(std::string& out, std::string_view name, std::string_view value) {
  std::string line(name);
  line += ':';
  line += value;
  out += foldLine(line);
}

}  // namespace

std::string stableUid(std::string_view appointmentId, std::string_view serviceUrl) {
  std::string host = uidPart(hostOf(serviceUrl));
  // A URL without a host still needs something after the '@'.
  if (host.empty()) host = "localhost";
  return "appointment-" + uidPart(appointmentId) + "@" + host;
}

// The largest unit that divides evenly wins: 2880 gives "-P2D", 120 gives "-PT2H", and 90 stays
// "-PT90M". Zero and negative counts trigger at the start itself.
std::string triggerBefore(int minutes) {
  if (minutes <= 0) return "PT0M";
  if (minutes % 1440 == 0) return "-P" + std::to_string(minutes / 1440) + "D";
  if (minutes % 60 == 0) return "-PT" + std::to_string(minutes / 60) + "H";
  return "-PT" + std::to_string(minutes) + "M";
}

std::string write(const CalendarEvent& event) {
  std::string out;
  property(out, "BEGIN", "VCALENDAR");
  property(out, "VERSION", "2.0");
  property(out, "PRODID", "-//Provider Search//Appointments//EN");
  property(out, "CALSCALE", "GREGORIAN");
  property(out, "METHOD", event.cancelled ? "CANCEL" : "PUBLISH");
  property(out, "BEGIN", "VEVENT");
  property(out, "UID", escapeText(event.uid));
  if (event.sequence > 0) property(out, "SEQUENCE", std::to_string(event.sequence));
  if (event.cancelled) property(out, "STATUS", "CANCELLED");
  property(out, "DTSTAMP", utcDateTime(event.stamp));
  property(out, "DTSTART", utcDateTime(event.start));
  property(out, "DTEND", utcDateTime(event.end));
  property(out, "SUMMARY", escapeText(event.summary));
  if (!event.location.empty()) property(out, "LOCATION", escapeText(event.location));
  if (!event.description.empty()) property(out, "DESCRIPTION", escapeText(event.description));
  // The conditional yields a temporary vector, either empty or a copy of event.alarms, which lives
  // until the loop ends.
  for (const CalendarAlarm& alarm : event.cancelled ? std::vector<CalendarAlarm>{} : event.alarms) {
    property(out, "BEGIN", "VALARM");
    property(out, "ACTION", "DISPLAY");
    property(out, "DESCRIPTION", escapeText(alarm.description.empty() ? event.summary
                                                                      : alarm.description));
    // The parameter travels inside the name, so the colon that property adds lands after START.
    property(out, "TRIGGER;RELATED=START", triggerBefore(alarm.minutesBefore));
    property(out, "END", "VALARM");
  }
  property(out, "END", "VEVENT");
  property(out, "END", "VCALENDAR");
  return out;
}

}  // namespace icalendar
