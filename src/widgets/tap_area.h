#pragma once

// A container that reacts to a click, Enter or Space like a button, so that rows and cards
// are reachable with the keyboard. Shows a thin focus frame while focused.

#include <QAccessible>
#include <QWidget>

class TapArea : public QWidget {
  Q_OBJECT
 public:
  explicit TapArea(QWidget* parent = nullptr);
  // A rounded card face behind the content; an invalid color draws nothing.
  void setFace(const QColor& fill, double radius, const QColor& border = QColor());
  // What assistive technology calls it: a button unless its owner says link (it opens
  // a page or a place) or another role.
  void setAccessibleRole(QAccessible::Role role) { role_ = role; }
  QAccessible::Role accessibleRole() const { return role_; }
  // What a click, Enter, Space or a screen reader's press does.
  void tap() { emit tapped(); }

 signals:
  void tapped();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  bool pressed_ = false;
  QColor fill_;
  QColor border_;
  double radius_ = 0;
  QAccessible::Role role_ = QAccessible::Button;
};
