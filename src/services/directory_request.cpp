/*
 * Performs the directory GET in layers: getDirectoryBody fetches the bytes and turns an HttpError
 * into a ServiceError, and getDirectoryJson uses getDirectoryRecord with a function that hands the
 * decoded body on unchanged.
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
  std::function<Json(Json&&)> same = [](Json&& body) { return std::move(body); };
  co_return co_await getDirectoryRecord<Json>(client, std::move(url), std::move(same));
}

QCoro::Task<Json> getDirectoryJson(QString url) {
  // The client lives in this coroutine's frame, so the request must be awaited here.
  HttpClient client;
  co_return co_await getDirectoryJson(client, std::move(url));
}
