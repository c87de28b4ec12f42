#pragma once
// The service's notion of now: this machine's clock, moved forward by the whole
// number of seconds in a clock file when one is given (--clock-file), so tests can
// let time pass for token expiry and sign-in delays without waiting.
#include <atomic>
#include <string>

#include "clock.h"

namespace ps {

class ServiceClock {
 public:
  explicit ServiceClock(std::string offsetFile = {}) : offsetFile_(std::move(offsetFile)) {}
  Seconds now() const;

 private:
  std::string offsetFile_;
  mutable std::atomic<Seconds> lastOffset_{0};  // kept while the file cannot be read
};

}  // namespace ps
