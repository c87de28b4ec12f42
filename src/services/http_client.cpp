#include "services/http_client.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QCoro/QCoroNetworkReply>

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
  return {};
}

Json HttpResponse::json() const {
  Json value = Json::parse(body.constBegin(), body.constEnd(), nullptr, false);
  if (value.is_discarded()) throw JsonFormatError("Response body is not valid JSON");
  return value;
}

QCoro::Task<HttpResponse> HttpInterceptor::onError(HttpClient& client, HttpRequest request,
                                                   HttpError error) {
  (void)client;
  (void)request;
  throw error;
  co_return HttpResponse{};
}

HttpClient::HttpClient() : manager_(std::make_unique<QNetworkAccessManager>()) {
  manager_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

HttpClient::~HttpClient() = default;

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
    if (request.header(name).isEmpty()) request.setHeader(name, value);
  }
  for (const auto& interceptor : interceptors_) interceptor->onRequest(request);
  std::optional<HttpError> failure;
  try {
    co_return co_await sendDirect(request);
  } catch (const HttpError& error) {
    failure = error;
  }
  if (interceptors_.empty()) throw *failure;
  // The first interceptor decides; one that rethrows passes the failure on.
  HttpError current = *failure;
  for (const auto& interceptor : interceptors_) {
    try {
      co_return co_await interceptor->onError(*this, request, current);
    } catch (const HttpError& error) {
      current = error;
    }
  }
  throw current;
}

QCoro::Task<HttpResponse> HttpClient::sendDirect(HttpRequest request) {
  if (!request.url.isValid() || request.url.scheme().isEmpty()) {
    throw HttpError(0, {}, "Invalid URL: " + request.url.toString().toStdString());
  }
  QNetworkRequest networkRequest(request.url);
  networkRequest.setTransferTimeout(timeoutMs_);
  for (const auto& [name, value] : request.headers) networkRequest.setRawHeader(name, value);
  QNetworkReply* reply = nullptr;
  if (request.method == "GET") {
    reply = manager_->get(networkRequest);
  } else {
    reply = manager_->sendCustomRequest(networkRequest, request.method, request.body);
  }
  std::unique_ptr<QNetworkReply> owned(reply);
  co_await qCoro(reply).waitForFinished();
  HttpResponse response;
  response.url = request.url;
  response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  response.body = reply->readAll();
  // A 2xx whose body was cut off (connection dropped mid-answer) is no answer either.
  const bool incomplete = response.status >= 200 && response.status <= 299 &&
                          reply->error() != QNetworkReply::NoError;
  if (response.status == 0 || incomplete) {
    response.status = 0;
    throw HttpError(0, {}, request.method.toStdString() + " " +
                              request.url.toString(QUrl::RemoveQuery).toStdString() +
                              ": no answer (" + reply->errorString().toStdString() + ")");
  }
  if (response.status < 200 || response.status > 299) {
    throw HttpError(response.status, response.body,
                    request.method.toStdString() + " " +
                        request.url.toString(QUrl::RemoveQuery).toStdString() + ": status " +
                        std::to_string(response.status));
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

QByteArray formEncode(const std::string& value) {
  // Unreserved characters stay; a blank becomes "+", everything else %XX.
  QByteArray out = QByteArray::fromStdString(value).toPercentEncoding("*", "", '%');
  out.replace("%20", "+");
  return out;
}
