/*
 * Checks how doctor records are read from service JSON, how values are derived from them and how
 * they are written back. A test takes a complete record from directory_fixtures, changes its own
 * copy, passes it to Doctor::fromJson for the flat search form or Doctor::fromDetailJson for the
 * nested detail form, and then compares fields or expects JsonFormatError. Tests of comparison,
 * chips, ages and icons skip the JSON and set fields on a default-constructed object. The
 * parameterized suites pair a case struct with one test body, so a new rule usually means a new
 * row in the case list.
 */
#include <gtest/gtest.h>

#include "directory_fixtures.h"
#include "models/doctor.h"
#include "models/search_options.h"

using directory_fixtures::LogLines;

namespace {

// Returns the member names in iteration order, so comparing the result with a literal list checks
// the order as well as the set of keys. The expected lists are not alphabetical, which means Json
// has to keep insertion order for them to match.
std::vector<std::string> keysOf(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

// Passes "med" as the search keyword, which the later tests replace with nullopt. Every value
// expected here comes from searchDoctor(), so a change to that fixture has to be carried over to
// this test.
TEST(DirectoryDoctor, SearchFormReadsEveryField) {
  Doctor d = Doctor::fromJson("med", directory_fixtures::searchDoctor());
  EXPECT_EQ(d.objectType, SearchObjectType::doctor);
  EXPECT_EQ(d.providerId, "42");
  EXPECT_EQ(d.epicProviderId, "E42");
  EXPECT_EQ(d.wholeName, "Jane Smith, MD");
  EXPECT_EQ(d.npi, "1234567890");
  EXPECT_DOUBLE_EQ(d.distanceMiles, 3.25);
  EXPECT_TRUE(d.onMyCareteam);
  // ASSERT rather than EXPECT, because the next line dereferences the optional and must not run
  // when it is empty.
  ASSERT_TRUE(d.address);
  EXPECT_EQ(d.address->locationName, "Main Clinic");
  EXPECT_EQ(d.contactInfo.phoneNumber, "+1 (562) 555-0100");
  EXPECT_TRUE(d.acceptNewPatients);
  EXPECT_FALSE(d.openScheduling);
  EXPECT_TRUE(d.videoVisits);
  EXPECT_TRUE(d.isPCP);
  EXPECT_FALSE(d.isSpecialist);
  EXPECT_TRUE(d.usesHealthSystemsEmr);
  // The fixture lists Pediatrics first. With the keyword "med" the two names containing "Medicine"
  // move ahead of it, so the reader reorders the list instead of copying it.
  EXPECT_EQ(d.specialties,
            (std::vector<std::string>{"Family Medicine", "Internal Medicine", "Pediatrics"}));
  // Languages are reordered too: the fixture has Spanish before English.
  EXPECT_EQ(d.languages, (std::vector<std::string>{"English", "Spanish"}));
  // Search form: no detail parts.
  EXPECT_FALSE(d.name);
  // The search form has a single address and no location object, so address is set while location
  // stays empty.
  EXPECT_FALSE(d.location);
  EXPECT_FALSE(d.attributes);
  EXPECT_TRUE(d.locations.empty());
  // The top-level accept_new_patients fills d.acceptNewPatients only. The optional of the same
  // name inside flags belongs to the detail form and stays unset, although the plain field is
  // true.
  EXPECT_FALSE(d.flags.acceptNewPatients);
  // 17:30 UTC less eight hours is 9:30 in the morning of the same day.
  EXPECT_EQ(d.soonestPST(), "Tuesday 3/5 9:30 AM");
  EXPECT_TRUE(d.hasSoonestAvailable());
}

// One JSON key of the search form and whether the reader must refuse a record without it.
struct RequiredCase {
  const char* key;
  bool required;
};

class DirectoryDoctorSearchKeys : public ::testing::TestWithParam<RequiredCase> {};

// Each key removed, then set to null, then set to a value of the wrong type.
TEST_P(DirectoryDoctorSearchKeys, RequiredKeysFailAndOptionalKeysDefault) {
  const auto& c = GetParam();
  // Each variant starts from a fresh fixture, so the key under test is the one difference from a
  // record that is known to parse.
  Json absent = directory_fixtures::searchDoctor();
  absent.erase(c.key);
  Json null = directory_fixtures::searchDoctor();
  // An explicit null must behave exactly like a missing key, both for required keys (error) and
  // for optional ones (default).
  null[c.key] = nullptr;
  if (c.required) {
    EXPECT_THROW(Doctor::fromJson(std::nullopt, absent), JsonFormatError) << c.key;
    EXPECT_THROW(Doctor::fromJson(std::nullopt, null), JsonFormatError) << c.key;
  } else {
    EXPECT_NO_THROW(Doctor::fromJson(std::nullopt, absent)) << c.key;
    EXPECT_NO_THROW(Doctor::fromJson(std::nullopt, null)) << c.key;
  }
  Json wrong = directory_fixtures::searchDoctor();
  // An array holding one string fits none of the listed keys, whether they expect a string, a
  // boolean or an object. Optional therefore means that a key may be missing, not that a malformed
  // value is ignored.
  wrong[c.key] = Json::array({"x"});
  // on_my_careteam is left out because a value other than the number 1 reads as false there
  // instead of failing; DirectoryDoctorCareTeam covers that rule. The std::string wrapper makes
  // this a comparison of text, not of pointers.
  if (std::string(c.key) != "on_my_careteam") {
    EXPECT_THROW(Doctor::fromJson(std::nullopt, wrong), JsonFormatError) << c.key;
  }
}

// The lambda turns the key into the test name. GoogleTest accepts letters, digits and underscores
// there and needs unique names, so a key may be listed once and must not contain dots or dashes.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectoryDoctorSearchKeys,
    ::testing::Values(RequiredCase{"provider_id", true}, RequiredCase{"name", true},
                      RequiredCase{"accept_new_patients", true},
                      RequiredCase{"open_scheduling", true}, RequiredCase{"video_visits", true},
                      RequiredCase{"is_pcp", true}, RequiredCase{"is_specialist", true},
                      RequiredCase{"epic_provider_id", false}, RequiredCase{"address", false},
                      RequiredCase{"on_my_careteam", false},
                      RequiredCase{"calculated_soonest", false},
                      RequiredCase{"contact_info", false},
                      RequiredCase{"uses_health_systems_emr", false}),
    [](const auto& info) { return std::string(info.param.key); });

// Removes all the optional keys together, where the parameterized suite removes one at a time and
// checks only that nothing is thrown. Here the resulting defaults are checked.
TEST(DirectoryDoctor, OptionalKeysGiveTheirDefaults) {
  Json json = directory_fixtures::searchDoctor();
  for (const char* key : {"address", "on_my_careteam", "calculated_soonest", "contact_info",
                          "uses_health_systems_emr", "epic_provider_id"}) {
    json.erase(key);
  }
  Doctor d = Doctor::fromJson(std::nullopt, json);
  EXPECT_FALSE(d.address);
  EXPECT_FALSE(d.onMyCareteam);
  EXPECT_FALSE(d.soonestNewPatient);
  // Without a date the text is empty; asking for it is not an error.
  EXPECT_EQ(d.soonestAvailable("PST"), "");
  EXPECT_FALSE(d.contactInfo.phoneNumber);
  EXPECT_FALSE(d.usesHealthSystemsEmr);
  EXPECT_FALSE(d.epicProviderId);
}

// value is JSON source text, not a C++ value, so that 1, 1.0, true and the string "1" keep their
// different JSON types when parsed.
struct CareTeamCase {
  const char* value;
  bool expected;
};

class DirectoryDoctorCareTeam : public ::testing::TestWithParam<CareTeamCase> {};

// Runs each value through both readers, because the search and the detail form must agree on what
// counts as being on the care team.
TEST_P(DirectoryDoctorCareTeam, OnlyTheNumberOneCounts) {
  Json json = directory_fixtures::searchDoctor();
  json["on_my_careteam"] = Json::parse(GetParam().value);
  EXPECT_EQ(Doctor::fromJson(std::nullopt, json).onMyCareteam, GetParam().expected)
      << GetParam().value;
  Json detail = directory_fixtures::detailDoctor();
  detail["on_my_careteam"] = Json::parse(GetParam().value);
  EXPECT_EQ(Doctor::fromDetailJson(detail).onMyCareteam, GetParam().expected)
      << GetParam().value;
}

// The match is numeric: 1.0 equals 1 and counts, while true and the quoted "1" have another type
// and give false without an error. The number 2 also gives false, so this is not a test for
// non-zero.
INSTANTIATE_TEST_SUITE_P(Cases, DirectoryDoctorCareTeam,
                         ::testing::Values(CareTeamCase{"1", true}, CareTeamCase{"true", false},
                                           CareTeamCase{"0", false}, CareTeamCase{"2", false},
                                           CareTeamCase{"\"1\"", false},
                                           CareTeamCase{"1.0", true}));

// Three shapes of calculated_soonest: an empty object simply means no date, a member that is not a
// date fails the read, and a bare date string in place of the object fails as well, even though
// the date itself is valid.
TEST(DirectoryDoctor, SoonestNeedsBothTheObjectAndItsMember) {
  Json json = directory_fixtures::searchDoctor();
  json["calculated_soonest"] = Json::object();
  EXPECT_FALSE(Doctor::fromJson(std::nullopt, json).hasSoonestAvailable());
  json["calculated_soonest"] = {{"soonest_new_patient", "not a date"}};
  EXPECT_THROW(Doctor::fromJson(std::nullopt, json), JsonFormatError);
  json["calculated_soonest"] = "2024-03-05T17:30:00Z";
  EXPECT_THROW(Doctor::fromJson(std::nullopt, json), JsonFormatError);
}

// An ISO timestamp and the text that soonestPST() must make of it.
struct SoonestCase {
  const char* iso;
  const char* text;
};

class DirectoryDoctorSoonest : public ::testing::TestWithParam<SoonestCase> {};

TEST_P(DirectoryDoctorSoonest, ShownInPacificStandardTime) {
  Json json = directory_fixtures::searchDoctor();
  // Replaces the nested date and leaves the rest of the record alone, so the text depends on
  // nothing but the timestamp.
  json["calculated_soonest"]["soonest_new_patient"] = GetParam().iso;
  EXPECT_EQ(Doctor::fromJson(std::nullopt, json).soonestPST(), GetParam().text);
}

// The rows cover a fixed offset of minus eight hours. In July 20:05 UTC becomes 12:05 PM, where
// daylight time would give 1:05 PM. 07:59 UTC on January 1 falls back to 11:59 PM on Sunday,
// December 31, so weekday, day, month and year must all come from the shifted time. The last row
// carries its own offset: 09:30 at -08:00 is 17:30 UTC, the same instant as the first row.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectoryDoctorSoonest,
    ::testing::Values(SoonestCase{"2024-03-05T17:30:00Z", "Tuesday 3/5 9:30 AM"},
                      // Summer time does not apply: still eight hours behind UTC.
                      SoonestCase{"2024-07-04T20:05:00Z", "Thursday 7/4 12:05 PM"},
                      SoonestCase{"2024-01-01T07:59:00Z", "Sunday 12/31 11:59 PM"},
                      SoonestCase{"2024-03-05T09:30:00-08:00", "Tuesday 3/5 9:30 AM"}));

