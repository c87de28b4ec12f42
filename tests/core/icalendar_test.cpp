// The iCalendar writer and an appointment as a calendar event, read back by a small
// independent reader (unfolding, unescaping) written here.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "models/appointment_calendar.h"
#include "utilities/icalendar.h"

namespace {

// Content lines of an iCalendar text: every physical line must end in CRLF and hold at most
// 75 octets; continuation lines (starting with a blank or tab) join the line before.
struct ReadCalendar {
  // Kept without the CRLF but with the leading blank of a continuation, so a size here can be
  // compared directly with the 75-octet limit.
  std::vector<std::string> physicalLines;
  // In file order, with repeats kept. The name is everything before the first colon, parameters
  // included, so an alarm's trigger is found under TRIGGER;RELATED=START.
  std::vector<std::pair<std::string, std::string>> properties;  // name, unescaped value

  // Returns the first match over all components. DESCRIPTION therefore means the event's own text
  // only if that is written before the alarms, whose texts carry the same name.
  std::string value(const std::string& name) const {
    for (const auto& [n, v] : properties) {
      if (n == name) return v;
    }
    return "<missing>";
  }
  int count(const std::string& name) const {
    int n = 0;
    for (const auto& p : properties) n += p.first == name ? 1 : 0;
    return n;
  }
};

// Reads from left to right and takes the character after a backslash together with it, so an
// escaped backslash followed by n stays a backslash and an n and does not become a line break. A
// lone backslash at the very end is kept.
std::string unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    out += (next == 'n' || next == 'N') ? '\n' : next;
  }
  return out;
}

// Works in three passes: split at CRLF, join continuation lines, then split name from value and
// unescape. Joining has to come before unescaping because a fold may fall anywhere, even between a
// backslash and the character it escapes. Format errors are recorded as test failures, and the
// result holds what could be read.
ReadCalendar readCalendar(const std::string& text) {
  ReadCalendar read;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find("\r\n", pos);
    // The last line needs its CRLF as well; without one the rest is reported and left out of the
    // result.
    if (end == std::string::npos) {
      ADD_FAILURE() << "line without CRLF: " << text.substr(pos);
      break;
    }
    read.physicalLines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  std::vector<std::string> logical;
  for (const std::string& line : read.physicalLines) {
    if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
      if (logical.empty()) {
        ADD_FAILURE() << "continuation without a line";
        continue;
      }
      // Only the one folding blank is removed; any further blank belongs to the value.
      logical.back() += line.substr(1);
    } else {
      logical.push_back(line);
    }
  }
  for (const std::string& line : logical) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) {
      ADD_FAILURE() << "no colon in " << line;
      continue;
    }
    read.properties.emplace_back(line.substr(0, colon), unescape(line.substr(colon + 1)));
  }
  return read;
}

// The commas in the name and the reason and the semicolon in the address exercise the escaping,
// the phone number is expected back as 562-555-0100, and the new-patient type gives a one-hour
// visit.
PatientAppointment sampleAppointment() {
  PatientAppointment a;
  a.appointmentId = "A100003";
  a.providerId = "D-17";
  a.providerName = "Jane Smith, MD";
  // 14:00 PST written as the booking writes it: the wall clock marked UTC.
  a.appointmentDateTime = DateTime::utc(2025, 1, 5, 14, 0);
  a.departmentAddress1 = "2801 Atlantic Ave; Building 4";
  a.departmentCity = "Long Beach";
  a.departmentState = "CA";
  a.departmentZip = "90806";
  a.specialtyName = "Dermatology";
  a.appointmentReason = "Mole on left shoulder, second look";
  a.appointmentType = "New Patient Visit";
  a.location.name = "Harbor Clinic";
  a.location.contactInfo.phoneNumber = "(562) 555-0100";
  return a;
}

}  // namespace

