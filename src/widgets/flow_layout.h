#pragma once

// Items side by side in their order, wrapping onto the next line where the width ends (a
// sentence of links that must not set a window's minimum width, a row of buttons that stays
// inside a narrow window). Items are `horizontal` apart on a line, lines `vertical` apart;
// each line's items share its top.

#include <QLayout>
#include <QList>

class FlowLayout : public QLayout {
 public:
  explicit FlowLayout(QWidget* parent = nullptr, int spacing = 0);
  FlowLayout(QWidget* parent, int horizontal, int vertical);
  ~FlowLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;
  // The last item keeps to the right edge of its line (a row's trailing tools).
  void setLastAtRight(bool atRight) { lastAtRight_ = atRight; }

 private:
  // Places the items in `rect` (or only measures when `place` is false); the height used.
  int arrange(const QRect& rect, bool place) const;
  QList<QLayoutItem*> items_;
  int horizontal_;
  int vertical_;
  bool lastAtRight_ = false;
};
