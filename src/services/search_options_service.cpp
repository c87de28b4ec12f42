#include "services/search_options_service.h"

#include "services/directory_request.h"
#include "services/http_client.h"
#include "services/web_context.h"
#include "utilities/app_log.h"

QCoro::Task<SearchOptionsForType> getSearchOptions(SearchOptionsType optionsType) {
  try {
    const std::string url =
        serviceBaseUrl + "/api/v1/provider-search/" + memberName(optionsType) + "/options";
    HttpClient client;
    std::optional<Json> body = co_await getDirectoryJson(client, QString::fromStdString(url));
    if (!body) throw SearchOptionsError("Failed to load search options");
    jsonx::requireObject(*body, "search options");
    if (!body->contains("sort_by_code") || !body->contains("output_mode") ||
        !body->contains("max_radius_miles")) {
      co_return SearchOptionsForType();
    }
    co_return SearchOptionsForType::fromJson(*body);
  } catch (const std::exception& error) {
    clog.error("Failed to load search options " + std::string(error.what()));
    throw;
  }
}

QCoro::Task<SearchOptions> getSearchOptions() {
  SearchOptions options;
  try {
    options.doctorOptions = co_await getSearchOptions(SearchOptionsType::doctors);
    options.locationOptions = co_await getSearchOptions(SearchOptionsType::locations);
  } catch (const std::exception& error) {
    clog.error("Failed to load search options " + std::string(error.what()));
    throw;
  }
  co_return options;
}
