/*
 * Runs requests against a live service process and checks how it signs patients in, renews and
 * refuses tokens, holds accounts after failed sign-ins and keeps secrets out of its log. The usual
 * path is signIn for a token pair, then post or getWithToken with that pair or a damaged copy,
 * then a look at the status. The AuthTest cases share one process, so each signs in for itself and
 * must not leave an account held for the next. The other tests start their own process, because
 * they pass options, restart it or move its clock. Time passes by advancing a TestClock whose file
 * the service reads, not by sleeping.
 */
#include <gtest/gtest.h>

#include <thread>

#include "jwt.h"
#include "service_process.h"

namespace ps::test {
namespace {


// Takes the text between the first and the last dot, so "a.b.c" gives substr(2, 1), which is "b".
// The signature is not checked here. Text that does not decode gives a null value, and decoded
// text that is not JSON gives a discarded value, since exceptions are switched off. Neither is an
// object, so a caller's is_object() check covers both.
Json payloadOf(const std::string& token) {
  auto first = token.find('.'), second = token.rfind('.');
  auto decoded = base64UrlDecode(token.substr(first + 1, second - first - 1));
  return decoded ? Json::parse(*decoded, nullptr, false) : Json();
}

// The form goes out exactly as given, so callers must percent-encode their values first. The
// result is empty when no answer came, which is why callers test it before reading the status.
httplib::Result post(httplib::Client& c, const std::string& path, const std::string& form) {
  return c.Post(path.c_str(), form, "application/x-www-form-urlencoded");
}

httplib::Result getWithToken(httplib::Client& c, const std::string& path, const std::string& token) {
  return c.Get(path.c_str(), httplib::Headers{{"Authorization", "Bearer " + token}});
}

// gtest builds a new fixture object for each test, so the process hangs on a static that is filled
// once before the first test and deleted after the last. Sessions and failed sign-ins therefore
// carry over from one test to the next.
class AuthTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { service = new ServiceProcess(); }
  static void TearDownTestSuite() {
    delete service;
    service = nullptr;
  }
  static ServiceProcess* service;
};
ServiceProcess* AuthTest::service = nullptr;

TEST_F(AuthTest, SignInAnswersTwoSignedTokensWithExpiryAndClaims) {
  auto c = service->client();
  // Read before the sign-in, so that the expiry must lie after it however long the request takes.
  long long before = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
  Json tokens = signIn(c, kRichEmail, kRichPassword);
  ASSERT_TRUE(tokens["token"].is_string());
  ASSERT_TRUE(tokens["refreshToken"].is_string());
  for (const char* key : {"token", "refreshToken"}) {
    SCOPED_TRACE(key);
    Json p = payloadOf(tokens[key]);
    ASSERT_TRUE(p.is_object());
    ASSERT_TRUE(p["exp"].is_number_integer());
    EXPECT_GT(p["exp"].get<long long>(), before);
    EXPECT_EQ(p["claims"]["userName"], "maria.garcia");
    EXPECT_EQ(p["claims"]["name"], "Maria Garcia");
    EXPECT_TRUE(p["claims"]["userID"].is_string());
    EXPECT_EQ(p["claims"]["patientId"], "100234");
  }
  // The refresh token has to outlive the bearer token, or a client whose bearer has expired would
  // have nothing left to renew it with.
  EXPECT_GT(payloadOf(tokens["refreshToken"])["exp"].get<long long>(), payloadOf(tokens["token"])["exp"].get<long long>());
}

TEST_F(AuthTest, SignInChecksCredentials) {
  struct Case {
    std::string form;
    int status;
  };
  // The 200 rows accept the e-mail in either letter case or the user name, with or without
  // coordinates. A complete form with a wrong pair gives 401, even when the password belongs to
  // another account. A missing field, a broken escape such as %zz or a longitude that is no number
  // gives 400. The rich patient fails with 401 twice here, which stays below the five failures
  // that would hold the account for later tests.
  const std::vector<Case> cases = {
      {"userNameOrEmail=" + formEncode(kRichEmail) + "&password=" + formEncode(kRichPassword), 200},
      {"userNameOrEmail=MARIA.GARCIA%40EXAMPLE.COM&password=" + formEncode(kRichPassword), 200},
      {"userNameOrEmail=maria.garcia&password=" + formEncode(kRichPassword), 200},
      {"userNameOrEmail=" + formEncode(kNewEmail) + "&password=" + formEncode(kNewPassword) +
           "&longitude=-118.18131&latitude=33.78091", 200},
      {"userNameOrEmail=" + formEncode(kRichEmail) + "&password=" + formEncode(kNewPassword), 401},
      {"userNameOrEmail=" + formEncode(kRichEmail) + "&password=demo-patient-1", 401},
      {"userNameOrEmail=nobody%40example.com&password=" + formEncode(kRichPassword), 401},
      {"userNameOrEmail=" + formEncode(kRichEmail), 400},
      {"password=x", 400},
      {"", 400},
      {"userNameOrEmail=" + formEncode(kRichEmail) + "&password=%zz", 400},
      {"userNameOrEmail=" + formEncode(kRichEmail) + "&password=" + formEncode(kRichPassword) + "&longitude=west", 400},
  };
  auto c = service->client();
  for (const auto& k : cases) {
    SCOPED_TRACE(k.form);
    auto r = post(c, "/api/v1/authenticate", k.form);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, k.status);
    Json b = body(r);
    if (k.status == 200) {
      EXPECT_TRUE(b.contains("token"));
    } else {
      EXPECT_TRUE(b["error"].is_string());
    }
  }
}

