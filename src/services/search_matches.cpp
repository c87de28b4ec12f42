#include "services/search_matches.h"

#include "models/search_parameters.h"
#include "services/directory_request.h"
#include "services/http_client.h"

QCoro::Task<SearchResponse> fetchSearchResponse(std::shared_ptr<HttpClient> client, std::string url,
                                                std::optional<std::string> keyword,
                                                SearchResponseType responseType) {
  Json body = co_await getDirectoryJson(*client, QString::fromStdString(url));
  co_return readAnswer([&] {
    jsonx::requireObject(body, "search response");
    if (!jsonx::has(body, "matches")) return SearchResponse::empty(responseType);
    return SearchResponse::fromJson(keyword, responseType, std::move(body));
  });
}

std::optional<std::string> searchKeywordOf(const SearchParameters& parameters) {
  const Json& keyword = parameters["keyword"];
  if (!keyword.is_string()) return std::nullopt;
  return keyword.get<std::string>();
}
