// Sign-in, token renewal and the authenticated client of the context.
// Token texts and passwords never reach the log: only claims and expiry dates do.

#include <QCoreApplication>
#include <QObject>
#include <QUrl>
#include <QCoro/QCoroSignal>
#include <algorithm>
#include <memory>
#include <stdexcept>

#include "services/http_client.h"
#include "services/off_thread_read.h"
#include "services/web_context.h"
#include "utilities/app_log.h"

namespace {

constexpr const char* kFormContentType = "application/x-www-form-urlencoded";

// Read from serviceBaseUrl on each call, so a changed host counts from the next sign-in or
// renewal.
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
  // Starts with "&" because it is appended to a form that already has fields; without coordinates
  // nothing is appended.
  if (!coordinates) return {};
  return "&longitude=" + formEncode(jsonx::shortestNumber(coordinates->lon)) +
         "&latitude=" + formEncode(jsonx::shortestNumber(coordinates->lat));
}

std::string expirationText(const std::optional<DateTime>& expiration) {
  return expiration ? expiration->toDisplayString() : "null";
}

// A sign-in answer decoded: null when it is not JSON (initializeTokens reports that as a
// failure); over a bound, the bound's sentence.
struct SignInAnswer {
  Json body;
  // Tested before the body, which is null here as it is for text that is not JSON; only this field
  // tells the two apart.
  std::optional<std::string> overBound;
  SignInTokens tokens;
};

// The answer's token text under `key`, its payload decoded; none when it has no such text.
std::optional<TokenValue> decodedToken(const Json& body, const char* key) {
  if (!body.is_object()) return std::nullopt;
  const auto found = body.find(key);
  if (found == body.end() || !found->is_string()) return std::nullopt;
  return TokenValue::decoded(found->get<std::string>());
}

// Decoded on a worker, whatever its size, with the tokens' claims: a sign-in answer may run
// to megabytes and its tokens are as large as the answer.
QCoro::Task<SignInAnswer> decodeSignInAnswer(QByteArray body) {
  // Captures nothing and works on the bytes alone, so the worker touches no context state. Both
  // kinds of decoding failure come back as values, which lets the callers turn them into a
  // SignInResult.
  std::function<SignInAnswer(const QByteArray&)> decode = [](const QByteArray& bytes) {
    try {
      SignInAnswer answer{offthread::decode(bytes), std::nullopt, {}};
      answer.tokens.bearer = decodedToken(answer.body, "token");
      answer.tokens.refresh = decodedToken(answer.body, "refreshToken");
      return answer;
    } catch (const jsonx::JsonLimitError& e) {
      return SignInAnswer{nullptr, std::string(e.what()), {}};
    } catch (const JsonFormatError&) {
      return SignInAnswer{nullptr, std::nullopt, {}};
    }
  };
  co_return co_await offthread::read<SignInAnswer>(std::move(body), std::move(decode),
                                                   offthread::kAlwaysOnWorker);
}

// The token read from the answer's text, with the payload decoded beside it when that is
// the same text.
OAuthToken tokenOf(OAuthTokenType type, std::string text, const std::optional<TokenValue>& decoded) {
  // The texts are compared because the decoded value is optional and comes separately from the
  // answer. With the default, empty SignInTokens the token is built from its text alone.
  if (decoded && decoded->text() == text) return OAuthToken(type, *decoded);
  return OAuthToken(type, std::move(text));
}

SignInResult overBoundFailure(const std::string& sentence) {
  clog.warning("Sign-in answer refused: " + sentence);
  SignInResult result = SignInResult::of(SignInResult::Outcome::answerOverBound);
  result.reason = sentence;
  return result;
}

