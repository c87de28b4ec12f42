/*
 * Draws combo box items as cards and gives the box an accessible name that keeps its label. Adding
 * a card stores its text and, when there is an avatar, a ready pixmap under a role of its own. The
 * delegate's paintCard reads both back, for the rows of the open list and, through the box's
 * paintEvent, for the closed face, so the two look alike. The accessible class is reached through
 * a factory that the first box installs.
 */
#include "screens/scheduling/card_drop_down.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>
#include <QStandardItemModel>
#include <QSvgRenderer>

#include "style/fonts.h"
#include "style/theme.h"
#include "widgets/accessible_parts.h"

namespace {

// The stock drop-down of the desktop names itself by its current text, so a chosen one
// loses its label ("Location" becomes the address alone): this one keeps both.
class CardDropDownAccessible : public QAccessibleWidget {
 public:
  explicit CardDropDownAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

  // Name and value are answered from the current item, with its line breaks turned into commas.
  // With the label "Location" and the item "1 Main St" over "Springfield", the value is "1 Main
  // St, Springfield" and the name "Location: 1 Main St, Springfield". With nothing chosen the name
  // is the label alone and the value is empty.
  QString text(QAccessible::Text kind) const override {
    const QString current = box()->currentIndex() >= 0
                                ? box()->currentText().replace(QLatin1Char('\n'), QStringLiteral(", "))
                                : QString();
    if (kind == QAccessible::Value) return current;
    const QString label = QAccessibleWidget::text(kind);
    if (kind != QAccessible::Name || current.isEmpty()) return label;
    return label + QStringLiteral(": ") + current;
  }

  // Show-menu and press both open the list in doAction, so both are announced here ahead of the
  // stock actions. A name added to one of the two methods needs its branch in the other.
  QStringList actionNames() const override {
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& name) override {
    if (name == showMenuAction() || name == pressAction()) {
      box()->showPopup();
      return;
    }
    QAccessibleWidget::doAction(name);
  }

 private:
  QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

// Qt calls the factory with a class name for any kind of object, hence the checks before the cast.
// The name must match the class as Qt's meta-object reports it, so renaming CardDropDown means
// changing this string too. Null leaves the object to other factories.
QAccessibleInterface* dropDownFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("CardDropDown") && object && object->isWidgetType()) {
    return new CardDropDownAccessible(static_cast<QComboBox*>(object));
  }
  return nullptr;
}

constexpr int avatarRole = Qt::UserRole + 10;
constexpr int avatarSize = 100;
const auto dropDownArrow = MaterialIcon::arrowDropDown;

// Picks the first picture to be had: the cached photo, then the ready pixmap, then the SVG drawn
// into a 100 square. With none of them the result is a transparent square, which is not a null
// pixmap, so paintCard still keeps the picture's place.
QPixmap avatarPixmap(const AvatarImage& image, QObject* repaintTarget) {
  if (image.networkUrl) {
    const QString url = QString::fromStdString(*image.networkUrl);
    if (std::optional<QPixmap> photo = NetworkImageCache::instance().request(url)) return *photo;
    if (auto* widget = qobject_cast<QWidget*>(repaintTarget)) {
      QObject::connect(&NetworkImageCache::instance(), &NetworkImageCache::finished, widget,
                       [widget, url](const QString& done, bool) {
                         if (done == url) widget->update();
                       });
    }
  }
  if (!image.pixmap.isNull()) return image.pixmap;
  QPixmap pixmap(avatarSize, avatarSize);
  pixmap.fill(Qt::transparent);
  if (!image.svg.isEmpty()) {
    QSvgRenderer renderer(image.svg);
    QPainter painter(&pixmap);
    renderer.render(&painter);
  }
  return pixmap;
}

}  // namespace

CardItemDelegate::CardItemDelegate(int itemHeight, QObject* parent)
    : QStyledItemDelegate(parent), itemHeight_(itemHeight) {}

QSize CardItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  // The width is the stock hint but at least 200; the height is the same for every row, whatever
  // its text.
  return {std::max(200, QStyledItemDelegate::sizeHint(option, index).width()), itemHeight_};
}

void CardItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  const AppColors colors = AppConfig::colors();
  const bool current = option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
  paintCard(painter, option.rect, index, colors.dropdownItemBackground, current);
}

