/*
 * Lays out items in rows that wrap at the available width. Measuring and placing share one
 * routine, arrange, so the height reported by heightForWidth matches what setGeometry later does
 * at that width. Items that report themselves empty, such as hidden widgets, take neither room nor
 * spacing.
 */
#include "widgets/flow_layout.h"

#include <QWidget>
#include <algorithm>

FlowLayout::FlowLayout(QWidget* parent, int spacing) : FlowLayout(parent, spacing, spacing) {}

FlowLayout::FlowLayout(QWidget* parent, int horizontal, int vertical)
    : QLayout(parent), horizontal_(horizontal), vertical_(vertical) {
  setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items; deleting a widget's item leaves the widget itself alone.
FlowLayout::~FlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

// Null past the end is how QLayout's callers know to stop iterating.
QLayoutItem* FlowLayout::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

// The item leaves the list and now belongs to the caller.
QLayoutItem* FlowLayout::takeAt(int index) {
  if (index < 0 || index >= items_.size()) return nullptr;
  return items_.takeAt(index);
}

int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize FlowLayout::minimumSize() const {
  // As narrow as the widest item: everything else wraps.
  QSize size;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    // Items of 40 x 20 and 90 x 18 give 90 x 20; the height of wrapped lines comes from
    // heightForWidth instead.
    size = size.expandedTo(item->minimumSize());
  }
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const {
  // One line when there is room for it.
  int width = 0;
  int height = 0;
  bool first = true;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint();
    // Widths 50, 60 and 40 with a gap of 8 add up to 166.
    width += hint.width() + (first ? 0 : horizontal_);
    height = std::max(height, hint.height());
    first = false;
  }
  const QMargins m = contentsMargins();
  return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool place) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  int x = area.x();
  int y = area.y();
  int lineHeight = 0;
  bool lineStarted = false;
  QLayoutItem* last = nullptr;
  for (QLayoutItem* item : items_) {
    // Finds the last item that shows, so a hidden one at the end does not take the right-hand
    // place.
    if (!item->isEmpty()) last = item;
  }
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const QSize hint =
        item->sizeHint().boundedTo(item->maximumSize()).expandedTo(item->minimumSize());
    // An item wider than the line is as wide as the line allows, and never below its minimum.
    const int width = std::max(item->minimumSize().width(), std::min(hint.width(), area.width()));
    // In a width of 100 with gaps of 10, items of 40, 40 and 30 start at 0 and 50, and the third
    // wraps because 90 + 10 + 30 exceeds 100. The first item of a line never wraps, however wide.
    // The + 1 is there because QRect::right() is the last pixel inside.
    if (lineStarted && x + horizontal_ + width > area.right() + 1) {
      x = area.x();
      y += lineHeight + vertical_;
      lineHeight = 0;
      lineStarted = false;
    }
    if (lineStarted) x += horizontal_;
    if (lastAtRight_ && item == last) x = area.right() + 1 - width;
    const int height = item->hasHeightForWidth() ? item->heightForWidth(width) : hint.height();
    if (place) item->setGeometry(QRect(QPoint(x, y), QSize(width, height)));
    x += width;
    lineHeight = std::max(lineHeight, height);
    lineStarted = true;
  }
  const QMargins m = contentsMargins();
  return y + lineHeight - area.y() + m.top() + m.bottom();
}
