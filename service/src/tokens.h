#pragma once
// The sign-in tokens: a bearer token and a refresh token, both HS256 JWTs whose
// payload holds "exp", "iat", "jti", "sid" (the sign-in session) and the "claims"
// object. Each refresh replaces the refresh token; presenting a replaced one ends
// the session (see Sessions).
#include <httplib.h>

#include <optional>
#include <string>

#include "accounts.h"
#include "jwt.h"

namespace ps {

struct ServiceContext;

// {"token": ..., "refreshToken": ...} of a new session.
Json startSession(ServiceContext& ctx, const Account& account);

struct Renewal {
  const Account* account = nullptr;  // none: refused
  Json tokens;
};
// New tokens for a valid, unexpired, current refresh token of the patient
// (patientId "null" or empty: any patient); refused otherwise.
Renewal renewSession(ServiceContext& ctx, const std::string& refreshToken, const std::string& patientId);
// The account of the request's valid, unexpired bearer token of a session that has
// not ended; none otherwise.
const Account* bearerAccount(ServiceContext& ctx, const httplib::Request& req);

}  // namespace ps