// The id is right-aligned in five columns after "id: ", so "42" gets three extra spaces. A longer
// id such as "1234567" is printed whole, not cut.
TEST(DirectoryDoctor, ToStringPadsTheIdToFive) {
  Doctor d;
  d.providerId = "42";
  d.wholeName = "Jane Smith";
  EXPECT_EQ(d.toString(), "id:    42, name: Jane Smith");
  d.providerId = "1234567";
  EXPECT_EQ(d.toString(), "id: 1234567, name: Jane Smith");
}

// A Doctor made without JSON must be usable at once: the type is already set, the strings are
// empty, and the query methods answer false instead of failing on unset parts.
TEST(DirectoryDoctor, DefaultConstructedIsAnEmptyPlaceholder) {
  Doctor d;
  EXPECT_EQ(d.objectType, SearchObjectType::doctor);
  EXPECT_EQ(d.providerId, "");
  EXPECT_EQ(d.wholeName, "");
  EXPECT_FALSE(d.hasChips());
  EXPECT_FALSE(d.offerScheduling());
  EXPECT_FALSE(d.hasLocations());
  EXPECT_FALSE(d.hasEducation());
  EXPECT_FALSE(d.attributes);
  EXPECT_FALSE(d.soonestNewPatient);
}

// In the detail form the booleans sit inside "flags" and are copied to the plain fields. The
// fixture's flags have no open_scheduling or is_specialist, so those two read as false.
TEST(DirectoryDoctor, DetailFormCopiesFlagsAndTakesTheFirstLocation) {
  Doctor d = Doctor::fromDetailJson(directory_fixtures::detailDoctor());
  EXPECT_EQ(d.providerId, "42");
  ASSERT_TRUE(d.name);
  EXPECT_EQ(d.wholeName, "Jane Smith, MD");
  EXPECT_TRUE(d.acceptNewPatients);
  EXPECT_FALSE(d.openScheduling);
  // Accepting new patients is enough to offer scheduling, even though openScheduling is false.
  EXPECT_TRUE(d.offerScheduling());
  EXPECT_TRUE(d.videoVisits);
  EXPECT_TRUE(d.isPCP);
  EXPECT_FALSE(d.isSpecialist);
  // Only the top-level key counts, not the member of "flags".
  EXPECT_FALSE(d.usesHealthSystemsEmr);
  // location and address are taken from the first entry of the list, L1 "Main Clinic". The size
  // check also guards the claim that a second entry was there to choose from.
  ASSERT_EQ(d.locations.size(), 2u);
  ASSERT_TRUE(d.location);
  EXPECT_EQ(d.location->locationId, "L1");
  ASSERT_TRUE(d.address);
  EXPECT_EQ(d.address->locationName, "Main Clinic");
  EXPECT_EQ(d.location->objectType, SearchObjectType::location);
  EXPECT_EQ(d.location->serviceHours.size(), 1u);
  ASSERT_TRUE(d.attributes);
  EXPECT_EQ(d.attributes->gender, "Female");
  ASSERT_EQ(d.education.size(), 1u);
  EXPECT_EQ(d.education[0].yearGraduated, 2005);
  EXPECT_EQ(d.soonestPST(), "Tuesday 3/5 9:30 AM");
  EXPECT_TRUE(d.hasChips());
}

