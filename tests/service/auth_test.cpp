#include <gtest/gtest.h>

#include <thread>

#include "jwt.h"
#include "service_process.h"

namespace ps::test {
namespace {


Json payloadOf(const std::string& token) {
  auto first = token.find('.'), second = token.rfind('.');
  auto decoded = base64UrlDecode(token.substr(first + 1, second - first - 1));
  return decoded ? Json::parse(*decoded, nullptr, false) : Json();
}

httplib::Result post(httplib::Client& c, const std::string& path, const std::string& form) {
  return c.Post(path.c_str(), form, "application/x-www-form-urlencoded");
}

httplib::Result getWithToken(httplib::Client& c, const std::string& path, const std::string& token) {
  return c.Get(path.c_str(), httplib::Headers{{"Authorization", "Bearer " + token}});
}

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
  EXPECT_GT(payloadOf(tokens["refreshToken"])["exp"].get<long long>(), payloadOf(tokens["token"])["exp"].get<long long>());
}

TEST_F(AuthTest, SignInChecksCredentials) {
  struct Case {
    std::string form;
    int status;
  };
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
  auto form = [&](const std::string& patient, const std::string& token, const std::string& refreshToken) {
    return "patientID=" + patient + "&token=" + token + "&refreshToken=" + refreshToken +
           "&longitude=-118.18131&latitude=33.78091";
  };
  auto r = post(c, "/api/v1/authenticate/refresh", form("100234", bearer, refresh));
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200);
  Json renewed = body(r);
  EXPECT_NE(renewed["token"], tokens["token"]);
  EXPECT_EQ(payloadOf(renewed["token"])["claims"]["patientId"], "100234");
  EXPECT_EQ(getWithToken(c, "/api/v1/patient/info", renewed["token"])->status, 200);
  // The client writes "null" when it holds no patient id or bearer token.
  EXPECT_EQ(post(c, "/api/v1/authenticate/refresh", form("null", "null", refresh))->status, 200);

  std::string tampered = refresh;
  tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
  struct Case {
    std::string name, form;
    int status;
  };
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
}

TEST_F(AuthTest, PatientEndpointsNeedAValidBearerToken) {
  auto c = service->client();
  Json tokens = signIn(c, kRichEmail, kRichPassword);
  std::string bearer = tokens["token"];
  for (const char* path : {"/api/v1/patient/info", "/api/v1/patient/appointments", "/api/v1/patient/careteam"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(c.Get(path)->status, 401);
    EXPECT_EQ(c.Get(path, httplib::Headers{{"Authorization", bearer}})->status, 401);
    EXPECT_EQ(getWithToken(c, path, tokens["refreshToken"])->status, 401);
    EXPECT_EQ(getWithToken(c, path, bearer.substr(0, bearer.size() - 2))->status, 401);
    EXPECT_EQ(getWithToken(c, path, bearer)->status, 200);
  }
  EXPECT_EQ(c.Post("/api/v1/patient/appointment", "{}", "application/json")->status, 401);
}

TEST_F(AuthTest, RequestLogNamesRequestsButNeverSecrets) {
  auto c = service->client();
  Json tokens = signIn(c, kRichEmail, kRichPassword);
  getWithToken(c, "/api/v1/patient/info", tokens["token"]);
  post(c, "/api/v1/authenticate", "userNameOrEmail=x&password=Secret-Wrong-Password");
  std::string log = service->errorOutput();
  EXPECT_NE(log.find("POST /api/v1/authenticate 200"), std::string::npos) << log;
  EXPECT_NE(log.find("GET /api/v1/patient/info 200"), std::string::npos) << log;
  EXPECT_EQ(log.find(kRichPassword), std::string::npos);
  EXPECT_EQ(log.find("Secret-Wrong-Password"), std::string::npos);
  EXPECT_EQ(log.find(tokens["token"].get<std::string>()), std::string::npos);
  EXPECT_EQ(log.find(tokens["refreshToken"].get<std::string>().substr(0, 60)), std::string::npos);
}

TEST(TokenLifetimeTest, ExpiredBearerIsRefusedAndRefreshStillWorks) {
  ServiceProcess service({"--token-ttl", "1", "--refresh-ttl", "600"});
  auto c = service.client();
  Json tokens = signIn(c, kRichEmail, kRichPassword);
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  EXPECT_EQ(getWithToken(c, "/api/v1/patient/careteam", tokens["token"])->status, 401);
  auto r = post(c, "/api/v1/authenticate/refresh",
                "patientID=100234&token=" + tokens["token"].get<std::string>() + "&refreshToken=" +
                    tokens["refreshToken"].get<std::string>());
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200);
  EXPECT_EQ(getWithToken(c, "/api/v1/patient/careteam", body(r)["token"])->status, 200);
}

TEST(TokenLifetimeTest, ExpiredRefreshTokenIsRefused) {
  ServiceProcess service({"--refresh-ttl", "1"});
  auto c = service.client();
  Json tokens = signIn(c, kRichEmail, kRichPassword);
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  auto r = post(c, "/api/v1/authenticate/refresh",
                "patientID=100234&token=null&refreshToken=" + tokens["refreshToken"].get<std::string>());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 401);
}

TEST(TokenKeyTest, TokensSurviveARestartOnlyWithAGivenKey) {
  const std::string key = "test-signing-key-0123456789";
  std::string token;
  {
    ServiceProcess first({"--jwt-key", key});
    auto c = first.client();
    token = signIn(c, kNewEmail, kNewPassword)["token"];
  }
  ServiceProcess sameKey({"--jwt-key", key});
  auto c1 = sameKey.client();
  EXPECT_EQ(getWithToken(c1, "/api/v1/patient/info", token)->status, 200);
  ServiceProcess randomKey;
  auto c2 = randomKey.client();
  EXPECT_EQ(getWithToken(c2, "/api/v1/patient/info", token)->status, 401);
}

}  // namespace
}  // namespace ps::test
