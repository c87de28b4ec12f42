// Sign-in: POST /api/v1/authenticate and /api/v1/authenticate/refresh with form bodies.
#include <charconv>
#include <cmath>

#include "http_util.h"
#include "routes.h"
#include "service_context.h"
#include "tokens.h"

namespace ps {

namespace {

// Optional device coordinates: when given they must be numbers in range.
void checkCoordinates(const std::multimap<std::string, std::string>& form) {
  for (const char* name : {"longitude", "latitude"}) {
    auto text = formValue(form, name);
    if (!text) continue;
    double value = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    double limit = std::string(name) == "longitude" ? 180 : 90;
    if (ec != std::errc() || end != text->data() + text->size() || !std::isfinite(value) ||
        std::fabs(value) > limit)
      throw BadRequest(std::string("Field ") + name + " must be a number within +/-" +
                       std::to_string(static_cast<int>(limit)));
  }
}

}  // namespace

void registerAuthRoutes(httplib::Server& server, ServiceContext& ctx) {
  server.Post("/api/v1/authenticate", guarded([&ctx](const httplib::Request& req, httplib::Response& res) {
    auto form = parseForm(req.body);
    auto user = formValue(form, "userNameOrEmail");
    auto password = formValue(form, "password");
    if (!user || user->empty() || !password)
      throw BadRequest("Fields userNameOrEmail and password are required");
    checkCoordinates(form);
    const Account* account = ctx.accounts.authenticate(*user, *password);
    if (account == nullptr) return sendError(res, 401, "Invalid user name or password");
    sendJson(res, 200, issueTokens(ctx, *account));
  }));

  server.Post("/api/v1/authenticate/refresh", guarded([&ctx](const httplib::Request& req, httplib::Response& res) {
    auto form = parseForm(req.body);
    auto refresh = formValue(form, "refreshToken");
    if (!refresh || refresh->empty()) throw BadRequest("Field refreshToken is required");
    checkCoordinates(form);
    const Account* account = refreshTokenAccount(ctx, *refresh);
    // The client writes "null" when it has no patient id; any other value must match.
    auto patientId = formValue(form, "patientID");
    if (account != nullptr && patientId && *patientId != "null" && *patientId != account->patientId)
      account = nullptr;
    if (account == nullptr) return sendError(res, 401, "Invalid or expired refresh token");
    sendJson(res, 200, issueTokens(ctx, *account));
  }));
}

}  // namespace ps
