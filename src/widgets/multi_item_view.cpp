#include "widgets/multi_item_view.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QRegion>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "utilities/app_log.h"
#include "widgets/render_error.h"
#include "widgets/section_heading.h"

namespace {

// A column whose items sit at the top at their height for its width; the room they leave
// stays empty below them, unless an item expands into it. (Qt's own top alignment of a layout
// lays the items out in the layout's size hint's height, which is less than their height for
// the width when a line wraps there, and so cuts them.)
class TopColumnLayout : public QVBoxLayout {
 public:
  using QVBoxLayout::QVBoxLayout;
  void setGeometry(const QRect& rect) override {
    QRect used = rect;
    if (!(expandingDirections() & Qt::Vertical)) {
      const int needed = hasHeightForWidth() ? totalHeightForWidth(rect.width()) : sizeHint().height();
      used.setHeight(std::min(rect.height(), needed));
    }
    QVBoxLayout::setGeometry(used);
  }
};

QWidget* startColumn(const std::vector<QWidget*>& children) {
  auto* column = new QWidget;
  auto* layout = new TopColumnLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (QWidget* child : children) {
    if (child) layout->addWidget(child);
  }
  return column;
}

// A widget that never had the property set yields an invalid variant, which reads as false.
bool isPinned(const QWidget* widget) {
  return widget->property(SliverSubHeader::pinnedProperty).toBool();
}

}  // namespace

SliverScrollView::SliverScrollView(const std::vector<QWidget*>& children, QWidget* parent)
    : QScrollArea(parent), column_(startColumn(children)), placeholder_(new QWidget(column_)) {
  setObjectName(QStringLiteral("SliverScrollView"));
  // A Tab stop for scrolling with the keys: a screen reader says what it is.
  setAccessibleName(QCoreApplication::translate("MultiItemView", "Scrollable content"));
  setAccessibleDescription(
      QCoreApplication::translate("MultiItemView", "Arrow keys and Page Up or Page Down scroll it"));
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setWidget(column_);
  column_->setAutoFillBackground(false);
  viewport()->setAutoFillBackground(false);
  placeholder_->setObjectName(QStringLiteral("pinnedHeaderPlaceholder"));
  placeholder_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  placeholder_->setAttribute(Qt::WA_TransparentForMouseEvents);
  placeholder_->hide();
  // Every layout pass of the column puts the pinned header back over the viewport's top.
  column_->installEventFilter(this);
}

void SliverScrollView::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  updateFiller();
  updatePinnedHeader();
}

void SliverScrollView::setFiller(QWidget* filler, QWidget* anchor) {
  filler_ = filler;
  anchor_ = anchor;
  if (filler_) {
    filler_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    filler_->setFixedHeight(0);
  }
  updateFiller();
}

int SliverScrollView::columnY(QWidget* child) const {
  if (!child) return 0;
  if (child == pinned_) return placeholder_->y();
  return child->mapTo(column_, QPoint(0, 0)).y();
}

void SliverScrollView::updateFiller() {
  if (!filler_ || !column_->layout()) return;
  QLayout* layout = column_->layout();
  const int width = viewport()->width();
  // The height of the items from the anchor (its placeholder while pinned) to the end,
  // without the filler, each at its height for the view's width.
  int from = 0;
  if (anchor_) {
    from = layout->indexOf(anchor_ == pinned_ ? placeholder_ : anchor_.data());
    if (from < 0) from = 0;
  }
  int below = 0;
  for (int i = from; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (!item || item->widget() == filler_ || item->isEmpty()) continue;
    below += item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
  }
  const int needed = std::max(0, viewport()->height() - below);
  if (filler_->height() != needed) filler_->setFixedHeight(needed);
}

void SliverScrollView::scrollToChild(QWidget* child) {
  QPointer<QWidget> target = child;
  // The filler and the scroll range follow the column's layout: apply what is pending
  // (the filler's own change posts one more pass).
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (column_->layout()) column_->layout()->activate();
    updateFiller();
  }
  if (!target) return;
  verticalScrollBar()->setValue(columnY(target));
  updatePinnedHeader();
}

void SliverScrollView::revealChild(QWidget* child) {
  if (!child || !column_->isAncestorOf(child)) return;
  ensureWidgetVisible(child, 0, 0);
  updatePinnedHeader();
  // A header pinned over the child's top: scroll up past it (the pinned header may change on
  // the way, so a few rounds).
  for (int i = 0; i < 3 && pinned_ && pinned_ != child && !pinned_->isAncestorOf(child); ++i) {
    const QRect header(pinned_->mapTo(viewport(), QPoint(0, 0)), pinned_->size());
    const QRect at(child->mapTo(viewport(), QPoint(0, 0)), child->size());
    if (!header.intersects(at)) break;
    verticalScrollBar()->setValue(verticalScrollBar()->value() - (header.bottom() + 1 - at.top()));
    updatePinnedHeader();
  }
}

bool SliverScrollView::focusNextPrevChild(bool next) {
  const bool moved = QScrollArea::focusNextPrevChild(next);
  if (moved) revealChild(QApplication::focusWidget());
  return moved;
}

