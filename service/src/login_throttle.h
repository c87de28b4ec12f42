#pragma once
// Sign-in throttling per account: after kMaxFailures failed attempts within
// kFailureWindow seconds the account is held; each hold lasts twice as long as the
// one before, up to kLongestHold. Attempts while held are refused without checking
// the password.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "clock.h"

namespace ps {

class LoginThrottle {
 public:
  static constexpr int kMaxFailures = 5;
  static constexpr Seconds kFailureWindow = 60;
  static constexpr Seconds kFirstHold = 30;
  static constexpr Seconds kLongestHold = 15 * 60;
  // Holds are forgotten after this long without a failure.
  static constexpr Seconds kForgetAfter = 60 * 60;

  // Seconds until the account may try again; 0 when it is not held.
  Seconds heldFor(const std::string& key, Seconds now);
  void failed(const std::string& key, Seconds now);
  void succeeded(const std::string& key);

 private:
  struct State {
    std::vector<Seconds> failures;  // within the window
    Seconds heldUntil = 0;
    int holds = 0;
    Seconds lastFailure = 0;
  };
  void prune(Seconds now);

  std::mutex mutex_;
  std::map<std::string, State> states_;
};

}  // namespace ps
