#pragma once

// One HTTP client per service call. Interceptors get a step before each request and
// a step after each failure; a status outside 200-299 or no answer is a failure
// (HttpError). An answer is read as it arrives and dropped once it (decompressed) grows
// past jsonx::maxAnswerBytes(). TLS errors are never ignored. Every client sends through
// the one network session of the program (services/network_session.h), so connections and
// TLS sessions are reused between calls.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <memory>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "utilities/json_access.h"

class QNetworkAccessManager;

struct HttpRequest {
  QByteArray method = "GET";
  QUrl url;
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;
  // The body holds secrets (a password or a refresh token).
  bool secretBody = false;

  void setHeader(const QByteArray& name, const QByteArray& value);
  QByteArray header(const QByteArray& name) const;
  // Credentials never follow a redirect to another origin.
  bool carriesCredentials() const { return secretBody || !header("Authorization").isEmpty(); }
};

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

struct HttpResponse {
  int status = 0;
  QByteArray body;
  QUrl url;
  HttpHeaders headers;
  // The decoded body; throws JsonFormatError when it is not JSON.
  Json json() const;
};

// Why a request failed.
enum class HttpFailure {
  status,           // an answer with a status outside 200-299
  noAnswer,         // refused, dropped, cut off, unknown host
  timedOut,         // no complete answer within the client's time-out
  tls,              // the secure connection could not be made
  redirectRefused,  // credentials would have followed a redirect to another origin
  invalidUrl,
  tooLarge,          // the answer (decompressed) grew past the answer size bound
  tooManyRedirects,  // more redirects than kMaxRedirects: a loop, most likely
};

// The redirects one request follows at most.
inline constexpr int kMaxRedirects = 10;
inline constexpr const char* kTooManyRedirectsText = "The service redirected too many times.";

// A failed request: no answer (status 0) or a status outside 200-299.
class HttpError : public std::runtime_error {
 public:
  HttpError(int status, QByteArray body, const std::string& message,
            HttpFailure failure = HttpFailure::status, HttpHeaders headers = {},
            std::string reason = {})
      : std::runtime_error(message),
        status_(status),
        body_(std::move(body)),
        failure_(status == 0 && failure == HttpFailure::status ? HttpFailure::noAnswer
                                                               : failure),
        headers_(std::move(headers)),
        reason_(std::move(reason)) {}
  int status() const { return status_; }
  const QByteArray& body() const { return body_; }
  bool hasResponse() const { return status_ != 0; }
  HttpFailure failure() const { return failure_; }
  // A header of the failed answer (empty when absent or without answer).
  QByteArray header(const QByteArray& name) const;
  // The transport's own words for a failure without answer.
  const std::string& reason() const { return reason_; }
  static constexpr const char* typeName = "HttpError";

 private:
  int status_;
  QByteArray body_;
  HttpFailure failure_;
  HttpHeaders headers_;
  std::string reason_;
};

class HttpClient;

class HttpInterceptor {
 public:
  virtual ~HttpInterceptor() = default;
  virtual void onRequest(HttpRequest& request) { (void)request; }
  // Answers the failed request (for example by repeating it) or rethrows `error`.
  virtual QCoro::Task<HttpResponse> onError(HttpClient& client, HttpRequest request,
                                            HttpError error);
};

class HttpClient {
 public:
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  void addInterceptor(std::shared_ptr<HttpInterceptor> interceptor);
  void setDefaultHeader(const QByteArray& name, const QByteArray& value);
  void setTimeoutMs(int ms) { timeoutMs_ = ms; }
  int timeoutMs() const { return timeoutMs_; }
  // The time-out new clients start with (30 s; tests shorten it).
  static int defaultTimeoutMs();
  static void setDefaultTimeoutMs(int ms);
  // A GET that meets a passing fault (dropped connection, time-out, 502, 503, 504) is sent
  // again at most twice: after `firstWaitMs`, then twice that, or after the answer's
  // Retry-After when it is not longer than `longestWaitMs` (a longer one ends the tries).
  static void setRetryWaits(int firstWaitMs, int longestWaitMs);
  static int firstRetryWaitMs();
  QNetworkAccessManager& networkAccessManager() const { return *manager_; }

  QCoro::Task<HttpResponse> get(const QString& url);
  QCoro::Task<HttpResponse> post(const QString& url, QByteArray body);
  // Runs the request steps, sends (repeating a GET after a passing fault), and on failure
  // the error steps.
  QCoro::Task<HttpResponse> send(HttpRequest request);
  // Sends as is: no interceptor runs (used to repeat a request once).
  QCoro::Task<HttpResponse> sendDirect(HttpRequest request);

 private:
  // One request, following a 307 or 308 of a request with a body itself (at most
  // `redirectsLeft` times).
  QCoro::Task<HttpResponse> sendHop(HttpRequest request, int redirectsLeft);

  QNetworkAccessManager* manager_;
  std::vector<std::shared_ptr<HttpInterceptor>> interceptors_;
  QList<QPair<QByteArray, QByteArray>> defaultHeaders_;
  int timeoutMs_;
};

// A failure worth one more try of a GET: no answer, a time-out, 502, 503 or 504.
bool isPassingFault(const HttpError& error);

// True for https URLs and for plain http to a loopback host.
bool isSecureOrLoopback(const QUrl& url);

// "scheme://host:port" with the scheme's default port filled in, lower case.
QString originOf(const QUrl& url);

// application/x-www-form-urlencoded value encoding.
QByteArray formEncode(const std::string& value);
