#pragma once

// The match list of a search screen: a list view whose rows are painted as provider cards.
// Card widgets are built only for rows that are measured or shown, and only a few are kept,
// so a long answer opens as fast as a short one. Rows are reached with the keyboard like any
// list (Up/Down, Page Up/Down, Home/End); Enter, a click or a double-click opens the
// detail; screen readers read each row's card sentence from the model. After each paint the
// photos of the rows a view height below are asked for, so they are there as those scroll in.

#include <QListView>
#include <QStyledItemDelegate>
#include <list>
#include <memory>
#include <unordered_map>

class ClickableAddress;
class SearchResultsModel;

class ProviderCardDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  ProviderCardDelegate(SearchResultsModel* model, QListView* view);
  ~ProviderCardDelegate() override;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

  // Forgets every built card and measured height (new answer, new theme).
  void reset();
  // The card of a row at a width, built when not kept; nullptr when its record can't be read.
  QWidget* cardFor(int row, int width) const;
  int keptCards() const { return static_cast<int>(cards_.size()); }

 private:
  struct Kept {
    std::unique_ptr<QWidget> card;
    int width = 0;
  };
  SearchResultsModel* model_;
  QListView* view_;
  // The built cards live in one never-shown window (declared first: it outlives them).
  std::unique_ptr<QWidget> holder_;
  mutable std::unordered_map<int, Kept> cards_;
  mutable std::list<int> recent_;  // most recent first
  mutable std::unordered_map<int, int> heights_;
  mutable int heightsWidth_ = -1;
};

class SearchResultsView : public QListView {
  Q_OBJECT
 public:
  explicit SearchResultsView(SearchResultsModel* model, QWidget* parent = nullptr);
  ProviderCardDelegate* cardDelegate() const { return delegate_; }
  SearchResultsModel* resultsModel() const { return model_; }
  // The address link of the painted card under `viewportPos`, or nullptr.
  ClickableAddress* addressAt(const QPoint& viewportPos) const;
  // Opens the directions of the row's address; false when it has none or they can't open.
  bool openDirections(int row);

 signals:
  // A row was opened (Enter, Space, click, double-click).
  void rowOpened(int row);
  // The row's address was opened (a click on it or Ctrl+Enter).
  void directionsOpened(int row);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // Asks for the photos of the rows within a view height below the view.
  void askPhotosAhead();

  ClickableAddress* pressedAddress_ = nullptr;
  bool lookAheadQueued_ = false;
  bool addressClick_ = false;
  SearchResultsModel* model_;
  ProviderCardDelegate* delegate_;
};
