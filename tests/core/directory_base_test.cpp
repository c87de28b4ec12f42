/*
 * Checks the records shared by the provider and location directory: the common search base,
 * addresses, contact and coordinate records, text ordering and phone formatting. Typical tests
 * parse a small JSON value, then compare fields, display text or the JSON written back. Missing
 * keys and wrongly typed ones are tested apart, since the first give empty values and the second
 * raise an error. Parameterized suites keep inputs beside expected results, so a new rule usually
 * means a new row.
 */
#include <gtest/gtest.h>

#include "directory_fixtures.h"
#include "models/common_models.h"
#include "models/phone_formatter.h"
#include "models/record_sorting.h"
#include "models/search_base.h"

using directory_fixtures::LogLines;

namespace {

// Returns keys in the order the object yields them, so the comparisons below also pin the order in
// which writers add keys.
std::vector<std::string> keysOf(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

// An absent rating still produces a rating record whose fields are empty, and it is written as an
// object of nulls. The same holds for urls.
TEST(DirectorySearchBase, MissingUrlsAndRatingGiveEmptyRecordsThatWriteAsNulls) {
  SearchBase base = SearchBase::fromJson(SearchObjectType::doctor, std::nullopt, Json::object());
  EXPECT_EQ(base.distanceMiles, 0.0);
  ASSERT_TRUE(base.rating.has_value());
  EXPECT_FALSE(base.rating->average);
  EXPECT_FALSE(base.urls.photoProfileUrl);
  EXPECT_EQ(base.urls.proxyPhotoProfileURL(), "");

  Json out = base.toJson();
  EXPECT_EQ(keysOf(out), (std::vector<std::string>{"npi", "distance", "urls", "specialties",
                                                   "languages", "insurances", "rating"}));
  EXPECT_EQ(out["urls"], Json::parse(R"({"website_url":null,"photo_profile_url":null,
      "video_profile_url":null,"page_url":null})"));
  EXPECT_EQ(out["rating"], Json::parse(R"({"average":null,"count":null})"));
  // The distance must stay a real number in the output even when it is zero, so 0.0 may not be
  // written as the integer 0.
  EXPECT_TRUE(out["distance"].is_number_float());
}

// Contrast with the reader: a record built without JSON has no rating at all, and the key is
// written as a plain null.
TEST(DirectorySearchBase, DefaultConstructedRecordHasNoRatingAndWritesNull) {
  SearchBase base;
  EXPECT_FALSE(base.rating.has_value());
  EXPECT_TRUE(base.toJson()["rating"].is_null());
}

struct SpecialtyCase {
  std::vector<std::string> input;
  std::optional<std::string> keyword;
  std::vector<std::string> expected;
};

class DirectorySpecialtyOrder : public ::testing::TestWithParam<SpecialtyCase> {};

// Entries containing the keyword go first, and within each group the shorter one leads. With
// "med", Family Medicine (15 characters) precedes Internal Medicine (17), and Pediatrics comes
// last although it has just 10. Without a keyword length alone decides, so Pediatrics moves to the
// front.
TEST_P(DirectorySpecialtyOrder, SortsByKeywordRelevanceThenLength) {
  const auto& c = GetParam();
  Json json = {{"specialties", c.input}};
  SearchBase base = SearchBase::fromJson(SearchObjectType::doctor, c.keyword, json);
  EXPECT_EQ(base.specialties, c.expected);
  EXPECT_EQ(base.searchKeyword, c.keyword);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DirectorySpecialtyOrder,
    ::testing::Values(
        SpecialtyCase{{"Family Medicine", "Pediatrics", "Internal Medicine"},
                      "med",
                      {"Family Medicine", "Internal Medicine", "Pediatrics"}},
        SpecialtyCase{{"Family Medicine", "Pediatrics", "Internal Medicine"},
                      std::nullopt,
                      {"Pediatrics", "Family Medicine", "Internal Medicine"}},
        // Case-insensitive match; a keyword found nowhere orders by length alone.
        SpecialtyCase{{"Cardiology", "ENT", "Pediatric CARDIOLOGY"},
                      "cardio",
                      {"Cardiology", "Pediatric CARDIOLOGY", "ENT"}},
        SpecialtyCase{{"Dermatology", "ENT"}, "zzz", {"ENT", "Dermatology"}},
        SpecialtyCase{{}, "med", {}}));

struct OrderCase {
  std::vector<std::string> input;
  std::vector<std::string> expected;
};

class DirectoryCodeUnitOrder : public ::testing::TestWithParam<OrderCase> {};

// The same input feeds both lists, since they share one ordering. No locale or case folding is
// involved: capitals come before lower-case letters, so Zulu precedes arabic.
TEST_P(DirectoryCodeUnitOrder, LanguagesAndInsurancesSortByCodeUnits) {
  const auto& c = GetParam();
  Json json = {{"languages", c.input}, {"insurances", c.input}};
  SearchBase base = SearchBase::fromJson(SearchObjectType::location, std::nullopt, json);
  EXPECT_EQ(base.languages, c.expected);
  EXPECT_EQ(base.insurances, c.expected);
}

// In the last row the accented words follow "e" (U+0065), and U+00E8 precedes U+00E9, so the order
// comes from the code units and not from a dictionary.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectoryCodeUnitOrder,
    ::testing::Values(
        OrderCase{{"Spanish", "English", "arabic"}, {"English", "Spanish", "arabic"}},
        OrderCase{{"Zulu", "arabic", "Arabic"}, {"Arabic", "Zulu", "arabic"}},
        // A character beyond U+FFFF is a surrogate pair (0xD83D...) and sorts before
        // U+FF21, although its UTF-8 bytes are larger.
        OrderCase{{"\xEF\xBC\xA1", "\xF0\x9F\x98\x80", "z"},
                  {"z", "\xF0\x9F\x98\x80", "\xEF\xBC\xA1"}},
        OrderCase{{"\xC3\xA9t\xC3\xA9", "\xC3\xA8re", "e"},
                  {"e", "\xC3\xA8re", "\xC3\xA9t\xC3\xA9"}}));

// Sorting needs a comparison whose sign flips when the arguments swap and which is zero just for
// equal texts. The loops try all 64 ordered pairs, including each text with itself. The last two
// texts share their first surrogate and differ in the second, so a comparison that stopped at the
// first unit would call them equal.
TEST(DirectoryCodeUnitOrder, CompareIsConsistentBothWays) {
  const std::vector<std::string> texts = {"", "a", "ab", "B", "\xC3\xA9", "\xEF\xBC\xA1",
                                          "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x81"};
  for (const auto& a : texts) {
    for (const auto& b : texts) {
      int ab = compareCodeUnits(a, b);
      int ba = compareCodeUnits(b, a);
      // Compares signs, not values, because the size of the result carries no meaning.
      EXPECT_EQ(ab < 0, ba > 0) << a << " vs " << b;
      EXPECT_EQ(ab == 0, a == b) << a << " vs " << b;
    }
  }
}

// The message is a fragment that must appear in the error text, usually the quoted key that
// failed.
struct FormatErrorCase {
  const char* name;
  const char* json;
  const char* message;
};

class DirectorySearchBaseErrors : public ::testing::TestWithParam<FormatErrorCase> {};

// A key that is present with the wrong type is an error, unlike a missing key, which reads as
// empty. The error names the key, so the cause can be found from the text alone.
TEST_P(DirectorySearchBaseErrors, WrongTypesFailTheReader) {
  const auto& c = GetParam();
  try {
    SearchBase::fromJson(SearchObjectType::doctor, std::nullopt, Json::parse(c.json));
    // Reached just when nothing was thrown. An exception of another type passes the catch below
    // and fails the test through GoogleTest.
    FAIL() << "no error for " << c.name;
  } catch (const JsonFormatError& error) {
    EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
  }
}

// The count of 2.5 shows that a fraction is not cut down to an integer. A bad list element is
// reported with [] after the key, which separates it from a value that is not a list at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectorySearchBaseErrors,
    ::testing::Values(
        FormatErrorCase{"npi", R"({"npi": 12})", "\"npi\""},
        FormatErrorCase{"distance", R"({"distance": "3"})", "\"distance\""},
        FormatErrorCase{"urls", R"({"urls": []})", "\"urls\""},
        FormatErrorCase{"rating", R"({"rating": {"count": 2.5}})", "\"count\""},
        FormatErrorCase{"languages", R"({"languages": ["en", 3]})", "\"languages[]\""},
        FormatErrorCase{"specialties", R"({"specialties": "Cardiology"})", "\"specialties\""},
        FormatErrorCase{"not an object", R"([1, 2])", "expected object"}),
    [](const auto& info) {
      // GoogleTest accepts letters, digits and underscores in a parameter name, so "not an object"
      // becomes not_an_object.
      std::string name = info.param.name;
      for (auto& ch : name) {
        if (ch == ' ') ch = '_';
      }
      return name;
    });

