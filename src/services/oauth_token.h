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

  OAuthTokenType tokenType;
  std::optional<std::string> tokenValue;

  Json tokenValues() const { return TokenValue(tokenValue).tokenValues(); }
  Json claims() const { return TokenValue(tokenValue).claims(); }
  std::optional<DateTime> expiration() const { return TokenValue(tokenValue).expiration(); }
  bool isExpired() const { return TokenValue(tokenValue).isExpired(); }
  bool isValid() const { return TokenValue(tokenValue).isValid(); }
  std::optional<std::string> patientID() const { return TokenValue(tokenValue).patientID(); }

  // "token" for the bearer token, "refreshToken" for the refresh token.
  std::string storageKey() const;
  QCoro::Task<void> saveStoredToken(CredentialStore& store) const;
  QCoro::Task<void> loadStoredToken(CredentialStore& store);
  QCoro::Task<void> clearStoredToken(CredentialStore& store);
};
