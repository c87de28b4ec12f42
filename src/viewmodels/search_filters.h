#pragma once

// The filter rules of a search screen: the typeahead choice, how many filters are in force,
// and how a change in the filter panel is written into the search parameters.

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "models/search_options.h"
#include "models/search_parameters.h"
#include "viewmodels/typeahead_suggestions_model.h"

// The current typeahead choice: none, a typed text, or a suggestion (same only when the
// same object).
using TypeaheadSelection = std::variant<std::monostate, std::string, SuggestionPtr>;

bool hasSelection(const TypeaheadSelection& selection);
// The same object for suggestions, the same text for typed texts; none is never the same.
bool sameSelection(const TypeaheadSelection& a, const TypeaheadSelection& b);

// Is `value` of `clientProperty` the typeahead choice itself (shown ticked and locked)?
bool isTypeaheadSelection(const TypeaheadSelection& selection, const std::string& clientProperty,
                          const std::string& value);

// Filters in force: every property that is set, not false, not hidden or alias in the
// mapping; each element of a list counts, except the typeahead choice.
int filterCount(const SearchParameters& parameters, const FieldMapping& mapping,
                const TypeaheadSelection& selection);

// "Apply Filters", "1 Filter", "{n} Filters".
std::string filterLinkText(int count);

// Ticking or unticking `value` of a multi-choice filter; an emptied list becomes none.
void applyMultipleChoice(SearchParameters& parameters, const FieldMapping& mapping,
                         const std::string& clientProperty, const std::string& value,
                         bool ticked);
// Picking a single-choice value: "All" or none clears the property.
void applySingleChoice(SearchParameters& parameters, const std::string& property,
                       const std::optional<std::string>& value);
// A yes/no choice: true when ticked, none when unticked.
void applyYesNoChoice(SearchParameters& parameters, const std::string& clientProperty,
                      bool ticked);