// JSON may carry a whole number for a distance. 7 is accepted as 7.0, while the text "3" is
// refused in the table above.
TEST(DirectorySearchBase, IntegerDistanceReadsAsReal) {
  SearchBase base =
      SearchBase::fromJson(SearchObjectType::doctor, std::nullopt, Json::parse(R"({"distance": 7})"));
  EXPECT_EQ(base.distanceMiles, 7.0);
}

TEST(DirectorySearchBase, SpecialtiesStringJoinsWithComma) {
  SearchBase base;
  EXPECT_EQ(base.specialtiesString(), "");
  EXPECT_FALSE(base.hasSpecialties());
  base.specialties = {"ENT", "Cardiology"};
  EXPECT_EQ(base.specialtiesString(), "ENT, Cardiology");
  EXPECT_TRUE(base.hasSpecialties());
  EXPECT_FALSE(base.hasInsurances());
}

// The printed form is the type name, a dot and the enumerator, so renaming either one changes this
// text.
TEST(DirectorySearchBase, EnumerationsPrintWithTheirTypeName) {
  EXPECT_EQ(toString(SearchObjectType::doctor), "SearchObjectType.doctor");
  EXPECT_EQ(toString(SearchObjectType::location), "SearchObjectType.location");
  EXPECT_EQ(toString(ContactType::phone), "ContactType.phone");
  EXPECT_EQ(toString(PhoneNumberTypeLocation::right), "PhoneNumberTypeLocation.right");
}

