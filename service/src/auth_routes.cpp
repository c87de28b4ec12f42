// Sign-in: POST /api/v1/authenticate and /api/v1/authenticate/refresh with form bodies.
#include <algorithm>
#include <cctype>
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
  // An absent field is skipped, so a form may carry both, one or neither of the two.
  for (const char* name : {"longitude", "latitude"}) {
    auto text = formValue(form, name);
    if (!text) continue;
    double value = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    double limit = std::string(name) == "longitude" ? 180 : 90;
    // The whole text must be used up: for "12.5abc" from_chars succeeds but stops at the "a", so
    // end gives it away. The isfinite test is needed because from_chars also reads "nan", and a
    // NaN would pass the comparison with the limit.
    if (ec != std::errc() || end != text->data() + text->size() || !std::isfinite(value) ||
        std::fabs(value) > limit)
      throw BadRequest(std::string("Field ") + name + " must be a number within +/-" +
                       std::to_string(static_cast<int>(limit)));
  }
}

// Failed attempts are counted per account, whichever of its names is typed; names
// of no account are counted too, so both are answered alike.
std::string throttleKey(const ServiceContext& ctx, const std::string& userNameOrEmail) {
  // The prefixes keep the two kinds of key apart, so a typed name that equals some userId can't
  // share that account's count.
  if (const Account* account = ctx.accounts.find(userNameOrEmail)) return "account " + account->userId;
  // Cutting to 320 bytes bounds the size of a key made from client text, and lower case makes
  // "Bob" and "BOB" count as one name.
  std::string name = userNameOrEmail.substr(0, 320);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return "name " + name;
}

}  // namespace

// The handlers keep a reference to ctx, so it must outlive the routes.
void registerAuthRoutes(Routes& routes, ServiceContext& ctx) {
  routes.post("/api/v1/authenticate", guarded([&ctx](const httplib::Request& req, httplib::Response& res) {
    auto form = parseForm(req.body);
    auto user = formValue(form, "userNameOrEmail");
    auto password = formValue(form, "password");
    // A missing password is a bad request, while an empty one goes on to authenticate like any
    // other.
    if (!user || user->empty() || !password)
      throw BadRequest("Fields userNameOrEmail and password are required");
    checkCoordinates(form);
    std::string key = throttleKey(ctx, *user);
    Seconds now = ctx.clock.now();
    // Asked before the password is looked at, so an attempt during the hold is neither checked nor
    // counted as another failure.
    if (Seconds wait = ctx.throttle.heldFor(key, now); wait > 0) {
      res.set_header("Retry-After", std::to_string(wait));
      return sendError(res, 429, "Too many failed sign-in attempts; try again in " + std::to_string(wait) + " seconds");
    }
    const Account* account = ctx.accounts.authenticate(*user, *password);
    if (account == nullptr) {
      ctx.throttle.failed(key, now);
      return sendError(res, 401, "Invalid user name or password");
    }
    ctx.throttle.succeeded(key);
    sendJson(res, 200, startSession(ctx, *account));
  }));

  routes.post("/api/v1/authenticate/refresh", guarded([&ctx](const httplib::Request& req, httplib::Response& res) {
    auto form = parseForm(req.body);
    auto refresh = formValue(form, "refreshToken");
    if (!refresh || refresh->empty()) throw BadRequest("Field refreshToken is required");
    checkCoordinates(form);
    // patientID is optional here; without it renewSession gets an empty string.
    Renewal renewal = renewSession(ctx, *refresh, formValue(form, "patientID").value_or(""));
    if (renewal.account == nullptr) return sendError(res, 401, "Invalid or expired refresh token");
    sendJson(res, 200, renewal.tokens);
  }));
}

}  // namespace ps
