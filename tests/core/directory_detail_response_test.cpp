/*
 * Checks the request for a single directory record, the reading of its response and the log text
 * for a selected record. The request parameters build the URL and travel on into the response,
 * which uses id_type to decide whether the detail is read as a doctor, as a location or not at
 * all. Sample records come from the shared directory fixtures.
 */
#include <gtest/gtest.h>

#include "directory_fixtures.h"
#include "models/search_detail_response.h"

namespace {

// Longitude comes before latitude in the constructor. Both are plain numbers, so a swap would
// compile and show up just in the URL.
SearchDetailServiceParameters params(std::string id, bool metadata = true) {
  return SearchDetailServiceParameters(-118.18131, 33.78091, std::move(id), metadata);
}

TEST(DirectoryDetail, UrlForAnId) {
  EXPECT_EQ(params("1234").searchDetailURL("https://ps.example.org"),
            "https://ps.example.org/api/v1/provider-search/detail?ID=1234&longitude=-118.18131"
            "&latitude=33.78091&include_metadata=true");
  auto p = params("1234", false);
  // Setting myProviders must leave the detail URL as it is; neither 7 nor 8 appears in it.
  p.myProviders = std::vector<std::string>{"7", "8"};
  EXPECT_EQ(p.searchDetailURL(""),
            "/api/v1/provider-search/detail?ID=1234&longitude=-118.18131&latitude=33.78091"
            "&include_metadata=false");
  // An id can't add parameters of its own.
  EXPECT_EQ(params("12&include_metadata=false").searchDetailURL("").substr(0, 51),
            "/api/v1/provider-search/detail?ID=12%26include_meta");
}

struct IdTypeCase {
  const char* idType;  // nullptr: absent
  bool doctor;
  bool location;
};

class DirectoryDetailIdType : public ::testing::TestWithParam<IdTypeCase> {};

// The reader is chosen by id_type alone. The "service" row and the row without a type still carry
// a valid doctor detail, and both results must stay empty.
TEST_P(DirectoryDetailIdType, ChoosesTheReader) {
  const auto& c = GetParam();
  Json body = {{"ID", "42"}, {"duration", "5ms"}};
  // For nullptr the key is left out altogether, not written as null.
  if (c.idType) body["id_type"] = c.idType;
  body["detail"] = c.location ? directory_fixtures::location() : directory_fixtures::detailDoctor();
  auto response = SearchDetailServiceResponse::fromJson(body, params("42"));
  EXPECT_EQ(response.doctor.has_value(), c.doctor);
  EXPECT_EQ(response.location.has_value(), c.location);
  EXPECT_EQ(response.id, "42");
  EXPECT_EQ(response.duration, "5ms");
  EXPECT_EQ(response.parameters.id, "42");
  // The body is kept unchanged next to the parsed record, also when no reader was chosen.
  EXPECT_EQ(response.responseData, body);
  if (c.doctor) {
    EXPECT_EQ(response.doctor->wholeName, "Jane Smith, MD");
  }
  if (c.location) {
    EXPECT_EQ(response.location->providers.size(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DirectoryDetailIdType,
                         ::testing::Values(IdTypeCase{"doctor", true, false},
                                           IdTypeCase{"provider", true, false},
                                           IdTypeCase{"location", false, true},
                                           IdTypeCase{"service", false, false},
                                           IdTypeCase{nullptr, false, false}));

// A bad detail raises an error to the caller instead of giving a partly filled response. The
// doctor case lacks a required key, and the location case has text where an object is expected.
TEST(DirectoryDetail, RejectedDetailRaises) {
  Json body = {{"id_type", "doctor"}, {"detail", directory_fixtures::detailDoctor()}};
  body["detail"].erase("locations");
  EXPECT_THROW(SearchDetailServiceResponse::fromJson(body, params("42")), JsonFormatError);
  body = {{"id_type", "location"}, {"detail", "L7"}};
  EXPECT_THROW(SearchDetailServiceResponse::fromJson(body, params("L7")), JsonFormatError);
}

// Building a response directly, without fromJson, gives one with no record and no type, while the
// id passed in is kept.
TEST(DirectoryDetail, EmptyResponse) {
  SearchDetailServiceResponse response(std::string("9"), params("9"), Json::object());
  EXPECT_FALSE(response.doctor);
  EXPECT_FALSE(response.location);
  EXPECT_FALSE(response.idType);
  EXPECT_EQ(response.id, "9");
  EXPECT_TRUE(response.responseData.empty());
}

// The log text has the form "Selected kind(type): id: name". A doctor's location and a location's
// provider both print Location as the type, so the kind before the parenthesis tells them apart.
TEST(DirectoryDetail, LookupOfEachRecordKind) {
  Doctor doctor = Doctor::fromDetailJson(directory_fixtures::detailDoctor());
  Location location = Location::fromDetailJson(directory_fixtures::location());
  struct Case {
    DetailLookup lookup;
    const char* text;
  };
  const Case cases[] = {
      {detailLookup(doctor), "Selected Doctor(Doctor): 42: Jane Smith, MD"},
      {detailLookup(location), "Selected Location(Location): L7: Harbor Urgent Care - Long Beach"},
      {detailLookup(doctor.locations[1]), "Selected DoctorLocation(Location): L2: East Clinic"},
      {detailLookup(location.providers[0]), "Selected LocationProvider(Location): 9: Ann Lee"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.lookup.logText(), c.text);
  // An empty record keeps its separators, so the text ends in ": : " and the missing id and name
  // stay visible.
  EXPECT_EQ(detailLookup(LocationProvider()).logText(), "Selected LocationProvider(Location): : ");
}

}  // namespace
