#pragma once

// The drop-downs of the scheduling steps: a combo box whose items are drawn as cards (an
// optional square picture and several lines of text) and whose closed face shows the
// chosen card or the hint. Keyboard as any combo box: Alt+Down, F4 or Space opens the list,
// arrows move, Enter chooses, Escape closes. Screen readers read the hint as its name and
// each item's text.

#include <QComboBox>
#include <QStyledItemDelegate>
#include <optional>
#include <string>

#include "utilities/app_config.h"
#include "widgets/network_image.h"

class CardItemDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  CardItemDelegate(int itemHeight, QObject* parent = nullptr);
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // Draws one card in `rect` on `background`.
  void paintCard(QPainter* painter, const QRect& rect, const QModelIndex& index, Argb background,
                 bool focused) const;
  int itemHeight() const { return itemHeight_; }

 private:
  int itemHeight_;
};

class CardDropDown : public QComboBox {
  Q_OBJECT
 public:
  CardDropDown(const QString& hint, int itemHeight, QWidget* parent = nullptr);
  // Adds a card; `avatar` draws a 100 square picture on its left.
  void addCard(const QString& text, std::optional<AvatarImage> avatar = std::nullopt);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CardItemDelegate* delegate_;
};