// location_name wins when both keys are present. The name key is used when location_name is
// missing or null.
TEST(DirectoryAddress, NameFallsBackToNameKey) {
  EXPECT_EQ(Address::fromJson(Json::parse(R"({"name": "North Clinic"})")).locationName,
            "North Clinic");
  EXPECT_EQ(Address::fromJson(Json::parse(R"({"name": "North", "location_name": "South"})"))
                .locationName,
            "South");
  EXPECT_EQ(Address::fromJson(Json::parse(R"({"name": "North", "location_name": null})"))
                .locationName,
            "North");
}

// Without an id the writer emits eight keys. Setting the id adds two, location_id and
// total_location_count, and the count is written even when it is null.
TEST(DirectoryAddress, WriterAddsIdAndCountOnlyWithAnId) {
  Address address;
  EXPECT_EQ(keysOf(address.toJson()),
            (std::vector<std::string>{"location_name", "address", "address_line1", "address_line2",
                                      "city", "state_code", "zip_code", "location_directions"}));
  address.locationId = "L1";
  Json out = address.toJson();
  EXPECT_EQ(out.size(), 10u);
  EXPECT_EQ(out["location_id"], "L1");
  EXPECT_TRUE(out["total_location_count"].is_null());
}

// One address is checked in three ways: on one line, on several lines, and for whether it counts
// as having data.
struct AddressTextCase {
  const char* json;
  const char* oneLine;
  const char* multiline;  // with the location name
  bool hasData;
};

class DirectoryAddressText : public ::testing::TestWithParam<AddressTextCase> {};

// Empty strings are skipped like missing parts, so no stray separators appear. City and state are
// joined by a comma, and the zip code follows after a space, giving "Springfield 90000" when the
// state is missing.
TEST_P(DirectoryAddressText, JoinsPresentPartsOnly) {
  const auto& c = GetParam();
  Address address = Address::fromJson(Json::parse(c.json));
  EXPECT_EQ(address.toString(), c.oneLine);
  EXPECT_EQ(address.toStringMultiline(true), c.multiline);
  EXPECT_EQ(address.hasData(), c.hasData);
}

// With no street line, the name and the city part share one line, as in "Main Clinic, CA". For
// hasData, directions alone or a zip code alone are enough, but a name with just a second address
// line is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectoryAddressText,
    ::testing::Values(
        AddressTextCase{R"({"location_name": "Main Clinic", "address_line1": "100 Main St",
                           "address_line2": "Suite 2", "city": "Springfield", "state_code": "CA",
                           "zip_code": "90000"})",
                        "100 Main St, Suite 2, Springfield, CA 90000",
                        "Main Clinic\n100 Main St\nSuite 2\nSpringfield, CA 90000", true},
        AddressTextCase{R"({"city": "Springfield", "zip_code": "90000"})", "Springfield 90000",
                        "Springfield 90000", true},
        AddressTextCase{R"({"zip_code": "90000", "address_line2": ""})", "90000", "90000", true},
        AddressTextCase{R"({"location_name": "Main Clinic", "address_line1": "",
                           "state_code": "CA"})",
                        "CA", "Main Clinic, CA", true},
        // Only the second line and the name: no data.
        AddressTextCase{R"({"location_name": "X", "address_line2": "Suite 2"})", "Suite 2",
                        "X\nSuite 2", false},
        AddressTextCase{R"({"location_directions": "Enter from the back"})", "", "", true},
        AddressTextCase{R"({})", "", "", false}));

