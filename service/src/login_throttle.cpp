#include "login_throttle.h"

#include <algorithm>

namespace ps {

namespace {
// Names that match no account are tracked too; beyond this many entries the stale
// ones are dropped so a stream of made-up names cannot fill the memory.
constexpr std::size_t kMaxTracked = 4096;
}  // namespace

Seconds LoginThrottle::heldFor(const std::string& key, Seconds now) {
  std::lock_guard lock(mutex_);
  auto it = states_.find(key);
  if (it == states_.end()) return 0;
  return std::max<Seconds>(0, it->second.heldUntil - now);
}

void LoginThrottle::failed(const std::string& key, Seconds now) {
  std::lock_guard lock(mutex_);
  if (states_.size() >= kMaxTracked && !states_.count(key)) prune(now);
  if (states_.size() >= kMaxTracked && !states_.count(key)) return;
  State& s = states_[key];
  if (s.lastFailure != 0 && now - s.lastFailure > kForgetAfter) s = State{};
  s.lastFailure = now;
  std::erase_if(s.failures, [&](Seconds t) { return t <= now - kFailureWindow; });
  s.failures.push_back(now);
  if (static_cast<int>(s.failures.size()) < kMaxFailures) return;
  Seconds hold = kFirstHold;
  for (int i = 0; i < s.holds && hold < kLongestHold; ++i) hold *= 2;
  s.heldUntil = now + std::min(hold, kLongestHold);
  ++s.holds;
  s.failures.clear();
}

void LoginThrottle::succeeded(const std::string& key) {
  std::lock_guard lock(mutex_);
  states_.erase(key);
}

void LoginThrottle::prune(Seconds now) {
  std::erase_if(states_, [&](const auto& entry) {
    const State& s = entry.second;
    return s.heldUntil <= now && s.lastFailure <= now - kFailureWindow;
  });
}

}  // namespace ps