TEST_F(AuthTest, RefreshRenewsBothTokensAndRejectsWrongOnes) {
  auto c = service->client();
  Json tokens = signIn(c, kRichEmail, kRichPassword);
  std::string refresh = tokens["refreshToken"], bearer = tokens["token"];
  // Values are joined in unescaped, which works because a token consists of base64url characters
  // and dots, and none of these needs percent encoding.
  auto form = [&](const std::string& patient, const std::string& token, const std::string& refreshToken) {
    return "patientID=" + patient + "&token=" + token + "&refreshToken=" + refreshToken +
           "&longitude=-118.18131&latitude=33.78091";
  };
  std::string tampered = refresh;
  // Changes the third character from the end rather than the last one, whose low bits may be
  // unused, so that changing it could leave the same signature bytes. An 'A' becomes 'B' and
  // anything else becomes 'A', so the result differs from the original in each case.
  tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
  struct Case {
    std::string name, form;
    int status;
  };
  // The first four rows are complete forms whose token must be refused, so they answer 401. In
  // "another patient" the refresh token itself is genuine, but its claims name 100234 and the form
  // says 100871. The last row lacks a field and answers 400.
  const std::vector<Case> cases = {
      {"bearer token as refresh token", form("100234", bearer, bearer), 401},
      {"tampered signature", form("100234", bearer, tampered), 401},
      {"another patient", form("100871", bearer, refresh), 401},
      {"not a token", form("100234", bearer, "abc"), 401},
      {"missing refresh token", "patientID=100234&token=" + bearer, 400},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    auto res = post(c, "/api/v1/authenticate/refresh", k.form);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, k.status);
  }

  // Refused attempts leave the refresh token usable.
  auto r = post(c, "/api/v1/authenticate/refresh", form("100234", bearer, refresh));
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200);
  Json renewed = body(r);
  // Expiry is counted in whole seconds and the renewal may fall into the same second as the
  // sign-in, so the two tokens must differ in something besides their times.
  EXPECT_NE(renewed["token"], tokens["token"]);
  EXPECT_EQ(payloadOf(renewed["token"])["claims"]["patientId"], "100234");
  EXPECT_EQ(getWithToken(c, "/api/v1/patient/info", renewed["token"])->status, 200);
  // The client writes "null" when it holds no patient id or bearer token.
  EXPECT_EQ(post(c, "/api/v1/authenticate/refresh", form("null", "null", renewed["refreshToken"]))->status, 200);
}