// A CRLF becomes one escaped line break, not two, and the control character \x07 is dropped
// altogether.
TEST(ICalendarTest, EscapesTextValues) {
  struct Case {
    const char* in;
    const char* out;
  };
  const std::vector<Case> cases = {
      {"plain", "plain"},
      {"a,b;c\\d", "a\\,b\\;c\\\\d"},
      {"line1\nline2", "line1\\nline2"},
      {"crlf\r\nend", "crlf\\nend"},
      {"bell\x07gone", "bellgone"},
  };
  for (const Case& c : cases) EXPECT_EQ(icalendar::escapeText(c.in), c.out) << c.in;
}

// DESCRIPTION: has 12 octets, so with 62 x the line holds 74 before the two octets of the accented
// letter. Adding only the first of them would reach 75 and cut the letter in half, so the first
// line ends at 74. The second has room for a blank, the letter and 72 y, which leaves 28 for a
// third.
TEST(ICalendarTest, FoldsAt75OctetsWithoutSplittingCharacters) {
  const std::string shortLine = "SUMMARY:short";
  EXPECT_EQ(icalendar::foldLine(shortLine), shortLine + "\r\n");
  // 74 ASCII octets and then a two-octet character: the character moves to the next line.
  std::string line = "DESCRIPTION:" + std::string(62, 'x') + "\xC3\xA9" + std::string(100, 'y');
  const std::string folded = icalendar::foldLine(line);
  const ReadCalendar read = readCalendar(folded);
  ASSERT_GE(read.physicalLines.size(), 3u);
  EXPECT_EQ(read.physicalLines[0].size(), 74u);
  EXPECT_EQ(read.physicalLines[1].substr(0, 3), " \xC3\xA9");
  for (const std::string& physical : read.physicalLines) EXPECT_LE(physical.size(), 75u);
  ASSERT_EQ(read.properties.size(), 1u);
  // Joined again, the pieces must give the input back octet for octet; it contains nothing to
  // unescape.
  EXPECT_EQ("DESCRIPTION:" + read.properties[0].second, line);
}

