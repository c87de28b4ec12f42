/*
 * Pins down how date text becomes a DateTime and how a DateTime becomes text again, along with the
 * choice of language and two small text helpers. Several checks are tables whose rows pass through
 * one loop that names the row when it fails. The clock is the one piece of state shared between
 * tests: the fixture replaces it for checks against the present and clears it afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "utilities/date_time.h"
#include "utilities/extensions.h"

namespace {

// Tests run with TZ=America/Los_Angeles.
class FixedClock : public ::testing::Test {
 protected:
  // The instant is reduced to a number and captured by value, so the installed clock does not
  // depend on the caller's temporary DateTime. Repeated reads give the same milliseconds.
  void fixNow(const DateTime& now) {
    const auto ms = now.millisecondsSinceEpoch();
    clockx::setNow([ms] { return ms; });
  }
  // The replaced clock lives outside the fixture object, so without this reset a frozen time would
  // leak into later tests of the same process.
  void TearDown() override { clockx::setNow(nullptr); }
};

// Text without a zone stays local and prints without Z, while Z or a numeric offset makes the
// value UTC. The offset is subtracted: 15:30:09+02:00 becomes 13:30:09Z, and 15:30:09-0800 becomes
// 23:30:09Z. Six fraction digits come back as three.
TEST(DateTimeParse, AcceptedForms) {
  struct Case {
    const char* text;
    bool utc;
    const char* iso;
  };
  const std::vector<Case> cases = {
      {"2025-01-05", false, "2025-01-05T00:00:00.000"},
      {"2025-01-05T15:30", false, "2025-01-05T15:30:00.000"},
      {"2025-01-05 15:30:09", false, "2025-01-05T15:30:09.000"},
      {"2025-01-05T15:30:09.123456", false, "2025-01-05T15:30:09.123"},
      {"2025-01-05T15:30:09Z", true, "2025-01-05T15:30:09.000Z"},
      {"2025-01-05T15:30:09.5Z", true, "2025-01-05T15:30:09.500Z"},
      {"2025-01-05T15:30:09+02:00", true, "2025-01-05T13:30:09.000Z"},
      {"2025-01-05T15:30:09-0800", true, "2025-01-05T23:30:09.000Z"},
      {"20250105T153009Z", true, "2025-01-05T15:30:09.000Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = DateTime::tryParse(c.text);
    // This has to end the test on failure, because the next lines dereference the optional.
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->isUtc(), c.utc);
    EXPECT_EQ(parsed->toIso8601String(), c.iso);
  }
}

// An impossible date is refused and does not roll over into the next month, and text left over
// after a complete time rejects the whole.
TEST(DateTimeParse, RejectedForms) {
  for (const char* text : {"", "2025", "2025-13-01", "2025-02-30", "2025-01-05T25:00",
                           "yesterday", "2025-01-05T15:30:09Zjunk", "2025/01/05"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(DateTime::tryParse(text).has_value());
  }
  EXPECT_THROW(DateTime::parse("not a date"), DateFormatError);
}

// 07:30 UTC minus seven hours is 00:30 on the same day, but minus the fixed eight hours it is
// 23:30 on the day before, so the day is checked as well as the hour.
TEST(DateTimeFields, LocalAndUtcExpressTheSameInstantDifferently) {
  DateTime utc = DateTime::utc(2025, 3, 11, 7, 30);
  EXPECT_EQ(utc.fields().hour, 7);
  EXPECT_EQ(utc.toLocal().fields().hour, 0);  // PDT is UTC-7 on 11 March 2025
  EXPECT_EQ(toPST(utc).fields().day, 10);     // the fixed scheduling zone is UTC-8
  EXPECT_EQ(toPST(utc).fields().hour, 23);
}

TEST(DateTexts, PatternsOfAppointmentsAndScheduling) {
  const DateTime monday = DateTime::local(2026, 1, 5, 9, 5);
  const DateTime afternoon = DateTime::local(2025, 1, 5, 15, 30);
  EXPECT_EQ(toSchedulingFormat(monday), "Monday 1/5 9:05 AM PST");
  EXPECT_EQ(toSchedulingDateFormat(monday), "Monday 1/5");
  EXPECT_EQ(toSchedulingTimeFormat(afternoon), "3:30 PM PST");
  EXPECT_EQ(toAppointmentFormat(afternoon), "Jan 5, 2025, 3:30 PM");
  EXPECT_EQ(threeLetterMonth(afternoon), "Jan");
  EXPECT_EQ(twoDigitDay(afternoon), "5");
  EXPECT_EQ(fourDigitYear(afternoon), "2025");
  // Hour 0 and hour 12 both print as 12 on the twelve-hour clock; only AM or PM tells midnight
  // from noon.
  EXPECT_EQ(formatDate(DateTime::local(2025, 12, 31, 0, 0), "h:mm a"), "12:00 AM");
  EXPECT_EQ(formatDate(DateTime::local(2025, 12, 31, 12, 7), "h:mm a"), "12:07 PM");
  // PST is appended whatever zone the value is in.
  EXPECT_EQ(toSchedulingTimeFormat(DateTime::utc(2025, 3, 5, 17, 30)), "5:30 PM PST");
}

// The date texts in both languages: one row per operation and value.
TEST(DateTexts, EnglishAndSpanishSideBySide) {
  using F = std::string (*)(const DateTime&, TextLanguage);
  struct Row {
    const char* what;
    F text;
    DateTime value;
    const char* english;
    const char* spanish;
  };
  const DateTime wednesday = DateTime::local(2025, 1, 8, 9, 5);  // a Wednesday morning
  const DateTime saturday = DateTime::local(2027, 1, 2, 21, 30);  // a Saturday evening
  const DateTime september = DateTime::local(2025, 9, 14, 12, 0);  // a Sunday noon
  const std::vector<Row> rows = {
      {"scheduling", toSchedulingFormat, wednesday, "Wednesday 1/8 9:05 AM PST",
       "mi\u00e9rcoles, 8 de enero, 9:05 a.\u00a0m. PST"},
      {"scheduling", toSchedulingFormat, saturday, "Saturday 1/2 9:30 PM PST",
       "s\u00e1bado, 2 de enero, 9:30 p.\u00a0m. PST"},
      {"scheduling day", toSchedulingDateFormat, september, "Sunday 9/14",
       "domingo, 14 de septiembre"},
      {"scheduling time", toSchedulingTimeFormat, september, "12:00 PM PST",
       "12:00 p.\u00a0m. PST"},
      {"month", threeLetterMonth, september, "Sep", "sep"},
      {"month", threeLetterMonth, wednesday, "Jan", "ene"},
      {"appointment", toAppointmentFormat, saturday, "Jan 2, 2027, 9:30 PM",
       "2 ene 2027, 9:30 p.\u00a0m."},
      {"appointment", toAppointmentFormat, september, "Sep 14, 2025, 12:00 PM",
       "14 sep 2025, 12:00 p.\u00a0m."},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.text(row.value, TextLanguage::english), row.english) << row.what;
    EXPECT_EQ(row.text(row.value, TextLanguage::spanish), row.spanish) << row.what;
  }
  // Full names and the short weekday, whose accent is not cut in half.
  EXPECT_EQ(formatDate(wednesday, "EEE EEEE MMMM", TextLanguage::spanish),
            "mi\u00e9 mi\u00e9rcoles enero");
  // Quoted letters are copied as they stand; unquoted, the d of 'de' would be read as the day.
  EXPECT_EQ(formatDate(saturday, "EEEE, d 'de' MMMM 'de' y", TextLanguage::spanish),
            "s\u00e1bado, 2 de enero de 2027");
  EXPECT_EQ(formatDate(wednesday, "EEE MMM a"), "Wed Jan AM");
}

// LANGUAGE, LC_ALL, LC_MESSAGES, LANG: the first set one decides; LANGUAGE may list several.
TEST(TextLanguages, DesktopLanguage) {
  struct Row {
    const char* language;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    TextLanguage expected;
  };
  const TextLanguage en = TextLanguage::english, es = TextLanguage::spanish;
  // A list in LANGUAGE is searched from left to right for a supported language, so fr:es:en gives
  // Spanish. If it names none, as with de, the later variables are asked. Letter case and region
  // do not matter: ES-us is Spanish.
  const std::vector<Row> rows = {
      {"", "", "", "", en},
      {"", "", "", "es_US.UTF-8", es},
      {"", "", "", "en_US.UTF-8", en},
      {"", "", "", "C.UTF-8", en},
      {"", "", "", "fr_FR.UTF-8", en},
      {"", "", "es_MX.UTF-8", "en_US.UTF-8", es},
      {"", "en_US.UTF-8", "es_MX.UTF-8", "es_US.UTF-8", en},
      {"", "es_ES@euro", "", "en_US.UTF-8", es},
      {"es", "", "", "en_US.UTF-8", es},
      {"fr:es:en", "", "", "en_US.UTF-8", es},
      {"en_GB:es", "", "", "es_US.UTF-8", en},
      {"de", "", "", "es_US.UTF-8", es},
      {"ES-us", "", "", "", es},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(desktopLanguage(row.language, row.lcAll, row.lcMessages, row.lang), row.expected)
        << row.language << " | " << row.lcAll << " | " << row.lcMessages << " | " << row.lang;
  }
  EXPECT_EQ(languageFromCode("es"), TextLanguage::spanish);
  EXPECT_EQ(languageFromCode("en"), TextLanguage::english);
  // The code has to match as a whole: a text that merely begins with es is no language.
  EXPECT_EQ(languageFromCode("esperanto"), std::nullopt);
  EXPECT_EQ(languageCode(TextLanguage::spanish), "es");
  EXPECT_EQ(languageCode(TextLanguage::english), "en");
}

// Today is the calendar day from 00:00:00 through 23:59:59, not the 24 hours around now.
// isAfterNow is strict: the present instant does not count, one second later does.
TEST_F(FixedClock, TodayBoundariesAndPlacement) {
  fixNow(DateTime::local(2026, 12, 15, 10, 0));
  EXPECT_FALSE(isToday(DateTime::local(2026, 12, 14, 23, 59)));
  EXPECT_TRUE(isToday(DateTime::local(2026, 12, 15, 0, 0)));
  EXPECT_TRUE(isToday(DateTime::local(2026, 12, 15, 23, 59, 59)));
  EXPECT_TRUE(isAfterNow(DateTime::local(2026, 12, 15, 10, 0, 1)));
  EXPECT_FALSE(isAfterNow(DateTime::local(2026, 12, 15, 10, 0)));
  EXPECT_TRUE(hasPassed(DateTime::local(2026, 12, 15, 9, 59, 59)));
  EXPECT_TRUE(isInCurrentYear(DateTime::local(2026, 1, 1)));
  EXPECT_FALSE(isInCurrentYear(DateTime::local(2025, 12, 31, 23, 59)));
}

// A hyphen or en dash becomes a line break only with blanks around it, so Long-Beach stays whole.
// The two characters /n become a break too.
TEST(TextHelpers, CleanAddressAndHex) {
  EXPECT_EQ(cleanAddress("Suite 100 - Long Beach"), "Suite 100\nLong Beach");
  EXPECT_EQ(cleanAddress("Suite 100 \u2013 Long Beach"), "Suite 100\nLong Beach");
  EXPECT_EQ(cleanAddress("A/nB"), "A\nB");
  EXPECT_EQ(cleanAddress("Long-Beach"), "Long-Beach");
  // The top byte is dropped and the other three are written in lower case: 0xFF0080BA gives
  // #0080ba.
  EXPECT_EQ(toHex(0xFF0080BA), "#0080ba");
  EXPECT_EQ(toHex(0x00FFFFFF), "#ffffff");
}

}  // namespace