TEST_F(AuthTest, PatientEndpointsNeedAValidBearerToken) {
  auto c = service->client();
  Json tokens = signIn(c, kRichEmail, kRichPassword);
  std::string bearer = tokens["token"];
  // For each path the refused requests carry no header, the token without the "Bearer " prefix,
  // the refresh token in place of the bearer, and a bearer whose signature is two characters
  // short. The closing 200 proves that the bearer itself was good, so the refusals come from what
  // was changed.
  for (const char* path : {"/api/v1/patient/info", "/api/v1/patient/appointments", "/api/v1/patient/careteam"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(c.Get(path)->status, 401);
    EXPECT_EQ(c.Get(path, httplib::Headers{{"Authorization", bearer}})->status, 401);
    EXPECT_EQ(getWithToken(c, path, tokens["refreshToken"])->status, 401);
    EXPECT_EQ(getWithToken(c, path, bearer.substr(0, bearer.size() - 2))->status, 401);
    EXPECT_EQ(getWithToken(c, path, bearer)->status, 200);
  }
  // The empty object would be a 400 as a booking, so the 401 shows that the token is checked
  // before the body.
  EXPECT_EQ(c.Post("/api/v1/patient/appointment", "{}", "application/json")->status, 401);
}

TEST_F(AuthTest, RequestLogNamesRequestsButNeverSecrets) {
  auto c = service->client();
  Json tokens = signIn(c, kRichEmail, kRichPassword);
  getWithToken(c, "/api/v1/patient/info", tokens["token"]);
  // A refused sign-in with a password used nowhere else, so that the search below covers failed
  // requests as well as successful ones.
  post(c, "/api/v1/authenticate", "userNameOrEmail=x&password=Secret-Wrong-Password");
  std::string log = service->errorOutput();
  EXPECT_NE(log.find("POST /api/v1/authenticate 200"), std::string::npos) << log;
  EXPECT_NE(log.find("GET /api/v1/patient/info 200"), std::string::npos) << log;
  EXPECT_EQ(log.find(kRichPassword), std::string::npos);
  EXPECT_EQ(log.find("Secret-Wrong-Password"), std::string::npos);
  EXPECT_EQ(log.find(tokens["token"].get<std::string>()), std::string::npos);
  // Searching for the first 60 characters also finds a log line that holds a shortened refresh
  // token.
  EXPECT_EQ(log.find(tokens["refreshToken"].get<std::string>().substr(0, 60)), std::string::npos);
}

// Both patientID and the bearer default to the text "null", as a client sends them when it holds
// neither. The values are not escaped, so a token with added characters such as "=" must go
// through formEncode first.
std::string refreshForm(const std::string& refreshToken, const std::string& bearer = "null") {
  return "patientID=null&token=" + bearer + "&refreshToken=" + refreshToken;
}

TEST(TokenLifetimeTest, ExpiredBearerIsRefusedAndRefreshStillWorks) {
  TestClock clock;
  ServiceProcess service({"--token-ttl", "60", "--refresh-ttl", "600", "--clock-file", clock.path()});
  auto c = service.client();
  Json tokens = signIn(c, kRichEmail, kRichPassword);
  EXPECT_EQ(getWithToken(c, "/api/v1/patient/careteam", tokens["token"])->status, 200);
  // One second past the bearer's 60 and far below the refresh token's 600, so only the bearer has
  // expired.
  clock.advance(61);
  EXPECT_EQ(getWithToken(c, "/api/v1/patient/careteam", tokens["token"])->status, 401);
  // The expired bearer is sent along on purpose: it must not stop the renewal.
  auto r = post(c, "/api/v1/authenticate/refresh", refreshForm(tokens["refreshToken"], tokens["token"]));
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200);
  EXPECT_EQ(getWithToken(c, "/api/v1/patient/careteam", body(r)["token"])->status, 200);
}

