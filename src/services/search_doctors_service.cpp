/*
 * Runs a doctor search in two forms that differ in what they hand back: a complete response, or a
 * shared answer for a result list. Both build the same URL from the parameters and the filter
 * mapping, and leave the request and the reading to the fetch functions of search_matches.
 */
#include "services/search_doctors_service.h"

#include "services/http_client.h"
#include "services/search_matches.h"
#include "services/web_context.h"

SearchDoctorsService::SearchDoctorsService(std::shared_ptr<HttpClient> client)
    : client_(client ? std::move(client) : std::make_shared<HttpClient>()) {}

QCoro::Task<SearchResponse> SearchDoctorsService::getMatches(SearchDoctorsParameters parameters,
                                                             SearchOptionsForType doctorOptions) {
  // The client is held by the call, so the service object may go away meanwhile.
  std::shared_ptr<HttpClient> client = client_;
  std::string url = parameters.searchDoctorsURL(serviceBaseUrl, doctorOptions.filterMapping);
  // The fetch coroutine takes client and URL by value, so it owns both while it is suspended.
  co_return co_await fetchSearchResponse(std::move(client), std::move(url),
                                         searchKeywordOf(parameters), SearchResponseType::doctors);
}

QCoro::Task<std::shared_ptr<SearchAnswer>> SearchDoctorsService::getAnswer(
    SearchDoctorsParameters parameters, SearchOptionsForType doctorOptions) {
  // Copied for the same reason as in getMatches: client_ may be gone once the call is suspended.
  std::shared_ptr<HttpClient> client = client_;
  std::string url = parameters.searchDoctorsURL(serviceBaseUrl, doctorOptions.filterMapping);
  co_return co_await fetchSearchAnswer(std::move(client), std::move(url),
                                       searchKeywordOf(parameters), SearchResponseType::doctors);
}
