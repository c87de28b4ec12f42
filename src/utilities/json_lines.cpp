/*
 * Validates JSON and presents it as a sequence of display lines that can be read on demand, and
 * also decodes strings, formats numbers and re-indents whole documents. LineIndex::scan walks the
 * text with a strict grammar, saving a checkpoint every 32 lines and a path snapshot every 256,
 * and publishes progress so that other threads can read meanwhile. Readers start from the nearest
 * saved point and go forward with step(), which checks almost nothing and so depends on the scan
 * having accepted that part first. The scanner and step() must agree on where each line starts, or
 * line numbers and checkpoints drift apart.
 */
#include "utilities/json_lines.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <initializer_list>

namespace jsonlines {

namespace {

// Joins parts by appending (GCC 12 warns falsely, -Wrestrict, on `"literal" + std::string`).
std::string concat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view part : parts) out.append(part);
  return out;
}

constexpr bool isWs(int c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// Bytes that end the fast run inside a string: the quote, the backslash, control bytes.
constexpr std::array<bool, 256> kStringStop = [] {
  // Indexed by unsigned byte value. Entries from 0x80 up stay false, so skipString runs through
  // multi-byte characters without stopping.
  std::array<bool, 256> table{};
  for (int c = 0; c < 0x20; ++c) table[c] = true;
  table['"'] = true;
  table['\\'] = true;
  return table;
}();

// Returns -1 past the end, so callers can compare against a character without a bounds check. The
// unsigned cast keeps bytes from 0x80 up positive and distinct from -1.
int byteAt(std::string_view t, std::uint64_t p) {
  return p < t.size() ? static_cast<unsigned char>(t[p]) : -1;
}

std::uint64_t skipWs(std::string_view t, std::uint64_t p) {
  while (p < t.size() && isWs(static_cast<unsigned char>(t[p]))) ++p;
  return p;
}

// Offset after the closing quote of the string whose opening quote is at `p`, or the end.
std::uint64_t endOfString(std::string_view t, std::uint64_t p) {
  // The backward count of backslashes must not go past the opening quote, so the start of the body
  // is kept as its limit.
  const std::uint64_t bodyStart = p + 1;
  p = bodyStart;
  while (p < t.size()) {
    const void* hit = std::memchr(t.data() + p, '"', t.size() - p);
    if (!hit) return t.size();
    const std::uint64_t q = static_cast<std::uint64_t>(static_cast<const char*>(hit) - t.data());
    std::uint64_t b = q;
    while (b > bodyStart && t[b - 1] == '\\') --b;
    // An even run of backslashes consists of escaped pairs, so the quote closes the string; an odd
    // run escapes the quote. In \\" the count is 2 and the string ends, in \" it is 1 and the
    // search goes on after the quote.
    if ((q - b) % 2 == 0) return q + 1;
    p = q + 1;
  }
  return t.size();
}

bool isNumberByte(int c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Appends one code point in one to four bytes. U+00E9 takes the second branch: 0xC0 | 3 gives 0xC3
// and 0x80 | 0x29 gives 0xA9. Surrogates are not filtered here; decodeString replaces unpaired
// ones before calling.
void appendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

int hexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The four hex digits at `p`, or -1.
long hex4(std::string_view t, std::size_t p) {
  if (p + 4 > t.size()) return -1;
  long v = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    int h = hexValue(static_cast<unsigned char>(t[p + i]));
    if (h < 0) return -1;
    v = v * 16 + h;
  }
  return v;
}

// Decimal exponent of the leading digit of a plain decimal token ("0.001" gives -3), used to
// tell overflow from underflow.
long roughExponent(std::string_view token) {
  // Zeros before the first nonzero digit do not count as integer digits. "123.4" has three integer
  // digits and gives 2; "0.001" has none and two leading fraction zeros, so it gives -2 - 1 = -3.
  // A written exponent is added on top.
  std::size_t i = token[0] == '-' ? 1 : 0;
  long intDigits = 0;
  long leadingFractionZeros = 0;
  bool seenNonZero = false;
  for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
    if (token[i] != '0') seenNonZero = true;
    if (seenNonZero) ++intDigits;
  }
  if (i < token.size() && token[i] == '.') {
    for (++i; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
      if (!seenNonZero && token[i] == '0') ++leadingFractionZeros;
      if (token[i] != '0') seenNonZero = true;
    }
  }
  long exponent = 0;
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    // std::from_chars does not accept a leading plus sign, so it is stepped over; a minus sign is
    // left for it to read.
    std::from_chars(token.data() + i + 1 + (token[i + 1] == '+' ? 1 : 0),
                    token.data() + token.size(), exponent);
  }
  return (intDigits > 0 ? intDigits - 1 : -leadingFractionZeros - 1) + exponent;
}