TEST(TokenLifetimeTest, ExpiredRefreshTokenIsRefused) {
  TestClock clock;
  ServiceProcess service({"--refresh-ttl", "600", "--clock-file", clock.path()});
  auto c = service.client();
  Json tokens = signIn(c, kRichEmail, kRichPassword);
  // One second past the 600 given as --refresh-ttl.
  clock.advance(601);
  auto r = post(c, "/api/v1/authenticate/refresh", refreshForm(tokens["refreshToken"]));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 401);
}

TEST_F(AuthTest, RefreshTokensRotateAndAReusedOneEndsTheSession) {
  auto c = service->client();
  Json first = signIn(c, kRichEmail, kRichPassword);
  // Signed in before the reuse below, so that ending sessions by patient instead of by sign-in
  // would take this one down too.
  Json other = signIn(c, kRichEmail, kRichPassword);
  auto refresh = [&](const Json& tokens) { return post(c, "/api/v1/authenticate/refresh", refreshForm(tokens["refreshToken"])); };
  // Two refreshes in a row, each with the newest refresh token.
  auto r1 = refresh(first);
  ASSERT_EQ(r1->status, 200);
  Json second = body(r1);
  EXPECT_NE(second["refreshToken"], first["refreshToken"]);
  // The second renewal is needed for the reuse check: after a single one, the first token would be
  // the one just replaced, and presenting it again would still be answered with 200 within the
  // grace.
  auto r2 = refresh(second);
  ASSERT_EQ(r2->status, 200);
  Json third = body(r2);
  EXPECT_NE(third["refreshToken"], second["refreshToken"]);
  EXPECT_EQ(getWithToken(c, "/api/v1/patient/info", third["token"])->status, 200);

  // A refresh token that was already used reveals a copy: the whole session ends.
  EXPECT_EQ(refresh(first)->status, 401);
  // This token was never used before, so its refusal can only come from the reuse of the first
  // one.
  EXPECT_EQ(refresh(third)->status, 401);
  EXPECT_EQ(getWithToken(c, "/api/v1/patient/info", third["token"])->status, 401);
  EXPECT_EQ(getWithToken(c, "/api/v1/patient/info", first["token"])->status, 401);
  // Another sign-in of the same patient is a session of its own.
  EXPECT_EQ(getWithToken(c, "/api/v1/patient/info", other["token"])->status, 200);
  EXPECT_EQ(refresh(other)->status, 200);
}

// An answer to a refresh may be lost on its way to the client, which then presents the
// token just replaced once more: within the grace it gets the same pair again.
TEST(RefreshGraceTest, TheTokenJustReplacedIsTakenOnceMoreWithinTheGrace) {
  TestClock clock;
  ServiceProcess service({"--clock-file", clock.path()});
  auto c = service.client();
  auto refresh = [&](const Json& tokens) {
    return post(c, "/api/v1/authenticate/refresh", refreshForm(tokens["refreshToken"]));
  };
  struct Case {
    const char* name;
    long long wait;     // seconds the clock moves between the renewal and the repeat
    bool renewBetween;  // the new refresh token is used before the repeat
    int repeatStatus;
  };
  // The grace lasts 30 seconds, so a wait of 29 is answered and a wait of 31 is not. The last row
  // waits for nothing and is still refused, because using the newer refresh token closes the grace
  // early.
  const std::vector<Case> cases = {
      {"at once", 0, false, 200},
      // The real clock may tick once more in between: 29 stays within 30 seconds.
      {"near the end of the grace", 29, false, 200},
      {"after the grace", 31, false, 401},
      {"after the new token was used", 0, true, 401},
  };
  // Each round signs in anew, since a refused repeat ends the session it belongs to. The clock is
  // never set back between rounds.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Json first = signIn(c, kRichEmail, kRichPassword);
    auto r1 = refresh(first);
    ASSERT_EQ(r1->status, 200);
    Json second = body(r1);
    // Follows the newest pair of the session: the second one, or the third when a renewal comes in
    // between. The refusal branch uses it to show that even unused tokens have ended.
    Json current = second;
    if (k.renewBetween) {
      auto r = refresh(second);
      ASSERT_EQ(r->status, 200);
      current = body(r);
    }
    clock.advance(k.wait);
    auto repeat = refresh(first);
    ASSERT_TRUE(repeat);
    EXPECT_EQ(repeat->status, k.repeatStatus);
    if (k.repeatStatus == 200) {
      // The same pair as the lost answer, and the session goes on with it.
      EXPECT_EQ(body(repeat), second);
      EXPECT_EQ(getWithToken(c, "/api/v1/patient/info", second["token"])->status, 200);
      // The second refresh token still has to be unused at this point, so its success shows that
      // the repeated answer did not replace it.
      auto next = refresh(second);
      ASSERT_EQ(next->status, 200);
      EXPECT_EQ(getWithToken(c, "/api/v1/patient/info", body(next)["token"])->status, 200);
    } else {
      // Reuse detection: the session has ended, its newest tokens with it.
      EXPECT_EQ(getWithToken(c, "/api/v1/patient/info", current["token"])->status, 401);
      EXPECT_EQ(refresh(current)->status, 401);
    }
  }
  EXPECT_NE(service.errorOutput().find("presented again within the grace period"), std::string::npos);
}

