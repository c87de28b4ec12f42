#pragma once

// A minimal iCalendar (RFC 5545) writer for single events: text escaping, line folding at
// 75 octets, UTC date-times, a stable UID.

#include <string>
#include <string_view>
#include <vector>

#include "utilities/date_time.h"

// A reminder of the event: shown `minutesBefore` its start by the patient's calendar.
struct CalendarAlarm {
  int minutesBefore = 60;
  std::string description;
};

struct CalendarEvent {
  std::string uid;
  DateTime stamp;  // when the file was written (DTSTAMP)
  DateTime start;  // written in UTC
  DateTime end;
  std::string summary;
  std::string location;
  std::string description;
  std::vector<CalendarAlarm> alarms;
  // A cancellation: METHOD:CANCEL and STATUS:CANCELLED with the same UID and a higher
  // SEQUENCE than the event it withdraws, so the calendar drops that event.
  bool cancelled = false;
  int sequence = 0;  // written when above 0
};

namespace icalendar {

// Backslash, semicolon, comma and line breaks escaped as TEXT values require.
std::string escapeText(std::string_view text);
// One content line folded into lines of at most 75 octets (CRLF followed by a blank),
// never inside a UTF-8 sequence; ends with CRLF.
std::string foldLine(std::string_view line);
// 20250105T233000Z
std::string utcDateTime(const DateTime& value);
// The host of a URL ("http://127.0.0.1:8080/x" gives "127.0.0.1"), lowercase; empty when
// there is none.
std::string hostOf(std::string_view url);
// "appointment-{id}@{host}" with every character outside [A-Za-z0-9.-] of the id and host
// replaced, so the same appointment from the same service always gets the same UID.
std::string stableUid(std::string_view appointmentId, std::string_view serviceUrl);
// "-P1D", "-PT1H", "-PT15M": the trigger of an alarm before the start.
std::string triggerBefore(int minutes);
// A VCALENDAR with one VEVENT (and its VALARMs), CRLF line ends, folded lines; a
// cancellation has no alarms.
std::string write(const CalendarEvent& event);

}  // namespace icalendar