// The host loses scheme, user part, port, path and brackets and is put in lower case. In a UID,
// characters such as slash, blank and colon turn into underscores: a/b c gives a_b_c, and ::1
// gives __1.
TEST(ICalendarTest, HostsAndStableUids) {
  struct Case {
    const char* url;
    const char* host;
  };
  const std::vector<Case> cases = {
      {"http://127.0.0.1:8080/api", "127.0.0.1"},
      {"https://Provider.Example.COM", "provider.example.com"},
      {"https://user:pw@svc.example.org:443/x?y#z", "svc.example.org"},
      {"http://[::1]:9000/", "::1"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(icalendar::hostOf(c.url), c.host) << c.url;
  EXPECT_EQ(icalendar::stableUid("A100003", "http://127.0.0.1:8080"),
            "appointment-A100003@127.0.0.1");
  EXPECT_EQ(icalendar::stableUid("a/b c", "http://[::1]:9000/"), "appointment-a_b_c@__1");
  EXPECT_EQ(icalendar::stableUid("A1", ""), "appointment-A1@localhost");
}

TEST(ICalendarTest, AppointmentReadsBackWithUtcTimesAndEscapedTexts) {
  const PatientAppointment a = sampleAppointment();
  // The stamp is handed in and not read from the clock, so DTSTAMP can be compared exactly.
  const DateTime stamp = DateTime::utc(2025, 1, 1, 9, 30, 15);
  const std::string text =
      icalendar::write(appointmentCalendarEvent(a, "http://127.0.0.1:8080/", stamp));
  const ReadCalendar read = readCalendar(text);
  for (const std::string& physical : read.physicalLines) EXPECT_LE(physical.size(), 75u);
  EXPECT_EQ(read.properties.front(), (std::pair<std::string, std::string>{"BEGIN", "VCALENDAR"}));
  EXPECT_EQ(read.properties.back(), (std::pair<std::string, std::string>{"END", "VCALENDAR"}));
  EXPECT_EQ(read.value("VERSION"), "2.0");
  // VCALENDAR, VEVENT and the event's two VALARMs.
  EXPECT_EQ(read.count("BEGIN"), 4);
  EXPECT_EQ(read.value("UID"), "appointment-A100003@127.0.0.1");
  EXPECT_EQ(read.value("DTSTAMP"), "20250101T093015Z");
  // 14:00 PST is 22:00 UTC; a new-patient visit lasts an hour.
  EXPECT_EQ(read.value("DTSTART"), "20250105T220000Z");
  EXPECT_EQ(read.value("DTEND"), "20250105T230000Z");
  EXPECT_EQ(read.value("SUMMARY"), "New Patient Visit with Jane Smith, MD");
  EXPECT_EQ(read.value("LOCATION"),
            "Harbor Clinic, 2801 Atlantic Ave; Building 4, Long Beach, CA 90806");
  EXPECT_EQ(read.value("DESCRIPTION"),
            "Doctor: Jane Smith, MD\nSpecialty: Dermatology\nReason: Mole on left shoulder, "
            "second look\nLocation phone: 562-555-0100");
  // The raw text carries the escapes: commas and semicolons never reach it bare.
  EXPECT_NE(text.find("SUMMARY:New Patient Visit with Jane Smith\\, MD"), std::string::npos);
  EXPECT_NE(text.find("Atlantic Ave\\; Building 4"), std::string::npos);
  // The description is long enough to be folded.
  bool folded = false;
  for (const std::string& physical : read.physicalLines) folded = folded || physical[0] == ' ';
  EXPECT_TRUE(folded);
  // Saved again later, the same appointment keeps its UID.
  const ReadCalendar again = readCalendar(icalendar::write(
      appointmentCalendarEvent(a, "http://127.0.0.1:8080/other", DateTime::utc(2025, 2, 1))));
  // Another path in the service address and a later stamp leave the UID alone, since of the
  // address only the host enters it. A calendar can then update its entry and need not add a
  // second one.
  EXPECT_EQ(again.value("UID"), read.value("UID"));
  EXPECT_NE(again.value("DTSTAMP"), read.value("DTSTAMP"));
}

// The cancelled appointment's file withdraws the event written before: the same UID, a
// higher SEQUENCE, METHOD:CANCEL and STATUS:CANCELLED, and no reminders left.
TEST(ICalendarTest, CancelledAppointmentWithdrawsItsEvent) {
  PatientAppointment a = sampleAppointment();
  const DateTime stamp = DateTime::utc(2025, 1, 1, 9, 30, 15);
  const ReadCalendar booked =
      readCalendar(icalendar::write(appointmentCalendarEvent(a, "http://127.0.0.1:8080/", stamp)));
  a.appointmentStatus = "Cancelled";
  const std::string text =
      icalendar::write(appointmentCalendarEvent(a, "http://127.0.0.1:8080/", stamp.addDays(1)));
  const ReadCalendar cancelled = readCalendar(text);
  EXPECT_EQ(booked.value("METHOD"), "PUBLISH");
  EXPECT_EQ(cancelled.value("METHOD"), "CANCEL");
  EXPECT_EQ(cancelled.value("STATUS"), "CANCELLED");
  EXPECT_EQ(cancelled.value("UID"), booked.value("UID"));
  // A file without SEQUENCE counts as 0, the default iCalendar gives the property.
  const auto sequenceOf = [](const ReadCalendar& read) {
    const std::string value = read.value("SEQUENCE");
    return value == "<missing>" ? 0 : std::stoi(value);
  };
  EXPECT_GT(sequenceOf(cancelled), sequenceOf(booked));
  // Same times, so the calendar finds the event it withdraws.
  EXPECT_EQ(cancelled.value("DTSTART"), booked.value("DTSTART"));
  EXPECT_EQ(cancelled.value("DTEND"), booked.value("DTEND"));
  // VCALENDAR and VEVENT only: no alarm of a withdrawn visit.
  EXPECT_EQ(cancelled.count("BEGIN"), 2);
  EXPECT_EQ(text.find("VALARM"), std::string::npos);
  EXPECT_EQ(cancelled.value("SUMMARY"), "Cancelled: New Patient Visit with Jane Smith, MD");
  EXPECT_EQ(calendarFileName(a), "Cancelled 2025-01-05 Jane Smith, MD.ics");
}

TEST(ICalendarTest, LengthsInstantsAndMissingData) {
  // An unknown or missing visit type falls back to 30 minutes.
  EXPECT_EQ(visitLengthMinutes(std::string("Follow-Up Visit")), 30);
  EXPECT_EQ(visitLengthMinutes(std::string("Annual Physical")), 60);
  EXPECT_EQ(visitLengthMinutes(std::string("Something New")), 30);
  EXPECT_EQ(visitLengthMinutes(std::nullopt), 30);
  PatientAppointment bare;
  // A time without zone is the scheduling zone's wall clock too, not the machine's (the
  // tests run in Los Angeles: PDT in July, yet the visit starts at 9:00 PST).
  bare.appointmentDateTime = DateTime::local(2025, 7, 1, 9, 0);
  // 09:00 PST is 17:00 UTC; with the machine's summer offset it would be 16:00.
  EXPECT_EQ(icalendar::utcDateTime(
                appointmentCalendarEvent(bare, "http://h", DateTime::utc(2025, 1, 1)).start),
            "20250701T170000Z");
  bare.appointmentDateTime = DateTime::utc(2025, 3, 1, 8, 15);
  const CalendarEvent event = appointmentCalendarEvent(bare, "http://h", DateTime::utc(2025, 1, 1));
  EXPECT_EQ(event.summary, "Appointment");
  // Without an appointment id the UID is made from the start instant instead: 08:15 PST on 1 March
  // is 16:15 UTC. The end lies the default 30 minutes later, at 16:45.
  EXPECT_EQ(event.uid, "appointment-provider-20250301T161500Z@h");
  EXPECT_EQ(icalendar::utcDateTime(event.end), "20250301T164500Z");
  const ReadCalendar read = readCalendar(icalendar::write(event));
  EXPECT_EQ(read.count("LOCATION"), 0);
  // The event has no description of its own; the only ones are its two alarms' texts.
  EXPECT_TRUE(event.description.empty());
  EXPECT_EQ(event.alarms.size(), 2u);
  EXPECT_EQ(read.count("DESCRIPTION"), 2);
  // An event needs a start, so a missing time throws and no date is made up.
  bare.appointmentDateTime.reset();
  EXPECT_THROW(appointmentCalendarEvent(bare, "http://h", DateTime::utc(2025, 1, 1)),
               std::invalid_argument);
}

TEST(ICalendarTest, FileNames) {
  PatientAppointment a = sampleAppointment();
  EXPECT_EQ(calendarFileName(a), "2025-01-05 Jane Smith, MD.ics");
  // Slashes and the colon each become a blank, so no path separator is left and the name cannot
  // lead into another folder.
  a.providerName = "../../etc/pass:wd";
  EXPECT_EQ(calendarFileName(a), "2025-01-05 .. .. etc pass wd.ics");
  a.appointmentDateTime.reset();
  // With no date and a name made of dots alone nothing usable remains, so the fixed name takes
  // over.
  a.providerName = "..";
  EXPECT_EQ(calendarFileName(a), "appointment.ics");
}

namespace {

// The alarms of the first VEVENT, read as components (BEGIN/END nesting checked): each
// alarm's properties by name.
std::vector<std::map<std::string, std::string>> eventAlarms(const ReadCalendar& read) {
  // Names of the open components, outermost first. An alarm has to sit at depth three, inside
  // VCALENDAR and VEVENT, and each END must close the most recent BEGIN.
  std::vector<std::string> stack;
  std::vector<std::map<std::string, std::string>> alarms;
  for (const auto& [name, value] : read.properties) {
    if (name == "BEGIN") {
      stack.push_back(value);
      if (value == "VALARM") {
        EXPECT_EQ(stack.size(), 3u) << "VALARM outside a VEVENT";
        EXPECT_EQ(stack[1], "VEVENT");
        alarms.emplace_back();
      }
    } else if (name == "END") {
      EXPECT_FALSE(stack.empty());
      // EXPECT records a failure and goes on, so the stack is checked again before back() and
      // pop_back().
      if (!stack.empty()) {
        EXPECT_EQ(stack.back(), value) << "END does not close its BEGIN";
        stack.pop_back();
      }
    } else if (!stack.empty() && stack.back() == "VALARM") {
      // Only properties directly inside an alarm are taken, which keeps the event's own
      // DESCRIPTION out.
      alarms.back()[name] = value;
    }
  }
  EXPECT_TRUE(stack.empty());
  return alarms;
}

// Minutes of a negative trigger duration ("-P1D", "-PT1H", "-PT90M"); 0 for anything else.
int minutesBefore(const std::string& trigger) {
  // Digits build up a number that the following unit letter multiplies and clears: in -PT90M the 9
  // becomes 90 and M adds 90. The T is skipped, so M means minutes wherever it stands.
  if (trigger.rfind("-P", 0) != 0) return 0;
  int total = 0, number = 0;
  for (std::size_t i = 2; i < trigger.size(); ++i) {
    const char c = trigger[i];
    if (c >= '0' && c <= '9') {
      number = number * 10 + (c - '0');
    } else if (c == 'D') {
      total += number * 1440, number = 0;
    } else if (c == 'H') {
      total += number * 60, number = 0;
    } else if (c == 'M') {
      total += number, number = 0;
    } else if (c == 'W') {
      total += number * 7 * 1440, number = 0;
    }
  }
  return total;
}

}  // namespace

TEST(ICalendarTest, AppointmentCarriesAlarmsOneDayAndOneHourBefore) {
  const ReadCalendar read = readCalendar(icalendar::write(
      appointmentCalendarEvent(sampleAppointment(), "http://h", DateTime::utc(2025, 1, 1))));
  const auto alarms = eventAlarms(read);
  ASSERT_EQ(alarms.size(), 2u);
  std::vector<int> before;
  for (const auto& alarm : alarms) {
    ASSERT_TRUE(alarm.count("ACTION"));
    EXPECT_EQ(alarm.at("ACTION"), "DISPLAY");
    // DISPLAY alarms need a description.
    ASSERT_TRUE(alarm.count("DESCRIPTION"));
    EXPECT_NE(alarm.at("DESCRIPTION").find("Jane Smith, MD"), std::string::npos);
    // The reader keeps parameters in the name, so this also checks that the trigger is tied to the
    // start of the visit and not its end.
    ASSERT_TRUE(alarm.count("TRIGGER;RELATED=START"));
    before.push_back(minutesBefore(alarm.at("TRIGGER;RELATED=START")));
  }
  std::sort(before.begin(), before.end());
  EXPECT_EQ(before, (std::vector<int>{60, 24 * 60}));
}

// Whole days are written in D and whole hours in H, while 90 minutes stay PT90M and are not split
// into hours and minutes. Zero carries no minus sign, and minutesBefore reads it as 0 because the
// leading -P is missing.
TEST(ICalendarTest, TriggerDurations) {
  const std::pair<int, std::string> cases[] = {
      {1440, "-P1D"}, {2880, "-P2D"}, {60, "-PT1H"}, {90, "-PT90M"}, {15, "-PT15M"}, {0, "PT0M"}};
  for (const auto& [minutes, text] : cases) {
    EXPECT_EQ(icalendar::triggerBefore(minutes), text) << minutes;
    // Checks the test's own reader against the same table, since the alarm test relies on it.
    EXPECT_EQ(minutesBefore(text), minutes) << text;
  }
}

// What a patient reads in his calendar is in the client's language; the visit type and the
// names stay as the service sends them, and the machine fields do not change with it.
TEST(ICalendarTest, PatientTextsInBothLanguagesMachineFieldsAlike) {
  struct Case {
    TextLanguage language;
    bool cancelled;
    // False removes the visit type, so the summary has to fall back to the word for an appointment
    // in the chosen language.
    bool typed;
    const char* summary;
    // Null means the description is not compared in this row.
    const char* description;
    std::vector<std::string> alarms;
    const char* fileName;
  };
  const std::vector<Case> cases = {
      {TextLanguage::english, false, true, "New Patient Visit with Jane Smith, MD",
       "Doctor: Jane Smith, MD\nSpecialty: Dermatology\nReason: Mole on left shoulder, second "
       "look\nLocation phone: 562-555-0100",
       {"New Patient Visit with Jane Smith, MD tomorrow",
        "New Patient Visit with Jane Smith, MD in one hour"},
       "2025-01-05 Jane Smith, MD.ics"},
      {TextLanguage::spanish, false, true, "New Patient Visit con Jane Smith, MD",
       "Médico: Jane Smith, MD\nEspecialidad: Dermatology\nMotivo: Mole on left shoulder, "
       "second look\nTeléfono de la ubicación: 562-555-0100",
       {"New Patient Visit con Jane Smith, MD mañana",
        "New Patient Visit con Jane Smith, MD en una hora"},
       "2025-01-05 Jane Smith, MD.ics"},
      {TextLanguage::english, false, false, "Appointment with Jane Smith, MD", nullptr,
       {"Appointment with Jane Smith, MD tomorrow", "Appointment with Jane Smith, MD in one hour"},
       "2025-01-05 Jane Smith, MD.ics"},
      {TextLanguage::spanish, false, false, "Cita con Jane Smith, MD", nullptr,
       {"Cita con Jane Smith, MD mañana", "Cita con Jane Smith, MD en una hora"},
       "2025-01-05 Jane Smith, MD.ics"},
      {TextLanguage::english, true, true, "Cancelled: New Patient Visit with Jane Smith, MD",
       nullptr, {}, "Cancelled 2025-01-05 Jane Smith, MD.ics"},
      {TextLanguage::spanish, true, true, "Cancelada: New Patient Visit con Jane Smith, MD",
       nullptr, {}, "Cancelada 2025-01-05 Jane Smith, MD.ics"},
  };
  const DateTime stamp = DateTime::utc(2025, 1, 1, 9, 30, 15);
  for (const Case& c : cases) {
    PatientAppointment a = sampleAppointment();
    if (c.cancelled) a.appointmentStatus = "Cancelled";
    if (!c.typed) a.appointmentType.reset();
    const std::string where = std::string(c.summary);
    // The same appointment written in English is the yardstick for the machine fields checked at
    // the end of the loop.
    const ReadCalendar english = readCalendar(icalendar::write(
        appointmentCalendarEvent(a, "http://127.0.0.1:8080/", stamp, TextLanguage::english)));
    const ReadCalendar read = readCalendar(
        icalendar::write(appointmentCalendarEvent(a, "http://127.0.0.1:8080/", stamp, c.language)));
    EXPECT_EQ(read.value("SUMMARY"), c.summary) << where;
    if (c.description) {
      EXPECT_EQ(read.value("DESCRIPTION"), c.description) << where;
    }
    std::vector<std::string> alarms;
    for (const auto& alarm : eventAlarms(read)) alarms.push_back(alarm.at("DESCRIPTION"));
    std::sort(alarms.begin(), alarms.end());
    std::vector<std::string> expected = c.alarms;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(alarms, expected) << where;
    EXPECT_EQ(calendarFileName(a, c.language), c.fileName) << where;
    // A field missing from both files compares equal as well, since value() then returns the same
    // marker for each.
    for (const char* field : {"UID", "DTSTAMP", "DTSTART", "DTEND", "LOCATION", "STATUS",
                              "METHOD", "SEQUENCE"}) {
      EXPECT_EQ(read.value(field), english.value(field)) << where << " " << field;
    }
  }
}
