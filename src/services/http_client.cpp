#include "services/http_client.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTimer>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>

#include "services/network_session.h"
#include "services/sign_in_result.h"
#include "utilities/app_log.h"
#include "utilities/json_bounds.h"

namespace {

int defaultTimeout = 30000;
int firstRetryWait = 500;
int longestRetryWait = 5000;
constexpr int kMaxRepeats = 2;
// The bytes the network thread may hold ahead of the reader.
constexpr qint64 kReadAheadBytes = 16 * 1024;
// Compressed bytes inflated in one turn: at most about 2 MB out.
constexpr qint64 kInflateStepBytes = 2 * 1024;

// Inflates a gzip or zlib ("deflate") body as it arrives. The network stack would inflate
// on this thread whatever it had read, in one go; here the output stops at the bound.
class Inflater {
 public:
  Inflater() = default;
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  ~Inflater() {
    if (active_) inflateEnd(&stream_);
  }
  // True for the encodings asked for (gzip, deflate), once the stream is ready.
  bool start(const QByteArray& encoding) {
    const QByteArray name = encoding.trimmed().toLower();
    if (name != "gzip" && name != "x-gzip" && name != "deflate") return false;
    // 32 more: a gzip or a zlib header, whichever comes.
    active_ = inflateInit2(&stream_, 15 + 32) == Z_OK;
    return active_;
  }
  bool active() const { return active_; }
  // Appends the inflated `input` to `out`, stopping once `out` is past `limit`; false on a
  // damaged stream (`error()` says why).
  bool feed(const QByteArray& input, QByteArray& out, qint64 limit) {
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
    stream_.avail_in = static_cast<uInt>(input.size());
    char buffer[16 * 1024];
    while (stream_.avail_in > 0 && !ended_ && out.size() <= limit) {
      stream_.next_out = reinterpret_cast<Bytef*>(buffer);
      stream_.avail_out = sizeof buffer;
      const int status = inflate(&stream_, Z_NO_FLUSH);
      out.append(buffer, qsizetype(sizeof buffer - stream_.avail_out));
      if (status == Z_STREAM_END) {
        ended_ = true;  // what follows the stream is not part of the body
      } else if (status != Z_OK) {
        error_ = stream_.msg ? stream_.msg : "damaged compressed data";
        return false;
      }
    }
    return true;
  }
  const std::string& error() const { return error_; }

 private:
  z_stream stream_{};
  bool active_ = false;
  bool ended_ = false;
  std::string error_;
};

// How long to wait before repeat number `repeat` (0 for the first), or none to give up.
std::optional<int> retryWaitMs(const HttpError& error, int repeat) {
  // Doubles with each repeat: a first wait of 500 ms gives 500, then 1000.
  const int backOff = firstRetryWait << repeat;
  if (error.failure() != HttpFailure::status) return backOff;
  const QByteArray header = error.header("Retry-After");
  if (header.isEmpty()) return backOff;
  const std::optional<int> seconds = parseRetryAfter(header.toStdString());
  if (!seconds) return backOff;
  // A service asking for more than the longest wait is not waited for: with a limit of 5000 ms, a
  // Retry-After of 10 gives up and the failure goes to the caller now.
  if (*seconds * 1000 > longestRetryWait) return std::nullopt;
  // The header can lengthen the wait but not shorten it: 2 gives 2000 ms, 0 leaves the back-off.
  return std::max(backOff, *seconds * 1000);
}

std::string failureText(const HttpError& error) {
  switch (error.failure()) {
    case HttpFailure::status: return "status " + std::to_string(error.status());
    case HttpFailure::timedOut: return "a time-out";
    default: return "no answer";
  }
}

// Cookies would carry state from one call to the next; none are kept.
class NoCookieJar : public QNetworkCookieJar {
 public:
  using QNetworkCookieJar::QNetworkCookieJar;
  bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
  QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
};

bool isTlsFailure(QNetworkReply::NetworkError error) {
  return error == QNetworkReply::SslHandshakeFailedError;
}

// A request body that can be read once only. The network stack re-sends a request whose
// connection closed before an answer, and would send a booking or a refresh token twice:
// with this body it cannot, and the failure reaches the caller instead.
class OneShotBody : public QIODevice {
 public:
  explicit OneShotBody(QByteArray bytes) : bytes_(std::move(bytes)) { open(QIODevice::ReadOnly); }
  // Being sequential, and refusing reset(), is what stops the stack from rewinding the body for a
  // second send.
  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override {
    // QIODevice may hold bytes already read into its own buffer, so they are counted besides the
    // unread rest.
    return bytes_.size() - offset_ + QIODevice::bytesAvailable();
  }
  bool atEnd() const override { return offset_ >= bytes_.size() && QIODevice::bytesAvailable() == 0; }
  bool reset() override { return false; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    const qint64 count = std::min<qint64>(maxSize, bytes_.size() - offset_);
    // Returns -1 at the end and 0 for a request of no bytes. Ten bytes read in fours come as 4, 4,
    // 2 and then -1.
    if (count <= 0) return offset_ >= bytes_.size() ? -1 : 0;
    std::memcpy(data, bytes_.constData() + offset_, size_t(count));
    offset_ += count;
    return count;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QByteArray bytes_;
  qint64 offset_ = 0;
};

// Query and user info are cut off because this text goes into logs and error messages.
std::string requestText(const HttpRequest& request) {
  return request.method.toStdString() + " " +
         request.url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo).toStdString();
}

HttpError tooManyRedirectsError(const HttpRequest& request) {
  return HttpError(0, {}, requestText(request) + ": more than " + std::to_string(kMaxRedirects) +
                              " redirects",
                   HttpFailure::tooManyRedirects, {}, "too many redirects");
}

}  // namespace

