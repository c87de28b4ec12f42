#include "services/search_detail_service.h"

#include "services/directory_request.h"
#include "services/http_client.h"
#include "services/off_thread_read.h"
#include "services/service_error.h"
#include "services/web_context.h"

SearchDetailService::SearchDetailService(std::shared_ptr<HttpClient> client)
    : client_(client ? std::move(client) : std::make_shared<HttpClient>()) {}

QCoro::Task<SearchDetailServiceResponse> SearchDetailService::getSearchDetail(
    SearchDetailServiceParameters parameters) {
  std::shared_ptr<HttpClient> client = client_;
  const std::string url = parameters.searchDetailURL(serviceBaseUrl);
  QByteArray body = co_await getDirectoryBody(*client, QString::fromStdString(url));
  // Decoded and read into the record on a worker when large; named before the co_await.
  std::function<SearchDetailServiceResponse(const QByteArray&)> read =
      [parameters](const QByteArray& bytes) {
        return readAnswer([&] {
          Json json = offthread::decode(bytes);
          if (!json.is_object() || !json.contains("detail")) {
            return SearchDetailServiceResponse(parameters.id, parameters, Json::object());
          }
          return SearchDetailServiceResponse::fromJson(std::move(json), parameters);
        });
      };
  co_return co_await offthread::read<SearchDetailServiceResponse>(std::move(body), std::move(read));
}