// Reads the line at `at`; decodes into `out` when given. Returns the next line's cursor.
std::optional<Cursor> step(std::string_view t, Cursor at, Line* out, std::size_t maxValueBytes) {
  // The cursor must be on the first token of a line, not on whitespace. With a null `out` the same
  // path runs without decoding, so reading a line and skipping it arrive at the same next cursor.
  std::uint64_t p = at.offset;
  const std::uint32_t level = at.level;
  if (out) {
    *out = Line{};
    out->level = level;
  }
  // Finds what follows a finished value. A comma belongs to this line, and the next line starts
  // after it at the same level. A closing bracket is not consumed, because it is a line of its own
  // one level further out. Anything else, including the end of the text, means there is no next
  // line.
  auto finishValue = [&](std::uint64_t after) -> std::optional<Cursor> {
    std::uint64_t r = skipWs(t, after);
    const int c = byteAt(t, r);
    if (c == ',') {
      if (out) out->trailingComma = true;
      return Cursor{skipWs(t, r + 1), level};
    }
    if (c == '}' || c == ']') return Cursor{r, level > 0 ? level - 1 : 0};
    return std::nullopt;
  };

  int c = byteAt(t, p);
  if (c == '}' || c == ']') {
    if (out) {
      out->kind = c == '}' ? LineKind::closeObject : LineKind::closeArray;
      out->value = static_cast<char>(c);
    }
    return finishValue(p + 1);
  }
  // A string at the start of a line is a member name if a colon follows, otherwise it is an array
  // element. In the second case p and c are left alone, so the switch below reads the same string
  // as a value.
  if (c == '"') {
    const std::uint64_t q = endOfString(t, p);
    const std::uint64_t r = skipWs(t, q);
    if (byteAt(t, r) == ':') {
      if (out) {
        out->hasKey = true;
        // q is just past the closing quote, so the body length is q - p - 2: for "ab" at p = 5, q
        // is 9 and the length 2. Names are decoded whole, whatever maxValueBytes says.
        out->key = decodeString(t.substr(p + 1, q > p + 1 ? q - p - 2 : 0));
      }
      p = skipWs(t, r + 1);
      c = byteAt(t, p);
    }
  }
  switch (c) {
    case '{':
    case '[': {
      const char closer = c == '{' ? '}' : ']';
      const std::uint64_t r = skipWs(t, p + 1);
      // Looking past whitespace makes "{ }" one emptyObject line. The scanner makes the same test;
      // if they differed, the two would count lines differently.
      if (byteAt(t, r) == closer) {
        if (out) {
          out->kind = c == '{' ? LineKind::emptyObject : LineKind::emptyArray;
          out->value = {static_cast<char>(c), closer};
        }
        return finishValue(r + 1);
      }
      if (out) {
        out->kind = c == '{' ? LineKind::openObject : LineKind::openArray;
        out->value = static_cast<char>(c);
      }
      if (r >= t.size()) return std::nullopt;
      // The next line is the first child, or its member name, one level deeper.
      return Cursor{r, level + 1};
    }
    case '"': {
      const std::uint64_t q = endOfString(t, p);
      if (out) {
        out->kind = LineKind::string;
        const std::string_view body = t.substr(p + 1, q > p + 1 ? q - p - 2 : 0);
        std::size_t used = 0;
        out->value = concat({"\"", decodeString(body, maxValueBytes, &used), "\""});
        // The difference counts source bytes, not decoded ones, so an escape such as \n counts as
        // two.
        out->elidedBytes = body.size() - used;
      }
      return finishValue(q);
    }
    case 't':
    case 'f':
    case 'n': {
      const std::size_t length = c == 'f' ? 5 : 4;
      if (out) {
        out->kind = c == 'n' ? LineKind::null : LineKind::boolean;
        out->value = c == 't' ? "true" : c == 'f' ? "false" : "null";
      }
      return finishValue(std::min<std::uint64_t>(p + length, t.size()));
    }
    default: {
      // Takes every byte that can occur in a number without checking the grammar, which skipNumber
      // has already done for a scanned document.
      std::uint64_t q = p;
      while (isNumberByte(byteAt(t, q))) ++q;
      if (q == p) return std::nullopt;  // not a line start of a valid document
      if (out) {
        const std::string_view token = t.substr(p, q - p);
        const bool real = token.find_first_of(".eE") != std::string_view::npos;
        out->kind = real ? LineKind::real : LineKind::integer;
        out->value = formatNumber(token);
      }
      return finishValue(q);
    }
  }
}

