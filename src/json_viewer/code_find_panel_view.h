#pragma once

// The find and replace bar above the code editor: a 360-wide column at the top right with
// the find row (input with the "Aa" and ".*" toggles, the match counter, Previous, Next,
// Close) and, in replace mode, the replace row (input, Replace, Replace All). It takes no
// space while no search is open, 36 in find mode and 72 in replace mode.

#include <QWidget>

#include "style/fonts.h"

class CodeFindController;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;

class CodeFindPanelView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kPanelWidth = 360;
  static constexpr double kInputWidth = kPanelWidth * 4.0 / 7.0;  // 205.71428571428572
  static constexpr int kRowHeight = 36;
  static constexpr int kIconSize = 16;
  static constexpr int kButtonSize = 30;
  static constexpr double kToggleWidth = 22.5;

  explicit CodeFindPanelView(CodeFindController* findController, QWidget* parent = nullptr);

  CodeFindController* findController() const { return controller_; }
  // 0 with no search open, else 36 (find) or 72 (replace); the margin adds nothing vertically.
  int preferredHeight() const;
  QSize sizeHint() const override;

  // Opens the search in find or replace mode and puts the focus in the find input.
  void openSearch(bool replaceMode);

  QLineEdit* findInput() const { return findInput_; }
  QLineEdit* replaceInput() const { return replaceInput_; }
  QLabel* counter() const { return counter_; }

 signals:
  // The search was closed from the panel (Close, Escape): focus goes back to the text.
  void closed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QToolButton* iconButton(MaterialIcon icon, const QString& tooltip, const QString& name);
  QToolButton* toggle(const QString& text, const QString& name);
  void sync();

  CodeFindController* controller_;
  QScrollArea* scroller_;
  QWidget* replaceRow_;
  QLineEdit* findInput_;
  QLineEdit* replaceInput_;
  QToolButton* caseToggle_;
  QToolButton* regexToggle_;
  QLabel* counter_;
  QToolButton* previous_;
  QToolButton* next_;
  QToolButton* close_;
  QToolButton* replace_;
  QToolButton* replaceAll_;
};
