#pragma once

// A container that reacts to a click, Enter or Space like a button, so that rows and cards
// are reachable with the keyboard. Shows a thin focus frame while focused.

#include <QWidget>

class TapArea : public QWidget {
  Q_OBJECT
 public:
  explicit TapArea(QWidget* parent = nullptr);
  // A rounded card face behind the content; an invalid color draws nothing.
  void setFace(const QColor& fill, double radius, const QColor& border = QColor());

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
};
