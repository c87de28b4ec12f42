/*
 * Checks how a three-part token text is decoded and how expiry and patient id are read from its
 * payload. Most tests build a token from payload JSON with makeToken, wrap it in TokenValue and
 * query it against a clock frozen in milliseconds, while exp counts seconds. A payload that cannot
 * be decoded leads to empty claims and a log line, not an exception.
 */
#include <gtest/gtest.h>

#include <set>

#include "utilities/app_log.h"
#include "utilities/base64url.h"
#include "utilities/oauth_claims.h"

namespace {

std::string makeToken(const std::string& payloadJson) {
  return encodeBase64Url(R"({"alg":"HS256","typ":"JWT"})") + "." + encodeBase64Url(payloadJson) +
         ".c2lnbmF0dXJl";
}

// Captures log lines for as long as it lives. The sink holds this object's address, so it must
// stay where it was created; the destructor removes the sink even when an ASSERT ends the test
// early.
struct Silence {
  std::vector<std::string> lines;
  Silence() {
    clog.setSink([this](std::string_view l) { lines.emplace_back(l); });
  }
  ~Silence() { clog.resetSink(); }
};

class TokenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Milliseconds; divided by 1000 this is the 1,800,000,000 that the expiry test uses as now.
    clockx::setNow([] { return std::int64_t{1'800'000'000'000}; });
  }
  void TearDown() override { clockx::setNow(nullptr); }
};

TEST_F(TokenTest, PayloadPaddingFor4kPlus2And4kPlus3) {
  // Payloads of growing length cover every remainder of the unpadded base64url text.
  std::set<size_t> remainders;
  std::string key = "a";
  // With key "a" the payload is 7 bytes and encodes to 10 characters, remainder 2; 8 bytes give
  // 11, remainder 3; 9 give 12, remainder 0. Six lengths pass through this cycle twice.
  for (int i = 0; i < 6; ++i, key += "b") {
    const std::string payload = R"({")" + key + R"(":1})";
    const std::string encoded = encodeBase64Url(payload);
    remainders.insert(encoded.size() % 4);
    SCOPED_TRACE(encoded);
    TokenValue token("h." + encoded + ".s");
    EXPECT_EQ(token.tokenValues(), Json::parse(payload));
  }
  EXPECT_TRUE(remainders.count(2) && remainders.count(3));
}

TEST_F(TokenTest, ExpiryIsStrictAroundNow) {
  const std::int64_t now = 1'800'000'000;
  TokenValue past(makeToken(R"({"exp":)" + std::to_string(now - 1) + "}"));
  TokenValue future(makeToken(R"({"exp":)" + std::to_string(now + 1) + "}"));
  // Without exp a token does not expire and counts as valid, unlike the default-constructed one
  // below.
  TokenValue noExp(makeToken(R"({"claims":{}})"));
  EXPECT_TRUE(past.isExpired());
  EXPECT_FALSE(past.isValid());
  EXPECT_FALSE(future.isExpired());
  EXPECT_TRUE(future.isValid());
  EXPECT_FALSE(noExp.isExpired());
  EXPECT_TRUE(noExp.isValid());
  EXPECT_FALSE(noExp.expiration().has_value());
  EXPECT_EQ(future.expiration()->millisecondsSinceEpoch(), (now + 1) * 1000);
  EXPECT_FALSE(TokenValue().isValid());
}

TEST_F(TokenTest, NonIntegerExpiryIsAnErrorOfExpiration) {
  // Both tokens are built outside EXPECT_THROW, so construction must succeed and only expiration()
  // may fail. 1e300 is a number but fits no integer type.
  TokenValue text(makeToken(R"({"exp":"soon"})"));
  TokenValue huge(makeToken(R"({"exp":1e300})"));
  EXPECT_THROW(text.expiration(), JsonFormatError);
  EXPECT_THROW(huge.expiration(), JsonFormatError);
}

TEST_F(TokenTest, PatientIdClaimOrder) {
  struct Case {
    const char* claims;
    std::optional<std::string> expected;
  };
  // Precedence is patientId, then patient_id, then patientID, whatever the order in the JSON: p1
  // wins although p3 is written first.
  const std::vector<Case> cases = {
      {R"({"patient_id":"p2"})", "p2"},
      {R"({"patientID":"p3","patientId":"p1"})", "p1"},
      {R"({"patientID":"p3","patient_id":"p2"})", "p2"},
      {R"({"userName":"x"})", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.claims);
    TokenValue token(makeToken(std::string(R"({"claims":)") + c.claims + "}"));
    EXPECT_EQ(token.patientID(), c.expected);
  }
  // Claims at the payload's top level are not claims.
  TokenValue topLevel(makeToken(R"({"patientId":"p1","userName":"x"})"));
  EXPECT_EQ(topLevel.claims(), Json::object());
  EXPECT_FALSE(topLevel.patientID());
}

TEST_F(TokenTest, UndecodableTokenHasNoClaimsNoExpiryAndLogs) {
  Silence log;
  for (const std::string& text : {std::string("only.two"), std::string("a.b.c.d"),
                                 std::string("h.!!!.s"), "h." + encodeBase64Url("[1,2]") + ".s",
                                 "h." + encodeBase64Url("not json") + ".s"}) {
    SCOPED_TRACE(text);
    // Cleared for each text, so the first line checked below belongs to the current token.
    log.lines.clear();
    TokenValue token(text);
    EXPECT_EQ(token.claims(), Json::object());
    EXPECT_FALSE(token.isExpired());
    ASSERT_FALSE(log.lines.empty());
    EXPECT_NE(log.lines[0].find("Error decoding token: "), std::string::npos);
  }
  EXPECT_NE(log.lines.size(), 0u);
}

TEST(TokenText, ClaimsAreWrittenAsBracedMembers) {
  EXPECT_EQ(claimsToString(Json::parse(R"({"userName":"maria","userID":"u1","n":2})")),
            "{userName: maria, userID: u1, n: 2}");
  EXPECT_EQ(claimsToString(Json::object()), "{}");
}

}  // namespace
