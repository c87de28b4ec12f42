/*
 * Lays items out from left to right and starts a new line where the next one would cross the right
 * edge. One walk over the items, in place, serves both measuring and placing, so the height
 * heightForWidth answers matches what setGeometry then does at the same width. Items that report
 * themselves empty, such as those of hidden widgets, take neither room nor spacing.
 */
#include "widgets/wrap_layout.h"

#include <QWidget>
#include <algorithm>

WrapLayout::WrapLayout(QWidget* parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent), horizontal_(horizontalSpacing), vertical_(verticalSpacing) {
  setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items; takeAt(0) answers null once the list is empty, which ends the loop.
WrapLayout::~WrapLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void WrapLayout::addItem(QLayoutItem* item) { items_.append(item); }

int WrapLayout::count() const { return static_cast<int>(items_.size()); }

QLayoutItem* WrapLayout::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* WrapLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

Qt::Orientations WrapLayout::expandingDirections() const { return {}; }

bool WrapLayout::hasHeightForWidth() const { return true; }

int WrapLayout::heightForWidth(int width) const { return place(QRect(0, 0, width, 0), false); }

QSize WrapLayout::minimumSize() const {
  // As narrow as the widest item: every other one goes on a line of its own.
  QSize size;
  for (const QLayoutItem* item : items_) {
    if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
  }
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize WrapLayout::sizeHint() const {
  // All on one line.
  int width = 0;
  int height = 0;
  for (const QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint();
    width += (width > 0 ? horizontal_ : 0) + hint.width();
    height = std::max(height, hint.height());
  }
  const QMargins m = contentsMargins();
  return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void WrapLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  place(rect, true);
}

int WrapLayout::place(const QRect& rect, bool apply) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  int x = area.x();
  int y = area.y();
  int lineHeight = 0;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const int available = area.width();
    QSize size = item->sizeHint().boundedTo(item->maximumSize()).expandedTo(item->minimumSize());
    // An item wider than the line is as wide as the line allows.
    size.setWidth(std::max(item->minimumSize().width(), std::min(size.width(), available)));
    // The first item of a line stays there however wide it is, so no line is left blank.
    // QRect::right() is x + width - 1, hence the + 1: in an area 100 wide, items of 45 and 45 with
    // spacing 10 end at exactly 100 and share a line.
    if (x > area.x() && x + size.width() > area.right() + 1) {
      x = area.x();
      y += lineHeight + vertical_;
      lineHeight = 0;
    }
    if (item->hasHeightForWidth()) size.setHeight(item->heightForWidth(size.width()));
    if (apply) item->setGeometry(QRect(QPoint(x, y), size));
    x += size.width() + horizontal_;
    lineHeight = std::max(lineHeight, size.height());
  }
  const QMargins m = contentsMargins();
  // y already includes the top margin, so only the bottom one is added.
  return y + lineHeight - rect.y() + m.bottom();
}