// Reads a detail record whose lists and nested objects are empty or missing. An empty locations
// array is accepted and leaves location and address unset, unlike a missing array, which fails the
// read.
TEST(DirectoryDoctor, DetailFormEdgeCases) {
  Json json = directory_fixtures::detailDoctor();
  json["locations"] = Json::array();
  json.erase("attributes");
  // The name object stays but loses its whole_name, which must give an empty wholeName, not an
  // error.
  json["name"].erase("whole_name");
  json["uses_health_systems_emr"] = true;
  Doctor d = Doctor::fromDetailJson(json);
  EXPECT_FALSE(d.location);
  EXPECT_FALSE(d.address);
  EXPECT_FALSE(d.hasLocations());
  EXPECT_EQ(d.wholeName, "");
  ASSERT_TRUE(d.attributes);  // empty attributes, not none
  EXPECT_FALSE(d.attributes->bioHtml);
  EXPECT_TRUE(d.usesHealthSystemsEmr);

  // Continues with the record already edited above, so locations is still empty here. Missing
  // flags and a missing name are both tolerated.
  json.erase("flags");
  json.erase("name");
  Doctor bare = Doctor::fromDetailJson(json);
  EXPECT_FALSE(bare.acceptNewPatients);
  EXPECT_FALSE(bare.name);
  EXPECT_EQ(bare.wholeName, "");
}

