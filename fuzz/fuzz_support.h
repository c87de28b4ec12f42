#pragma once

// Shared by the fuzz targets: decoding the input and silencing the log.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "utilities/app_log.h"
#include "utilities/json_access.h"

namespace fuzz_support {

// The input as JSON, or none when it doesn't parse.
inline std::optional<Json> decode(const std::uint8_t* data, std::size_t size) {
  Json value = Json::parse(data, data + size, nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

// Readers log bad filters; the entries are not part of what is fuzzed.
inline void quietLog() {
  static const bool once = [] {
    clog.setSink([](std::string_view) {});
    return true;
  }();
  (void)once;
}

}  // namespace fuzz_support
