// Sign-in, token renewal and the authenticated client of the context.
// Token texts and passwords never reach the log: only claims and expiry dates do.

#include <QUrl>
#include <memory>
#include <stdexcept>

#include "services/http_client.h"
#include "services/web_context.h"
#include "utilities/app_log.h"

namespace {

constexpr const char* kFormContentType = "application/x-www-form-urlencoded";

QString urlOf(const std::string& path) { return QString::fromStdString(serviceBaseUrl + path); }

// Credentials travel only over TLS, or to the local service on a loopback host.
bool mayCarryCredentials(const QString& url, const char* what) {
  if (isSecureOrLoopback(QUrl(url))) return true;
  clog.error(std::string(what) + " refused: credentials are sent only over HTTPS or to a " +
             "loopback host, not to " + QUrl(url).toString(QUrl::RemoveUserInfo |
                                                          QUrl::RemovePath | QUrl::RemoveQuery)
                                             .toStdString());
  return false;
}

QByteArray coordinatesForm(const std::optional<GeoLocation>& coordinates) {
  if (!coordinates) return {};
  return "&longitude=" + formEncode(jsonx::shortestNumber(coordinates->lon)) +
         "&latitude=" + formEncode(jsonx::shortestNumber(coordinates->lat));
}

std::string expirationText(const std::optional<DateTime>& expiration) {
  return expiration ? expiration->toDisplayString() : "null";
}

// An undecodable body reaches initializeTokens as null, which it reports as a failure.
Json bodyOrNull(const HttpResponse& response) {
  Json value = Json::parse(response.body.constBegin(), response.body.constEnd(), nullptr, false);
  return value.is_discarded() ? Json(nullptr) : value;
}

bool tokenIsValid(const OAuthToken& token) {
  try {
    return token.isValid();
  } catch (const std::exception& e) {
    clog.exceptionError("Unreadable token expiration", e);
    return false;
  }
}

// Adds the bearer token to every request and renews it once when the service answers 401.
class BearerTokenInterceptor : public HttpInterceptor {
 public:
  explicit BearerTokenInterceptor(WebContext& context) : context_(context) {}

  void onRequest(HttpRequest& request) override {
    setBearer(request);
    request.setHeader("Accept", "*/*");
    request.withCredentials = true;
  }

  QCoro::Task<HttpResponse> onError(HttpClient& client, HttpRequest request,
                                    HttpError error) override {
    if (error.status() != 401 || !tokenIsValid(context_.refreshToken)) throw error;
    const bool renewed = co_await context_.refreshLogin();
    if (!renewed) throw error;
    setBearer(request);
    // Sent as is: a failure of the repeat, a second 401 included, goes to the caller.
    co_return co_await client.sendDirect(std::move(request));
  }

 private:
  void setBearer(HttpRequest& request) {
    if (!isSecureOrLoopback(request.url)) {
      // Never hand the bearer token to a plain-text connection.
      request.setHeader("Authorization", "Bearer ");
      clog.error("Bearer token withheld: " + request.url.host().toStdString() +
                 " is neither HTTPS nor a loopback host");
      return;
    }
    request.setHeader("Authorization",
                      QByteArray("Bearer ") +
                          QByteArray::fromStdString(context_.bearerToken.tokenValue.value_or("")));
  }

  WebContext& context_;
};

}  // namespace

QCoro::Task<bool> WebContext::login(std::string email, std::string password) {
  const QString url = urlOf("/api/v1/authenticate");
  if (!mayCarryCredentials(url, "Sign-in")) co_return false;
  HttpClient client;
  client.setDefaultHeader("Content-Type", kFormContentType);
  QByteArray body = "userNameOrEmail=" + formEncode(email) + "&password=" + formEncode(password) +
                    coordinatesForm(coordinates);
  HttpResponse response;
  try {
    response = co_await client.post(url, std::move(body));
  } catch (const std::exception& e) {
    clog.warning(std::string("Sign-in request failed: ") + e.what());
    co_return false;
  }
  if (response.status != 200) {
    clearPatient();
    co_return false;
  }
  co_return co_await initializeTokens(bodyOrNull(response));
}

QCoro::Task<bool> WebContext::refreshLogin() {
  if (!tokenIsValid(refreshToken)) {
    clearPatient();
    co_return false;
  }
  const QString url = urlOf("/api/v1/authenticate/refresh");
  if (!mayCarryCredentials(url, "Token refresh")) {
    clearPatient();
    co_return false;
  }
  HttpClient client;
  client.setDefaultHeader("Content-Type", kFormContentType);
  QByteArray body = "patientID=" + formEncode(refreshToken.patientID().value_or("null")) +
                    "&token=" + formEncode(bearerToken.tokenValue.value_or("null")) +
                    "&refreshToken=" + formEncode(*refreshToken.tokenValue) +
                    coordinatesForm(coordinates);
  HttpResponse response;
  try {
    response = co_await client.post(url, std::move(body));
  } catch (const std::exception& e) {
    clog.warning(std::string("Token refresh request failed: ") + e.what());
    clearPatient();
    co_return false;
  }
  if (response.status != 200) {
    clearPatient();
    co_return false;
  }
  co_return co_await initializeTokens(bodyOrNull(response));
}

QCoro::Task<bool> WebContext::initializeTokens(const Json& response) {
  try {
    std::string token = jsonx::reqString(response, "token");
    std::string renewal = jsonx::reqString(response, "refreshToken");
    bearerToken = OAuthToken(OAuthTokenType::bearerToken, std::move(token));
    refreshToken = OAuthToken(OAuthTokenType::refreshToken, std::move(renewal));

    const Json bearerClaims = bearerToken.claims();
    const Json refreshClaims = refreshToken.claims();
    const std::string bearerExpires = expirationText(bearerToken.expiration());
    const std::string refreshExpires = expirationText(refreshToken.expiration());
    const std::string userName = jsonx::reqString(bearerClaims, "userName");
    const std::string userID = jsonx::reqString(bearerClaims, "userID");
    const std::string name = jsonx::reqString(bearerClaims, "name");

    clog.info("Logged In - " + userName + "::" + userID + " (" + name + ")");
    clog.info("\tToken Expires " + bearerExpires + ", Refresh Token Expires " + refreshExpires);
    clog.info("Token claims: " + claimsToString(bearerClaims) + ", expiration: " + bearerExpires);
    clog.info("Refresh token claims: " + claimsToString(refreshClaims) +
              ", expiration: " + refreshExpires);
    co_await saveTokensToPreferences();
    co_return true;
  } catch (const std::exception& e) {
    clog.exceptionError("Error initializing patient context", e);
    co_return false;
  }
}

std::unique_ptr<HttpClient> WebContext::authenticatedClient() {
  auto client = std::make_unique<HttpClient>();
  client->addInterceptor(std::make_shared<BearerTokenInterceptor>(*this));
  return client;
}
