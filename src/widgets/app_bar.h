#pragma once

// The title bar of a page: an automatic back button (shown when its page is not the first
// page of its navigator), the title in appBarTextStyle, action widgets at the end and an
// optional bottom strip (tabs). Colors follow the theme. A title wider than the bar ends in
// "…"; its tooltip and accessible name keep the whole title.

#include <QString>
#include <QWidget>

#include "style/fonts.h"

class ElidedLabel;
class QHBoxLayout;
class QToolButton;
class QVBoxLayout;

// A 40 x 40 white icon button of the bar (back, menu, close): one Tab stop, read by its
// name, the icon redrawn on theme changes.
QToolButton* appBarIconButton(MaterialIcon icon, const QString& objectName,
                              const QString& accessibleName);

class AppBar : public QWidget {
  Q_OBJECT
 public:
  explicit AppBar(const QString& title, QWidget* parent = nullptr);

  void setTitle(const QString& title);
  QString title() const;
  // Widget shown in place of the title text (the title label is hidden).
  void setTitleWidget(QWidget* widget);
  // Adds a widget at the end of the bar (takes ownership).
  void addActionWidget(QWidget* action);
  void setBottom(QWidget* bottom);
  // False keeps the back button hidden even on pushed pages.
  void setAutomaticallyImplyLeading(bool imply);

  QToolButton* backButton() const { return back_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void applyColors();
  void updateBackButton();
  // One line, ending in "…" when the bar is too narrow; the tooltip holds the whole title.
  ElidedLabel* title_;
  QToolButton* back_;
  QHBoxLayout* row_;
  QVBoxLayout* column_;
  QWidget* bottom_ = nullptr;
  bool implyLeading_ = true;
};