// The record is rebuilt before each change; otherwise the previous damage would already cause the
// throw and the later checks would prove nothing.
TEST(DirectoryDoctor, DetailFormRequiresLocationsAndTheirCoordinates) {
  Json json = directory_fixtures::detailDoctor();
  json.erase("locations");
  EXPECT_THROW(Doctor::fromDetailJson(json), JsonFormatError);
  json = directory_fixtures::detailDoctor();
  // The second entry is damaged on purpose. Only the first one becomes d.location, but a bad entry
  // further down must still fail the whole read.
  json["locations"][1].erase("coordinates");
  EXPECT_THROW(Doctor::fromDetailJson(json), JsonFormatError);
  json = directory_fixtures::detailDoctor();
  json["locations"][1] = "L2";
  EXPECT_THROW(Doctor::fromDetailJson(json), JsonFormatError);
  json = directory_fixtures::detailDoctor();
  json.erase("provider_id");
  EXPECT_THROW(Doctor::fromDetailJson(json), JsonFormatError);
}

// The fixture's flags say that adults are seen, so removing them shows that a location without the
// object has unset flags, not an error. The id is padded to five columns here too.
TEST(DirectoryDoctor, LocationWithoutFlagsHasNoAgesTreated) {
  Json location = directory_fixtures::doctorLocation("L9", "West");
  location.erase("flags");
  DoctorLocation l = DoctorLocation::fromJson(location);
  EXPECT_FALSE(l.flags.seesAdults);
  EXPECT_FALSE(l.flags.hasAgesTreated());
  EXPECT_EQ(l.toString(), "id:    L9, name: West");
  EXPECT_TRUE(l.hasLocationNameAndAddress());
}

