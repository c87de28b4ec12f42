#pragma once

// Bounds on what a JSON text may be before it is decoded. A body larger than the size bound
// or nested deeper than the depth bound is refused with a sentence that says why. Every
// decoded value then stays within the depth that the code which walks values recursively
// (copies, dumps, comparisons) can take on any thread's stack.

#include <cstddef>
#include <string_view>

#include "utilities/json_access.h"

namespace jsonx {

// Far above any real record (the deepest answer of the service nests under twenty).
inline constexpr std::size_t kMaxNestingDepth = 512;
inline constexpr std::size_t kDefaultMaxAnswerBytes = std::size_t(32) * 1024 * 1024;

inline constexpr const char* kTooLargeText = "The answer was too large to read.";
inline constexpr const char* kTooDeepText = "The answer was nested too deeply to read.";

// A text over a bound; what() is the sentence a screen shows.
class JsonLimitError : public JsonFormatError {
 public:
  using JsonFormatError::JsonFormatError;
};

// The size bound of an answer (its decompressed bytes), for every thread.
std::size_t maxAnswerBytes();
void setMaxAnswerBytes(std::size_t bytes);

// The deepest nesting of brackets outside strings (1 for a flat object or array), counted
// no further than `stopAbove` + 1. Invalid text gives a number all the same.
std::size_t nestingDepth(std::string_view text, std::size_t stopAbove = kMaxNestingDepth);

// Throws JsonLimitError when `text` is larger than `maxBytes` or nested deeper than
// kMaxNestingDepth.
void requireWithinBounds(std::string_view text, std::size_t maxBytes = maxAnswerBytes());

// The decoded text within the bounds; JsonLimitError over them, JsonFormatError when the
// text is not JSON.
Json parseBounded(std::string_view text, std::size_t maxBytes = maxAnswerBytes());

}  // namespace jsonx
