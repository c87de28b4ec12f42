#include "faults.h"

#include "http_util.h"

namespace ps {

void FaultInjector::setRules(std::vector<FaultRule> rules) {
  std::lock_guard lock(mutex_);
  rules_ = std::move(rules);
}

std::optional<FaultRule> FaultInjector::take(const std::string& path) {
  std::lock_guard lock(mutex_);
  for (auto& rule : rules_) {
    if (rule.path != path) continue;
    if (rule.count) {
      if (*rule.count <= 0) continue;
      --*rule.count;
    }
    return rule;
  }
  return std::nullopt;
}

void FaultInjector::apply(const FaultRule& rule, httplib::Response& res) {
  switch (rule.kind) {
    case FaultKind::status:
      sendError(res, rule.status, "Injected failure");
      break;
    case FaultKind::malformed:
      res.status = 200;
      res.set_content(R"({"matches": [{"provider_id": "10001", "name": )", "application/json");
      break;
    case FaultKind::drop:
      // The library cannot close a socket before answering; announcing a body and
      // then refusing to produce it makes it close the connection with no usable answer.
      res.status = 200;
      res.set_content_provider(
          1024, "application/json",
          [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
      break;
  }
}

}  // namespace ps