std::string describeByte(int c) {
  if (c < 0) return "end of input";
  if (c >= 0x20 && c < 0x7F) return std::string{'\'', static_cast<char>(c), '\''};
  static const char* digits = "0123456789ABCDEF";
  return std::string("byte 0x") + digits[(c >> 4) & 0xF] + digits[c & 0xF];
}

}  // namespace

std::string decodeString(std::string_view body, std::size_t maxBytes, std::size_t* consumed) {
  std::string out;
  out.reserve(std::min(body.size(), maxBytes));
  std::size_t i = 0;
  // Each round either copies the plain stretch up to the next backslash or decodes one escape. The
  // size limit is tested between rounds.
  while (i < body.size() && out.size() < maxBytes) {
    const void* hit = std::memchr(body.data() + i, '\\', body.size() - i);
    std::size_t end = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - body.data())
                          : body.size();
    if (end > i) {
      std::size_t take = std::min(end - i, maxBytes - out.size());
      // When the byte after the cut is a UTF-8 continuation byte, the cut moves back to the start
      // of that character. For "aé" with room for 2 bytes, byte 2 is a continuation, so only "a"
      // is copied and one byte is reported as consumed.
      if (take < end - i) {
        // Cut on a character boundary.
        while (take > 0 && (static_cast<unsigned char>(body[i + take]) & 0xC0) == 0x80) --take;
        out.append(body.data() + i, take);
        i += take;
        break;
      }
      out.append(body.data() + i, take);
      i += take;
      continue;
    }
    // An escape at i.
    if (i + 1 >= body.size()) {
      out += '\\';
      ++i;
      break;
    }
    const char e = body[i + 1];
    i += 2;
    switch (e) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        long cp = hex4(body, i);
        if (cp < 0) {
          out += "\\u";
          break;
        }
        i += 4;
        // Characters above U+FFFF are written as a high and a low surrogate escape. D83D followed
        // by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and i skips the six bytes of the
        // second escape. A high one without its partner becomes U+FFFD, and whatever follows is
        // left to be decoded on its own.
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          long low = (i + 1 < body.size() && body[i] == '\\' && body[i + 1] == 'u')
                         ? hex4(body, i + 2)
                         : -1;
          if (low >= 0xDC00 && low <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            i += 6;
          } else {
            cp = 0xFFFD;
          }
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
          cp = 0xFFFD;
        }
        appendUtf8(out, static_cast<std::uint32_t>(cp));
        break;
      }
      default:
        out += '\\';
        out += e;
    }
  }
  if (consumed) *consumed = i;
  return out;
}

std::string formatNumber(std::string_view token) {
  if (token.empty()) return std::string();
  // A token without a point or exponent is never converted to a double, so integers of any length
  // keep their digits exactly.
  if (token.find_first_of(".eE") == std::string_view::npos) {
    if (token == "-0") return "0";
    return std::string(token);
  }
  const bool negative = token[0] == '-';
  double value = 0;
  auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  (void)ptr;
  // from_chars reports overflow and underflow with the same code and leaves value unchanged, so
  // the magnitude is estimated from the text: "1e999" shows as Infinity, "1e-999" as 0.0.
  if (ec == std::errc::result_out_of_range) {
    if (roughExponent(token) > 0) return negative ? "-Infinity" : "Infinity";
    return negative ? "-0.0" : "0.0";
  }
  if (ec != std::errc()) return std::string(token);

  // Shortest round-trip digits and exponent, then the layout of JavaScript/Dart number texts.
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string_view sci(buffer, static_cast<std::size_t>(result.ptr - buffer));
  std::string sign;
  if (!sci.empty() && sci[0] == '-') {
    sign = "-";
    sci.remove_prefix(1);
  }
  const std::size_t ePos = sci.find('e');
  std::string digits;
  // The digits are collected without the point, which is then placed anew. "1.5e3" becomes
  // "1.5e+03" in the buffer, giving digits "15", k = 2, exponent 3 and n = 4.
  for (char ch : sci.substr(0, ePos))
    if (ch != '.') digits += ch;
  long exponent = 0;
  std::string_view expText = sci.substr(ePos + 1);
  if (!expText.empty() && expText[0] == '+') expText.remove_prefix(1);
  std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
  const long k = static_cast<long>(digits.size());
  const long n = exponent + 1;  // position of the decimal point
  // Built by appending: GCC 12 warns falsely (-Wrestrict) on chains of string operator+.
  std::string text = sign;
  const std::string_view all(digits);
  // The digits end at or before the decimal point, so zeros fill the gap and ".0" marks the number
  // as real: k = 2 and n = 4 turn "15" into "1500.0". Beyond n = 21 the exponent form is used.
  if (k <= n && n <= 21) {
    text.append(all);
    text.append(static_cast<std::size_t>(n - k), '0');
    text.append(".0");
  } else if (0 < n && n <= 21) {
    text.append(all.substr(0, static_cast<std::size_t>(n)));
    text.push_back('.');
    text.append(all.substr(static_cast<std::size_t>(n)));
  } else if (-6 < n && n <= 0) {
    text.append("0.");
    text.append(static_cast<std::size_t>(-n), '0');
    text.append(all);
  } else {
    text.append(all.substr(0, 1));
    if (k > 1) {
      text.push_back('.');
      text.append(all.substr(1));
    }
    text.push_back('e');
    // The sign is written separately and labs drops it from the number, so positive exponents
    // carry a plus: "1e+21", "1e-7".
    text.push_back(n - 1 >= 0 ? '+' : '-');
    text.append(std::to_string(std::labs(n - 1)));
  }
  return text;
}

