#include "services/directory_request.h"

#include "services/http_client.h"
#include "utilities/app_log.h"

QCoro::Task<std::optional<Json>> getDirectoryJson(HttpClient& client, QString url) {
  HttpRequest request;
  request.method = "GET";
  request.url = QUrl(url);
  request.setHeader("accept", "application/json");
  std::optional<HttpResponse> response;
  try {
    response = co_await client.send(std::move(request));
  } catch (const HttpError& error) {
    clog.error(std::string(HttpError::typeName) + " " + error.what());
  }
  if (!response) co_return std::nullopt;
  co_return response->json();
}
