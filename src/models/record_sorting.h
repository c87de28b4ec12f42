#pragma once

// Orderings the directory records share.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Compares two UTF-8 texts by their UTF-16 code units, the order the service's own
// clients use ("Zulu" < "arabic"). Negative, zero or positive.
int compareCodeUnits(std::string_view a, std::string_view b);

// Length in UTF-16 code units of a UTF-8 text.
std::size_t codeUnitLength(std::string_view text);

// Case-insensitive (ASCII) substring test.
bool containsIgnoringCase(std::string_view text, std::string_view part);

// Keyword relevance: shorter entries first, and entries that contain the keyword ahead of
// all others (their length counts 100 less). Ties keep their order.
void sortByKeywordRelevance(std::vector<std::string>& entries,
                            const std::optional<std::string>& keyword);

// Ascending code-unit order.
void sortByCodeUnits(std::vector<std::string>& entries);

// Left-pads `text` with blanks to at least `width` code units.
std::string padLeft(std::string_view text, std::size_t width);
