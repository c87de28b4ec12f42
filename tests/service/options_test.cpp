/*
 * Checks the service's command line at two levels. The first tests call parseFaultRule and
 * parseOptions directly and look at the fields they fill or the std::invalid_argument they throw.
 * The CommandLineTest cases run the real program and judge it by exit code and printed text: 0 for
 * help and for a requested stop, 2 for a bad option, 1 for a data directory it cannot use. Tests
 * that need a data directory make a temporary one, which has to outlive the processes using it.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "options.h"
#include "service_process.h"

namespace ps {
namespace {

TEST(FaultRuleTest, ReadsStatusMalformedAndDropWithOptionalCount) {
  struct Case {
    std::string text;
    std::string path;
    FaultKind kind;
    int status;
    std::optional<int> count;
  };
  const std::vector<Case> cases = {
      {"/api/v1/patient/info=503", "/api/v1/patient/info", FaultKind::status, 503, std::nullopt},
      {"/api/v1/patient/info=401:2", "/api/v1/patient/info", FaultKind::status, 401, 2},
      {"/api/v1/provider-search/doctors=malformed", "/api/v1/provider-search/doctors", FaultKind::malformed, 500,
       std::nullopt},
      {"/api/v1/authenticate=drop:1", "/api/v1/authenticate", FaultKind::drop, 500, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    FaultRule rule = parseFaultRule(c.text);
    EXPECT_EQ(rule.path, c.path);
    EXPECT_EQ(rule.kind, c.kind);
    // The status is compared only for status rules, so the 500 in the malformed and drop rows is a
    // filler.
    if (c.kind == FaultKind::status) {
      EXPECT_EQ(rule.status, c.status);
    }
    EXPECT_EQ(rule.count, c.count);
  }
}

TEST(FaultRuleTest, RejectsMalformedRules) {
  // 99 and 600 lie just outside the statuses from 100 to 599, and a count of 0 is refused, so a
  // rule that could never apply is an error.
  for (std::string text : {"api/x=500", "/x", "/x=", "/x=abc", "/x=99", "/x=600", "/x=500:0", "/x=500:many", "=500"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(parseFaultRule(text), std::invalid_argument);
  }
}

TEST(OptionsTest, ReadsEveryOptionInBothForms) {
  // The two spellings, "--name value" and "--name=value", are mixed on purpose, and the fault
  // option appears once in each to show that repeated rules add up. In "--fail=/b=drop" only the
  // first equals sign separates the option from its value.
  ServiceOptions o = parseOptions({"--port", "0", "--data=/tmp/x", "--seed", "7", "--token-ttl", "5",
                                   "--refresh-ttl=9", "--latency-ms", "30", "--fail", "/a=500", "--fail=/b=drop",
                                   "--jwt-key", "0123456789abcdef0123", "--clock-file", "/tmp/clock",
                                   "--max-connections=12", "--max-bookings", "3"},
                                  nullptr);
  EXPECT_EQ(o.clockFile, "/tmp/clock");
  EXPECT_EQ(o.maxConnections, 12);
  EXPECT_EQ(o.maxUpcomingBookings, 3);
  EXPECT_EQ(o.port, 0);
  EXPECT_EQ(o.dataDir, "/tmp/x");
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.tokenTtl, 5);
  EXPECT_EQ(o.refreshTtl, 9);
  EXPECT_EQ(o.latencyMs, 30);
  // Stops the test on a wrong size, because the next line indexes the second rule.
  ASSERT_EQ(o.faults.size(), 2u);
  EXPECT_EQ(o.faults[1].kind, FaultKind::drop);
  EXPECT_EQ(o.jwtKey, "0123456789abcdef0123");
}

TEST(OptionsTest, TakesTheKeyFromTheEnvironmentUnlessGiven) {
  // The second argument is the key from the environment: it is used when the option is absent,
  // loses to the option when both are given, and may be null, which leaves the key empty.
  EXPECT_EQ(parseOptions({}, "environment-key-0123").jwtKey, "environment-key-0123");
  EXPECT_EQ(parseOptions({"--jwt-key", "command-line-key-99"}, "environment-key-0123").jwtKey, "command-line-key-99");
  EXPECT_TRUE(parseOptions({}, nullptr).jwtKey.empty());
}

TEST(OptionsTest, RejectsBadValues) {
  // Several rows sit right at an edge: 65536 is one above the highest port, and 0 is refused for
  // the token lifetime and both maximums although it is accepted as a port. The lone "--port"
  // lacks its value.
  const std::vector<std::vector<std::string>> cases = {
      {"--port", "65536"}, {"--port", "-1"},        {"--port"},          {"--token-ttl", "0"},
      {"--seed", "x"},     {"--latency-ms", "1.5"}, {"--jwt-key", "short"}, {"--verbose"},
      {"--data", ""},      {"--clock-file", ""}, {"--max-connections", "0"}, {"--max-bookings", "0"},
  };
  for (const auto& args : cases) {
    // The value is added to the trace only if there is one, as two rows hold just the option.
    SCOPED_TRACE(args.front() + (args.size() > 1 ? " " + args[1] : ""));
    EXPECT_THROW(parseOptions(args, nullptr), std::invalid_argument);
  }
}

TEST(CommandLineTest, HelpExitsZeroAndBadOptionsExitTwo) {
  std::string out;
  EXPECT_EQ(test::runService({"--help"}, &out), 0);
  EXPECT_NE(out.find("--fail PATH=STATUS[:COUNT]"), std::string::npos);
  EXPECT_EQ(test::runService({"--port", "abc"}, &out), 2);
  EXPECT_NE(out.find("--port"), std::string::npos);
}

TEST(CommandLineTest, StopsCleanlyOnTerminate) {
  test::ServiceProcess service;
  ASSERT_GT(service.port(), 0);
  // stop() returns 0 only if the service ended by itself with code 0 after SIGTERM; a forced kill
  // would give 137.
  EXPECT_EQ(service.stop(), 0);
}

TEST(CommandLineTest, RefusesADamagedDataFileNamingItAndKeepsIt) {
  struct Case {
    std::string file, content;
    std::vector<std::string> said;
  };
  const std::vector<Case> cases = {
      {"bookings.json", "{\"bookings\": [ {\"patient_id\": 1", {"bookings.json is damaged", "line 1"}},
      {"bookings.json", "[1, 2]", {"bookings.json is damaged", "no list \"bookings\""}},
      {"bookings.json", "{\"bookings\": [{\"patient_id\": 1}]}",
       {"bookings.json is damaged", "booking 1 has no text \"patient_id\""}},
      {"bookings.journal", "not json\n", {"bookings.journal is damaged at line 1"}},
      {"bookings.journal",
       "{\"entry\": 1, \"sequence\": 1, \"patient_id\": \"100871\", \"provider_id\": \"10001\", \"slot_utc\": 1, "
       "\"appointment\": {}}\n{\"entry\": 2}\n",
       {"bookings.journal is damaged at line 2", "has no text \"patient_id\""}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.file + ": " + k.content);
    test::TempDir dir;
    // The stream below lives in its own braces, so the content is flushed and the file closed
    // before the service starts.
    auto file = dir.path() / k.file;
    { std::ofstream(file) << k.content; }
    std::string out;
    // A service that started in spite of the damage would run into the 20 second limit, and
    // runService would return -1 instead of 1.
    EXPECT_EQ(test::runService({"--port", "0", "--data", dir.path().string()}, &out, std::chrono::seconds(20)), 1);
    for (const auto& text : k.said) EXPECT_NE(out.find(text), std::string::npos) << out;
    EXPECT_NE(out.find(file.string()), std::string::npos) << out;
    std::ifstream in(file);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, k.content);
  }
}

TEST(CommandLineTest, ADataDirectoryServesOneServiceAtATime) {
  // Declared outside the inner block so that the directory is still there for the later service.
  // Leaving the block stops the first one, which frees the directory.
  test::TempDir dir;
  {
    test::ServiceProcess first({"--data", dir.path().string()});
    ASSERT_GT(first.port(), 0);
    std::string out;
    EXPECT_EQ(test::runService({"--port", "0", "--data", dir.path().string()}, &out, std::chrono::seconds(20)), 1);
    EXPECT_NE(out.find("is in use by another provider-search-service"), std::string::npos) << out;
    EXPECT_NE(out.find(dir.path().string()), std::string::npos) << out;
  }
  test::ServiceProcess afterwards({"--data", dir.path().string()});
  EXPECT_GT(afterwards.port(), 0);
}

}  // namespace
}  // namespace ps
