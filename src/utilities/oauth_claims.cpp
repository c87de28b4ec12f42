/*
 * Takes the middle part of a three-part token, decodes it to a JSON object and answers questions
 * about it. Every read in TokenValue goes through tokenValues(), which returns the held payload if
 * there is one and otherwise decodes the text again. Decoding failures end there as a logged,
 * empty object, whereas a malformed "exp" still throws out of the expiry reads.
 */
#include "utilities/oauth_claims.h"

#include "utilities/app_log.h"
#include "utilities/base64url.h"
#include "utilities/json_bounds.h"

std::string toString(OAuthTokenType type) {
  return type == OAuthTokenType::bearerToken ? "OAuthTokenType.bearerToken"
                                             : "OAuthTokenType.refreshToken";
}

Json decodeTokenPayload(const std::string& token) {
  size_t first = token.find('.');
  size_t second = first == std::string::npos ? first : token.find('.', first + 1);
  // Exactly two dots are required; one dot or three is refused.
  if (first == std::string::npos || second == std::string::npos ||
      token.find('.', second + 1) != std::string::npos) {
    throw JsonFormatError("Invalid token");
  }
  // The padding that tokens omit is put back up to a multiple of four: 10 characters get two "=".
  std::string payload = token.substr(first + 1, second - first - 1);
  while (payload.size() % 4 != 0) payload.push_back('=');
  auto bytes = decodeBase64Url(payload);
  if (!bytes) throw JsonFormatError("Invalid token payload encoding");
  // Depth is measured on the raw text, before parsing, so a document nested too deeply is never
  // built.
  if (jsonx::nestingDepth(*bytes) > jsonx::kMaxNestingDepth) {
    throw JsonFormatError("Invalid token payload: nested too deeply");
  }
  Json value = Json::parse(*bytes, nullptr, false);
  if (value.is_discarded()) throw JsonFormatError("Invalid token payload JSON");
  if (!value.is_object()) throw JsonFormatError("Invalid token payload: not an object");
  return value;
}

TokenValue TokenValue::decoded(std::optional<std::string> text) {
  TokenValue value(std::move(text));
  // `payload_` is still null here, so this call really decodes. A failure is stored as an empty
  // object, which keeps later reads from decoding and logging again. Copies of the value share the
  // payload.
  value.payload_ = std::make_shared<const Json>(value.tokenValues());
  value.decodedOn_ = std::this_thread::get_id();
  return value;
}

Json TokenValue::tokenValues() const {
  if (payload_) return *payload_;
  if (!text_) return Json::object();
  try {
    return decodeTokenPayload(*text_);
  } catch (const std::exception& e) {
    clog.exceptionError(std::string("Error decoding token: ") + e.what(), e);
    return Json::object();
  }
}

Json TokenValue::claims() const {
  Json values = tokenValues();
  // This is the object nested under "claims", not the payload's top level, where "exp" is read.
  auto it = values.find("claims");
  if (it == values.end() || !it->is_object()) return Json::object();
  return *it;
}

std::optional<DateTime> TokenValue::expiration() const {
  Json values = tokenValues();
  auto it = values.find("exp");
  if (it == values.end()) return std::nullopt;
  if (!it->is_number_integer()) throw JsonFormatError("Invalid token expiration: not a whole number");
  std::int64_t seconds = it->get<std::int64_t>();
  // Keep within the range of instants (about 275,000 years either side).
  constexpr std::int64_t kMaxSeconds = 8'640'000'000'000LL;
  // The limit is checked before the multiplication below, which therefore cannot overflow 64 bits.
  if (seconds > kMaxSeconds || seconds < -kMaxSeconds) {
    throw JsonFormatError("Invalid token expiration: out of range");
  }
  return DateTime::fromMillisecondsSinceEpoch(seconds * 1000, false);
}

bool TokenValue::isExpired() const {
  auto exp = expiration();
  // A token without "exp" counts as not expired. A malformed one throws from here, and so from
  // isValid() too.
  if (!exp) return false;
  return exp->isBefore(DateTime::now());
}

std::optional<std::string> TokenValue::patientID() const {
  Json c = claims();
  // The first spelling with a non-null value wins; a number is returned as its text, 42 as "42".
  for (const char* key : {"patientId", "patient_id", "patientID"}) {
    auto it = c.find(key);
    if (it != c.end() && !it->is_null()) {
      return it->is_string() ? it->get<std::string>() : it->dump();
    }
  }
  return std::nullopt;
}

std::string claimsToString(const Json& claims) {
  std::string out = "{";
  bool first = true;
  for (auto it = claims.begin(); it != claims.end(); ++it) {
    if (!first) out += ", ";
    first = false;
    out += it.key() + ": " + (it->is_string() ? it->get<std::string>() : it->dump());
  }
  return out + "}";
}