QNetworkAccessManager& sharedNetworkAccessManager() {
  // Owned by the application object, so it goes before the event dispatcher does.
  static QPointer<QNetworkAccessManager> manager;
  // The guarded pointer turns null when the application object is destroyed, so a later
  // application gets a manager of its own. Clients keep a plain pointer and must not be used past
  // that moment.
  if (!manager) {
    manager = new QNetworkAccessManager(QCoreApplication::instance());
    manager->setCookieJar(new NoCookieJar(manager));
    manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
  }
  return *manager;
}

QNetworkAccessManager& imageNetworkAccessManager() {
  static QPointer<QNetworkAccessManager> manager;
  if (!manager) {
    manager = new QNetworkAccessManager(QCoreApplication::instance());
    manager->setCookieJar(new NoCookieJar(manager));
    manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
  }
  return *manager;
}

// Names match without regard to case, so setting "Accept" replaces "accept" instead of sending
// both.
void HttpRequest::setHeader(const QByteArray& name, const QByteArray& value) {
  for (auto& header : headers) {
    if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
      header.second = value;
      return;
    }
  }
  headers.append({name, value});
}

QByteArray HttpRequest::header(const QByteArray& name) const {
  for (const auto& header : headers) {
    if (header.first.compare(name, Qt::CaseInsensitive) == 0) return header.second;
  }
  // An absent header and an empty one look the same to the caller.
  return {};
}

QByteArray HttpError::header(const QByteArray& name) const {
  for (const auto& header : headers_) {
    if (header.first.compare(name, Qt::CaseInsensitive) == 0) return header.second;
  }
  return {};
}

Json HttpResponse::json() const {
  return jsonx::parseBounded(std::string_view(body.constData(), std::size_t(body.size())));
}

QCoro::Task<HttpResponse> HttpInterceptor::onError(HttpClient& client, HttpRequest request,
                                                   HttpError error) {
  (void)client;
  (void)request;
  // The co_return below is never reached, but it makes this function a coroutine: the error is
  // stored in the task and thrown where the task is awaited, not at the call.
  throw error;
  co_return HttpResponse{};
}

HttpClient::HttpClient()
    : manager_(&sharedNetworkAccessManager()), timeoutMs_(defaultTimeout) {}

HttpClient::~HttpClient() = default;

int HttpClient::defaultTimeoutMs() { return defaultTimeout; }
void HttpClient::setDefaultTimeoutMs(int ms) { defaultTimeout = ms; }

