/*
 * Loads the search options of doctors and locations from the directory. The call for one kind
 * builds its URL and hands a reader for the JSON body to getDirectoryRecord; the call for both
 * awaits it twice.
 */
#include "services/search_options_service.h"

#include "services/directory_request.h"
#include "services/http_client.h"
#include "services/web_context.h"

QCoro::Task<SearchOptionsForType> getSearchOptions(SearchOptionsType optionsType) {
  const std::string url =
      serviceBaseUrl + "/api/v1/provider-search/" + memberName(optionsType) + "/options";
  HttpClient client;
  std::function<SearchOptionsForType(Json&&)> read = [](Json&& body) {
    jsonx::requireObject(body, "search options");
    if (!body.contains("sort_by_code") || !body.contains("output_mode") ||
        !body.contains("max_radius_miles")) {
      return SearchOptionsForType();
    }
    return SearchOptionsForType::fromJson(body);
  };
  co_return co_await getDirectoryRecord<SearchOptionsForType>(client, QString::fromStdString(url),
                                                              std::move(read));
}

QCoro::Task<SearchOptions> getSearchOptions() {
  SearchOptions options;
  // The location request starts after the doctor one has finished; if the first raises, the second
  // is never sent.
  options.doctorOptions = co_await getSearchOptions(SearchOptionsType::doctors);
  options.locationOptions = co_await getSearchOptions(SearchOptionsType::locations);
  co_return options;
}
