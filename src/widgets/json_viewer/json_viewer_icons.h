#pragma once

// Material Icons glyphs of the JSON viewer that the shared icon list does not name yet.

#include "app/fonts.h"

namespace JsonViewerIcons {
constexpr MaterialIcon save = static_cast<MaterialIcon>(0xe161);
constexpr MaterialIcon cancel = static_cast<MaterialIcon>(0xe5c9);
constexpr MaterialIcon refresh = static_cast<MaterialIcon>(0xe5d5);
constexpr MaterialIcon copy = static_cast<MaterialIcon>(0xe14d);  // content_copy
constexpr MaterialIcon arrowUpward = static_cast<MaterialIcon>(0xe5d8);
constexpr MaterialIcon arrowDownward = static_cast<MaterialIcon>(0xe5db);
constexpr MaterialIcon doneAll = static_cast<MaterialIcon>(0xe877);
}  // namespace JsonViewerIcons
