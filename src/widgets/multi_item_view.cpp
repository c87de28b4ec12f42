#include "widgets/multi_item_view.h"

#include <QEvent>
#include <algorithm>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include "utilities/app_log.h"
#include "widgets/render_error.h"
#include "widgets/section_heading.h"

namespace {

QWidget* startColumn(const std::vector<QWidget*>& children) {
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setAlignment(Qt::AlignTop);
  for (QWidget* child : children) {
    if (child) layout->addWidget(child);
  }
  return column;
}

bool isPinned(const QWidget* widget) {
  return widget->property(SliverSubHeader::pinnedProperty).toBool();
}

}  // namespace

SliverScrollView::SliverScrollView(const std::vector<QWidget*>& children, QWidget* parent)
    : QScrollArea(parent), column_(startColumn(children)), overlay_(new QLabel(viewport())) {
  setObjectName(QStringLiteral("SliverScrollView"));
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setWidget(column_);
  column_->setAutoFillBackground(false);
  viewport()->setAutoFillBackground(false);
  overlay_->setObjectName(QStringLiteral("pinnedHeaderOverlay"));
  overlay_->setAttribute(Qt::WA_TransparentForMouseEvents);
  overlay_->hide();
}

void SliverScrollView::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  updatePinnedHeader();
}

void SliverScrollView::scrollContentsBy(int dx, int dy) {
  QScrollArea::scrollContentsBy(dx, dy);
  updatePinnedHeader();
}

void SliverScrollView::updatePinnedHeader() {
  const int top = verticalScrollBar()->value();
  std::vector<QWidget*> headers;
  for (QObject* object : column_->children()) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && !widget->isHidden() && isPinned(widget)) headers.push_back(widget);
  }
  std::sort(headers.begin(), headers.end(),
            [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
  pinned_ = nullptr;
  int nextY = -1;
  for (std::size_t i = 0; i < headers.size(); ++i) {
    if (headers[i]->y() < top) {
      pinned_ = headers[i];
      nextY = i + 1 < headers.size() ? headers[i + 1]->y() : -1;
    }
  }
  if (!pinned_ || pinned_->height() == 0) {
    overlay_->hide();
    return;
  }
  int y = 0;
  if (nextY >= 0) y = std::min(0, nextY - top - pinned_->height());
  overlay_->setPixmap(pinned_->grab());
  overlay_->setGeometry(0, y, pinned_->width(), pinned_->height());
  overlay_->show();
  overlay_->raise();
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
