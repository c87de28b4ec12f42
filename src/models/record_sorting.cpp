/*
 * Measures, compares and pads UTF-8 text in UTF-16 code units, and orders lists of such text. The
 * comparison looks for the first differing byte and decodes code points only when one of the two
 * bytes there is outside ASCII. Both sorts are stable and reorder the caller's vector in place,
 * one by that comparison and the other by length and keyword match.
 */
#include "models/record_sorting.h"

#include <algorithm>
#include <cstdint>

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Decodes the code point that starts at `pos`; malformed bytes decode as themselves.
std::uint32_t decodeAt(std::string_view s, std::size_t pos) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char lead = byte(pos);
  std::size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  if (extra == 0) return lead;
  // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for one, two or three
  // continuation bytes.
  std::uint32_t cp = lead & (0x3F >> extra);
  for (std::size_t i = 1; i <= extra; ++i) {
    if (pos + i >= s.size() || !isContinuation(byte(pos + i))) return lead;
    cp = (cp << 6) | (byte(pos + i) & 0x3F);
  }
  return cp;
}

// First UTF-16 code unit of a code point.
std::uint32_t leadUnit(std::uint32_t cp) {
  // Above 0xFFFF this is the high surrogate: 0x1F600 gives 0xD800 + 0x3D = 0xD83D.
  return cp < 0x10000 ? cp : 0xD800 + ((cp - 0x10000) >> 10);
}

}  // namespace

int compareCodeUnits(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  std::size_t i = 0;
  while (i < n && a[i] == b[i]) ++i;
  if (i == n) return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
  auto ca = static_cast<unsigned char>(a[i]);
  auto cb = static_cast<unsigned char>(b[i]);
  if (ca < 0x80 && cb < 0x80) return ca < cb ? -1 : 1;
  // Back up to the start of the code point both texts share up to here.
  std::size_t start = i;
  while (start > 0 && (isContinuation(static_cast<unsigned char>(a[start])) ||
                       isContinuation(static_cast<unsigned char>(b[start])))) {
    --start;
  }
  std::uint32_t pa = decodeAt(a, start);
  std::uint32_t pb = decodeAt(b, start);
  if (pa == pb) return ca < cb ? -1 : 1;  // malformed input: plain bytes decide
  std::uint32_t ua = leadUnit(pa);
  std::uint32_t ub = leadUnit(pb);
  // Here the order can differ from byte order: U+FF5E has smaller UTF-8 bytes than U+1F600, but
  // its unit 0xFF5E is above 0xD83D, so it sorts after.
  if (ua != ub) return ua < ub ? -1 : 1;
  return pa < pb ? -1 : 1;
}

std::size_t codeUnitLength(std::string_view text) {
  std::size_t units = 0;
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (isContinuation(c)) continue;
    // A four-byte sequence becomes a surrogate pair, hence two units.
    units += c >= 0xF0 ? 2 : 1;
  }
  return units;
}

bool containsIgnoringCase(std::string_view text, std::string_view part) {
  if (part.empty()) return true;
  if (part.size() > text.size()) return false;
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
  for (std::size_t i = 0; i + part.size() <= text.size(); ++i) {
    std::size_t j = 0;
    while (j < part.size() && lower(text[i + j]) == lower(part[j])) ++j;
    if (j == part.size()) return true;
  }
  return false;
}

void sortByKeywordRelevance(std::vector<std::string>& entries,
                            const std::optional<std::string>& keyword) {
  if (entries.size() < 2) return;
  std::vector<std::pair<long, std::size_t>> keys;
  keys.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    long key = static_cast<long>(codeUnitLength(entries[i]));
    // With keyword "card", "Cardiology" gets 10 - 100 = -90 and goes ahead of "Surgery" at 7, so
    // the key must be signed. An empty keyword matches every entry and leaves length to decide.
    if (keyword && containsIgnoringCase(entries[i], *keyword)) key -= 100;
    keys.emplace_back(key, i);
  }
  std::stable_sort(keys.begin(), keys.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<std::string> sorted;
  sorted.reserve(entries.size());
  for (const auto& [key, index] : keys) sorted.push_back(std::move(entries[index]));
  entries = std::move(sorted);
}

void sortByCodeUnits(std::vector<std::string>& entries) {
  std::stable_sort(entries.begin(), entries.end(), [](const std::string& x, const std::string& y) {
    return compareCodeUnits(x, y) < 0;
  });
}

std::string padLeft(std::string_view text, std::size_t width) {
  std::size_t length = codeUnitLength(text);
  std::string out;
  // The test keeps the unsigned subtraction from wrapping; text already wide enough is returned
  // uncut.
  if (length < width) out.assign(width - length, ' ');
  out.append(text);
  return out;
}
