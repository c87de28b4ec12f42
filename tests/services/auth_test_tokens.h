#pragma once

// Unsigned JWTs for the client tests: the client reads claims and expiry only.

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <string>

#include "utilities/base64url.h"
#include "utilities/date_time.h"
#include "utilities/json_access.h"

namespace test_tokens {

inline std::string makeJwt(const Json& payload) {
  return encodeBase64Url(R"({"alg":"HS256","typ":"JWT"})") + "." +
         encodeBase64Url(payload.dump()) + "." + encodeBase64Url("not-a-real-signature");
}

// Seconds since the epoch, `offsetSeconds` from the (possibly fixed) clock.
inline std::int64_t epochSecondsFromNow(std::int64_t offsetSeconds) {
  return clockx::nowMilliseconds() / 1000 + offsetSeconds;
}

inline Json patientClaims(const std::string& userName, const std::string& patientId) {
  return Json{{"userName", userName},
              {"userID", "u-" + patientId},
              {"name", "Test " + userName},
              {"patientId", patientId}};
}

// A token whose claims sit under "claims", expiring `expiresIn` seconds from now.
inline std::string token(const Json& claims, std::optional<std::int64_t> expiresIn = 3600) {
  Json payload{{"claims", claims}};
  if (expiresIn) payload["exp"] = epochSecondsFromNow(*expiresIn);
  return makeJwt(payload);
}

// The body of a sign-in answer.
inline QByteArray tokenAnswer(const std::string& bearer, const std::string& refresh) {
  return QByteArray::fromStdString(Json{{"token", bearer}, {"refreshToken", refresh}}.dump());
}

}  // namespace test_tokens
