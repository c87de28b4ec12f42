#pragma once

#include <memory>
#include <qcoro/qcorotask.h>

#include "models/search_options.h"
#include "models/search_parameters.h"
#include "models/search_response.h"
#include "services/search_answer.h"

class HttpClient;

// Location searches. Made with the client it uses (a fresh one by default).
class SearchLocationsService {
 public:
  explicit SearchLocationsService(std::shared_ptr<HttpClient> client = nullptr);

  // A failure raises ServiceError (a body that is not an object or a match a reader
  // rejects too); an answer without "matches" gives the empty response.
  QCoro::Task<SearchResponse> getMatches(SearchLocationsParameters parameters,
                                         SearchOptionsForType locationOptions);
  // The same search for the result list: the records are built off the UI thread and the
  // answer is read as the list needs it. Raises like getMatches.
  QCoro::Task<std::shared_ptr<SearchAnswer>> getAnswer(SearchLocationsParameters parameters,
                                                       SearchOptionsForType locationOptions);

 private:
  std::shared_ptr<HttpClient> client_;
};