TEST(RefreshGraceTest, ASecondRepeatEndsTheSession) {
  TestClock clock;
  ServiceProcess service({"--clock-file", clock.path()});
  auto c = service.client();
  auto refresh = [&](const Json& tokens) {
    return post(c, "/api/v1/authenticate/refresh", refreshForm(tokens["refreshToken"]));
  };
  Json first = signIn(c, kRichEmail, kRichPassword);
  Json second = body(refresh(first));
  // If the first renewal had failed, second would hold an error body and the checks below would
  // compare nothing useful, so the test stops here.
  ASSERT_TRUE(second.contains("refreshToken"));
  clock.advance(10);
  // This repeat, 10 seconds into a grace of 30, is the one that is allowed.
  EXPECT_EQ(refresh(first)->status, 200);
  // Still within the grace, but the grace is used.
  EXPECT_EQ(refresh(first)->status, 401);
  EXPECT_EQ(getWithToken(c, "/api/v1/patient/info", second["token"])->status, 401);
  EXPECT_EQ(refresh(second)->status, 401);
}

std::string wrongSignIn(const std::string& user) {
  return "userNameOrEmail=" + formEncode(user) + "&password=Wrong-Password-1";
}

std::string rightSignIn(const std::string& user, const std::string& password) {
  return "userNameOrEmail=" + formEncode(user) + "&password=" + formEncode(password);
}

// Gives -1 when there is no answer or no header, so that a check for a positive delay fails
// instead of throwing. The header must be a number of seconds, as std::stoll throws on text that
// does not start with one.
long long retryAfter(const httplib::Result& r) {
  if (!r || !r->has_header("Retry-After")) return -1;
  return std::stoll(r->get_header_value("Retry-After"));
}