Line readLine(std::string_view text, Cursor at, std::optional<Cursor>* next,
              std::size_t maxValueBytes) {
  Line line;
  std::optional<Cursor> following = step(text, at, &line, maxValueBytes);
  if (next) *next = following;
  return line;
}

std::optional<Cursor> nextLine(std::string_view text, Cursor at) {
  return step(text, at, nullptr, 0);
}

std::vector<Line> renderLines(std::string_view text) {
  // The index only views `text`, but the returned lines own their strings and outlive it.
  LineIndex index(text);
  index.scan();
  if (auto error = index.error()) throw JsonLinesError(*error);
  return index.lines(0, index.lineCount());
}

std::string prettyPrint(std::string_view text, int indent) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  std::size_t depth = 0;
  auto newline = [&] {
    out += '\n';
    out.append(depth * static_cast<std::size_t>(indent), ' ');
  };
  // Works on tokens alone and keeps no stack of bracket types; only the depth is tracked.
  // Whitespace between tokens is dropped at the end of each round, so every round starts on a
  // token.
  std::uint64_t p = skipWs(text, 0);
  while (p < text.size()) {
    const char c = text[p];
    if (c == '"') {
      // Strings are copied as one piece, so brackets, commas and colons inside them are not taken
      // for structure.
      const std::uint64_t q = endOfString(text, p);
      out.append(text.data() + p, q - p);
      p = q;
    } else if (c == '{' || c == '[') {
      const std::uint64_t r = skipWs(text, p + 1);
      const char closer = c == '{' ? '}' : ']';
      if (byteAt(text, r) == closer) {
        out += c;
        out += closer;
        p = r + 1;
      } else {
        out += c;
        ++depth;
        newline();
        p = r;
      }
    } else if (c == '}' || c == ']') {
      // The depth must drop before the newline is written, so that the closing bracket lines up
      // with the line that opened its container.
      if (depth > 0) --depth;
      newline();
      out += c;
      ++p;
    } else if (c == ',') {
      out += ',';
      newline();
      p = skipWs(text, p + 1);
    } else if (c == ':') {
      out += ": ";
      p = skipWs(text, p + 1);
    } else {
      // The first byte is neither whitespace nor a delimiter, so at least one byte is consumed and
      // the loop advances.
      std::uint64_t q = p;
      while (q < text.size() && !isWs(static_cast<unsigned char>(text[q])) && text[q] != ',' &&
             text[q] != '}' && text[q] != ']' && text[q] != ':')
        ++q;
      out.append(text.data() + p, q - p);
      p = q;
    }
    p = skipWs(text, p);
  }
  return out;
}

// ---- LineIndex ----

LineIndex::LineIndex(std::string_view text) : text_(text) {}

std::optional<ScanError> LineIndex::error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

std::size_t LineIndex::memoryBytes() const {
  std::lock_guard lock(mutex_);
  return checkpoints_.capacity() * sizeof(Checkpoint) + stack_.capacity() +
         frames_.capacity() * sizeof(Frame) + pathNodes_.capacity() * sizeof(PathNode) +
         pathSnapshots_.capacity() * sizeof(PathSnapshot);
}