TEST(DirectoryDoctor, FindLocationReturnsTheLastMatch) {
  Json json = directory_fixtures::detailDoctor();
  // Two entries share the id L1, and the lookup must return the later one, "Second", not the first
  // that fits.
  json["locations"] = Json::array({directory_fixtures::doctorLocation("L1", "First"),
                                   directory_fixtures::doctorLocation("L2", "Other"),
                                   directory_fixtures::doctorLocation("L1", "Second")});
  Doctor d = Doctor::fromDetailJson(json);
  auto found = d.findLocation("L1");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->locationName(), "Second");

  // The capture begins after the successful lookup, so the count concerns the failed one: it
  // returns nothing and logs its message once.
  LogLines log;
  EXPECT_FALSE(d.findLocation("L404"));
  EXPECT_EQ(log.count("Location not found: L404"), 1);
}

// Builds a doctor with just the three fields that nameCompareTo is tested on: the name parts, the
// whole name and the distance.
Doctor named(std::optional<DoctorName> name, std::string wholeName, double distance) {
  Doctor d;
  d.name = std::move(name);
  d.wholeName = std::move(wholeName);
  d.distanceMiles = distance;
  return d;
}

// Takes the parts in the order they are compared: last, first, middle, then whole. Passing {}
// leaves a part unset.
DoctorName nameOf(std::optional<std::string> last, std::optional<std::string> first,
                  std::optional<std::string> middle, std::optional<std::string> whole) {
  DoctorName n;
  n.lastName = std::move(last);
  n.firstName = std::move(first);
  n.middleName = std::move(middle);
  n.wholeName = std::move(whole);
  return n;
}

