#pragma once

// The request both search services share.

#include <memory>
#include <qcoro/qcorotask.h>
#include <string>

#include "models/search_response.h"

class HttpClient;
class SearchParameters;

QCoro::Task<SearchResponse> fetchSearchResponse(std::shared_ptr<HttpClient> client, std::string url,
                                                std::optional<std::string> keyword,
                                                SearchResponseType responseType);

// The "keyword" property as the records' sorting keyword (none unless a text).
std::optional<std::string> searchKeywordOf(const SearchParameters& parameters);