void LineIndex::fail(std::string message, std::uint64_t at) {
  ScanError e;
  e.offset = at;
  if (message == kNotListOrMap) {
    e.message = std::move(message);
  } else {
    std::uint64_t line = 1;
    std::uint64_t lineStart = 0;
    const std::uint64_t limit = std::min<std::uint64_t>(at, text_.size());
    for (std::uint64_t p = 0; p < limit;) {
      const void* hit = std::memchr(text_.data() + p, '\n', limit - p);
      if (!hit) break;
      p = static_cast<std::uint64_t>(static_cast<const char*>(hit) - text_.data()) + 1;
      ++line;
      lineStart = p;
    }
    e.line = line;
    e.column = at - lineStart + 1;
    e.message = concat({"Invalid JSON at line ", std::to_string(e.line), ", column ",
                        std::to_string(e.column), ": ", message});
  }
  std::lock_guard lock(mutex_);
  error_ = std::move(e);
  ended_ = true;
}

// Checkpoints go in before the new count is released. A reader that sees the count through
// lineCount() therefore finds the checkpoint for each of those lines. An empty batch still
// matters, as it publishes lines counted since the last checkpoint.
void LineIndex::publish(std::vector<Checkpoint>& batch) {
  std::lock_guard lock(mutex_);
  checkpoints_.insert(checkpoints_.end(), batch.begin(), batch.end());
  batch.clear();
  published_.store(scanned_, std::memory_order_release);
}

// Validates the string whose opening quote is at pos_ and moves past its closing quote. On failure
// pos_ stays put; an unterminated string is reported at its opening quote, other errors at the
// offending byte.
bool LineIndex::skipString() {
  const auto* s = reinterpret_cast<const unsigned char*>(text_.data());
  const std::uint64_t n = text_.size();
  std::uint64_t p = pos_ + 1;
  while (true) {
    while (p < n && !kStringStop[s[p]]) ++p;
    if (p >= n) {
      fail("unterminated string", pos_);
      return false;
    }
    const unsigned char c = s[p];
    if (c == '"') {
      pos_ = p + 1;
      return true;
    }
    if (c == '\\') {
      // At the end of the text this is -1, which matches no escape letter and is reported as an
      // invalid escape.
      const int e = byteAt(text_, p + 1);
      if (e == 'u') {
        if (hex4(text_, p + 2) < 0) {
          fail("invalid \\u escape", p);
          return false;
        }
        p += 6;
      } else if (e == '"' || e == '\\' || e == '/' || e == 'b' || e == 'f' || e == 'n' ||
                 e == 'r' || e == 't') {
        p += 2;
      } else {
        fail("invalid escape in a string", p);
        return false;
      }
      continue;
    }
    fail(concat({"control character ", describeByte(c), " in a string"}), p);
    return false;
  }
}

// Follows the JSON number grammar. After a leading 0 no further integer digit is taken, so "01"
// stops after the 0 and the remaining 1 is rejected by the check of what follows the value.
bool LineIndex::skipNumber() {
  std::uint64_t p = pos_;
  auto digit = [&](std::uint64_t q) {
    const int c = byteAt(text_, q);
    return c >= '0' && c <= '9';
  };
  if (byteAt(text_, p) == '-') ++p;
  if (byteAt(text_, p) == '0') {
    ++p;
  } else if (digit(p)) {
    while (digit(p)) ++p;
  } else {
    fail("invalid number", pos_);
    return false;
  }
  if (byteAt(text_, p) == '.') {
    ++p;
    if (!digit(p)) {
      fail("invalid number", pos_);
      return false;
    }
    while (digit(p)) ++p;
  }
  const int e = byteAt(text_, p);
  if (e == 'e' || e == 'E') {
    ++p;
    const int sign = byteAt(text_, p);
    if (sign == '+' || sign == '-') ++p;
    if (!digit(p)) {
      fail("invalid number", pos_);
      return false;
    }
    while (digit(p)) ++p;
  }
  pos_ = p;
  return true;
}

// Compares just the word itself. In "truex" the word is accepted here, and the x fails in the
// check of what follows the value.
bool LineIndex::skipLiteral() {
  for (std::string_view word : {std::string_view("true"), std::string_view("false"),
                                std::string_view("null")}) {
    if (text_.substr(pos_, word.size()) == word) {
      pos_ += word.size();
      return true;
    }
  }
  fail(concat({"unexpected ", describeByte(byteAt(text_, pos_))}), pos_);
  return false;
}

bool LineIndex::skipValueToken() {
  const int c = byteAt(text_, pos_);
  if (c == '"') return skipString();
  if (c == '-' || (c >= '0' && c <= '9')) return skipNumber();
  if (c == 't' || c == 'f' || c == 'n') return skipLiteral();
  fail(concat({"unexpected ", describeByte(c)}), pos_);
  return false;
}

