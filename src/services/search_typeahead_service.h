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

  // An HTTP failure is logged and gives an empty list; so does a body without
  // "typeahead_results". A result element a reader rejects raises.
  QCoro::Task<std::vector<TypeaheadSuggestion>> getTypeaheadSuggestions(
      TypeaheadParameters parameters);

 private:
  std::shared_ptr<HttpClient> client_;
};
