/*
 * Checks how location records are read, filtered, ordered and written. One fixture record goes
 * through both readers: Location::fromJson takes a search keyword and leaves providers out, while
 * Location::fromDetailJson reads the providers and drops hours without a description. The suites
 * for keys, type names and chips change that record one point at a time, and the remaining tests
 * cover the writer and the small records nested in a location.
 */
#include <gtest/gtest.h>

#include "directory_fixtures.h"
#include "models/location.h"

namespace {

// Keeps the order in which the object yields its members, so the writer tests below fail on a
// moved key as well as on a missing one.
std::vector<std::string> keysOf(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

// The fixture does contain a provider, yet the search form must leave the list empty.
// providerCount is read from its own key and stays 12.
TEST(DirectoryLocation, SearchFormReadsEveryFieldButProviders) {
  Location l = Location::fromJson("urgent", directory_fixtures::location());
  EXPECT_EQ(l.objectType, SearchObjectType::location);
  EXPECT_EQ(l.locationId, "L7");
  EXPECT_EQ(l.name, "Harbor Urgent Care - Long Beach");
  EXPECT_EQ(l.address.city, "Long Beach");
  EXPECT_EQ(l.providerCount, 12);
  ASSERT_EQ(l.locationIds.size(), 1u);
  EXPECT_EQ(l.locationIds[0].externalId, "E7");
  // All three hours entries are kept here, including the two without a usable description.
  EXPECT_EQ(l.providerLocationHours.size(), 3u);
  EXPECT_TRUE(l.providers.empty());
  EXPECT_FALSE(l.hasProviders());
  // "Urgent Care" matches the keyword "urgent" and comes first. The others do not keep the
  // fixture's order either: Lab now precedes Primary Care.
  EXPECT_EQ(l.locationTypeNames,
            (std::vector<std::string>{"Urgent Care", "Lab", "Primary Care"}));
  // The " - " in the name becomes a line break.
  EXPECT_EQ(l.locationNameWrapped(), "Harbor Urgent Care\nLong Beach");
  EXPECT_FALSE(l.coordinates);
  EXPECT_FALSE(l.attributes);
  EXPECT_FALSE(l.geoLocation);
}

TEST(DirectoryLocation, DetailFormKeepsDescribedHoursAndReadsProviders) {
  Location l = Location::fromDetailJson(directory_fixtures::location());
  // Three entries shrink to one, because an empty description is dropped just like a missing one.
  ASSERT_EQ(l.providerLocationHours.size(), 1u);
  EXPECT_EQ(l.providerLocationHours[0].description, "8am-5pm");
  // The surviving entry has no service_type_name, so "Hours" stands in for it.
  EXPECT_EQ(l.providerLocationHours[0].serviceType(), "Hours");
  EXPECT_TRUE(l.hasHours());
  ASSERT_EQ(l.providers.size(), 1u);
  EXPECT_EQ(l.providers[0].objectType, SearchObjectType::doctor);
  EXPECT_EQ(l.providers[0].name.wholeName, "Ann Lee");
  // The one-character id is padded with four spaces to a width of five.
  EXPECT_EQ(l.providers[0].toString(), "id:     9, name: Ann Lee, npi: 55");
  EXPECT_FALSE(l.searchKeyword);
  // Without a keyword the order is neither the fixture's (Primary Care, Urgent Care, Lab) nor
  // alphabetical.
  EXPECT_EQ(l.locationTypeNames,
            (std::vector<std::string>{"Lab", "Urgent Care", "Primary Care"}));
}

// A list of type names, the search keyword if there is one, and the list expected after reading.
struct TypeNameCase {
  std::vector<std::string> input;
  std::optional<std::string> keyword;
  std::vector<std::string> expected;
};

class DirectoryLocationTypeNames : public ::testing::TestWithParam<TypeNameCase> {};

TEST_P(DirectoryLocationTypeNames, MedicalGroupRuleThenRelevance) {
  const auto& c = GetParam();
  Json json = directory_fixtures::location();
  json["location_type_names"] = c.input;
  EXPECT_EQ(Location::fromJson(c.keyword, json).locationTypeNames, c.expected);
}

// The medical group name is removed when another name is left beside it, but kept when it is the
// whole list, so a location does not lose its only label. With the name listed twice around "Lab",
// the first copy goes and the second stays. An empty list stays empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectoryLocationTypeNames,
    ::testing::Values(
        TypeNameCase{{"Vannicor Medical Group", "Urgent Care"}, std::nullopt, {"Urgent Care"}},
        TypeNameCase{{"Vannicor Medical Group"}, std::nullopt, {"Vannicor Medical Group"}},
        // Only the first occurrence goes.
        TypeNameCase{{"Vannicor Medical Group", "Lab", "Vannicor Medical Group"},
                     std::nullopt,
                     {"Lab", "Vannicor Medical Group"}},
        TypeNameCase{{"Primary Care", "Urgent Care", "Lab"},
                     "urgent",
                     {"Urgent Care", "Lab", "Primary Care"}},
        TypeNameCase{{}, "urgent", {}}));

struct LocationKeyCase {
  const char* key;
  bool required;
};

class DirectoryLocationKeys : public ::testing::TestWithParam<LocationKeyCase> {};

TEST_P(DirectoryLocationKeys, RequiredAndOptionalKeys) {
  const auto& c = GetParam();
  Json json = directory_fixtures::location();
  // Several of the optional keys, coordinates among them, are not in the fixture at all; erasing
  // them changes nothing, and the row then depends on the wrong-type check below.
  json.erase(c.key);
  if (c.required) {
    EXPECT_THROW(Location::fromJson(std::nullopt, json), JsonFormatError) << c.key;
    EXPECT_THROW(Location::fromDetailJson(json), JsonFormatError) << c.key;
  } else {
    EXPECT_NO_THROW(Location::fromJson(std::nullopt, json)) << c.key;
  }
  // The number 17 is the wrong type for every listed key, so optional keys must fail on it too.
  // The detail reader is used because it is the one that reads providers.
  json[c.key] = 17;
  EXPECT_THROW(Location::fromDetailJson(json), JsonFormatError) << c.key;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DirectoryLocationKeys,
    ::testing::Values(
        LocationKeyCase{"location_id", true}, LocationKeyCase{"name", true},
        LocationKeyCase{"address", true}, LocationKeyCase{"contact_info", true},
        LocationKeyCase{"reserve_my_spot", true}, LocationKeyCase{"flags", true},
        LocationKeyCase{"open_when", true}, LocationKeyCase{"coordinates", false},
        LocationKeyCase{"attributes", false}, LocationKeyCase{"geo_location", false},
        LocationKeyCase{"location_ids", false}, LocationKeyCase{"provider_location_hours", false},
        LocationKeyCase{"services", false}, LocationKeyCase{"links", false},
        LocationKeyCase{"providers", false}, LocationKeyCase{"ailments_treated", false}),
    [](const auto& info) { return std::string(info.param.key); });

// The count is required, and 2.5 is refused instead of being cut to 2.
TEST(DirectoryLocation, ProviderCountMustBeAnInteger) {
  Json json = directory_fixtures::location();
  json.erase("provider_count");
  EXPECT_THROW(Location::fromJson(std::nullopt, json), JsonFormatError);
  json["provider_count"] = 2.5;
  EXPECT_THROW(Location::fromJson(std::nullopt, json), JsonFormatError);
}

// The array itself is the right type; its string element is what must fail the read.
TEST(DirectoryLocation, ListElementsMustBeObjects) {
  Json json = directory_fixtures::location();
  json["links"] = Json::array({"https://example.org"});
  EXPECT_THROW(Location::fromJson(std::nullopt, json), JsonFormatError);
}

// patch is JSON text merged into the fixture, followed by the expected results of
// hasReservations() and hasChips().
struct ChipCase {
  const char* patch;
  bool reservations;
  bool chips;
};

class DirectoryLocationChips : public ::testing::TestWithParam<ChipCase> {};

TEST_P(DirectoryLocationChips, IndicatorsAndReservations) {
  Json json = directory_fixtures::location();
  // A merge patch descends into objects, so setting one member of flags or open_when leaves its
  // siblings as they were. The patch "{}" tests the unchanged fixture.
  json.merge_patch(Json::parse(GetParam().patch));
  Location l = Location::fromJson(std::nullopt, json);
  EXPECT_EQ(l.hasReservations(), GetParam().reservations) << GetParam().patch;
  EXPECT_EQ(l.hasChips(), GetParam().chips) << GetParam().patch;
}

// Either a non-empty clockwise_id or hold_my_place makes a location reservable, and that also
// gives it chips. Being open now, walk-ins, imaging and lab draws give chips alone. The disabled
// flag gives neither.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectoryLocationChips,
    ::testing::Values(ChipCase{"{}", false, false},
                      ChipCase{R"({"reserve_my_spot": {"clockwise_id": "cw-9"}})", true, true},
                      ChipCase{R"({"reserve_my_spot": {"hold_my_place": true}})", true, true},
                      ChipCase{R"({"open_when": {"now": true}})", false, true},
                      ChipCase{R"({"flags": {"accept_walk_ins": true}})", false, true},
                      ChipCase{R"({"flags": {"onsite_imaging": true}})", false, true},
                      ChipCase{R"({"flags": {"onsite_lab_draws": true}})", false, true},
                      ChipCase{R"({"flags": {"disabled": true}})", false, false}));