// The base class moves the column first. The pinned header moves with it as a child, so it then
// needs a new y in the column to stay still on screen.
void SliverScrollView::scrollContentsBy(int dx, int dy) {
  QScrollArea::scrollContentsBy(dx, dy);
  updatePinnedHeader();
}

bool SliverScrollView::eventFilter(QObject* watched, QEvent* event) {
  const bool handled = QScrollArea::eventFilter(watched, event);
  if (watched == column_ &&
      (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize)) {
    updateFiller();
    updatePinnedHeader();
  }
  return handled;
}

// Works in column coordinates, where the scroll value is the y of the viewport's top edge. With
// headers at 0, 300 and 700 and a scroll value of 350, the header at 300 is current and nextY is
// 700. At scroll value 0 nothing is pinned, since a header must start strictly above the top edge.
void SliverScrollView::updatePinnedHeader() {
  // Swapping layout items and changing the placeholder's height can trigger events that lead back
  // here through the event filter; the flag stops that recursion.
  if (updating_) return;
  updating_ = true;
  const int top = verticalScrollBar()->value();
  struct Placed {
    QWidget* header;
    int y;  // its place in the column
  };
  std::vector<Placed> headers;
  for (QObject* object : column_->children()) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || widget->isHidden() || !isPinned(widget)) continue;
    // The pinned header's own y follows the scrolling, so its place in the column is read from the
    // placeholder instead.
    headers.push_back({widget, widget == pinned_ ? placeholder_->y() : widget->y()});
  }
  std::stable_sort(headers.begin(), headers.end(),
                   [](const Placed& a, const Placed& b) { return a.y < b.y; });
  QWidget* current = nullptr;
  int nextY = -1;
  for (std::size_t i = 0; i < headers.size(); ++i) {
    if (headers[i].y < top) {
      current = headers[i].header;
      nextY = i + 1 < headers.size() ? headers[i + 1].y : -1;
    }
  }
  // When the pinned header is destroyed, pinned_ turns null by itself but the placeholder stays in
  // the layout. If no other header is current, comparing current with pinned_ would see no change,
  // so this case is tested separately.
  const bool stalePlaceholder = !pinned_ && column_->layout()->indexOf(placeholder_) >= 0;
  if (current != pinned_ || stalePlaceholder) {
    // The old header must be back in the layout before pin() runs, because there is a single
    // placeholder for both.
    unpin();
    if (current) pin(current);
  }
  if (pinned_) {
    const int width = column_->width();
    int h = pinned_->hasHeightForWidth() ? pinned_->heightForWidth(width)
                                         : pinned_->sizeHint().height();
    // Outside the layout nothing else applies the header's minimum and maximum size, so they are
    // applied here.
    h = QLayout::closestAcceptableSize(pinned_, QSize(width, std::max(0, h))).height();
    if (placeholder_->height() != h) placeholder_->setFixedHeight(h);
    int y = top;
    // Lets the next header push this one out. With top 680, height 40 and nextY 700 the shift is
    // 700 - 680 - 40 = -20, so the header sits at 660 and ends exactly where the next one starts.
    if (nextY >= 0) y += std::min(0, nextY - top - h);
    pinned_->setGeometry(0, y, width, h);
    occludeUnder(pinned_->geometry());
  }
  updating_ = false;
}

// Expects the placeholder to be out of the layout, as unpin() leaves it. A header that is a child
// of the column but not in its layout is left alone, and pinned_ stays null.
void SliverScrollView::pin(QWidget* header) {
  QLayout* layout = column_->layout();
  if (layout->indexOf(header) < 0) return;
  // The placeholder takes the header's place and size at once, before the next layout pass.
  placeholder_->setFixedHeight(header->height());
  placeholder_->setGeometry(header->geometry());
  placeholder_->show();
  // replaceWidget() hands back the old layout item, which the caller must delete. The header
  // widget itself lives on as a child of the column.
  delete layout->replaceWidget(header, placeholder_, Qt::FindDirectChildrenOnly);
  pinned_ = header;
}

// Also runs when nothing is pinned; then it only hides the placeholder and clears leftover masks.
void SliverScrollView::unpin() {
  QLayout* layout = column_->layout();
  if (layout->indexOf(placeholder_) >= 0) {
    if (pinned_) {
      // Puts the header back in its place at once instead of leaving it at the scrolled position
      // until the next layout pass.
      pinned_->setGeometry(placeholder_->geometry());
      delete layout->replaceWidget(placeholder_, pinned_, Qt::FindDirectChildrenOnly);
    } else {
      layout->removeWidget(placeholder_);  // the pinned header was destroyed
    }
  }
  placeholder_->hide();
  pinned_ = nullptr;
  occludeUnder({});
}

