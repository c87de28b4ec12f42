/*
 * Turns a plain widget into something pressed like a button: a left click or an activating key
 * ends in tapped(). The press handler leaves a mark in pressed_ that the release handler judges
 * and clears. Painting puts the face from setFace below the focus frame, so both setFace and focus
 * changes request a repaint.
 */
#include "widgets/tap_area.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "widgets/accessible_parts.h"

TapArea::TapArea(QWidget* parent) : QWidget(parent) {
  installAccessibleParts();
  renewAccessibleInterface(this);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
}

void TapArea::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressed_ = true;
  QWidget::mousePressEvent(event);
}

void TapArea::mouseReleaseEvent(QMouseEvent* event) {
  // The press must have begun here and the pointer must still be inside, so dragging off before
  // letting go cancels the tap.
  const bool tap = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->pos());
  pressed_ = false;
  if (tap) {
    emit tapped();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void TapArea::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
      event->key() == Qt::Key_Space) {
    emit tapped();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TapArea::setFace(const QColor& fill, double radius, const QColor& border) {
  fill_ = fill;
  radius_ = radius;
  border_ = border;
  update();
}

void TapArea::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  QPainter painter(this);
  if (fill_.isValid() || border_.isValid()) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(border_.isValid() ? QPen(border_, 1) : QPen(Qt::NoPen));
    painter.setBrush(fill_.isValid() ? QBrush(fill_) : QBrush(Qt::NoBrush));
    // The half-pixel inset centers the 1 wide border on whole pixels and keeps it inside the
    // widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
    painter.setRenderHint(QPainter::Antialiasing, false);
  }
  if (!hasFocus()) return;
  QPen pen(palette().color(QPalette::Highlight), 1, Qt::DotLine);
  painter.setPen(pen);
  // An outline drawn with a 1 wide pen reaches one pixel past the rectangle's size, hence the -1.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TapArea::focusInEvent(QFocusEvent* event) {
  update();
  QWidget::focusInEvent(event);
}

void TapArea::focusOutEvent(QFocusEvent* event) {
  update();
  QWidget::focusOutEvent(event);
}
