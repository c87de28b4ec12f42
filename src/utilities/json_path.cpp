/*
 * Turns a JSON pointer into path segments and writes segments as readable path text. segmentsOf
 * walks the document alongside the pointer, because the token "0" is an index inside an array but
 * a member name inside an object. pathText then joins what segmentText gives for the segments
 * after a leading "$".
 */
#include "utilities/json_path.h"

namespace jsonpath {

bool isPlainName(std::string_view key) {
  if (key.empty()) return false;
  const auto letter = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  };
  if (!letter(key.front())) return false;
  for (char c : key) {
    if (!letter(c) && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

std::string segmentText(const Segment& segment) {
  if (segment.isIndex) return "[" + std::to_string(segment.index) + "]";
  if (isPlainName(segment.key)) return "." + segment.key;
  // Quoted as a JSON string; characters beyond ASCII stay as they are.
  return "[" + Json(segment.key).dump(-1, ' ', false, Json::error_handler_t::replace) + "]";
}

std::string pathText(const std::vector<Segment>& segments) {
  std::string text = "$";
  for (const Segment& segment : segments) text += segmentText(segment);
  return text;
}

std::vector<Segment> segmentsOf(const Json& document, const Json::json_pointer& pointer) {
  std::vector<Segment> segments;
  const Json* node = &document;
  // Tokens from the root down: rebuild them from the pointer's text.
  std::vector<std::string> tokens;
  // back() gives the innermost token first, so each one goes in at the front: "/a/0" yields "0",
  // then "a" ahead of it.
  for (Json::json_pointer rest = pointer; !rest.empty(); rest = rest.parent_pointer()) {
    tokens.insert(tokens.begin(), rest.back());
  }
  for (const std::string& token : tokens) {
    Segment segment;
    const bool number = !token.empty() && token.find_first_not_of("0123456789") == std::string::npos;
    if (node && node->is_array() && number) {
      segment.isIndex = true;
      segment.index = std::stoull(token);
      // An index past the end leaves node null, and the tokens after it are then kept as names,
      // even those made of digits.
      node = segment.index < node->size() ? &(*node)[segment.index] : nullptr;
    } else {
      segment.key = token;
      if (node && node->is_object()) {
        auto it = node->find(token);
        node = it != node->end() ? &*it : nullptr;
      } else {
        node = nullptr;
      }
    }
    segments.push_back(std::move(segment));
  }
  return segments;
}

}  // namespace jsonpath
