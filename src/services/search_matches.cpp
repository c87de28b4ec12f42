#include "services/search_matches.h"

#include "models/search_parameters.h"
#include "services/directory_request.h"
#include "services/http_client.h"
#include "services/off_thread_read.h"

QCoro::Task<SearchResponse> fetchSearchResponse(std::shared_ptr<HttpClient> client, std::string url,
                                                std::optional<std::string> keyword,
                                                SearchResponseType responseType) {
  std::function<SearchResponse(Json&&)> read = [keyword = std::move(keyword),
                                                 responseType](Json&& body) {
    jsonx::requireObject(body, "search response");
    if (!jsonx::has(body, "matches")) return SearchResponse::empty(responseType);
    return SearchResponse::fromJson(keyword, responseType, std::move(body));
  };
  co_return co_await getDirectoryRecord<SearchResponse>(*client, QString::fromStdString(url),
                                                        std::move(read));
}

QCoro::Task<std::shared_ptr<SearchAnswer>> fetchSearchAnswer(std::shared_ptr<HttpClient> client,
                                                             std::string url,
                                                             std::optional<std::string> keyword,
                                                             SearchResponseType responseType) {
  // Bytes instead of Json, so that the parsing can also happen off the UI thread.
  QByteArray bytes = co_await getDirectoryBody(*client, QString::fromStdString(url));
  // The reader is a named variable: GCC 12 destroys the captures of a lambda temporary in a
  // co_await expression twice.
  std::function<std::shared_ptr<SearchAnswer>(const QByteArray&)> readMatches =
      [keyword = std::move(keyword), responseType](const QByteArray& data) {
        // Wrapped inside the reader, so a decoding or shape error is already a ServiceError when
        // it leaves the reader.
        return readAnswer([&] {
          Json body = offthread::decode(data);
          jsonx::requireObject(body, "search response");
          if (!jsonx::has(body, "matches")) return SearchAnswer::empty(responseType);
          auto answer = SearchAnswer::read(keyword, responseType, std::move(body));
          try {
            // Asks for every match at once, while still off the UI thread. One rejected record
            // must not fail the whole search, so its exception ends here.
            answer->readMore(answer->matchCount());
          } catch (const std::exception&) {
            // Left for the row to report when it is shown.
          }
          return answer;
        });
      };
  co_return co_await offthread::read<std::shared_ptr<SearchAnswer>>(std::move(bytes),
                                                                    std::move(readMatches));
}

std::optional<std::string> searchKeywordOf(const SearchParameters& parameters) {
  const Json& keyword = parameters["keyword"];
  // A number or null gives no keyword; an empty text still counts as one.
  if (!keyword.is_string()) return std::nullopt;
  return keyword.get<std::string>();
}
