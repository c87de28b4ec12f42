#pragma once

// Reading a JWT's payload: the client only reads claims and expiry; the service
// verifies signatures.

#include <optional>
#include <string>

#include "utilities/date_time.h"
#include "utilities/json_access.h"

enum class OAuthTokenType { bearerToken, refreshToken };
std::string toString(OAuthTokenType type);  // "OAuthTokenType.bearerToken"

// The decoded payload object; throws JsonFormatError("Invalid token") and the like.
Json decodeTokenPayload(const std::string& token);

// A token's text and the values read from it, without any storage.
class TokenValue {
 public:
  TokenValue() = default;
  explicit TokenValue(std::optional<std::string> text) : text_(std::move(text)) {}

  const std::optional<std::string>& text() const { return text_; }
  // Decoded payload; empty object when there is no text or it can't be decoded
  // (logged "Error decoding token: {error}").
  Json tokenValues() const;
  Json claims() const;
  // "exp" seconds as a local instant; none without "exp". A non-integer or
  // out-of-range "exp" throws.
  std::optional<DateTime> expiration() const;
  bool isExpired() const;
  bool isValid() const { return text_.has_value() && !isExpired(); }
  std::optional<std::string> patientID() const;

 private:
  std::optional<std::string> text_;
};

// Claims as "{key: value, key: value}".
std::string claimsToString(const Json& claims);
