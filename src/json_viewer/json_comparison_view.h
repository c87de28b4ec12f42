#pragma once

// "Compare with Previous": the changes between the data shown before and now, by JSON
// structure, as a list (added, removed, changed, each with its path), with the previous and
// the current value of the selected change side by side. F7 and Shift+F7 go to the next and
// the previous change.

#include <QString>
#include <QWidget>
#include <vector>

#include "utilities/json_compare.h"
#include "utilities/json_path.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QToolButton;

class JsonComparisonView : public QWidget {
  Q_OBJECT
 public:
  explicit JsonComparisonView(QWidget* parent = nullptr);

  void compare(const Json& previous, const Json& current);

  int changeCount() const { return static_cast<int>(changes_.size()); }
  const std::vector<jsoncompare::Change>& changes() const { return changes_; }
  // "$..." of change `i`.
  QString pathOf(int i) const;
  int currentChange() const;
  void selectChange(int i);
  void nextChange();
  void previousChange();

  QLabel* countLabel() const { return count_; }
  QListWidget* list() const { return list_; }
  QPlainTextEdit* previousValue() const { return before_; }
  QPlainTextEdit* currentValue() const { return after_; }
  QToolButton* nextButton() const { return next_; }
  QToolButton* previousButton() const { return previous_; }

 signals:
  // The selected change moved (its path segments, for the status line).
  void changeSelected(std::vector<jsonpath::Segment> segments);
  void closeRequested();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void showSelected();

  std::vector<jsoncompare::Change> changes_;
  std::vector<std::vector<jsonpath::Segment>> paths_;
  QLabel* count_;
  QListWidget* list_;
  QPlainTextEdit* before_;
  QPlainTextEdit* after_;
  QToolButton* previous_;
  QToolButton* next_;
};
