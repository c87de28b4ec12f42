/*
 * Starts the service as a child process with scripted faults, or with none, and checks what a
 * client on the other end sees. The fault tests pass --fail options as path=fault or
 * path=fault:count, then repeat requests to watch a counted fault run out. Each test owns its own
 * ServiceProcess, so counts spent in one test do not carry over to another. The last test sends
 * fixed-seed random queries and odd sign-in forms, and asks only for an answer below 500.
 */
#include <gtest/gtest.h>

#include <random>

#include "service_process.h"

namespace ps::test {
namespace {

TEST(FaultTest, StatusFaultsApplyTheGivenNumberOfTimes) {
  // The first fault has a count of 2, so four requests give 503, 503, 200, 200. The second has no
  // count and is still answering 500 on the third request.
  ServiceProcess service({"--fail", "/api/v1/provider-search/doctors/options=503:2", "--fail",
                          "/api/v1/provider-search/locations/options=500"});
  auto c = service.client();
  std::vector<int> statuses;
  for (int i = 0; i < 4; ++i) statuses.push_back(c.Get("/api/v1/provider-search/doctors/options")->status);
  EXPECT_EQ(statuses, (std::vector<int>{503, 503, 200, 200}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(c.Get("/api/v1/provider-search/locations/options")->status, 500);
  EXPECT_EQ(c.Get("/api/v1/provider-search/typeahead?keyword=card")->status, 200);
}

TEST(FaultTest, FaultsComeBeforeAuthentication) {
  ServiceProcess service({"--fail", "/api/v1/patient/careteam=401:1"});
  auto c = service.client();
  // Signing in uses another path, so it does not spend the single 401.
  std::string token = signIn(c, kRichEmail, kRichPassword)["token"];
  httplib::Headers auth{{"Authorization", "Bearer " + token}};
  // The token is good, as the 200 for the same header on the next line shows, so this 401 can only
  // come from the fault.
  EXPECT_EQ(c.Get("/api/v1/patient/careteam", auth)->status, 401);
  EXPECT_EQ(c.Get("/api/v1/patient/careteam", auth)->status, 200);
}

// A fault answers before the body is read; the unread body must never be taken for the
// next request on the same connection, so the connection ends with the answer.
TEST(FaultTest, AFaultOnARequestWithABodyEndsTheConnection) {
  ServiceProcess service({"--fail", "/api/v1/patient/appointment/cancel=404"});
  RawConnection raw(service.port());
  ASSERT_TRUE(raw.isOpen());
  const std::string body = R"({"appointment_id": "A100006"})";
  // Both requests go out in one send. Content-Length covers exactly the JSON, so the GET starts on
  // the byte after it.
  ASSERT_TRUE(raw.send("POST /api/v1/patient/appointment/cancel HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                       "Content-Type: application/json\r\nContent-Length: " +
                       std::to_string(body.size()) + "\r\n\r\n" + body +
                       "GET /api/v1/provider-search/doctors/options HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
  const std::string answers = raw.readUntilClosed(std::chrono::seconds(5));
  EXPECT_EQ(answers.rfind("HTTP/1.1 404", 0), 0u) << answers;
  // The search starts at index 1 to skip the first status line; a second one would mean that
  // leftover bytes were answered as a request.
  EXPECT_EQ(answers.find("HTTP/1.1", 1), std::string::npos) << answers;
  EXPECT_NE(answers.find("Connection: close"), std::string::npos) << answers;
  // A fresh connection is served as usual.
  EXPECT_EQ(service.client().Get("/api/v1/provider-search/doctors/options")->status, 200);
}

TEST(FaultTest, MalformedBodiesAndDroppedConnections) {
  // The fault paths carry no query string, yet they match the requests below that have one.
  ServiceProcess service({"--fail", "/api/v1/provider-search/doctors=malformed:1", "--fail",
                          "/api/v1/provider-search/detail=drop:1", "--latency-ms", "20"});
  auto c = service.client();
  auto malformed = c.Get("/api/v1/provider-search/doctors?keyword=card");
  ASSERT_TRUE(malformed);
  EXPECT_EQ(malformed->status, 200);
  // With exceptions turned off, parse returns a discarded value for bad JSON instead of throwing.
  EXPECT_TRUE(Json::parse(malformed->body, nullptr, false).is_discarded());
  EXPECT_TRUE(Json::parse(c.Get("/api/v1/provider-search/doctors?keyword=card")->body, nullptr, false).is_object());

  auto dropped = c.Get("/api/v1/provider-search/detail?ID=10001");
  // The status is read only if the expectation fails, which is when a response exists to read it
  // from.
  EXPECT_FALSE(dropped) << "answered " << dropped->status;
  auto after = c.Get("/api/v1/provider-search/detail?ID=10001");
  ASSERT_TRUE(after);
  EXPECT_EQ(after->status, 200);
}

// Random queries never crash the service or make it fail internally.
TEST(RobustnessTest, RandomQueriesGetAnAnswerBelow500) {
  ServiceProcess service;
  auto c = service.client();
  // The constant seed makes a failing query come back on the next run of the same build.
  std::mt19937 rng(7);
  const std::vector<std::string> paths = {"/api/v1/provider-search/doctors", "/api/v1/provider-search/locations",
                                          "/api/v1/provider-search/typeahead", "/api/v1/provider-search/detail",
                                          "/api/v1/scheduling/provider-schedule"};
  const std::vector<std::string> names = {"longitude", "latitude", "max_rows", "max_radius_miles", "sort_by_code",
                                          "keyword", "gender", "is_pcp", "specialty", "ID", "open_now",
                                          "include_doctors", "name", "%zz", ""};
  const std::vector<std::string> values = {"", "0", "-1", "1e308", "nan", "true", "x", "%00", "%ff%fe", "10001",
                                           "50001", "F", "D", "APP", std::string(300, 'a'), "-118.18131"};
  for (int i = 0; i < 300; ++i) {
    std::string query;
    // Gives 0 to 4 pairs; with 0 the URL ends in a bare "?".
    int pairs = static_cast<int>(rng() % 5);
    for (int k = 0; k < pairs; ++k)
      query += (k ? "&" : "") + names[rng() % names.size()] + "=" + values[rng() % values.size()];
    std::string url = paths[rng() % paths.size()] + "?" + query;
    auto r = c.Get(url.c_str());
    // An empty result means no response arrived at all, and r must not be dereferenced below.
    ASSERT_TRUE(r) << url;
    EXPECT_LT(r->status, 500) << url << " -> " << r->body;
  }
  // A cut-off percent escape, 5000 empty pairs, and pairs without names.
  for (const std::string& form : {std::string("userNameOrEmail=%"), std::string(5000, '&'), std::string("=&=&==")}) {
    auto r = c.Post("/api/v1/authenticate", form, "application/x-www-form-urlencoded");
    ASSERT_TRUE(r);
    EXPECT_LT(r->status, 500);
  }
  EXPECT_EQ(c.Get("/api/v1/provider-search/doctors/options")->status, 200);
}

}  // namespace
}  // namespace ps::test
