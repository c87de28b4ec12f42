/*
 * Signs and checks the token pairs of sign-in sessions. Both tokens of a pair carry the same
 * session id and differ in use, lifetime and token id; only the refresh token's id is handed to
 * ctx.sessions, which decides whether a refresh is current. Sign-in and refresh both build their
 * pair with issue(), and both kinds of token are checked by verified() before the state of the
 * session is consulted.
 */
#include "tokens.h"

#include <cctype>
#include <iostream>

#include "service_context.h"

namespace ps {

namespace {

Json payload(const Account& account, Seconds now, int ttl, const char* use, const std::string& sessionId,
             const std::string& tokenId) {
  return Json{{"exp", now + ttl},
              {"iat", now},
              {"jti", tokenId},
              {"sid", sessionId},
              {"token_use", use},
              {"claims", Json{{"userName", account.userName},
                              {"userID", account.userId},
                              {"name", account.name},
                              {"patientId", account.patientId}}}};
}

std::string newTokenId() { return toHex(randomBytes(8)); }

Json issue(const ServiceContext& ctx, const Account& account, Seconds now, const std::string& sessionId,
           const std::string& refreshId) {
  return Json{{"token", ctx.signer.sign(payload(account, now, ctx.options.tokenTtl, "access", sessionId, newTokenId()))},
              {"refreshToken",
               ctx.signer.sign(payload(account, now, ctx.options.refreshTtl, "refresh", sessionId, refreshId))}};
}

struct Verified {
  Json payload;
  const Account* account = nullptr;
};

// The payload and account of a valid token of the given use; no account otherwise.
Verified verified(const ServiceContext& ctx, const std::string& token, const char* use) {
  auto p = ctx.signer.verify(token, ctx.clock.now());
  // One signer signs both kinds, so this test is what keeps an access token from renewing a
  // session and a refresh token from serving as bearer.
  if (!p || p->value("token_use", "") != use) return {};
  const Json& claims = (*p)["claims"];
  // The types are tested first because get<std::string>() below, and the callers' conversions of
  // "sid" and "jti", throw on anything but a string.
  if (!claims.is_object() || !claims.value("patientId", Json()).is_string()) return {};
  if (!p->value("sid", Json()).is_string() || !p->value("jti", Json()).is_string()) return {};
  return {*p, ctx.accounts.byPatientId(claims["patientId"].get<std::string>())};
}

}  // namespace

Json startSession(ServiceContext& ctx, const Account& account) {
  Seconds now = ctx.clock.now();
  std::string refreshId = newTokenId();
  // The session comes first, since both tokens carry its id.
  std::string sessionId = ctx.sessions.start(refreshId, now + ctx.options.refreshTtl, now);
  return issue(ctx, account, now, sessionId, refreshId);
}

Renewal renewSession(ServiceContext& ctx, const std::string& refreshToken, const std::string& patientId) {
  Verified v = verified(ctx, refreshToken, "refresh");
  // The client writes "null" when it has no patient id; any other value must match.
  if (v.account == nullptr || (!patientId.empty() && patientId != "null" && patientId != v.account->patientId))
    return {};
  Seconds now = ctx.clock.now();
  std::string sessionId = v.payload["sid"], refreshId = newTokenId();
  // The new pair is signed before the outcome is known. It is answered only for renewed; for
  // repeated, the pair stored at the earlier renewal goes out and this one is dropped.
  Sessions::Renewed renewed = ctx.sessions.renew(sessionId, v.payload["jti"], refreshId,
                                                 issue(ctx, *v.account, now, sessionId, refreshId),
                                                 now + ctx.options.refreshTtl, now);
  switch (renewed.outcome) {
    case Sessions::Refresh::renewed:
      return {v.account, std::move(renewed.tokens)};
    case Sessions::Refresh::repeated:
      std::cerr << "the refresh token replaced last was presented again within the grace period; "
                   "the same tokens were answered"
                << std::endl;
      return {v.account, std::move(renewed.tokens)};
    case Sessions::Refresh::reused:
      std::cerr << "a replaced refresh token was presented again; its session has ended" << std::endl;
      return {};
    case Sessions::Refresh::ended:
      break;
  }
  return {};
}

const Account* bearerAccount(ServiceContext& ctx, const httplib::Request& req) {
  std::string header = req.get_header_value("Authorization");
  if (header.size() < 7) return nullptr;
  std::string scheme = header.substr(0, 7);
  // The cast matters: std::tolower() is undefined for a negative char, which a header byte above
  // 127 can be.
  for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "bearer ") return nullptr;
  std::string token = header.substr(7);
  while (!token.empty() && token.front() == ' ') token.erase(token.begin());
  Verified v = verified(ctx, token, "access");
  // The account is tested first: a refused token leaves the payload null, and its "sid" would not
  // convert to a string.
  if (v.account == nullptr || ctx.sessions.hasEnded(v.payload["sid"])) return nullptr;
  return v.account;
}

}  // namespace ps