// Results follow the usual sign convention: negative sorts before, positive after, zero is a tie.
TEST(DirectoryDoctor, NameComparison) {
  // Last name decides first.
  EXPECT_LT(nameOf("Adams", "Zed", {}, {}).compareTo(nameOf("Brown", "Al", {}, {})), 0);
  // A part missing on either side is skipped.
  EXPECT_GT(nameOf({}, "Zed", {}, {}).compareTo(nameOf("Brown", "Al", {}, {})), 0);
  // The left side has no parts, so every comparison is skipped and the result is zero. Zero thus
  // means that no part present on both sides differed, not that the names are the same.
  EXPECT_EQ(nameOf({}, {}, {}, {}).compareTo(nameOf("Brown", "Al", "B", "Al Brown")), 0);
  // Code-unit order: upper case before lower case.
  EXPECT_LT(nameOf("Zed", {}, {}, {}).compareTo(nameOf("adams", {}, {}, {})), 0);
  // Last and first names tie, so the middle name decides.
  EXPECT_LT(nameOf("Lee", "Ann", "B", {}).compareTo(nameOf("Lee", "Ann", "C", {})), 0);

  // Equal names: the farther doctor sorts first.
  auto same = nameOf("Lee", "Ann", "B", "Ann B Lee");
  Doctor near = named(same, "Ann B Lee", 1.0);
  Doctor far = named(same, "Ann B Lee", 9.0);
  // At distances 1.0 and 9.0 the nearer doctor compares greater, so an ascending sort puts the one
  // at 9.0 first. Swapping the operands must flip the sign, and a doctor ties with itself.
  EXPECT_GT(near.nameCompareTo(far), 0);
  EXPECT_LT(far.nameCompareTo(near), 0);
  EXPECT_EQ(near.nameCompareTo(near), 0);
  // Without name parts on both sides the whole names decide.
  Doctor plain = named(std::nullopt, "Bob", 1.0);
  // One side has no name parts, so "Anna" is compared with "Bob".
  EXPECT_LT(named(same, "Anna", 5.0).nameCompareTo(plain), 0);
}

// The expected order, children, adults, seniors, follows neither the mapping's order nor the order
// of the assignments below. Children has a mapping without a description, so its property name
// stands in as the label.
TEST(DirectoryDoctor, AgesTreatedUsesTheOptionDescriptionsInOrder) {
  SearchOptionsForType options = SearchOptionsForType::fromJson(Json::parse(R"({
    "sort_by_code": [], "output_mode": [], "max_radius_miles": [],
    "fieldMappings": {
      "seesGeriatrics": {"description": "Seniors"},
      "seesAdults": {"description": "Adults"},
      "seesChildren": {}
    }})"));
  Doctor d;
  d.flags.seesGeriatrics = true;
  d.flags.seesAdults = true;
  d.flags.seesChildren = true;
  // A flag set to false adds no entry, just like one that was never set.
  d.flags.seesNewborns = false;
  EXPECT_EQ(d.agesTreated(options),
            (std::vector<std::string>{"seesChildren", "Adults", "Seniors"}));
  EXPECT_TRUE(d.hasAgesTreated());
  EXPECT_FALSE(Doctor().hasAgesTreated());
}

// The first line holds the four inputs copied to the doctor, the second the expected results of
// hasChips() and offerScheduling().
struct ChipCase {
  bool accept, open, video, emr;
  bool chips, schedule;
};

class DirectoryDoctorChips : public ::testing::TestWithParam<ChipCase> {};

TEST_P(DirectoryDoctorChips, ChipsAndScheduling) {
  const auto& c = GetParam();
  Doctor d;
  d.acceptNewPatients = c.accept;
  d.openScheduling = c.open;
  d.videoVisits = c.video;
  d.usesHealthSystemsEmr = c.emr;
  EXPECT_EQ(d.hasChips(), c.chips);
  EXPECT_EQ(d.offerScheduling(), c.schedule);
}

// Each row turns on at most one input, so its effect is seen alone. Accepting patients or open
// scheduling gives both results, while video visits or the shared EMR give chips but no
// scheduling.
INSTANTIATE_TEST_SUITE_P(Cases, DirectoryDoctorChips,
                         ::testing::Values(ChipCase{false, false, false, false, false, false},
                                           ChipCase{true, false, false, false, true, true},
                                           ChipCase{false, true, false, false, true, true},
                                           ChipCase{false, false, true, false, true, false},
                                           ChipCase{false, false, false, true, true, false}));