// Leaves pos_ on the root bracket and returns true, or ends the scan through fail().
bool LineIndex::startDocument() {
  started_ = true;
  pos_ = skipWs(text_, 0);
  const int c = byteAt(text_, pos_);
  if (c == '{' || c == '[') return true;
  if (c < 0) {
    fail("the document is empty", pos_);
    return false;
  }
  // A scalar root is checked in full before it is refused, so malformed text gets its syntax error
  // with a position rather than the message about the top level.
  if (!skipValueToken()) return false;
  const std::uint64_t after = skipWs(text_, pos_);
  if (after < text_.size()) {
    fail("unexpected text after the end of the document", after);
    return false;
  }
  fail(std::string(kNotListOrMap), 0);
  return false;
}

// Moves from a finished value to the start of the next line. Returns true when one follows;
// otherwise the document is complete or fail() has run, and ended_ is set in both cases.
bool LineIndex::afterValue() {
  pos_ = skipWs(text_, pos_);
  if (stack_.empty()) {
    if (pos_ >= text_.size()) {
      ended_ = true;
      return false;
    }
    fail("unexpected text after the end of the document", pos_);
    return false;
  }
  const int c = byteAt(text_, pos_);
  const char closer = stack_.back() == '{' ? '}' : ']';
  // nextIsCloser_ stays false after a comma, so in "[1,]" the bracket is read as a value and
  // refused.
  if (c == ',') {
    pos_ = skipWs(text_, pos_ + 1);
    if (pos_ >= text_.size()) {
      fail("unexpected end of input", pos_);
      return false;
    }
    return true;
  }
  // The bracket stays unread at pos_; the next round of scan() counts it as a line and pops its
  // container.
  if (c == closer) {
    nextIsCloser_ = true;
    return true;
  }
  fail(concat({"expected ',' or '", std::string_view(&closer, 1), "' but found ", describeByte(c)}),
       pos_);
  return false;
}

// Each round handles one line, and the state lives in members, so a later call resumes where
// maxLines stopped this one. stack_ and frames_ grow and shrink together, one entry per open
// container.
bool LineIndex::scan(std::uint64_t maxLines) {
  if (finished()) return true;
  std::vector<Checkpoint> batch;
  // At 32 lines per checkpoint, a long call publishes its progress about every 131072 lines.
  constexpr std::size_t kPublishBatch = 4096;  // checkpoints
  // The result can be ignored, since a failure has set ended_ and the loop does not run.
  if (!started_) startDocument();
  std::uint64_t done = 0;
  while (!ended_ && done < maxLines) {
    const bool closer = nextIsCloser_;
    // Must come before the line is processed, so that the child count of the innermost container
    // is still the position this line will take in it.
    if (scanned_ % kPathStride == 0) takePathSnapshot();
    // A line's checkpoint is kept only once the line is valid: readers start from it.
    const bool checkpointDue = scanned_ % kCheckpointStride == 0;
    // A closing bracket is shown at the level of its opening line, while its container is still on
    // the stack; hence the minus one. In "[1]" the "]" sees a stack of 1 and gets level 0.
    const Checkpoint lineStart{pos_, static_cast<std::uint32_t>(stack_.size() - (closer ? 1 : 0))};
    auto lineValidated = [&] {
      ++scanned_;
      if (!checkpointDue) return;
      batch.push_back(lineStart);
      if (batch.size() >= kPublishBatch) publish(batch);
    };
    ++done;
    if (closer) {
      nextIsCloser_ = false;
      stack_.pop_back();
      frames_.pop_back();
      ++pos_;
      lineValidated();
      afterValue();
      continue;
    }
    if (!stack_.empty() && stack_.back() == '{') {
      if (byteAt(text_, pos_) != '"') {
        fail(concat({"expected a member name but found ", describeByte(byteAt(text_, pos_))}), pos_);
        break;
      }
      if (!skipString()) break;
      pos_ = skipWs(text_, pos_);
      if (byteAt(text_, pos_) != ':') {
        fail(concat({"expected ':' but found ", describeByte(byteAt(text_, pos_))}), pos_);
        break;
      }
      pos_ = skipWs(text_, pos_ + 1);
    }
    const int c = byteAt(text_, pos_);
    if (c == '{' || c == '[') {
      const std::uint64_t r = skipWs(text_, pos_ + 1);
      const int closing = c == '{' ? '}' : ']';
      if (byteAt(text_, r) == closing) {
        if (!frames_.empty()) ++frames_.back().children;
        pos_ = r + 1;
        lineValidated();
        afterValue();
      } else if (r >= text_.size()) {
        fail("unexpected end of input", r);
      } else {
        std::uint64_t ordinal = 0;
        // The post-increment yields the position of this container among its siblings and counts
        // it in the parent at once.
        if (!frames_.empty()) ordinal = frames_.back().children++;
        // scanned_ has not been advanced yet, so it is the index of this opening line.
        frames_.push_back(Frame{scanned_, ordinal});
        stack_.push_back(static_cast<char>(c));
        // A plain load and store are enough, because the scanning thread is the only writer.
        if (stack_.size() > maxDepth_.load(std::memory_order_relaxed))
          maxDepth_.store(static_cast<std::uint32_t>(stack_.size()), std::memory_order_relaxed);
        pos_ = r;
        lineValidated();
      }
      continue;
    }
    if (!skipValueToken()) break;
    if (!frames_.empty()) ++frames_.back().children;
    lineValidated();
    afterValue();
  }
  // Runs on every way out of the loop, so lines validated before an error or before the maxLines
  // limit become readable.
  publish(batch);
  // Set after the last publish and after fail() has stored its error, so a thread that sees
  // finished() also sees the final count and the error.
  if (ended_) finished_.store(true, std::memory_order_release);
  return ended_;
}