// An expiration that cannot be read counts as an invalid token, so callers take their path for an
// ended sign-in instead of handling an exception.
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
  }

  // Decides what a failed request needs: a failure other than 401 is passed on, a 401 for an
  // outdated token is repeated with the current one, and the rest wait for a renewal first. The
  // repeat happens at most once.
  QCoro::Task<HttpResponse> onError(HttpClient& client, HttpRequest request,
                                    HttpError error) override {
    if (error.status() != 401) throw error;
    // A request sent before a renewal that has since finished only needs the new token;
    // one that fails while a renewal runs waits for it instead of starting another.
    const bool renewedSince = isSecureOrLoopback(request.url) &&
                              context_.bearerToken.tokenValue &&
                              request.header("Authorization") != bearerHeader();
    // Example: two requests leave with token A and both get 401. The first renews to token B; when
    // the second arrives here its header still says A, which differs from B, so it skips the
    // renewal and is only repeated.
    if (!renewedSince) {
      // The refresh token is judged only when no renewal runs. While one does, its result decides,
      // whatever the state of the token it is about to replace.
      if (!context_.isRenewingTokens() && !tokenIsValid(context_.refreshToken)) {
        context_.noteExpiredRenewal();
        throw error;
      }
      const bool renewed = co_await context_.renewTokensOnce();
      // The caller gets the original 401; why the renewal failed stays in lastRenewal().
      if (!renewed) throw error;
    }
    // The request still carries the header it failed with, so it must be set anew before the
    // repeat.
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
    request.setHeader("Authorization", bearerHeader());
  }

  // Built from the context's token at each call, not stored, so the comparison in onError notices
  // a renewal made since the request was sent.
  QByteArray bearerHeader() const {
    return QByteArray("Bearer ") +
           QByteArray::fromStdString(context_.bearerToken.tokenValue.value_or(""));
  }

  // Held by reference: the context must outlive each client that carries this interceptor.
  WebContext& context_;
};

// Sends a form that holds secrets; such a request never follows a redirect elsewhere.
QCoro::Task<HttpResponse> postSecretForm(HttpClient& client, const QString& url, QByteArray body) {
  HttpRequest request;
  request.method = "POST";
  request.url = QUrl(url);
  request.body = std::move(body);
  request.secretBody = true;
  co_return co_await client.send(std::move(request));
}

// An HttpError carries enough to tell the outcomes apart, and the client's time-out goes along
// with it; another exception is reported as unreachable with its own text.
SignInResult requestFailure(const std::exception& failure, const HttpClient& client) {
  if (const auto* error = dynamic_cast<const HttpError*>(&failure)) {
    return SignInResult::fromHttpError(*error, client.timeoutMs());
  }
  SignInResult result = SignInResult::of(SignInResult::Outcome::unreachable);
  result.reason = failure.what();
  return result;
}

// Also used for an answer that did not throw but is not 200. A 204, for instance, becomes
// serviceFailed with status 204, since no tokens can be read from it.
SignInResult statusFailure(int status) {
  SignInResult result = SignInResult::of(SignInResult::Outcome::serviceFailed);
  result.status = status;
  return result;
}

std::string lowerCase(std::string text) {
  // Taken as unsigned char because tolower is undefined for the negative values a plain char can
  // have in UTF-8 text.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

std::string trimmed(const std::string& text) {
  return QString::fromStdString(text).trimmed().toStdString();
}

}  // namespace

// Emits the result of the renewal in progress to the requests that wait for it.
class TokenRenewal : public QObject {
  Q_OBJECT
 signals:
  // Emitted once per renewal object, after the context has let go of it.
  void finished(bool renewed);
};

QCoro::Task<bool> WebContext::login(std::string email, std::string password) {
  const SignInResult result = co_await signIn(std::move(email), std::move(password));
  co_return result.ok();
}

QCoro::Task<bool> WebContext::refreshLogin() {
  const SignInResult result = co_await renewSignIn();
  co_return result.ok();
}