TEST(SignInThrottleTest, FiveFailuresInAMinuteHoldTheAccountForAGrowingDelay) {
  TestClock clock;
  ServiceProcess service({"--clock-file", clock.path()});
  auto c = service.client();
  // Failures spread over more than a minute do not add up.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(post(c, "/api/v1/authenticate", wrongSignIn(kRichEmail))->status, 401);
  // Moves the first four failures out of the minute. The next four then count as 4 and not as 8,
  // and are still answered with 401.
  clock.advance(61);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(post(c, "/api/v1/authenticate", wrongSignIn(kRichEmail))->status, 401);
  // The fifth failure within a minute holds the account, whatever name it is given by.
  EXPECT_EQ(post(c, "/api/v1/authenticate", wrongSignIn("Maria.Garcia@example.com"))->status, 401);
  // The right password is refused as well, so the hold is decided before the password counts. The
  // fifth failure itself was still a 401, and the hold shows from the next request on.
  auto held = post(c, "/api/v1/authenticate", rightSignIn(kRichEmail, kRichPassword));
  ASSERT_TRUE(held);
  EXPECT_EQ(held->status, 429);
  EXPECT_TRUE(body(held)["error"].is_string());
  long long firstDelay = retryAfter(held);
  EXPECT_GT(firstDelay, 0);
  // The hold belongs to the account and not to the name typed: failures under the e-mail also
  // block the user name.
  EXPECT_EQ(post(c, "/api/v1/authenticate", rightSignIn("maria.garcia", kRichPassword))->status, 429);
  EXPECT_EQ(post(c, "/api/v1/authenticate", wrongSignIn(kRichEmail))->status, 429);
  // Other accounts are not held.
  EXPECT_EQ(post(c, "/api/v1/authenticate", rightSignIn(kNewEmail, kNewPassword))->status, 200);

  // A little before its end the hold still holds. The service's clock is the real one plus
  // the test's offset, so a real second may pass between two requests: what is left is read,
  // not assumed.
  ASSERT_GT(firstDelay, 3);
  // With a delay of 60 this moves the clock by 57 and leaves 3 seconds, or fewer if real time has
  // passed since the header was read.
  clock.advance(firstDelay - 3);
  auto stillHeld = post(c, "/api/v1/authenticate", rightSignIn(kRichEmail, kRichPassword));
  EXPECT_EQ(stillHeld->status, 429);
  const long long left = retryAfter(stillHeld);
  EXPECT_GE(left, 1);
  EXPECT_LE(left, 3);
  // The lower bound of 0 matters when retryAfter gave -1: the clock must not run backwards.
  clock.advance(std::max(left, 0LL));
  // Five more failures hold it again, for longer.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(post(c, "/api/v1/authenticate", wrongSignIn(kRichEmail))->status, 401);
  auto heldLonger = post(c, "/api/v1/authenticate", rightSignIn(kRichEmail, kRichPassword));
  EXPECT_EQ(heldLonger->status, 429);
  long long secondDelay = retryAfter(heldLonger);
  EXPECT_GT(secondDelay, firstDelay);
  clock.advance(secondDelay);
  // The right password works once the delay has passed.
  EXPECT_EQ(post(c, "/api/v1/authenticate", rightSignIn(kRichEmail, kRichPassword))->status, 200);
}

// If names without an account were never held, the difference between 401 and 429 would tell a
// caller which accounts exist.
TEST(SignInThrottleTest, UnknownNamesAreHeldLikeAccounts) {
  TestClock clock;
  ServiceProcess service({"--clock-file", clock.path()});
  auto c = service.client();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(post(c, "/api/v1/authenticate", wrongSignIn("nobody@example.com"))->status, 401);
  auto held = post(c, "/api/v1/authenticate", wrongSignIn("nobody@example.com"));
  EXPECT_EQ(held->status, 429);
  EXPECT_GT(retryAfter(held), 0);
  // The hold on the unknown name must not spread to a real account used from the same client.
  EXPECT_EQ(post(c, "/api/v1/authenticate", rightSignIn(kRichEmail, kRichPassword))->status, 200);
}

// The token with its signature part changed by change.
std::string withSignature(const std::string& token, const std::function<std::string(std::string)>& change) {
  // The last dot is the one before the signature, so header and payload stay as they were and only
  // the signature reaches change.
  auto dot = token.rfind('.');
  return token.substr(0, dot + 1) + change(token.substr(dot + 1));
}

