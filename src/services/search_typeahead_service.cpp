/*
 * Fetches typeahead suggestions: the parameters give the URL, and a reader turns the body's result
 * list into records.
 */
#include "services/search_typeahead_service.h"

#include "services/directory_request.h"
#include "services/http_client.h"
#include "services/web_context.h"
#include "utilities/json_records.h"

TypeaheadService::TypeaheadService(std::shared_ptr<HttpClient> client)
    : client_(client ? std::move(client) : std::make_shared<HttpClient>()) {}

QCoro::Task<std::vector<TypeaheadSuggestion>> TypeaheadService::getTypeaheadSuggestions(
    TypeaheadParameters parameters) {
  // The copy in the coroutine's frame keeps the client alive until the answer is read, even if the
  // service object is destroyed while the request is pending.
  std::shared_ptr<HttpClient> client = client_;
  const std::string url = parameters.typeaheadURL(serviceBaseUrl);
  std::function<std::vector<TypeaheadSuggestion>(Json&&)> read = [](Json&& body) {
    if (!body.is_object() || !jsonx::has(body, "typeahead_results")) {
      return std::vector<TypeaheadSuggestion>();
    }
    return jsonx::recordList(body, "typeahead_results", TypeaheadSuggestion::fromJson);
  };
  co_return co_await getDirectoryRecord<std::vector<TypeaheadSuggestion>>(
      *client, QString::fromStdString(url), std::move(read));
}