// Runs in a fixed order: check the URL, post the form, decode on a worker, take the tokens, then
// drop a copy of another account. The current tokens stay as they are until a 200 answer has been
// decoded within its bounds.
QCoro::Task<SignInResult> WebContext::signIn(std::string email, std::string password) {
  const QString url = urlOf("/api/v1/authenticate");
  if (!mayCarryCredentials(url, "Sign-in")) co_return SignInResult::of(SignInResult::Outcome::insecure);
  HttpClient client;
  client.setDefaultHeader("Content-Type", kFormContentType);
  QByteArray body = "userNameOrEmail=" + formEncode(email) + "&password=" + formEncode(password) +
                    coordinatesForm(coordinates);
  HttpResponse response;
  try {
    response = co_await postSecretForm(client, url, std::move(body));
  } catch (const std::exception& e) {
    clog.warning(std::string("Sign-in request failed: ") + e.what());
    co_return requestFailure(e, client);
  }
  if (response.status != 200) {
    clearPatient();
    co_return statusFailure(response.status);
  }
  const SignInAnswer answer = co_await decodeSignInAnswer(std::move(response.body));
  if (answer.overBound) co_return overBoundFailure(*answer.overBound);
  // The name is set before initializeTokens because that call also saves the tokens, and they are
  // stored together with the name. The earlier name is kept aside and restored when the answer
  // cannot be used.
  std::optional<std::string> previousAccount = tokenAccount;
  tokenAccount = trimmed(email);
  const bool initialized = co_await initializeTokens(answer.body, answer.tokens);
  if (!initialized) {
    tokenAccount = std::move(previousAccount);
    co_return SignInResult::of(SignInResult::Outcome::unreadableAnswer);
  }
  // Comes after the tokens are in place, since the account that the copy is compared with is taken
  // from the sign-in.
  co_await dropOfflineCopyOfOtherAccount();
  co_return SignInResult::success();
}

// Does one renewal without looking for another in progress; renewTokensOnce adds that guard. A
// refused or impossible renewal clears the patient, while a missing answer leaves it loaded.
QCoro::Task<SignInResult> WebContext::renewSignIn() {
  if (!tokenIsValid(refreshToken)) {
    clearPatient();
    co_return SignInResult::of(SignInResult::Outcome::invalidCredentials);
  }
  const QString url = urlOf("/api/v1/authenticate/refresh");
  if (!mayCarryCredentials(url, "Token refresh")) {
    clearPatient();
    co_return SignInResult::of(SignInResult::Outcome::insecure);
  }
  HttpClient client;
  client.setDefaultHeader("Content-Type", kFormContentType);
  // The bearer token goes along with the refresh token, even when it has expired. A missing
  // patient id or bearer token is sent as the word "null", so the fields are present in every
  // case.
  QByteArray body = "patientID=" + formEncode(refreshToken.patientID().value_or("null")) +
                    "&token=" + formEncode(bearerToken.tokenValue.value_or("null")) +
                    "&refreshToken=" + formEncode(*refreshToken.tokenValue) +
                    coordinatesForm(coordinates);
  HttpResponse response;
  try {
    response = co_await postSecretForm(client, url, std::move(body));
  } catch (const std::exception& e) {
    clog.warning(std::string("Token refresh request failed: ") + e.what());
    SignInResult failure = requestFailure(e, client);
    // Without an answer the sign-in may still stand: the patient on screen stays.
    if (!failure.withoutAnswer()) clearPatient();
    co_return failure;
  }
  if (response.status != 200) {
    clearPatient();
    co_return statusFailure(response.status);
  }
  const SignInAnswer answer = co_await decodeSignInAnswer(std::move(response.body));
  if (answer.overBound) co_return overBoundFailure(*answer.overBound);
  // tokenAccount is left alone here: a renewal continues the same sign-in, so the name saved with
  // the new tokens is the old one.
  const bool initialized = co_await initializeTokens(answer.body, answer.tokens);
  if (!initialized) {
    co_return SignInResult::of(SignInResult::Outcome::unreadableAnswer);
  }
  co_return SignInResult::success();
}

