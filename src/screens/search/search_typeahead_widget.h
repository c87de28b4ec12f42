#pragma once

// The search field of a search screen: suggestions from the typeahead service in a
// drop-down below the field, a clear button, Enter searching the typed text as a keyword.
// Requests wait for a short pause in typing; only the newest request's answer is shown.
// Keyboard: Down enters the suggestions, Up/Down move, Enter chooses, Escape closes.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "viewmodels/search_filters.h"
#include "viewmodels/typeahead_suggestions_model.h"

class DecoratedTextField;
class QLabel;
class QLineEdit;
class QListView;
class QTimer;
class QToolButton;

class SearchTypeaheadWidget : public QWidget {
  Q_OBJECT
 public:
  using OnSelected = std::function<void(const TypeaheadSelection&)>;
  static constexpr int kDebounceMs = 200;

  SearchTypeaheadWidget(QString hintText, bool includeDoctors, bool includeLocations,
                        OnSelected onSelected, QWidget* parent = nullptr);
  ~SearchTypeaheadWidget() override;

  const QString hintText;
  TypeaheadShowing showing() const { return model_->showing(); }

  QLineEdit* lineEdit() const;
  QString text() const;
  QToolButton* clearButton() const { return clear_; }
  QListView* suggestionList() const { return list_; }
  QLabel* noMatchesLabel() const { return noMatches_; }
  // The line under the field that says the suggestions failed (hidden otherwise).
  QLabel* failureLine() const { return failureLine_; }
  TypeaheadSuggestionsModel* model() const { return model_; }
  // Is the drop-down (suggestions or "No matches found") showing?
  bool dropDownVisible() const;

  // Choosing the suggestion of a row, as a click or Enter does.
  void chooseRow(int row);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void onTextEdited();
  void requestSuggestions();
  void showDropDown();
  void showFailureLine(const QString& text);
  void hideDropDown();
  void placeDropDown();
  void submitText();
  void clearText();
  void focusField();

  OnSelected onSelected_;
  TypeaheadSuggestionsModel* model_;
  DecoratedTextField* field_;
  QToolButton* clear_;
  QTimer* debounce_;
  QPointer<QWidget> dropDown_;
  QListView* list_;
  QLabel* noMatches_;
  QLabel* failureLine_ = nullptr;
};