void HttpClient::setRetryWaits(int firstWaitMs, int longestWaitMs) {
  firstRetryWait = firstWaitMs;
  longestRetryWait = longestWaitMs;
}

int HttpClient::firstRetryWaitMs() { return firstRetryWait; }

bool isPassingFault(const HttpError& error) {
  switch (error.failure()) {
    case HttpFailure::noAnswer:
    case HttpFailure::timedOut: return true;
    case HttpFailure::status:
      // Other statuses, such as 429 or 500, are not repeated, nor are TLS failures, invalid
      // addresses or refused redirects.
      return error.status() == 502 || error.status() == 503 || error.status() == 504;
    default: return false;
  }
}

void HttpClient::addInterceptor(std::shared_ptr<HttpInterceptor> interceptor) {
  interceptors_.push_back(std::move(interceptor));
}

void HttpClient::setDefaultHeader(const QByteArray& name, const QByteArray& value) {
  for (auto& header : defaultHeaders_) {
    if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
      header.second = value;
      return;
    }
  }
  defaultHeaders_.append({name, value});
}

QCoro::Task<HttpResponse> HttpClient::get(const QString& url) {
  HttpRequest request;
  request.method = "GET";
  request.url = QUrl(url);
  co_return co_await send(std::move(request));
}

QCoro::Task<HttpResponse> HttpClient::post(const QString& url, QByteArray body) {
  HttpRequest request;
  request.method = "POST";
  request.url = QUrl(url);
  request.body = std::move(body);
  co_return co_await send(std::move(request));
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request) {
  for (const auto& [name, value] : defaultHeaders_) {
    // A header set on the request wins over the default; an empty one counts as not set.
    if (request.header(name).isEmpty()) request.setHeader(name, value);
  }
  // Interceptors see the request once, before the first attempt, so the repeats send exactly what
  // they left.
  for (const auto& interceptor : interceptors_) interceptor->onRequest(request);
  std::optional<HttpError> failure;
  for (int repeat = 0;; ++repeat) {
    try {
      co_return co_await sendDirect(request);
    } catch (const HttpError& error) {
      // Copied out because a coroutine may not co_await inside a catch block, and the wait has to
      // happen after it.
      failure = error;
    }
    // Only a GET is repeated: a POST may have reached the service before the fault.
    if (request.method != "GET" || repeat >= kMaxRepeats || !isPassingFault(*failure)) break;
    // A GET answered 503 without a Retry-After waits 500 ms, then 1000 ms with the initial
    // settings; the third failure leaves the loop.
    const std::optional<int> waitMs = retryWaitMs(*failure, repeat);
    if (!waitMs) break;
    clog.info("Repeating " + requestText(request) + " after " + failureText(*failure) + " in " +
              std::to_string(*waitMs) + " ms");
    co_await QCoro::sleepFor(std::chrono::milliseconds(*waitMs));
  }
  if (interceptors_.empty()) throw *failure;
  // The first interceptor decides; one that rethrows passes the failure on.
  HttpError current = *failure;
  for (const auto& interceptor : interceptors_) {
    try {
      // A returned response ends the chain and becomes the answer. A thrown HttpError replaces the
      // current one, so the next interceptor sees the latest failure.
      co_return co_await interceptor->onError(*this, request, current);
    } catch (const HttpError& error) {
      current = error;
    }
  }
  throw current;
}

QCoro::Task<HttpResponse> HttpClient::sendDirect(HttpRequest request) {
  co_return co_await sendHop(std::move(request), kMaxRedirects);
}