void CardItemDelegate::paintCard(QPainter* painter, const QRect& rect, const QModelIndex& index,
                                 Argb background, bool focused) const {
  const AppColors colors = AppConfig::colors();
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->fillRect(rect, toQColor(background));
  QRect textRect = rect.adjusted(8, 0, -8, 0);
  const QVariant avatar = index.data(avatarRole);
  if (avatar.canConvert<QPixmap>() && !avatar.value<QPixmap>().isNull()) {
    // The picture leaves 5 above and below and is never larger than 100. In a row 120 high the
    // side is min(100, 110) = 100 and the top offset 10; in a row 60 high it is 50 and 5.
    const int size = std::min(avatarSize, rect.height() - 10);
    const QRect square(rect.left() + 5, rect.top() + (rect.height() - size) / 2, size, size);
    QPainterPath clip;
    clip.addRoundedRect(square, 5, 5);
    painter->fillPath(clip, toQColor(colors.avatarBackground));
    painter->setClipPath(clip);
    painter->drawPixmap(square, avatar.value<QPixmap>());
    // The rounded clip is lifted before the text is drawn, which lies outside the square and would
    // otherwise be cut away.
    painter->setClipping(false);
    textRect = QRect(square.right() + 11, rect.top(), 200, rect.height());
  }
  TextStyle style = colors.bodyTextStyle();
  style.size = 12;
  painter->setFont(fontFor(style));
  painter->setPen(toQColor(style.color));
  const QString text = index.data(Qt::DisplayRole).toString();
  // A single line is cut with an ellipsis at the width of its rectangle; text with its own line
  // breaks is wrapped instead, since eliding works on one line.
  const bool oneLine = !text.contains(QLatin1Char('\n'));
  if (oneLine) {
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                      painter->fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
  } else {
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, text);
  }
  if (focused) {
    painter->setPen(QPen(toQColor(colors.bodyText), 1, Qt::DashLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(rect).adjusted(1, 1, -1, -1));
  }
  painter->restore();
}

CardDropDown::CardDropDown(const QString& hint, int itemHeight, QWidget* parent)
    : QComboBox(parent), delegate_(new CardItemDelegate(itemHeight, this)) {
  // A function-local static, so the factory is installed once for the whole program, however many
  // boxes are built.
  static const bool installed = [] {
    QAccessible::installFactory(dropDownFactory);
    return true;
  }();
  (void)installed;
  renewAccessibleInterface(this);
  setPlaceholderText(hint);
  setAccessibleName(hint);
  setItemDelegate(delegate_);
  setFocusPolicy(Qt::StrongFocus);
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setCurrentIndex(-1);
}

void CardDropDown::addCard(const QString& text, std::optional<AvatarImage> avatar) {
  addItem(text);
  const int row = count() - 1;
  // The same text goes under the accessible role, so that a screen reader has it for each row of
  // the list.
  setItemData(row, text, Qt::AccessibleTextRole);
  if (avatar) setItemData(row, avatarPixmap(*avatar, this), avatarRole);
}

QSize CardDropDown::sizeHint() const { return {320, delegate_->itemHeight() + 8}; }
QSize CardDropDown::minimumSizeHint() const { return {120, delegate_->itemHeight() + 8}; }

void CardDropDown::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const AppColors colors = AppConfig::colors();
  // The last 28 pixels are kept for the arrow. In a box 320 wide the face covers 0 to 291 and the
  // arrow starts at 319 - 26 = 293, so long text cannot run under it.
  const QRect face = rect().adjusted(0, 0, -28, 0);
  painter.fillRect(rect(), toQColor(colors.dropdownBackground));
  if (currentIndex() >= 0) {
    // The card is told it has no focus, because the outline for the closed box is drawn around the
    // whole widget at the end.
    delegate_->paintCard(&painter, face, model()->index(currentIndex(), modelColumn()),
                         colors.dropdownBackground, false);
  } else {
    TextStyle hint = colors.bodyTextStyle();
    hint.size = 12;
    painter.setFont(fontFor(hint));
    painter.setPen(toQColor(colors.mutedText));
    painter.drawText(face.adjusted(8, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     placeholderText());
  }
  const QRect arrow(rect().right() - 26, rect().center().y() - 12, 24, 24);
  painter.drawPixmap(arrow, iconPixmap(dropDownArrow, toQColor(colors.bodyText), 24,
                                       devicePixelRatioF()));
  if (hasFocus()) {
    painter.setPen(QPen(toQColor(colors.bodyText), 2));
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
  }
}
