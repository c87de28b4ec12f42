#include "tokens.h"

#include <cctype>

#include "clock.h"
#include "service_context.h"

namespace ps {

namespace {

Json payload(const Account& account, Seconds now, int ttl, const char* use) {
  return Json{{"exp", now + ttl},
              {"iat", now},
              {"jti", toHex(randomBytes(8))},
              {"token_use", use},
              {"claims", Json{{"userName", account.userName},
                              {"userID", account.userId},
                              {"name", account.name},
                              {"patientId", account.patientId}}}};
}

const Account* accountOf(const ServiceContext& ctx, const std::string& token, const char* use) {
  auto p = ctx.signer.verify(token, nowSeconds());
  if (!p || p->value("token_use", "") != use) return nullptr;
  const Json& claims = (*p)["claims"];
  if (!claims.is_object() || !claims.value("patientId", Json()).is_string()) return nullptr;
  return ctx.accounts.byPatientId(claims["patientId"].get<std::string>());
}

}  // namespace

Json issueTokens(const ServiceContext& ctx, const Account& account) {
  Seconds now = nowSeconds();
  return Json{{"token", ctx.signer.sign(payload(account, now, ctx.options.tokenTtl, "access"))},
              {"refreshToken", ctx.signer.sign(payload(account, now, ctx.options.refreshTtl, "refresh"))}};
}

const Account* refreshTokenAccount(const ServiceContext& ctx, const std::string& token) {
  return accountOf(ctx, token, "refresh");
}

const Account* bearerAccount(const ServiceContext& ctx, const httplib::Request& req) {
  std::string header = req.get_header_value("Authorization");
  if (header.size() < 7) return nullptr;
  std::string scheme = header.substr(0, 7);
  for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "bearer ") return nullptr;
  std::string token = header.substr(7);
  while (!token.empty() && token.front() == ' ') token.erase(token.begin());
  return accountOf(ctx, token, "access");
}

}  // namespace ps