TEST(DirectoryLocation, WriterOrderAndNulls) {
  Location l = Location::fromDetailJson(directory_fixtures::location());
  Json out = l.toJson();
  EXPECT_EQ(keysOf(out),
            (std::vector<std::string>{
                "npi", "distance", "urls", "specialties", "languages", "insurances", "rating",
                "location_id", "name", "address", "coordinates", "contact_info",
                "reserve_my_spot", "flags", "location_ids", "open_when",
                "provider_location_hours_id", "provider_location_hours", "ailments_treated",
                "services", "service_names", "location_types", "location_type_names",
                "associated_locations", "links", "providers", "geo_location", "provider_count"}));
  // The key list above contains both of these names, so unset parts are written as null and not
  // left out.
  EXPECT_TRUE(out["coordinates"].is_null());
  EXPECT_TRUE(out["geo_location"].is_null());
  EXPECT_EQ(out["providers"][0]["name"]["whole_name"], "Ann Lee");
  // The writer sees the list after the detail reader has filtered it, so one of the fixture's
  // three entries is written.
  EXPECT_EQ(out["provider_location_hours"].size(), 1u);
  EXPECT_EQ(out["provider_count"], 12);
}

// The defaults include a provider count of 0, although the readers refuse a record without that
// key.
TEST(DirectoryLocation, DefaultConstructedIsAnEmptyPlaceholder) {
  Location l;
  EXPECT_EQ(l.objectType, SearchObjectType::location);
  EXPECT_EQ(l.locationId, "");
  EXPECT_EQ(l.providerCount, 0);
  EXPECT_FALSE(l.hasChips());
  EXPECT_FALSE(l.coordinates);
}

