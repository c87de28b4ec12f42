/*
 * Walks two JSON documents side by side and appends their differences to one list, which the
 * recursion passes down together with the pointer of the current place. Objects recurse member by
 * member, arrays go through an alignment step that recurses again for elements paired by position,
 * and other values end in an equality test. The same deep equality test also decides which array
 * elements match, so changing how it treats numbers or member order alters the alignment as well
 * as the reported changes.
 */
#include "utilities/json_compare.h"

#include <algorithm>

namespace jsoncompare {

namespace {

bool bothIntegers(const Json& a, const Json& b) {
  return a.is_number_integer() && b.is_number_integer();
}

void compareInto(const Json& before, const Json& after, const Json::json_pointer& at,
                 std::vector<Change>& out);

void compareArrays(const Json& before, const Json& after, const Json::json_pointer& at,
                   std::vector<Change>& out) {
  const std::size_t n = before.size();
  const std::size_t m = after.size();
  // Common ends first: the usual edit touches a few elements.
  std::size_t head = 0;
  while (head < n && head < m && sameValue(before[head], after[head])) ++head;
  std::size_t tail = 0;
  // Bounding the tail by what the head left keeps the two from overlapping. For [1,1] against [1]
  // the head takes one element, m - head is 0 and the tail stays 0, so a = 1 and b = 0: one
  // removal.
  while (tail < n - head && tail < m - head &&
         sameValue(before[n - 1 - tail], after[m - 1 - tail]))
    ++tail;
  const std::size_t a = n - head - tail;
  const std::size_t b = m - head - tail;
  // Pairs (i, j) of equal elements in the middle parts, in order.
  std::vector<std::pair<std::size_t, std::size_t>> matched;
  if (a > 0 && b > 0 && a <= kMaxMatchedElements && b <= kMaxMatchedElements) {
    // length[i][j] is the length of the longest common subsequence of the middle parts from i and
    // j to their ends; the extra zero row and column stand for an empty rest. Lengths cannot
    // exceed kMaxMatchedElements, so 16 bits suffice; a limit above 65535 would not fit.
    std::vector<std::vector<std::uint16_t>> length(a + 1, std::vector<std::uint16_t>(b + 1, 0));
    for (std::size_t i = a; i-- > 0;) {
      for (std::size_t j = b; j-- > 0;) {
        length[i][j] = sameValue(before[head + i], after[head + j])
                           ? static_cast<std::uint16_t>(length[i + 1][j + 1] + 1)
                           : std::max(length[i + 1][j], length[i][j + 1]);
      }
    }
    for (std::size_t i = 0, j = 0; i < a && j < b;) {
      if (sameValue(before[head + i], after[head + j])) {
        matched.emplace_back(i, j);
        ++i;
        ++j;
      } else if (length[i + 1][j] >= length[i][j + 1]) {
        ++i;
      } else {
        ++j;
      }
    }
  }
  matched.emplace_back(a, b);  // the end of both middle parts
  // Between two matches, unmatched elements at the same distance are one changed element;
  // the rest are removed or added.
  std::size_t i = 0;
  std::size_t j = 0;
  for (const auto& [mi, mj] : matched) {
    // For [1,2,3] to [1,9,2,3] the head is 1 and the tail 2, so a = 0, b = 1 and the end pair (0,
    // 1) is the sole entry: gapBefore 0 and gapAfter 1 give one addition at /1.
    const std::size_t gapBefore = mi - i;
    const std::size_t gapAfter = mj - j;
    const std::size_t paired = std::min(gapBefore, gapAfter);
    for (std::size_t k = 0; k < paired; ++k) {
      compareInto(before[head + i + k], after[head + j + k], at / (head + j + k), out);
    }
    for (std::size_t k = paired; k < gapBefore; ++k) {
      out.push_back({ChangeKind::removed, at / (head + i + k), before[head + i + k], Json()});
    }
    for (std::size_t k = paired; k < gapAfter; ++k) {
      out.push_back({ChangeKind::added, at / (head + j + k), Json(), after[head + j + k]});
    }
    i = mi + 1;
    j = mj + 1;
  }
}

void compareInto(const Json& before, const Json& after, const Json::json_pointer& at,
                 std::vector<Change>& out) {
  if (before.is_object() && after.is_object()) {
    // Members of the newer document in its order, then those only the older one has.
    for (auto it = after.begin(); it != after.end(); ++it) {
      auto old = before.find(it.key());
      if (old == before.end()) {
        out.push_back({ChangeKind::added, at / it.key(), Json(), it.value()});
      } else {
        compareInto(*old, it.value(), at / it.key(), out);
      }
    }
    for (auto it = before.begin(); it != before.end(); ++it) {
      if (after.find(it.key()) == after.end())
        out.push_back({ChangeKind::removed, at / it.key(), it.value(), Json()});
    }
    return;
  }
  if (before.is_array() && after.is_array()) {
    compareArrays(before, after, at, out);
    return;
  }
  // Also reached when the kinds differ, such as an object against an array; the whole value is
  // then one change.
  if (!sameValue(before, after)) out.push_back({ChangeKind::changed, at, before, after});
}

}  // namespace

bool sameValue(const Json& a, const Json& b) {
  if (a.is_number() && b.is_number()) {
    if (a.is_number_float() != b.is_number_float()) return false;
    if (bothIntegers(a, b)) {
      // Signed and unsigned readings of the same digits are the same number.
      if (a.is_number_unsigned() == b.is_number_unsigned()) return a == b;
      const Json& signedOne = a.is_number_unsigned() ? b : a;
      const Json& unsignedOne = a.is_number_unsigned() ? a : b;
      const auto s = signedOne.get<std::int64_t>();
      // The sign test comes first because the cast would turn -1 into 18446744073709551615 and
      // match that unsigned number.
      return s >= 0 && static_cast<std::uint64_t>(s) == unsignedOne.get<std::uint64_t>();
    }
    return a == b;
  }
  if (a.type() != b.type()) return false;
  if (a.is_object()) {
    // With equal sizes, finding each member of a in b is enough: b has no room for an extra name.
    if (a.size() != b.size()) return false;
    for (auto it = a.begin(); it != a.end(); ++it) {
      auto other = b.find(it.key());
      if (other == b.end() || !sameValue(it.value(), *other)) return false;
    }
    return true;
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!sameValue(a[i], b[i])) return false;
    }
    return true;
  }
  return a == b;
}

std::vector<Change> compare(const Json& before, const Json& after) {
  std::vector<Change> changes;
  compareInto(before, after, Json::json_pointer(), changes);
  return changes;
}

std::string kindText(ChangeKind kind) {
  switch (kind) {
    case ChangeKind::added: return "added";
    case ChangeKind::removed: return "removed";
    case ChangeKind::changed: return "changed";
  }
  return "changed";
}

}  // namespace jsoncompare
