#include "models/search_detail_response.h"
#include "services/http_client.h"
#include "services/search_detail_service.h"
#include "services/web_context.h"

QCoro::Task<SearchDetailServiceResponse> WebContext::loadDetail(std::string id) {
  // A plain client: the detail lookup carries no token and always uses the fixed point.
  SearchDetailService service(std::make_shared<HttpClient>());
  SearchDetailServiceParameters parameters(DefaultPoint::longitude, DefaultPoint::latitude,
                                           std::move(id), true);
  co_return co_await service.getSearchDetail(std::move(parameters));
}
