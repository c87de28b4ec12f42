#pragma once

#include <memory>
#include <qcoro/qcorotask.h>

#include "models/search_detail_response.h"

class HttpClient;

// The detail lookup (not authenticated). Made with the client it uses (a fresh one by
// default).
class SearchDetailService {
 public:
  explicit SearchDetailService(std::shared_ptr<HttpClient> client = nullptr);

  // A failure raises ServiceError (an unreadable "detail" too); a body without "detail"
  // gives the empty response (neither record).
  QCoro::Task<SearchDetailServiceResponse> getSearchDetail(
      SearchDetailServiceParameters parameters);

 private:
  std::shared_ptr<HttpClient> client_;
};
