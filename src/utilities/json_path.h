#pragma once

// JSON paths as people read them: `$.detail.locations[2].phones[0].number`, with member
// names that are not plain names quoted (`$["first name"]`).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "utilities/json_access.h"

namespace jsonpath {

struct Segment {
  bool isIndex = false;
  std::string key;
  std::uint64_t index = 0;
};

// A name written after a dot: ASCII letters, digits and "_", not starting with a digit.
bool isPlainName(std::string_view key);
// One segment as written after its parent: ".name", "[3]" or "[\"first name\"]".
std::string segmentText(const Segment& segment);
// "$" followed by the segments.
std::string pathText(const std::vector<Segment>& segments);
// The segments of an RFC 6901 pointer into `document` (array steps become indexes).
std::vector<Segment> segmentsOf(const Json& document, const Json::json_pointer& pointer);

}  // namespace jsonpath
