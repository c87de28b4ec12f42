#pragma once
// Faults on demand (--fail): a status, a malformed body or a dropped connection.
#include <httplib.h>

#include <mutex>
#include <optional>
#include <vector>

#include "options.h"

namespace ps {

class FaultInjector {
 public:
  void setRules(std::vector<FaultRule> rules);
  // The rule that applies to this request path, counting it as used.
  std::optional<FaultRule> take(const std::string& path);
  // Fills the response for the fault; true when the request is answered by it.
  static void apply(const FaultRule& rule, httplib::Response& res);

 private:
  std::mutex mutex_;
  std::vector<FaultRule> rules_;
};

}  // namespace ps
