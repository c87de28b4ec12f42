#pragma once

#include <optional>
#include <qcoro/qcorotask.h>
#include <string>

#include "utilities/oauth_claims.h"

class CredentialStore;

// A bearer or refresh token with its decoded claims, expiry and stored copy.
class OAuthToken {
 public:
  explicit OAuthToken(OAuthTokenType type, std::optional<std::string> value = std::nullopt)
      : tokenType(type), tokenValue(std::move(value)) {}
  // A token whose payload is decoded already (by the worker that read the sign-in answer).
  OAuthToken(OAuthTokenType type, TokenValue decoded)
      : tokenType(type), tokenValue(decoded.text()), value_(std::move(decoded)) {}

  OAuthTokenType tokenType;
  std::optional<std::string> tokenValue;

  Json tokenValues() const { return value().tokenValues(); }
  Json claims() const { return value().claims(); }
  std::optional<DateTime> expiration() const { return value().expiration(); }
  bool isExpired() const { return value().isExpired(); }
  bool isValid() const { return value().isValid(); }
  std::optional<std::string> patientID() const { return value().patientID(); }
  // The thread that decoded the payload of the current text (see value()).
  std::optional<std::thread::id> payloadDecodedOn() const { return value().decodedOn(); }

  // "token" for the bearer token, "refreshToken" for the refresh token.
  std::string storageKey() const;
  QCoro::Task<void> saveStoredToken(CredentialStore& store) const;
  QCoro::Task<void> loadStoredToken(CredentialStore& store);
  QCoro::Task<void> clearStoredToken(CredentialStore& store);

 private:
  // The current text with its payload, decoded once per text: where the text was set
  // directly (a stored token), on the first read.
  const TokenValue& value() const;
  mutable TokenValue value_;
};
