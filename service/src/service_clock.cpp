/*
 * Adds the offset to machine time, reading the file again on each call so that an edit takes
 * effect at the next one.
 */
#include "service_clock.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace ps {

Seconds ServiceClock::now() const {
  if (offsetFile_.empty()) return nowSeconds();
  std::ifstream in(offsetFile_);
  std::string text;
  if (in && std::getline(in, text)) {
    Seconds offset = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), offset);
    // The whole line must be a number: "60s" leaves the previous offset in place.
    if (ec == std::errc() && end == text.data() + text.size()) lastOffset_ = offset;
  }
  return nowSeconds() + lastOffset_.load();
}

}  // namespace ps