QCoro::Task<HttpResponse> HttpClient::sendHop(HttpRequest request, int redirectsLeft) {
  if (!request.url.isValid() || request.url.scheme().isEmpty()) {
    throw HttpError(0, {}, "Invalid URL: " + request.url.toString().toStdString(),
                    HttpFailure::invalidUrl);
  }
  QNetworkRequest networkRequest(request.url);
  const bool credentials = request.carriesCredentials();
  // With credentials every hop is followed here, after its origin is checked (the network
  // stack, asked before each hop, ends some loops with a redirect or an interim status as
  // the answer); without, the stack follows them, never to a less safe scheme.
  networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                              credentials ? QNetworkRequest::ManualRedirectPolicy
                                          : QNetworkRequest::NoLessSafeRedirectPolicy);
  networkRequest.setMaximumRedirectsAllowed(kMaxRedirects);
  // A compressed answer counts by its decompressed size: it is inflated here, as it
  // arrives (asking for the encodings ourselves keeps the network stack from inflating).
  const qint64 maxBytes = qint64(jsonx::maxAnswerBytes());
  networkRequest.setRawHeader("Accept-Encoding", "gzip, deflate");
  for (const auto& [name, value] : request.headers) networkRequest.setRawHeader(name, value);
  QNetworkReply* reply = nullptr;
  if (request.method == "GET") {
    reply = manager_->get(networkRequest);
  } else {
    auto* body = new OneShotBody(request.body);
    networkRequest.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    networkRequest.setHeader(QNetworkRequest::ContentLengthHeader, request.body.size());
    reply = manager_->sendCustomRequest(networkRequest, request.method, body);
    body->setParent(reply);
  }
  std::unique_ptr<QNetworkReply> owned(reply);
  // The network thread then decompresses only as fast as the body is read here: without a
  // bound it inflates a bomb whole and queues it all for this thread.
  reply->setReadBufferSize(kReadAheadBytes);
  std::optional<QUrl> refusedRedirect;
  // Read as it arrives, so that an answer past the bound is never held whole.
  QByteArray received;
  bool tooLarge = false;
  auto dropAnswer = [reply, &tooLarge, &received] {
    tooLarge = true;
    received.clear();
    reply->abort();
  };
  Inflater inflater;
  bool damaged = false;
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply,
                   [reply, maxBytes, dropAnswer, &inflater] {
                     const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
                     if (length.isValid() && length.toLongLong() > maxBytes) dropAnswer();
                     if (!inflater.active()) inflater.start(reply->rawHeader("Content-Encoding"));
                   });
  // Compressed bytes are inflated a little at a time, a turn each, so that a body that
  // inflates a thousandfold never holds the window.
  bool inflateQueued = false;
  std::function<void()> take;
  take = [reply, maxBytes, dropAnswer, &tooLarge, &damaged, &received, &inflater,
          &inflateQueued, &take] {
    if (tooLarge || damaged) return;
    if (!inflater.active()) {
      received += reply->readAll();
    } else if (!inflater.feed(reply->read(kInflateStepBytes), received, maxBytes)) {
      damaged = true;
      reply->abort();
      return;
    }
    if (received.size() > maxBytes) {
      dropAnswer();
    } else if (inflater.active() && reply->bytesAvailable() > 0 && !inflateQueued) {
      inflateQueued = true;
      QTimer::singleShot(0, reply, [&inflateQueued, &take] {
        inflateQueued = false;
        take();
      });
    }
  };
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [&take] { take(); });
  bool timedOut = false;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, reply, [reply, &timedOut] {
    timedOut = true;
    reply->abort();
  });
  timer.start(timeoutMs_);
  co_await qCoro(reply).waitForFinished();
  timer.stop();
  // What is left when the answer ends.
  while (reply->bytesAvailable() > 0 && !tooLarge && !damaged) take();

  // A body that can be read once is not re-sent by the network stack on a 307 or 308:
  // those are followed here, under the same rules, as is every redirect of a request with
  // credentials.
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QByteArray location = reply->rawHeader("Location");
  const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 ||
                        status == 308;
  const bool followHere =
      redirect && (credentials || ((status == 307 || status == 308) && request.method != "GET"));
  if (followHere && !location.isEmpty() && !tooLarge && !timedOut) {
    const QUrl target = request.url.resolved(QUrl::fromEncoded(location));
    const bool downgrade = request.url.scheme() == QLatin1String("https") &&
                           target.scheme() != QLatin1String("https");
    if (credentials && originOf(target) != originOf(request.url)) {
      refusedRedirect = target;
    } else if (target.isValid() && !downgrade && redirectsLeft > 0) {
      owned.reset();
      request.url = target;
      // 303, and 301 or 302 after a POST, continue as a GET without the body (as browsers do).
      if (status == 303 || ((status == 301 || status == 302) && request.method != "GET")) {
        request.method = "GET";
        request.body.clear();
      }
      co_return co_await sendHop(std::move(request), redirectsLeft - 1);
    } else if (target.isValid() && !downgrade) {
      throw tooManyRedirectsError(request);
    }
  }
  if (refusedRedirect) {
    const std::string message = requestText(request) + ": redirect to " +
                                originOf(*refusedRedirect).toStdString() +
                                " refused: credentials never leave " +
                                originOf(request.url).toStdString();
    clog.error("Redirect refused: " + message);
    throw HttpError(0, {}, message, HttpFailure::redirectRefused, {},
                    "redirected to " + originOf(*refusedRedirect).toStdString());
  }
  if (timedOut) {
    throw HttpError(0, {}, requestText(request) + ": no answer within " +
                               std::to_string(timeoutMs_) + " ms",
                    HttpFailure::timedOut, {}, "time-out");
  }
  if (tooLarge) {
    throw HttpError(0, {}, requestText(request) + ": answer larger than " +
                               std::to_string(maxBytes) + " bytes",
                    HttpFailure::tooLarge, {}, "too large");
  }
  if (damaged) {
    const std::string reason = "Decompression failed: " + inflater.error();
    throw HttpError(0, {}, requestText(request) + ": no answer (" + reason + ")",
                    HttpFailure::noAnswer, {}, reason);
  }
  if (reply->error() == QNetworkReply::TooManyRedirectsError) throw tooManyRedirectsError(request);
  HttpResponse response;
  response.url = request.url;
  response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  response.body = std::move(received);
  for (const auto& [name, value] : reply->rawHeaderPairs()) {
    // The body is handed over inflated.
    if (inflater.active() && name.compare("content-encoding", Qt::CaseInsensitive) == 0) continue;
    response.headers.append({name, value});
  }
  // A 2xx whose body was cut off (connection dropped mid-answer) is no answer either.
  const bool incomplete = response.status >= 200 && response.status <= 299 &&
                          reply->error() != QNetworkReply::NoError;
  // An interim status (100 Continue, 101, 103) is never the answer.
  const bool interim = response.status >= 100 && response.status <= 199;
  if (response.status == 0 || incomplete || interim) {
    const std::string reason =
        interim ? std::string("no final answer") : reply->errorString().toStdString();
    throw HttpError(0, {}, requestText(request) + ": no answer (" + reason + ")",
                    isTlsFailure(reply->error()) ? HttpFailure::tls : HttpFailure::noAnswer, {},
                    reason);
  }
  if (response.status < 200 || response.status > 299) {
    throw HttpError(response.status, response.body,
                    requestText(request) + ": status " + std::to_string(response.status),
                    HttpFailure::status, response.headers);
  }
  co_return response;
}

bool isSecureOrLoopback(const QUrl& url) {
  if (url.scheme() == QLatin1String("https")) return true;
  if (url.scheme() != QLatin1String("http")) return false;
  const QString host = url.host();
  if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  QHostAddress address;
  return address.setAddress(host) && address.isLoopback();
}

QString originOf(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  // Filling in the default port makes equal origins compare equal as text: https on host "Api"
  // without a port and on "api" with port 443 give the same string.
  const int defaultPort = scheme == QLatin1String("https")  ? 443
                          : scheme == QLatin1String("http") ? 80
                                                            : -1;
  return scheme + QStringLiteral("://") + url.host().toLower() + QLatin1Char(':') +
         QString::number(url.port(defaultPort));
}

QByteArray formEncode(const std::string& value) {
  // Unreserved characters stay; a blank becomes "+", everything else %XX.
  QByteArray out = QByteArray::fromStdString(value).toPercentEncoding("*", "", '%');
  // A literal plus is already "%2B" by now, so a "+" in the result can only mean a blank: "a b+c"
  // becomes "a+b%2Bc".
  out.replace("%20", "+");
  return out;
}
