/*
 * Holds the rows of the typeahead drop-down and words the sentence a screen reader speaks for
 * each. A caller takes a number from beginRequest, hands it back with the answer to
 * setSuggestions, and later fetches the picked row with suggestion(). The counter generation_
 * decides which answer is still welcome; both beginRequest and clear move it on. Sentences are
 * built once when an answer is accepted and kept in labels_, in step with rows_.
 */
#include "viewmodels/typeahead_suggestions_model.h"

#include <QCoreApplication>

#include "utilities/app_log.h"

TypeaheadShowing typeaheadShowing(bool includeDoctors, bool includeLocations) {
  if (includeDoctors && !includeLocations) return TypeaheadShowing::doctors;
  if (includeLocations && !includeDoctors) return TypeaheadShowing::locations;
  return TypeaheadShowing::doctorsAndLocations;
}

std::string semanticsLabelForSuggestion(TypeaheadShowing showing,
                                        const TypeaheadSuggestion& suggestion) {
  const std::string& m = suggestion.matchString;
  const std::string& group = suggestion.groupDisplayName;
  // The list part ends with a blank and the group part starts with one, which makes the two
  // blanks: "Show locations " and " named Main Clinic" give "Show locations  named Main Clinic".
  std::string label = "Show ";
  switch (showing) {
    case TypeaheadShowing::doctorsAndLocations: label += "doctors and locations "; break;
    case TypeaheadShowing::locations: label += "locations "; break;
    case TypeaheadShowing::doctors: label += "doctors "; break;
  }
  // Group names are compared exactly, including case. A group not listed here reaches the last
  // branch and is spoken by its own name: "Language" with "Spanish" in a doctors list gives "Show
  // doctors  with Language matching Spanish".
  if (group == "Keyword") {
    label += " matching keyword " + m;
  } else if (group == "Location") {
    if (showing == TypeaheadShowing::locations) {
      label += " named " + m;
    } else if (showing == TypeaheadShowing::doctors) {
      label += " at location " + m;
    } else {
      label += " with location named " + m;
    }
  } else if (group == "Specialty") {
    label += showing == TypeaheadShowing::doctors ? " with a specialty of " + m
                                                  : " with doctors that have specialty of " + m;
  } else if (group == "Doctor") {
    label += showing == TypeaheadShowing::doctors ? " named " + m : " with doctor named " + m;
  } else {
    label += " with " + group + " matching " + m;
  }
  clog.info("getSemanticsLabelForSuggestion: group: " + group + " match string: " + m +
            " semantics: " + label);
  return label;
}

QString shownSuggestionLabel(TypeaheadShowing showing, const TypeaheadSuggestion& suggestion) {
  // One whole sentence per kind of list and group, in the language shown (the English
  // sources are the shown English words, double blank included).
  const auto t = [](const char* text) {
    // The context must be the same as in the QT_TRANSLATE_NOOP entries below, or the translations
    // are not found and the English text is returned.
    return QCoreApplication::translate("TypeaheadSuggestionsModel", text);
  };
  const QString m = QString::fromStdString(suggestion.matchString);
  const std::string& group = suggestion.groupDisplayName;
  // The index into every table below, whose entries must stay in this order: both kinds,
  // locations, doctors.
  const int kind = showing == TypeaheadShowing::doctorsAndLocations ? 0
                   : showing == TypeaheadShowing::locations        ? 1
                                                                   : 2;
  // The macro only marks the text for the translation tools and leaves the English literal in the
  // table. The lookup happens in t() on each call, so the static tables do not fix the language.
  static const char* const kKeyword[] = {
      QT_TRANSLATE_NOOP("TypeaheadSuggestionsModel", "Show doctors and locations  matching keyword %1"),
      QT_TRANSLATE_NOOP("TypeaheadSuggestionsModel", "Show locations  matching keyword %1"),
      QT_TRANSLATE_NOOP("TypeaheadSuggestionsModel", "Show doctors  matching keyword %1")};
  static const char* const kLocation[] = {
      QT_TRANSLATE_NOOP("TypeaheadSuggestionsModel", "Show doctors and locations  with location named %1"),
      QT_TRANSLATE_NOOP("TypeaheadSuggestionsModel", "Show locations  named %1"),
      QT_TRANSLATE_NOOP("TypeaheadSuggestionsModel", "Show doctors  at location %1")};
  static const char* const kSpecialty[] = {
      QT_TRANSLATE_NOOP("TypeaheadSuggestionsModel",
                        "Show doctors and locations  with doctors that have specialty of %1"),
      QT_TRANSLATE_NOOP("TypeaheadSuggestionsModel", "Show locations  with doctors that have specialty of %1"),
      QT_TRANSLATE_NOOP("TypeaheadSuggestionsModel", "Show doctors  with a specialty of %1")};
  static const char* const kDoctor[] = {
      QT_TRANSLATE_NOOP("TypeaheadSuggestionsModel", "Show doctors and locations  with doctor named %1"),
      QT_TRANSLATE_NOOP("TypeaheadSuggestionsModel", "Show locations  with doctor named %1"),
      QT_TRANSLATE_NOOP("TypeaheadSuggestionsModel", "Show doctors  named %1")};
  static const char* const kOther[] = {
      QT_TRANSLATE_NOOP("TypeaheadSuggestionsModel", "Show doctors and locations  with %2 matching %1"),
      QT_TRANSLATE_NOOP("TypeaheadSuggestionsModel", "Show locations  with %2 matching %1"),
      QT_TRANSLATE_NOOP("TypeaheadSuggestionsModel", "Show doctors  with %2 matching %1")};
  if (group == "Keyword") return t(kKeyword[kind]).arg(m);
  if (group == "Location") return t(kLocation[kind]).arg(m);
  if (group == "Specialty") return t(kSpecialty[kind]).arg(m);
  if (group == "Doctor") return t(kDoctor[kind]).arg(m);
  // Both values go in with one arg() call, so a "%2" inside the matched text is not taken for a
  // placeholder. %1 is the match and %2 the group, though %2 comes first in the sentence.
  return t(kOther[kind]).arg(m, QString::fromStdString(group));
}