TEST_F(AuthTest, SignaturesMustBeWrittenExactlyAsIssued) {
  auto c = service->client();
  Json tokens = signIn(c, kRichEmail, kRichPassword);
  // In the order of the base64url values, since the position of a character is used as its value.
  // It is static so that the lambdas can use it without a capture.
  static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  struct Case {
    std::string name;
    std::function<std::string(std::string)> change;
  };
  const std::vector<Case> cases = {
      {"padding", [](std::string s) { return s + "="; }},
      {"double padding", [](std::string s) { return s + "=="; }},
      {"garbage after padding", [](std::string s) { return s + "=garbage"; }},
      {"last character with the same bytes", [](std::string s) {
         // Flips the lowest bit of the character's value, for example 'A' (0) to 'B' (1). Where
         // the last character carries unused low bits, the decoded signature stays the same, so
         // comparing decoded bytes alone would accept it.
         s.back() = alphabet[alphabet.find(s.back()) ^ 1];
         return s;
       }},
      {"one character more", [](std::string s) { return s + "A"; }},
      {"a character outside the alphabet", [](std::string s) { return s + "*"; }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    std::string bearer = withSignature(tokens["token"], k.change);
    ASSERT_NE(bearer, tokens["token"]);
    EXPECT_EQ(getWithToken(c, "/api/v1/patient/info", bearer)->status, 401);
    // The changed token is percent-encoded, so that an added "=" or "*" arrives as part of the
    // token and is not lost in reading the form.
    EXPECT_EQ(post(c, "/api/v1/authenticate/refresh",
                   refreshForm(formEncode(withSignature(tokens["refreshToken"], k.change))))->status, 401);
  }
  // The untouched pair still works, so none of the refused copies ended the session.
  EXPECT_EQ(getWithToken(c, "/api/v1/patient/info", tokens["token"])->status, 200);
  EXPECT_EQ(post(c, "/api/v1/authenticate/refresh", refreshForm(tokens["refreshToken"]))->status, 200);
}

TEST(TokenClaimsTest, TokensIssuedInTheFutureAreRefused) {
  // The test knows the service's key and can therefore sign tokens of its own that pass the
  // signature check, which leaves the claims as the only reason for a refusal.
  const std::string key = "test-signing-key-0123456789";
  ServiceProcess service({"--jwt-key", key});
  auto c = service.client();
  // Taking the claims of a real sign-in as the base keeps the other claims valid, so only iat and
  // exp differ between the cases.
  Json issued = payloadOf(signIn(c, kRichEmail, kRichPassword)["token"]);
  JwtSigner signer(key);
  long long now = std::chrono::duration_cast<std::chrono::seconds>(
                      std::chrono::system_clock::now().time_since_epoch()).count();
  struct Case {
    std::string name;
    long long iat;
    int status;
  };
  const std::vector<Case> cases = {
      {"issued now", now, 200},
      {"issued an hour ago", now - 3600, 200},
      {"issued in an hour", now + 3600, 401},
      {"issued in a day", now + 86400, 401},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Json p = issued;
    p["iat"] = k.iat;
    // 93600 seconds ahead, which is later than the latest iat of now + 86400, so no case is
    // refused for its expiry.
    p["exp"] = now + 7200 + 86400;
    EXPECT_EQ(getWithToken(c, "/api/v1/patient/info", signer.sign(p))->status, k.status);
  }
  Json noIat = issued;
  // A token that does not say when it was issued is refused, not treated as old.
  noIat.erase("iat");
  EXPECT_EQ(getWithToken(c, "/api/v1/patient/info", signer.sign(noIat))->status, 401);
}

TEST(TokenKeyTest, TokensSurviveARestartOnlyWithAGivenKey) {
  const std::string key = "test-signing-key-0123456789";
  std::string token;
  {
    // The block ends this process before the next one starts, so only the key and the token are
    // carried over.
    ServiceProcess first({"--jwt-key", key});
    auto c = first.client();
    token = signIn(c, kNewEmail, kNewPassword)["token"];
  }
  ServiceProcess sameKey({"--jwt-key", key});
  auto c1 = sameKey.client();
  EXPECT_EQ(getWithToken(c1, "/api/v1/patient/info", token)->status, 200);
  // Started without a key option, so a signature made with the key above must not be accepted.
  ServiceProcess randomKey;
  auto c2 = randomKey.client();
  EXPECT_EQ(getWithToken(c2, "/api/v1/patient/info", token)->status, 401);
}

}  // namespace
}  // namespace ps::test
