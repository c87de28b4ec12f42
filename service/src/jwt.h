#pragma once
// HS256 JSON Web Tokens.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace ps {

using Json = nlohmann::ordered_json;

std::string base64UrlEncode(const std::string& bytes);
// Decodes only the unpadded form base64UrlEncode writes; none for any other text.
std::optional<std::string> base64UrlDecode(const std::string& text);

// How far in the future a token's "iat" may lie: room for a small step of the clock.
constexpr long long kIssuedAtAllowance = 60;

class JwtSigner {
 public:
  explicit JwtSigner(std::string key) : key_(std::move(key)) {}
  std::string sign(const Json& payload) const;
  // The payload when the signature is right, the header names HS256, "exp" is a
  // whole number later than now and "iat" one not later than now (plus the
  // allowance); none otherwise.
  std::optional<Json> verify(const std::string& token, long long now) const;

 private:
  std::string mac(const std::string& data) const;
  std::string key_;
};

// Random bytes from OpenSSL; throws std::runtime_error when none can be had.
std::string randomBytes(std::size_t count);
std::string toHex(const std::string& bytes);

}  // namespace ps