void LineIndex::takePathSnapshot() {
  std::lock_guard lock(mutex_);
  // Containers seen by an earlier snapshot keep their node; the new ones get theirs.
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    // Frames are visited from the outermost in, so the parent already has its node when a child
    // refers to it. A container gets at most one node, however many snapshots fall inside it.
    Frame& frame = frames_[i];
    if (frame.node >= 0) continue;
    frame.node = static_cast<std::int64_t>(pathNodes_.size());
    pathNodes_.push_back(PathNode{i > 0 ? frames_[i - 1].node : -1, frame.line, frame.ordinal,
                                  i > 0 && stack_[i - 1] == '[', stack_[i] == '['});
  }
  if (frames_.empty()) {
    pathSnapshots_.push_back(PathSnapshot{-1, 0});
  } else {
    pathSnapshots_.push_back(PathSnapshot{frames_.back().node, frames_.back().children});
  }
}

std::optional<std::uint64_t> LineIndex::lineAtOffset(std::uint64_t offset) const {
  const std::uint64_t count = lineCount();
  if (count == 0) return std::nullopt;
  std::uint64_t slot = 0;
  Checkpoint checkpoint{0, 0};
  {
    std::lock_guard lock(mutex_);
    if (checkpoints_.empty()) return std::nullopt;
    auto it = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), offset,
                               [](std::uint64_t at, const Checkpoint& c) { return at < c.offset; });
    slot = it == checkpoints_.begin() ? 0 : static_cast<std::uint64_t>(it - checkpoints_.begin()) - 1;
    // Copied under the lock, since publish() may reallocate the vector; the walk below then runs
    // without holding it.
    checkpoint = checkpoints_[slot];
  }
  std::uint64_t line = slot * kCheckpointStride;
  Cursor cursor{checkpoint.offset, checkpoint.level};
  while (line + 1 < count) {
    auto next = nextLine(text_, cursor);
    if (!next || next->offset > offset) break;
    cursor = *next;
    ++line;
  }
  return line;
}

