/*
 * Refuses JSON text that is too large or too deeply nested before decoding it. parseBounded calls
 * requireWithinBounds, which checks the size, then lets nestingDepth scan the brackets, and only
 * then runs the parser. The size limit is one process-wide atomic, read whenever a caller omits
 * maxBytes.
 */
#include "utilities/json_bounds.h"

#include <atomic>
#include <cstring>

namespace jsonx {

namespace {
std::atomic<std::size_t> answerBytes{kDefaultMaxAnswerBytes};
}  // namespace

// Relaxed order suffices because the number guards no other data.
std::size_t maxAnswerBytes() { return answerBytes.load(std::memory_order_relaxed); }

void setMaxAnswerBytes(std::size_t bytes) { answerBytes.store(bytes, std::memory_order_relaxed); }

std::size_t nestingDepth(std::string_view text, std::size_t stopAbove) {
  const char* p = text.data();
  const char* const end = p + text.size();
  std::size_t depth = 0;
  std::size_t deepest = 0;
  while (p < end) {
    const char c = *p++;
    if (c == '"') {
      // Skip the string: an escaped character never ends it.
      while (p < end) {
        const void* hit = std::memchr(p, '"', std::size_t(end - p));
        if (!hit) return deepest;
        const char* quote = static_cast<const char*>(hit);
        std::size_t backslashes = 0;
        for (const char* b = quote; b > p && b[-1] == '\\'; --b) ++backslashes;
        p = quote + 1;
        // An even run of backslashes escapes itself, so the quote closes the string; an odd run
        // escapes the quote.
        if (backslashes % 2 == 0) break;
      }
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) {
        deepest = depth;
        if (deepest > stopAbove) return deepest;
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      // The depth test above keeps a stray closing bracket from wrapping the unsigned count.
      --depth;
    }
  }
  return deepest;
}

void requireWithinBounds(std::string_view text, std::size_t maxBytes) {
  if (text.size() > maxBytes) throw JsonLimitError(kTooLargeText);
  if (nestingDepth(text, kMaxNestingDepth) > kMaxNestingDepth) throw JsonLimitError(kTooDeepText);
}

Json parseBounded(std::string_view text, std::size_t maxBytes) {
  requireWithinBounds(text, maxBytes);
  // With exceptions off, bad text yields a discarded value instead of a library exception.
  Json value = Json::parse(text.begin(), text.end(), nullptr, false);
  if (value.is_discarded()) throw JsonFormatError("Response body is not valid JSON");
  return value;
}

}  // namespace jsonx