TEST(DirectoryLocation, SmallRecordsReadTheirKeys) {
  // In a LocationPointer the address is one string, not the object used by Location, which is why
  // an address object must fail the read below.
  auto pointer = LocationPointer::fromJson(Json::parse(
      R"({"location_id": "A", "address": "1 Main St", "geo_location": {"type": "Point"}})"));
  EXPECT_EQ(pointer.address, "1 Main St");
  ASSERT_TRUE(pointer.geoLocation);
  EXPECT_EQ(pointer.geoLocation->type, "Point");
  EXPECT_THROW(LocationPointer::fromJson(Json::parse(R"({"address": {"city": "X"}})")),
               JsonFormatError);

  // link_types remains a single string; the comma does not split it.
  auto link = LocationLink::fromJson(Json::parse(R"({"link_types": "a,b", "sequence": 3})"));
  EXPECT_EQ(link.linkTypes, "a,b");
  EXPECT_EQ(link.sequence, 3);
  // All eight keys are written although the input had two of them.
  EXPECT_EQ(keysOf(link.toJson()).size(), 8u);

  auto type = LocationType::fromJson(Json::parse(R"({"location_medical_group": "VMG"})"));
  EXPECT_EQ(type.locationMedicalGroup, "VMG");

  auto open = LocationOpenWhen::fromJson(Json::parse(R"({"today_after_5": true})"));
  EXPECT_EQ(open.todayAfter5, true);
  EXPECT_EQ(keysOf(open.toJson()),
            (std::vector<std::string>{"hours", "now", "today_before_8", "today_after_5",
                                      "before_8", "after_5", "weekends"}));
  EXPECT_EQ(keysOf(LocationFlags().toJson()),
            (std::vector<std::string>{"has_video_profile", "accept_walk_ins", "onsite_imaging",
                                      "onsite_lab_draws", "uses_health_systems_emr", "disabled"}));
}

// A default entry, whose open state is unknown, is shown as closed. Setting openNow to true
// switches both the color and the icon, so the two always have to be checked as a pair.
TEST(DirectoryLocation, HoursOpenState) {
  LocationProviderLocationHours hours;
  EXPECT_FALSE(hours.valid());
  EXPECT_EQ(hours.openStateColor(), LocationProviderLocationHours::closedColor);
  EXPECT_EQ(hours.openIcon(), OpenStateIcon::cancel);
  hours.openNow = true;
  hours.description = "24 hours";
  EXPECT_TRUE(hours.valid());
  EXPECT_EQ(hours.openStateColor(), LocationProviderLocationHours::openColor);
  EXPECT_EQ(hours.openIcon(), OpenStateIcon::checkCircle);
}

TEST(DirectoryLocation, ProviderWithoutNameOrSoonest) {
  // An id longer than five characters gets no padding, and a missing name or npi prints as nothing
  // after its label.
  LocationProvider p = LocationProvider::fromJson(Json::parse(R"({"provider_id": "123456"})"));
  EXPECT_EQ(p.toString(), "id: 123456, name: , npi: ");
  EXPECT_FALSE(p.soonestNewPatient);
  // A date of the wrong type is an error, while a missing date is simply left unset.
  EXPECT_THROW(LocationProvider::fromJson(Json::parse(R"({"soonest_new_patient": 5})")),
               JsonFormatError);
  auto soon = LocationProvider::fromJson(
      Json::parse(R"({"soonest_new_patient": "2024-03-05T17:30:00Z"})"));
  ASSERT_TRUE(soon.soonestNewPatient);
  EXPECT_EQ(soon.toJson()["soonest_new_patient"], "2024-03-05T17:30:00.000Z");
}

}  // namespace
