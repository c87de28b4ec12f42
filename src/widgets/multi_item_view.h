#pragma once

// The components that switch between the measuring pass (every section laid out in a
// plain column) and the real pass (a scroll view whose section headers stay pinned at its
// top while their section scrolls) of the two-pass screens.

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

enum class MultiItemViewType { column, sliverList };
enum class MultiViewScrollType { scrollBodySlivers };
enum class RenderDirection { horizontal, vertical };

// A scroll view of sections; a child marked as pinned header (SliverSubHeader) stays at the
// top of the view while the content below it scrolls, until the next header pushes it out.
// The pinned header is the header widget itself, lifted out of the column's layout (a
// placeholder of its height keeps its place) and moved along with the scroll position, so
// it follows theme switches, takes clicks and stays in the accessibility tree once, in
// reading order: the sections under it are masked rather than the header raised.
class SliverScrollView : public QScrollArea {
  Q_OBJECT
 public:
  explicit SliverScrollView(const std::vector<QWidget*>& children, QWidget* parent = nullptr);
  QWidget* column() const { return column_; }
  // The header currently pinned at the top, or nullptr.
  QWidget* pinnedHeader() const { return pinned_.data(); }
  void updatePinnedHeader();
  // `filler` (one of the children, last in the column) is kept as high as it takes for
  // `anchor` (another child, or the column's top when none) to reach the view's top, and no
  // higher: the list ends with its content, and the anchored section can still be shown
  // under the top edge. Heights come from the column's own layout at the view's width.
  void setFiller(QWidget* filler, QWidget* anchor = nullptr);
  QWidget* filler() const { return filler_.data(); }
  // Where `child` starts in the column (its placeholder's place while it is pinned).
  int columnY(QWidget* child) const;
  // Scrolls so that `child` starts at the view's top (as far as the range allows), once the
  // pending layout passes are applied.
  void scrollToChild(QWidget* child);
  // Scrolls as little as it takes for `child` to be whole in the view and not under the
  // pinned header (what the keyboard focus does too).
  void revealChild(QWidget* child);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void scrollContentsBy(int dx, int dy) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void pin(QWidget* header);
  void unpin();
  void occludeUnder(const QRect& band);
  void updateFiller();
  QWidget* column_;
  QPointer<QWidget> filler_;
  QPointer<QWidget> anchor_;
  QWidget* placeholder_;
  QPointer<QWidget> pinned_;
  // Siblings masked where the pinned header lies over them.
  std::vector<QPointer<QWidget>> occluded_;
  bool updating_ = false;
};

// Hosts a child that is laid out at its natural height but takes no room and is not
// painted (the measuring pass).
class OffstageHost : public QWidget {
  Q_OBJECT
 public:
  explicit OffstageHost(QWidget* child, QWidget* parent = nullptr);
  QWidget* child() const { return child_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void layoutChild();
  QWidget* child_;
};

class MultiItemView : public QWidget {
  Q_OBJECT
 public:
  MultiItemView(std::vector<QWidget*> children, std::string debugLabel, bool offstage,
                MultiItemViewType viewType, QWidget* parent = nullptr);
  // The scroll view in the real pass of a sliver list, else nullptr.
  SliverScrollView* scrollView() const { return scroll_; }

 private:
  SliverScrollView* scroll_ = nullptr;
};

class MultiItemViewBuilder : public QWidget {
  Q_OBJECT
 public:
  using ItemBuilder = std::function<QWidget*(QWidget* context, int index)>;
  MultiItemViewBuilder(std::string debugLabel, ItemBuilder itemBuilder, int itemCount,
                       bool offstage, MultiItemViewType viewType, QWidget* parent = nullptr);
  int builtCount() const { return built_; }

 private:
  int built_ = 0;
};

class MultiViewOffstage : public QWidget {
  Q_OBJECT
 public:
  MultiViewOffstage(QWidget* child, std::string debugLabel, bool hasData, bool offstage,
                    bool showSection, MultiItemViewType viewType, QWidget* parent = nullptr);
  // What is drawn: BoxNoOp, an OffstageHost or the child.
  QWidget* content() const { return content_; }

 private:
  QWidget* content_ = nullptr;
};

class ListViewColumn : public QWidget {
  Q_OBJECT
 public:
  ListViewColumn(std::vector<QWidget*> children, bool useListView, QWidget* parent = nullptr);
};
