#pragma once

#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

#include "models/typeahead.h"

class HttpClient;

// Typeahead suggestions. Made with the client it uses (a fresh one by default).
class TypeaheadService {
 public:
  explicit TypeaheadService(std::shared_ptr<HttpClient> client = nullptr);

  // A failure raises ServiceError (a result element a reader rejects too); a body without
  // "typeahead_results" gives an empty list.
  QCoro::Task<std::vector<TypeaheadSuggestion>> getTypeaheadSuggestions(
      TypeaheadParameters parameters);

 private:
  std::shared_ptr<HttpClient> client_;
};
