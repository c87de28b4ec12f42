#pragma once

// The suggestions of the search field's drop-down: one row per suggestion in the service's
// order, with the match as title, the group as subtitle and a sentence for screen readers.
// Each request gets a number; an answer to any but the newest request is dropped, so a slow
// older answer never replaces a newer one.

#include <QAbstractListModel>
#include <memory>
#include <string>
#include <vector>

#include "models/typeahead.h"

enum class TypeaheadShowing { doctors, locations, doctorsAndLocations };

// Both or neither kind: doctorsAndLocations.
TypeaheadShowing typeaheadShowing(bool includeDoctors, bool includeLocations);

// "Show doctors  named Jane Smith" and the like (two spaces between the parts). Logs the
// label at info.
std::string semanticsLabelForSuggestion(TypeaheadShowing showing,
                                        const TypeaheadSuggestion& suggestion);
// The same sentence in the language shown (the English one is logged).
QString shownSuggestionLabel(TypeaheadShowing showing, const TypeaheadSuggestion& suggestion);

// Suggestions are shared so that choosing one hands on the very object the row shows:
// choices compare by identity.
using SuggestionPtr = std::shared_ptr<const TypeaheadSuggestion>;

class TypeaheadSuggestionsModel : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Roles { SubtitleRole = Qt::UserRole + 1 };

  explicit TypeaheadSuggestionsModel(TypeaheadShowing showing, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QHash<int, QByteArray> roleNames() const override;

  // Starts a new request for `text`; answers of earlier requests are ignored from now on.
  int beginRequest(const QString& text);
  // Shows the answer of `request`; false (and nothing changes) when a newer request exists.
  bool setSuggestions(int request, const std::vector<TypeaheadSuggestion>& suggestions);
  // Empties the list and drops every pending answer.
  void clear();

  SuggestionPtr suggestion(int row) const;
  // The text of the newest request.
  QString requestText() const { return requestText_; }
  int latestRequest() const { return generation_; }
  TypeaheadShowing showing() const { return showing_; }

 private:
  TypeaheadShowing showing_;
  std::vector<SuggestionPtr> rows_;
  std::vector<QString> labels_;
  QString requestText_;
  int generation_ = 0;
};
