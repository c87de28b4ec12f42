#pragma once
// Slots held by other (simulated) patients, for demos and tests (--taken-file): a text
// file read at every use, one hold per line, so a test releases a slot by rewriting it.
//
//   PROVIDER_ID 2025-01-10T17:00:00Z   one slot (the instant, any ISO 8601 form)
//   PROVIDER_ID 2025-01-10             every slot of that day of the scheduling zone
//
// Blank lines and lines starting with '#' are skipped; so is a line that does not read.
// Held slots are left out of the schedules and refused at booking as already booked.
#include <string>
#include <vector>

#include "clock.h"

namespace ps {

class TakenSlots {
 public:
  explicit TakenSlots(std::string file = {}) : file_(std::move(file)) {}

  struct Hold {
    std::string providerId;
    Seconds from = 0;  // [from, to)
    Seconds to = 0;
  };
  // The holds in the file now (none without a file or when it cannot be read).
  std::vector<Hold> read() const;
  static bool holds(const std::vector<Hold>& holds, const std::string& providerId, Seconds utc);
  bool isTaken(const std::string& providerId, Seconds utc) const { return holds(read(), providerId, utc); }

 private:
  std::string file_;
};

}  // namespace ps