TypeaheadSuggestionsModel::TypeaheadSuggestionsModel(TypeaheadShowing showing, QObject* parent)
    : QAbstractListModel(parent), showing_(showing) {}

int TypeaheadSuggestionsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant TypeaheadSuggestionsModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
    return {};
  }
  // One row number serves both lists, which holds because rows_ and labels_ are always filled and
  // emptied together.
  const auto row = static_cast<std::size_t>(index.row());
  const TypeaheadSuggestion& s = *rows_[row];
  switch (role) {
    case Qt::DisplayRole: return QString::fromStdString(s.matchString);
    case SubtitleRole: return QString::fromStdString(s.groupDisplayName);
    case Qt::AccessibleTextRole: return labels_[row];
    default: return {};
  }
}

QHash<int, QByteArray> TypeaheadSuggestionsModel::roleNames() const {
  QHash<int, QByteArray> names = QAbstractListModel::roleNames();
  names.insert(SubtitleRole, "subtitle");
  return names;
}

int TypeaheadSuggestionsModel::beginRequest(const QString& text) {
  requestText_ = text;
  // The new number makes all earlier ones stale at once. The caller must keep it and pass it to
  // setSuggestions with the answer.
  return ++generation_;
}

bool TypeaheadSuggestionsModel::setSuggestions(int request,
                                               const std::vector<TypeaheadSuggestion>& suggestions) {
  // Checked before the reset begins, so a late answer does not disturb the view. With requests 1
  // and 2 started, the answer to 1 finds generation_ at 2 and is refused, whether it arrives
  // before or after the answer to 2.
  if (request != generation_) return false;
  beginResetModel();
  rows_.clear();
  labels_.clear();
  for (const TypeaheadSuggestion& s : suggestions) {
    // Every accepted answer makes new objects, so a suggestion picked from an earlier answer is
    // not the same as an equal one here. A pointer handed out earlier stays valid after the rows
    // are replaced, since its holder shares ownership.
    rows_.push_back(std::make_shared<const TypeaheadSuggestion>(s));
    semanticsLabelForSuggestion(showing_, s);  // logs the English label
    labels_.push_back(shownSuggestionLabel(showing_, s));
  }
  endResetModel();
  return true;
}

void TypeaheadSuggestionsModel::clear() {
  // Moves on even when the list is already empty: a request may still be pending, and its answer
  // must not fill the list after clearing.
  ++generation_;
  requestText_.clear();
  // With no rows there are no labels either, so views are spared a needless reset.
  if (rows_.empty()) return;
  beginResetModel();
  rows_.clear();
  labels_.clear();
  endResetModel();
}

SuggestionPtr TypeaheadSuggestionsModel::suggestion(int row) const {
  // A row out of range, such as the -1 of an invalid index, gives a null pointer that the caller
  // must check for.
  if (row < 0 || row >= rowCount()) return nullptr;
  return rows_[static_cast<std::size_t>(row)];
}
