#pragma once

// Reading a JWT's payload: the client only reads claims and expiry; the service
// verifies signatures.

#include <memory>
#include <optional>
#include <string>
#include <thread>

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
  // Each read below decodes the payload again.
  explicit TokenValue(std::optional<std::string> text) : text_(std::move(text)) {}
  // The payload decoded now, once, on the calling thread (a worker, for a sign-in answer);
  // the reads below use it. A payload that can't be decoded is logged once and read empty.
  static TokenValue decoded(std::optional<std::string> text);

  const std::optional<std::string>& text() const { return text_; }
  // The thread that decoded the payload held; none when each read decodes.
  std::optional<std::thread::id> decodedOn() const { return decodedOn_; }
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
  std::shared_ptr<const Json> payload_;
  std::optional<std::thread::id> decodedOn_;
};

// Claims as "{key: value, key: value}".
std::string claimsToString(const Json& claims);
