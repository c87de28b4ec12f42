#pragma once

#include <memory>
#include <qcoro/qcorotask.h>

#include "models/search_options.h"
#include "models/search_parameters.h"
#include "models/search_response.h"
#include "services/search_answer.h"

class HttpClient;

// Doctor searches. Made with the client it uses (a fresh one by default).
class SearchDoctorsService {
 public:
  explicit SearchDoctorsService(std::shared_ptr<HttpClient> client = nullptr);

  // A failure raises ServiceError (a body that is not an object or a match a reader
  // rejects too); an answer without "matches" gives the empty response.
  QCoro::Task<SearchResponse> getMatches(SearchDoctorsParameters parameters,
                                         SearchOptionsForType doctorOptions);
  // The same search for the result list: the records are built off the UI thread and the
  // answer is read as the list needs it. Raises like getMatches.
  QCoro::Task<std::shared_ptr<SearchAnswer>> getAnswer(SearchDoctorsParameters parameters,
                                                       SearchOptionsForType doctorOptions);

 private:
  std::shared_ptr<HttpClient> client_;
};
