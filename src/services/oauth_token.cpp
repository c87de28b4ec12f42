#include "services/oauth_token.h"

#include "services/credential_store.h"

const TokenValue& OAuthToken::value() const {
  if (!value_.decodedOn() || value_.text() != tokenValue) value_ = TokenValue::decoded(tokenValue);
  return value_;
}

std::string OAuthToken::storageKey() const {
  return tokenType == OAuthTokenType::refreshToken ? "refreshToken" : "token";
}

QCoro::Task<void> OAuthToken::saveStoredToken(CredentialStore& store) const {
  if (!tokenValue) throw std::logic_error("Token has no value to store");
  co_await store.write(storageKey(), *tokenValue);
}

QCoro::Task<void> OAuthToken::loadStoredToken(CredentialStore& store) {
  tokenValue = co_await store.read(storageKey());
}

QCoro::Task<void> OAuthToken::clearStoredToken(CredentialStore& store) {
  co_await store.remove(storageKey());
  // Reached only when the removal succeeded; if it throws, the value stays in memory.
  tokenValue.reset();
}
