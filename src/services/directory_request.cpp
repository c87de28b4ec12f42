#include "services/directory_request.h"

#include "services/http_client.h"

QCoro::Task<Json> getDirectoryJson(HttpClient& client, QString url) {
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
  co_return readAnswer([&] { return response.json(); });
}

QCoro::Task<Json> getDirectoryJson(QString url) {
  HttpClient client;
  co_return co_await getDirectoryJson(client, std::move(url));
}