bool WebContext::namesTokenAccount(const std::string& email) const {
  const std::string typed = trimmed(email);
  if (typed.empty()) return true;
  if (tokenAccount && lowerCase(*tokenAccount) == lowerCase(typed)) return true;
  // The claims cover what the typed name cannot: tokens without a stored name, or a user who
  // signed in with the e-mail address and now types the user name, or the other way round.
  const Json claims = refreshToken.claims();
  if (!claims.is_object()) return false;
  // The service takes the e-mail address in any case and the user name as written.
  if (auto userName = claims.find("userName");
      userName != claims.end() && userName->is_string() && *userName == typed) {
    return true;
  }
  if (auto mail = claims.find("email"); mail != claims.end() && mail->is_string() &&
                                         lowerCase(mail->get<std::string>()) == lowerCase(typed)) {
    return true;
  }
  return false;
}

QCoro::Task<SignInResult> WebContext::signInFromLoginForm(std::string email,
                                                          std::string password) {
  // Both loads come first: the validity and account checks below read the stored tokens, and the
  // forms of a renewal and of a sign-in include the coordinates.
  co_await loadTokensFromPreferences();
  co_await loadCoordinates();
  if (tokenIsValid(refreshToken)) {
    if (namesTokenAccount(email)) {
      // Goes through the shared renewal, so it joins one already started by a request; the reason
      // of a failure is then read from lastRenewal_.
      const bool renewed = co_await renewTokensOnce();
      if (renewed) co_return SignInResult::success();
      // Without an answer the stored sign-in may still be good: it stays for the next try
      // (and opens the offline copy); a password sign-in would not reach the service either.
      if (lastRenewal_.withoutAnswer()) co_return lastRenewal_;
      // Waited for, so it cannot remove the tokens of the sign-in that follows.
      co_await clearTokensFromPreferences();
    } else {
      // Another patient's stored sign-in stays stored but is not used by this one.
      clog.info("Stored sign-in is of another account; signing in with the typed credentials");
      // Emptied in memory before the password sign-in, so no request in between carries the other
      // patient's token. With the name gone too, a failed signIn restores none instead of the
      // other patient's.
      bearerToken = OAuthToken(OAuthTokenType::bearerToken);
      refreshToken = OAuthToken(OAuthTokenType::refreshToken);
      tokenAccount.reset();
    }
  }
  // Checked only now because a stored sign-in needs neither field; an empty form is an error only
  // once that way has failed or was not open.
  if (email.empty()) co_return SignInResult::of(SignInResult::Outcome::emailRequired);
  if (password.empty()) co_return SignInResult::of(SignInResult::Outcome::passwordRequired);
  co_return co_await signIn(std::move(email), std::move(password));
}

// The first caller does the renewal and the others await its signal. Each gets the same bool, and
// the details are in lastRenewal_, which is set before the signal goes out.
QCoro::Task<bool> WebContext::renewTokensOnce() {
  if (renewal_) {
    // Kept alive here: the result arrives through a queued connection.
    std::shared_ptr<TokenRenewal> pending = renewal_;
    co_return co_await qCoro(pending.get(), &TokenRenewal::finished);
  }
  auto renewal = std::make_shared<TokenRenewal>();
  // Set before the first co_await: callers that arrive while this one is suspended must find it,
  // or they would start a second renewal with the same refresh token.
  renewal_ = renewal;
  bool renewed = false;
  try {
    lastRenewal_ = co_await renewSignIn();
    renewed = lastRenewal_.ok();
  } catch (const std::exception& e) {
    clog.exceptionError("Error renewing the sign-in", e);
    // Turned into an outcome instead of leaving the coroutine, because the waiting callers would
    // otherwise get no signal and stay suspended.
    lastRenewal_ = SignInResult::of(SignInResult::Outcome::unreadableAnswer);
  }
  // Cleared before the signal, so a caller who needs another renewal starts one instead of waiting
  // on an object that has finished. The comparison leaves renewal_ alone if it was reset and set
  // anew during the wait; the local pointer keeps the emitter alive.
  if (renewal_ == renewal) renewal_.reset();
  emit renewal->finished(renewed);
  co_return renewed;
}