// The output is flatter than the detail input: whole_name replaces the name object, and only the
// first location is written, not the list.
TEST(DirectoryDoctor, WriterUsesItsOwnKeysAndOrder) {
  Doctor d = Doctor::fromDetailJson(directory_fixtures::detailDoctor());
  Json out = d.toJson();
  EXPECT_EQ(keysOf(out),
            (std::vector<std::string>{
                "npi", "distance", "urls", "specialties", "languages", "insurances", "rating",
                "provider_id", "whole_name", "on_my_careteam", "soonest_new_patient", "location",
                "contact_info", "accept_new_patients", "open_scheduling", "video_visits",
                "is_pcp", "is_specialist", "attributes"}));
  EXPECT_EQ(out["whole_name"], "Jane Smith, MD");
  EXPECT_EQ(out["on_my_careteam"], false);
  // Dates are written in UTC with milliseconds, although the fixture's text has none. The
  // read-back below therefore compares instants, not strings.
  EXPECT_EQ(out["soonest_new_patient"], "2024-03-05T17:30:00.000Z");
  EXPECT_EQ(out["location"]["location_id"], "L1");
  EXPECT_EQ(keysOf(out["location"]).back(), "service_hours");
  EXPECT_EQ(out["attributes"]["bio_html"], "<p>Hello</p>");
  // The search form has neither location nor attributes.
  Json search = Doctor::fromJson(std::nullopt, directory_fixtures::searchDoctor()).toJson();
  EXPECT_TRUE(search["location"].is_null());
  EXPECT_TRUE(search["attributes"].is_null());
  // The written date reads back as the same instant.
  Json again = directory_fixtures::detailDoctor();
  again["soonest_new_patient"] = out["soonest_new_patient"];
  EXPECT_EQ(Doctor::fromDetailJson(again).soonestNewPatient, d.soonestNewPatient);
}

// A default-constructed set of flags writes every key with null, which keeps "unknown" apart from
// false. A new flag changes the count here and possibly the first or last key.
TEST(DirectoryDoctor, FlagsWriteAllEighteenKeys) {
  Json out = DoctorLocationFlags().toJson();
  ASSERT_EQ(out.size(), 18u);
  EXPECT_EQ(keysOf(out).front(), "accept_new_patients");
  EXPECT_EQ(keysOf(out).back(), "sees_geriatrics");
  for (const auto& [key, value] : out.items()) EXPECT_TRUE(value.is_null()) << key;
  auto flags = DoctorLocationFlags::fromJson(Json::parse(R"({"tytocare_visits": true})"));
  EXPECT_EQ(flags.tytocareVisits, true);
  // The number 1 is not accepted as a boolean here, in contrast to on_my_careteam, where 1 is the
  // value that counts.
  EXPECT_THROW(DoctorLocationFlags::fromJson(Json::parse(R"({"is_pcp": 1})")), JsonFormatError);
}

// The education type may be missing, hence the optional.
struct IconCase {
  std::optional<std::string> type;
  EducationIcon icon;
};

class DirectoryEducationIcon : public ::testing::TestWithParam<IconCase> {};

TEST_P(DirectoryEducationIcon, ChosenFromTheType) {
  DoctorEducation e;
  e.educationType = GetParam().type;
  EXPECT_EQ(e.icon(), GetParam().icon);
}

// "Pediatric RESIDENCY" shows that the word is found inside a longer text and in any case. A type
// that names neither a residency nor a fellowship, or no type at all, gets the school icon.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectoryEducationIcon,
    ::testing::Values(IconCase{"Residency", EducationIcon::healthAndSafety},
                      IconCase{"Pediatric RESIDENCY", EducationIcon::healthAndSafety},
                      IconCase{"Fellowship", EducationIcon::medicalServices},
                      IconCase{"Medical School", EducationIcon::school},
                      IconCase{std::nullopt, EducationIcon::school}));

}  // namespace
