/*
 * Applies filter choices to the SearchParameters and counts the filters they hold. The apply
 * functions store null for a cleared choice and filterCount skips null, so clearing also lowers
 * the count. The typeahead selection is passed in separately as nothing, a text or a suggestion,
 * and the comparison helpers let filterCount leave out a list value that is the chosen suggestion.
 */
#include "viewmodels/search_filters.h"

#include <QCoreApplication>
#include <algorithm>

#include "utilities/app_log.h"

bool hasSelection(const TypeaheadSelection& selection) {
  return !std::holds_alternative<std::monostate>(selection);
}

// Texts are compared by value but suggestions by identity, so two separate objects with equal
// fields differ. Two empty selections, or two null suggestions, are not the same either.
bool sameSelection(const TypeaheadSelection& a, const TypeaheadSelection& b) {
  if (const auto* text = std::get_if<std::string>(&a)) {
    const auto* other = std::get_if<std::string>(&b);
    return other && *other == *text;
  }
  if (const auto* suggestion = std::get_if<SuggestionPtr>(&a)) {
    const auto* other = std::get_if<SuggestionPtr>(&b);
    return other && *other && other->get() == suggestion->get();
  }
  return false;
}

namespace {

bool isChosenSuggestion(const TypeaheadSelection& selection, const std::string& clientProperty,
                        const std::string& value) {
  const auto* suggestion = std::get_if<SuggestionPtr>(&selection);
  return suggestion && *suggestion && (*suggestion)->searchField == clientProperty &&
         (*suggestion)->matchString == value;
}

}  // namespace

bool isTypeaheadSelection(const TypeaheadSelection& selection, const std::string& clientProperty,
                          const std::string& value) {
  if (!hasSelection(selection)) return false;
  // A keyword is matched as plain text; for other properties both the suggestion's field and its
  // match string must agree.
  if (clientProperty == "keyword") {
    const auto* text = std::get_if<std::string>(&selection);
    return text && *text == value;
  }
  return isChosenSuggestion(selection, clientProperty, value);
}

// A list counts once per non-empty string, another value once unless it is null or false: ["a",
// "", "b"] and true give 3. Hidden and alias fields are skipped, but a property the mapping does
// not know is counted.
int filterCount(const SearchParameters& parameters, const FieldMapping& mapping,
                const TypeaheadSelection& selection) {
  int count = 0;
  for (const auto& [name, value] : parameters._properties.items()) {
    const SearchFieldMap* field = mapping.find(name);
    if (field && (field->filterType == SearchResultFilterType::hidden ||
                  field->filterType == SearchResultFilterType::alias)) {
      continue;
    }
    if (value.is_null()) continue;
    if (value.is_array()) {
      for (const Json& element : value) {
        if (!element.is_string() || element.get_ref<const std::string&>().empty()) continue;
        if (field && isChosenSuggestion(selection, field->clientProperty,
                                        element.get_ref<const std::string&>())) {
          continue;
        }
        ++count;
      }
    } else if (!(value.is_boolean() && !value.get<bool>())) {
      ++count;
    }
  }
  return count;
}

std::string filterLinkText(int count) {
  if (count == 0) return QCoreApplication::translate("SearchFilters", "Apply Filters").toStdString();
  return QCoreApplication::translate("SearchFilters", "%n Filter(s)", nullptr, count).toStdString();
}

void applyMultipleChoice(SearchParameters& parameters, const FieldMapping& mapping,
                         const std::string& clientProperty, const std::string& value,
                         bool ticked) {
  const SearchFieldMap* field = mapping.find(clientProperty);
  // An unset text list starts as an empty array, which all_of below accepts as a text list, so a
  // first tick appends to it and an untick ends at null again.
  if (field && field->dataType == "string[]" && parameters[clientProperty].is_null()) {
    parameters.set(clientProperty, Json::array());
  }
  const Json& current = parameters[clientProperty];
  const bool textList = current.is_array() &&
                        std::all_of(current.begin(), current.end(),
                                    [](const Json& e) { return e.is_string(); });
  if (textList) {
    // Worked on as a copy, because `current` refers into the parameters that set() is about to
    // change.
    Json list = current;
    if (ticked) {
      list.push_back(value);
    } else {
      Json kept = Json::array();
      for (const Json& e : list) {
        // Removes every equal element, so unticking "a" in ["a", "b", "a"] leaves ["b"].
        if (e.get_ref<const std::string&>() != value) kept.push_back(e);
      }
      list = std::move(kept);
    }
    // Removing the last value stores null and not an empty array, so the property reads as unset.
    parameters.set(clientProperty, list.empty() ? Json() : std::move(list));
  } else {
    parameters.set(clientProperty, Json::array({value}));
  }
}

void applySingleChoice(SearchParameters& parameters, const std::string& property,
                       const std::optional<std::string>& value) {
  // No value and the choice "All" both mean no restriction, so neither is stored as a text that
  // filterCount would count.
  if (!value || *value == "All") {
    parameters.set(property, Json());
  } else {
    parameters.set(property, *value);
  }
}

void applyYesNoChoice(SearchParameters& parameters, const std::string& clientProperty,
                      bool ticked) {
  // Unticked stores null rather than false, the same unset state the other choices use when
  // cleared.
  parameters.set(clientProperty, ticked ? Json(true) : Json());
}
