#include "services/search_detail_service.h"

#include "services/directory_request.h"
#include "services/http_client.h"
#include "services/web_context.h"

SearchDetailService::SearchDetailService(std::shared_ptr<HttpClient> client)
    : client_(client ? std::move(client) : std::make_shared<HttpClient>()) {}

QCoro::Task<SearchDetailServiceResponse> SearchDetailService::getSearchDetail(
    SearchDetailServiceParameters parameters) {
  std::shared_ptr<HttpClient> client = client_;
  const std::string url = parameters.searchDetailURL(serviceBaseUrl);
  // Named before the co_await, as every reader with captures.
  std::function<SearchDetailServiceResponse(Json&&)> read = [parameters](Json&& body) {
    if (!body.is_object() || !body.contains("detail")) {
      return SearchDetailServiceResponse(parameters.id, parameters, Json::object());
    }
    return SearchDetailServiceResponse::fromJson(std::move(body), parameters);
  };
  co_return co_await getDirectoryRecord<SearchDetailServiceResponse>(
      *client, QString::fromStdString(url), std::move(read));
}
