#pragma once
// The sign-in tokens: a bearer token and a refresh token, both HS256 JWTs whose
// payload holds "exp" and the "claims" object.
#include <httplib.h>

#include <optional>
#include <string>

#include "accounts.h"
#include "jwt.h"

namespace ps {

struct ServiceContext;

// {"token": ..., "refreshToken": ...}
Json issueTokens(const ServiceContext& ctx, const Account& account);
// The account of a valid, unexpired refresh token; none otherwise.
const Account* refreshTokenAccount(const ServiceContext& ctx, const std::string& token);
// The account of the request's valid, unexpired bearer token; none otherwise.
const Account* bearerAccount(const ServiceContext& ctx, const httplib::Request& req);

}  // namespace ps