QCoro::Task<bool> WebContext::initializeTokens(const Json& response, SignInTokens decoded) {
  try {
    // Both texts are read before either token is assigned: an answer that lacks one throws here
    // and leaves the previous pair whole.
    std::string token = jsonx::reqString(response, "token");
    std::string renewal = jsonx::reqString(response, "refreshToken");
    bearerToken = tokenOf(OAuthTokenType::bearerToken, std::move(token), decoded.bearer);
    refreshToken = tokenOf(OAuthTokenType::refreshToken, std::move(renewal), decoded.refresh);

    const Json bearerClaims = bearerToken.claims();
    const Json refreshClaims = refreshToken.claims();
    const std::string bearerExpires = expirationText(bearerToken.expiration());
    const std::string refreshExpires = expirationText(refreshToken.expiration());
    // These three claims are required. When one is missing the call throws before the save below,
    // so such tokens are not written to the store.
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

// Each error gets two texts: a fixed English detail, and a function that builds the translated
// sentence when a screen asks for it.
std::optional<ServiceError> WebContext::lastRenewalFailure() const {
  const auto renewal = [](ServiceErrorKind kind, const std::string& detail,
                          std::function<QString()> shown, int status = 0) {
    ServiceError error(kind, detail, status);
    error.setShownDetail(std::move(shown));
    return error;
  };
  // QT_TRANSLATE_NOOP only marks the text for the translation tools; this does the lookup, and its
  // context must stay the same as in the marks.
  const auto t = [](const char* text) { return QCoreApplication::translate("WebContext", text); };
  // Copied for the closures to capture by value: they may run after a later renewal has
  // overwritten lastRenewal_.
  const SignInResult renewalResult = lastRenewal_;
  switch (lastRenewal_.outcome) {
    case SignInResult::Outcome::unreachable:
    case SignInResult::Outcome::tlsFailed:
    case SignInResult::Outcome::redirectRefused:
      return renewal(ServiceErrorKind::unreachable,
                     "The sign-in could not be renewed: " + lastRenewal_.message() + ".",
                     [t, renewalResult] {
                       return t(QT_TRANSLATE_NOOP("WebContext", "The sign-in could not be renewed: %1."))
                           .arg(renewalResult.shownMessage());
                     });
    case SignInResult::Outcome::tooManyRedirects:
      return renewal(ServiceErrorKind::unreachable,
                     "The sign-in could not be renewed: the service redirected too many times.",
                     [t] {
                       return t(QT_TRANSLATE_NOOP("WebContext", "The sign-in could not be renewed: the "
                                                                "service redirected too many times."));
                     });
    case SignInResult::Outcome::timedOut:
      return renewal(ServiceErrorKind::timedOut,
                     "The sign-in could not be renewed: " + lastRenewal_.message() + ".",
                     [t, renewalResult] {
                       return t(QT_TRANSLATE_NOOP("WebContext", "The sign-in could not be renewed: %1."))
                           .arg(renewalResult.shownMessage());
                     });
    case SignInResult::Outcome::serviceFailed:
      // Only a 5xx is the service's own failure. A 503 gives an error carrying that status; a 403
      // gives none, as the service did answer and refused.
      if (lastRenewal_.status >= 500) {
        return renewal(ServiceErrorKind::status,
                       "The sign-in could not be renewed: the service answered with status " +
                           std::to_string(lastRenewal_.status) + ".",
                       [t, status = lastRenewal_.status] {
                         return t(QT_TRANSLATE_NOOP("WebContext", "The sign-in could not be renewed: "
                                                                  "the service answered with status %1."))
                             .arg(status);
                       },
                       lastRenewal_.status);
      }
      return std::nullopt;
    default: return std::nullopt;
  }
}

// Records the outcome without a request, so that lastRenewalFailure returns none and not the
// reason of an earlier renewal.
void WebContext::noteExpiredRenewal() {
  lastRenewal_ = SignInResult::of(SignInResult::Outcome::invalidCredentials);
}

std::unique_ptr<HttpClient> WebContext::authenticatedClient() {
  auto client = std::make_unique<HttpClient>();
  client->addInterceptor(std::make_shared<BearerTokenInterceptor>(*this));
  return client;
}

#include "web_context_auth.moc"