// The name is present in the record and must be left out because the caller asked for that, not
// because it is empty.
TEST(DirectoryAddress, MultilineWithoutNameStartsWithTheStreet) {
  Address address = Address::fromJson(Json::parse(
      R"({"location_name": "Main Clinic", "address_line1": "100 Main St", "city": "Springfield",
          "state_code": "CA", "zip_code": "90000"})"));
  EXPECT_EQ(address.toStringMultiline(false), "100 Main St\nSpringfield, CA 90000");
}

// Default-constructed records still write their complete set of keys, so a reader of the output
// can rely on the keys being there.
TEST(DirectorySmallRecords, WritersKeepKeyOrder) {
  EXPECT_EQ(keysOf(ExternalId().toJson()),
            (std::vector<std::string>{"external_id_type", "external_id"}));
  EXPECT_EQ(keysOf(ServicePointer().toJson()),
            (std::vector<std::string>{"service_id", "service_type_code", "name", "website_url"}));
  EXPECT_EQ(keysOf(LocationCoordinates().toJson()),
            (std::vector<std::string>{"longitude", "latitude"}));
  EXPECT_EQ(keysOf(LocationContactInfo().toJson()),
            (std::vector<std::string>{"phone_number", "location_phone_number",
                                      "office_phone_number", "appt_phone_number", "fax_number",
                                      "email_address"}));
  EXPECT_EQ(keysOf(LocationReserveMySpot().toJson()),
            (std::vector<std::string>{"hold_my_place", "clockwise_id"}));
  EXPECT_EQ(keysOf(MongoGeoLocation().toJson()), (std::vector<std::string>{"type", "coordinates"}));
}

TEST(DirectorySmallRecords, ReadersTakeTheirKeys) {
  auto geo = MongoGeoLocation::fromJson(
      Json::parse(R"({"type": "Point", "coordinates": [-118.18131, 33]})"));
  EXPECT_EQ(geo.type, "Point");
  // The integer 33 in the array is read as 33.0, whereas a text element makes the whole read fail.
  EXPECT_EQ(geo.coordinates, (std::vector<double>{-118.18131, 33.0}));
  EXPECT_THROW(MongoGeoLocation::fromJson(Json::parse(R"({"coordinates": ["x"]})")),
               JsonFormatError);

  auto spot = LocationReserveMySpot::fromJson(
      Json::parse(R"({"hold_my_place": true, "clockwise_id": "cw-1"})"));
  EXPECT_EQ(spot.holdMyPlace, true);
  EXPECT_EQ(spot.clockwiseId, "cw-1");

  auto contact = LocationContactInfo::fromJson(
      Json::parse(R"({"appt_phone_number": "1", "email_address": "a@b.c"})"));
  EXPECT_EQ(contact.apptPhoneNumber, "1");
  EXPECT_EQ(contact.emailAddress, "a@b.c");
  // Phone fields do not stand in for one another: giving just the appointment number leaves the
  // general one unset.
  EXPECT_FALSE(contact.phoneNumber);
}

struct PhoneCase {
  const char* input;
  const char* expected;
};

class DirectoryPhoneFormatter : public ::testing::TestWithParam<PhoneCase> {};

// "+1" is removed, then everything but digits, and the rest is split as 3-3-remainder. Extra
// digits stay in the last group, so "5625550100 ext 12" ends in 010012. Six digits give an empty
// last group and a trailing dash.
TEST_P(DirectoryPhoneFormatter, FormatsDigits) {
  EXPECT_EQ(PhoneFormatter::formatPhoneNumber(GetParam().input), GetParam().expected);
}

// "1+1" gives "1" because the "+1" is removed even when it is not at the start, and the leading 1
// stays since it has no plus sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectoryPhoneFormatter,
    ::testing::Values(PhoneCase{"+1 (562) 555-0100", "562-555-0100"},
                      PhoneCase{"5625550100 ext 12", "562-555-010012"},
                      PhoneCase{"+1 562.555.0100", "562-555-0100"},
                      PhoneCase{"562555", "562-555-"},
                      // Fewer than six digits are shown as the digits alone.
                      PhoneCase{"(55) 12", "5512"}, PhoneCase{"", ""},
                      PhoneCase{"+1", ""}, PhoneCase{"1+1", "1"}));

}  // namespace