// An empty band masks nothing and so lifts the masks set earlier.
void SliverScrollView::occludeUnder(const QRect& band) {
  // Siblings later in the column paint above the header and would take its clicks; masking
  // the band out of them keeps the header in its place in the reading and focus order.
  std::vector<QPointer<QWidget>> occluded;
  for (QObject* object : column_->children()) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || widget == pinned_ || widget->isHidden()) continue;
    if (!band.isEmpty() && widget->geometry().intersects(band)) {
      // The mask is in the sibling's own coordinates. For a band from y 350 with height 40 and a
      // sibling at y 380, the band moves to y -30 and cuts off the sibling's top 10 pixels.
      widget->setMask(QRegion(widget->rect()) - QRegion(band.translated(-widget->pos())));
      occluded.emplace_back(widget);
    }
  }
  // Only siblings that have left the band are unmasked; those destroyed meanwhile read as null and
  // are skipped.
  for (const QPointer<QWidget>& widget : occluded_) {
    if (widget && std::find(occluded.begin(), occluded.end(), widget) == occluded.end()) {
      widget->clearMask();
    }
  }
  occluded_ = std::move(occluded);
}

OffstageHost::OffstageHost(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
  setObjectName(QStringLiteral("OffstageHost"));
  setFixedHeight(0);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  if (child_) {
    child_->setParent(this);
    child_->installEventFilter(this);
  }
}

// The child reaches beyond the host, whose height is zero, and Qt clips children to their parent.
// Its geometry can therefore be measured although nothing of it shows.
void OffstageHost::layoutChild() {
  if (!child_) return;
  const int w = width();
  const int h = child_->hasHeightForWidth() ? child_->heightForWidth(w) : child_->sizeHint().height();
  child_->setGeometry(0, 0, w, std::max(0, h));
}

void OffstageHost::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutChild();
}

bool OffstageHost::eventFilter(QObject* watched, QEvent* event) {
  // The child's own layout changed: lay it out again at its natural height.
  if (watched == child_ && event->type() == QEvent::LayoutRequest) layoutChild();
  return QWidget::eventFilter(watched, event);
}

MultiItemView::MultiItemView(std::vector<QWidget*> children, std::string debugLabel,
                             bool offstage, MultiItemViewType viewType, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QString::fromStdString(debugLabel));
  buildGuarded(this, "Error in MultiItemView.build (" + debugLabel + "): ", debugLabel,
               [&]() -> QWidget* {
                 // scroll_ is set in this case alone; a column type or an offstage view gets the
                 // plain column and leaves it null.
                 if (viewType == MultiItemViewType::sliverList && !offstage) {
                   scroll_ = new SliverScrollView(children);
                   return scroll_;
                 }
                 return startColumn(children);
               });
}

MultiItemViewBuilder::MultiItemViewBuilder(std::string debugLabel, ItemBuilder itemBuilder,
                                           int itemCount, bool offstage,
                                           MultiItemViewType viewType, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QString::fromStdString(debugLabel));
  buildGuarded(this, "Error in MultiItemViewBuilder.build (" + debugLabel + "): ", debugLabel,
               [&]() -> QWidget* {
                 std::vector<QWidget*> items;
                 try {
                   for (int i = 0; i < itemCount; ++i) {
                     items.push_back(itemBuilder(this, i));
                     ++built_;
                   }
                 } catch (...) {
                   // The items are not in a column yet, so they are deleted here before the
                   // exception goes on. If the builder throws at index 3, items 0 to 2 are deleted
                   // and built_ stays 3.
                   for (QWidget* item : items) delete item;
                   throw;
                 }
                 if (viewType == MultiItemViewType::sliverList && !offstage) {
                   return new SliverScrollView(items);
                 }
                 return startColumn(items);
               });
}

MultiViewOffstage::MultiViewOffstage(QWidget* child, std::string debugLabel, bool hasData,
                                     bool offstage, bool showSection, MultiItemViewType viewType,
                                     QWidget* parent)
    : QWidget(parent) {
  setObjectName(QString::fromStdString(debugLabel));
  // Both view types host the child alike here: a box in the scroll view's column in the real
  // pass, an unpainted box while measuring.
  (void)viewType;
  if (debugLabel == "body.doctor.padding") {
    clog.debug("debugLabel: " + debugLabel + " offstage: " + (offstage ? "true" : "false") +
               ", hasData: " + (hasData ? "true" : "false") +
               ", showSection: " + (showSection ? "true" : "false"));
  }
  buildGuarded(this, "Error in MultiViewOffstage.build (" + debugLabel + "): ", debugLabel,
               [&]() -> QWidget* {
                 if (!(hasData && showSection)) {
                   // This widget takes over the child even when it is not shown, so a caller must
                   // not use its pointer after passing hasData or showSection as false.
                   delete child;
                   content_ = new BoxNoOp;
                 } else if (offstage) {
                   content_ = new OffstageHost(child);
                 } else {
                   content_ = child;
                 }
                 return content_;
               });
}

ListViewColumn::ListViewColumn(std::vector<QWidget*> children, bool useListView, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("ListViewColumn"));
  buildGuarded(this, "Error in ListViewColumn.build: ", "ListViewColumn", [&]() -> QWidget* {
    if (useListView) return new SliverScrollView(children);
    return startColumn(children);
  });
}
