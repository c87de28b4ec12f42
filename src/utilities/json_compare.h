#pragma once

// The structural comparison of two JSON documents: members are matched by name (a
// reordered object is no change), array elements by value with a longest common
// subsequence (an element added in the middle is one addition), and what remains paired at
// the same place in both is compared inside, or reported as changed.

#include <string>
#include <vector>

#include "utilities/json_access.h"

namespace jsoncompare {

enum class ChangeKind { added, removed, changed };

struct Change {
  ChangeKind kind = ChangeKind::changed;
  // Where the value sits: in the newer document for added and changed values, in the older
  // one for removed values.
  Json::json_pointer pointer;
  Json before;  // null for an addition
  Json after;   // null for a removal
};

// Arrays whose unmatched middle parts are longer than this (each side) are paired by
// position instead of searched for a common subsequence.
inline constexpr std::size_t kMaxMatchedElements = 2000;

// Equal as JSON values, members in any order; integers and reals of the same value differ.
bool sameValue(const Json& a, const Json& b);
// The changes from `before` to `after`, in document order.
std::vector<Change> compare(const Json& before, const Json& after);
// "added", "removed", "changed".
std::string kindText(ChangeKind kind);

}  // namespace jsoncompare
