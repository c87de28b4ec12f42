#pragma once

// The request both search services share.

#include <memory>
#include <qcoro/qcorotask.h>
#include <string>

#include "models/search_response.h"
#include "services/search_answer.h"

class HttpClient;
class SearchParameters;

QCoro::Task<SearchResponse> fetchSearchResponse(std::shared_ptr<HttpClient> client, std::string url,
                                                std::optional<std::string> keyword,
                                                SearchResponseType responseType);

// The same request read for the list: the body is decoded and every match record built off
// the UI thread; a record its reader rejects stays unread (its row says so when shown).
QCoro::Task<std::shared_ptr<SearchAnswer>> fetchSearchAnswer(std::shared_ptr<HttpClient> client,
                                                             std::string url,
                                                             std::optional<std::string> keyword,
                                                             SearchResponseType responseType);

// The "keyword" property as the records' sorting keyword (none unless a text).
std::optional<std::string> searchKeywordOf(const SearchParameters& parameters);
