#pragma once

// The Material Icons glyphs of the JSON viewer's actions and find panel.

#include "style/fonts.h"

namespace JsonViewerIcons {
constexpr MaterialIcon save = MaterialIcon::save;
constexpr MaterialIcon cancel = MaterialIcon::cancel;
constexpr MaterialIcon refresh = MaterialIcon::refresh;
constexpr MaterialIcon copy = MaterialIcon::contentCopy;
constexpr MaterialIcon arrowUpward = MaterialIcon::arrowUpward;
constexpr MaterialIcon arrowDownward = MaterialIcon::arrowDownward;
constexpr MaterialIcon doneAll = MaterialIcon::doneAll;
constexpr MaterialIcon compare = MaterialIcon::compareArrows;
constexpr MaterialIcon copyRedacted = MaterialIcon::visibilityOff;
constexpr MaterialIcon saveRedacted = MaterialIcon::saveAlt;
}  // namespace JsonViewerIcons
