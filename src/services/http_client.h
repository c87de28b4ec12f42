#pragma once

// One HTTP client per service call. Interceptors get a step before each request and
// a step after each failure; a status outside 200-299 or no answer is a failure
// (HttpError). TLS errors are never ignored.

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
  bool withCredentials = false;

  void setHeader(const QByteArray& name, const QByteArray& value);
  QByteArray header(const QByteArray& name) const;
};

struct HttpResponse {
  int status = 0;
  QByteArray body;
  QUrl url;
  // The decoded body; throws JsonFormatError when it is not JSON.
  Json json() const;
};

// A failed request: no answer (status 0) or a status outside 200-299.
class HttpError : public std::runtime_error {
 public:
  HttpError(int status, QByteArray body, const std::string& message)
      : std::runtime_error(message), status_(status), body_(std::move(body)) {}
  int status() const { return status_; }
  const QByteArray& body() const { return body_; }
  bool hasResponse() const { return status_ != 0; }
  static constexpr const char* typeName = "HttpError";

 private:
  int status_;
  QByteArray body_;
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

  QCoro::Task<HttpResponse> get(const QString& url);
  QCoro::Task<HttpResponse> post(const QString& url, QByteArray body);
  // Runs the request steps, sends, and on failure the error steps.
  QCoro::Task<HttpResponse> send(HttpRequest request);
  // Sends as is: no interceptor runs (used to repeat a request once).
  QCoro::Task<HttpResponse> sendDirect(HttpRequest request);

 private:
  std::unique_ptr<QNetworkAccessManager> manager_;
  std::vector<std::shared_ptr<HttpInterceptor>> interceptors_;
  QList<QPair<QByteArray, QByteArray>> defaultHeaders_;
  int timeoutMs_ = 30000;
};

// True for https URLs and for plain http to a loopback host.
bool isSecureOrLoopback(const QUrl& url);

// application/x-www-form-urlencoded value encoding.
QByteArray formEncode(const std::string& value);