std::vector<LineIndex::PathStep> LineIndex::pathOf(std::uint64_t line) const {
  struct WalkFrame {
    std::uint64_t line;
    std::uint64_t ordinal;
    bool parentIsArray;
    bool isArray;
    std::uint64_t children;
    std::optional<std::string> key;
  };
  std::vector<WalkFrame> frames;
  std::uint64_t start = 0;
  {
    std::lock_guard lock(mutex_);
    if (pathSnapshots_.empty()) return {};
    const std::uint64_t slot =
        std::min<std::uint64_t>(line / kPathStride, pathSnapshots_.size() - 1);
    start = slot * kPathStride;
    const PathSnapshot snapshot = pathSnapshots_[slot];
    // The nodes run from the innermost container outwards, hence the reverse. Child counts are
    // known just for the innermost one; the others start at 0 and are corrected when a child
    // closes.
    for (std::int64_t n = snapshot.node; n >= 0; n = pathNodes_[static_cast<std::size_t>(n)].parent) {
      const PathNode& node = pathNodes_[static_cast<std::size_t>(n)];
      frames.push_back(WalkFrame{node.line, node.ordinal, node.parentIsArray, node.isArray, 0, {}});
    }
    std::reverse(frames.begin(), frames.end());
    if (!frames.empty()) frames.back().children = snapshot.ordinal;
  }
  // kPathStride is a multiple of kCheckpointStride, so a snapshot line has a checkpoint of its own
  // and no stepping is needed.
  std::optional<Cursor> cursor = cursorAt(start);
  Line current;
  for (std::uint64_t at = start; cursor; ++at) {
    std::optional<Cursor> next;
    // A limit of 0 skips decoding of string values, while member names are still decoded.
    current = readLine(text_, *cursor, &next, 0);
    if (at == line) break;
    switch (current.kind) {
      case LineKind::closeObject:
      case LineKind::closeArray: {
        const std::uint64_t ordinal = frames.empty() ? 0 : frames.back().ordinal;
        if (!frames.empty()) frames.pop_back();
        // Recomputes the parent's count from the closed child's position, because a frame restored
        // from a snapshot does not carry it. If the child was number 4, the next sibling is number
        // 5.
        if (!frames.empty()) frames.back().children = ordinal + 1;
        break;
      }
      case LineKind::openObject:
      case LineKind::openArray: {
        std::uint64_t ordinal = 0;
        bool parentIsArray = false;
        if (!frames.empty()) {
          ordinal = frames.back().children++;
          parentIsArray = frames.back().isArray;
        }
        frames.push_back(WalkFrame{at, ordinal, parentIsArray,
                                   current.kind == LineKind::openArray, 0, current.key});
        break;
      }
      default:
        if (!frames.empty()) ++frames.back().children;
    }
    cursor = next;
  }
  const bool closer = current.kind == LineKind::closeObject || current.kind == LineKind::closeArray;
  std::vector<PathStep> steps;
  // Frame 0 is the root container, which has no step.
  for (std::size_t i = 1; i < frames.size(); ++i) {
    WalkFrame& frame = frames[i];
    PathStep step;
    step.line = frame.line;
    step.isIndex = frame.parentIsArray;
    if (step.isIndex) {
      step.index = frame.ordinal;
    } else {
      // Snapshots store no member names, so for containers opened before the snapshot the name is
      // read again from their first line.
      step.key = frame.key ? *frame.key : readLine(text_, cursorAt(frame.line), nullptr, 0).key;
    }
    steps.push_back(std::move(step));
  }
  // For a closing bracket the innermost frame is already its container, so no step is added. The
  // root's opening line has no frames and yields an empty path.
  if (!closer && !frames.empty()) {
    PathStep own;
    own.line = line;
    own.isIndex = frames.back().isArray;
    if (own.isIndex) {
      own.index = frames.back().children;
    } else {
      own.key = current.key;
    }
    steps.push_back(std::move(own));
  }
  return steps;
}

// Steps through the container line by line, so the cost grows with its size.
std::uint64_t LineIndex::lastLineOf(std::uint64_t line) const {
  std::optional<Cursor> cursor = cursorAt(line);
  if (!cursor) return line;
  std::optional<Cursor> next;
  const Line first = readLine(text_, *cursor, &next, 0);
  if (first.kind != LineKind::openObject && first.kind != LineKind::openArray) return line;
  const std::uint64_t count = lineCount();
  std::uint64_t at = line + 1;
  for (cursor = next; cursor && at < count; ++at) {
    if (cursor->level == first.level) return at;  // only the closer returns to its level
    cursor = nextLine(text_, *cursor);
  }
  // If the closing bracket has not been validated yet, this is the last line that has been.
  return at > line ? at - 1 : line;
}

Cursor LineIndex::cursorAt(std::uint64_t line) const {
  Checkpoint checkpoint{0, 0};
  std::uint64_t remaining = 0;
  {
    std::lock_guard lock(mutex_);
    if (checkpoints_.empty()) return Cursor{};
    const std::uint64_t slot =
        std::min<std::uint64_t>(line / kCheckpointStride, checkpoints_.size() - 1);
    checkpoint = checkpoints_[slot];
    remaining = line - slot * kCheckpointStride;
  }
  Cursor cursor{checkpoint.offset, checkpoint.level};
  for (std::uint64_t i = 0; i < remaining; ++i) {
    auto next = nextLine(text_, cursor);
    if (!next) break;
    cursor = *next;
  }
  return cursor;
}

std::vector<Line> LineIndex::lines(std::uint64_t first, std::uint64_t count,
                                   std::size_t maxValueBytes) const {
  std::vector<Line> result;
  const std::uint64_t available = lineCount();
  if (first >= available) return result;
  // Limiting by subtraction avoids the overflow that first + count would have when count is the
  // maximum value.
  count = std::min(count, available - first);
  result.reserve(count);
  std::optional<Cursor> cursor = cursorAt(first);
  // Only the first line needs a checkpoint lookup; each read hands over the cursor of the next.
  for (std::uint64_t i = 0; i < count && cursor; ++i) {
    std::optional<Cursor> next;
    result.push_back(readLine(text_, *cursor, &next, maxValueBytes));
    cursor = next;
  }
  return result;
}

}  // namespace jsonlines
