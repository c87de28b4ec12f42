/*
 * Fetches a directory answer as raw bytes or decoded JSON, each form building on the one before
 * it. Arguments are taken by value so they outlive the suspensions.
 */
#include "services/directory_request.h"

#include "services/http_client.h"
#include "services/off_thread_read.h"

QCoro::Task<QByteArray> getDirectoryBody(HttpClient& client, QString url) {
  HttpRequest request;
  request.method = "GET";
  request.url = QUrl(url);
  request.setHeader("accept", "application/json");
  HttpResponse response;
  try {
    response = co_await client.send(std::move(request));
  } catch (const HttpError& error) {
    throw ServiceError::fromHttpError(error);
  }
  co_return std::move(response.body);
}

QCoro::Task<Json> getDirectoryJson(HttpClient& client, QString url) {
  QByteArray body = co_await getDirectoryBody(client, std::move(url));
  co_return co_await offthread::read<Json>(std::move(body), [](const QByteArray& bytes) {
    return readAnswer([&] { return offthread::decode(bytes); });
  });
}

QCoro::Task<Json> getDirectoryJson(QString url) {
  // The client lives in this coroutine's frame, so the inner task must be awaited here; returning
  // it directly would destroy the client mid-request.
  HttpClient client;
  co_return co_await getDirectoryJson(client, std::move(url));
}
