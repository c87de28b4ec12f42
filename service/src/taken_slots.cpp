/*
 * Turns the lines of the hold file into half-open intervals of seconds and tests an instant
 * against them, so a whole day and a single slot are compared alike.
 */
#include "taken_slots.h"

#include <fstream>
#include <sstream>

namespace ps {

std::vector<TakenSlots::Hold> TakenSlots::read() const {
  std::vector<Hold> out;
  if (file_.empty()) return out;
  std::ifstream in(file_);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string provider, when;
    if (!(words >> provider >> when) || provider[0] == '#') continue;
    if (when.size() == 10) {
      // A day of the scheduling zone: its midnight as instant.
      auto parsed = parseIso(when + "T00:00:00Z");
      if (!parsed) continue;
      // parseIso() was given midnight UTC; taking off the zone's offset gives the zone's own
      // midnight. With an offset of -8 hours the day starts at 08:00Z.
      const Seconds start = parsed->seconds - kPstOffset;
      out.push_back({provider, start, start + kDay});
      continue;
    }
    auto parsed = parseIso(when);
    if (!parsed) continue;
    out.push_back({provider, parsed->seconds, parsed->seconds + 1});
  }
  return out;
}

bool TakenSlots::holds(const std::vector<Hold>& holds, const std::string& providerId, Seconds utc) {
  for (const Hold& hold : holds)
    if (hold.providerId == providerId && utc >= hold.from && utc < hold.to) return true;
  return false;
}

}  // namespace ps
