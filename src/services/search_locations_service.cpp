/*
 * Runs a location search, either as a complete response or as a shared answer for a result list.
 * Both methods derive the URL from the parameters and the filter mapping, so a change to one
 * request belongs in the other too. The fetch functions of search_matches do the rest and treat
 * the body by the same rules for both.
 */
#include "services/search_locations_service.h"

#include "services/http_client.h"
#include "services/search_matches.h"
#include "services/web_context.h"

SearchLocationsService::SearchLocationsService(std::shared_ptr<HttpClient> client)
    : client_(client ? std::move(client) : std::make_shared<HttpClient>()) {}

QCoro::Task<SearchResponse> SearchLocationsService::getMatches(
    SearchLocationsParameters parameters, SearchOptionsForType locationOptions) {
  // The client is held by the call, so the service object may go away meanwhile.
  std::shared_ptr<HttpClient> client = client_;
  std::string url = parameters.searchLocationsURL(serviceBaseUrl, locationOptions.filterMapping);
  // Moving hands client and URL to the fetch coroutine, whose own parameters keep them through its
  // waits.
  co_return co_await fetchSearchResponse(std::move(client), std::move(url),
                                         searchKeywordOf(parameters),
                                         SearchResponseType::locations);
}

QCoro::Task<std::shared_ptr<SearchAnswer>> SearchLocationsService::getAnswer(
    SearchLocationsParameters parameters, SearchOptionsForType locationOptions) {
  // This copy, not client_, must be used from here on, as in getMatches.
  std::shared_ptr<HttpClient> client = client_;
  std::string url = parameters.searchLocationsURL(serviceBaseUrl, locationOptions.filterMapping);
  co_return co_await fetchSearchAnswer(std::move(client), std::move(url),
                                       searchKeywordOf(parameters), SearchResponseType::locations);
}
