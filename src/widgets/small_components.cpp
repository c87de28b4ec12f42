/*
 * Small display widgets: a text chip, bullet points and lists, a tinted tab picture and a notice
 * label. Chips and tab pictures paint themselves, while the others are put together from labels
 * and layouts. A BulletList makes one BulletPoint per item, and that in turn hands a wrapped label
 * to BulletPointWidget, which places it beside the dot. The chip and the notice take their colors
 * in theme callbacks, whereas bullet colors are read once, at construction.
 */
#include "widgets/small_components.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>
#include <QVBoxLayout>
#include <cmath>

#include "style/fonts.h"
#include "style/theme.h"
#include "services/default_profile_images.h"
#include "utilities/app_log.h"
#include "widgets/accessible_parts.h"

namespace {

// The chip's face is painted: a style sheet per chip costs more to parse than the rest of
// the chip, and cards with chips are rebuilt whenever their screen measures again.
class ChipLabel : public QLabel {
 public:
  using QLabel::QLabel;
  QColor background;
  QColor border;

 protected:
  void paintEvent(QPaintEvent* event) override {
    {
      // The block ends this painter before QLabel opens its own, because a widget takes only one
      // active painter at a time. The face goes first so that the text lands on top of it.
      QPainter painter(this);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(QPen(border, 1));
      painter.setBrush(background);
      // Half a pixel inward puts the center of the 1 pixel border on pixel centers: in a chip 40
      // wide it runs from 0.5 to 39.5 and is neither cut off nor blurred on its straight sides.
      painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    }
    QLabel::paintEvent(event);
  }
};

}  // namespace

IndicatorChip::IndicatorChip(const std::string& text, QWidget* parent)
    : QWidget(parent), label_(new ChipLabel(QString::fromStdString(text))) {
  setObjectName(QStringLiteral("IndicatorChip"));
  setAccessibleName(label_->text());
  auto* layout = new QHBoxLayout(this);
  // The 6 pixels on the right lie outside the painted face and keep neighboring chips apart.
  layout->setContentsMargins(0, 0, 6, 0);
  layout->addWidget(label_);
  label_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  label_->setFont(robotoFont(ThemeSizes::labelSmall, 500));
  // A one pixel border and a padding of 1 by 2 around the text.
  label_->setContentsMargins(3, 2, 3, 2);
  onThemeChange(this, [this] {
    const AppColors colors = AppConfig::colors();
    // The cast holds because the constructor creates label_ as a ChipLabel. That class has no
    // Q_OBJECT macro, so qobject_cast could not be used for it.
    auto* chip = static_cast<ChipLabel*>(label_);
    chip->background = toQColor(colors.chipBackground);
    chip->border = toQColor(colors.chipBorder);
    QPalette palette = chip->palette();
    palette.setColor(QPalette::WindowText, toQColor(colors.chipText));
    chip->setPalette(palette);
    // The two colors are plain fields, and setting them triggers no repaint.
    chip->update();
  });
}

BulletPointWidget::BulletPointWidget(Argb bulletColor, QWidget* child,
                                     const std::string& debugLabel, double padding,
                                     QWidget* parent)
    : QWidget(parent) {
  setObjectName(debugLabel.empty() ? QStringLiteral("BulletPoint")
                                   : QString::fromStdString(debugLabel));
  // The point reads as its text: the dot says nothing.
  if (auto* text = qobject_cast<QLabel*>(child)) setAccessibleName(text->text());
  auto* row = new QHBoxLayout(this);
  const int p = static_cast<int>(std::lround(padding));
  const int half = static_cast<int>(std::lround(padding / 2));
  row->setContentsMargins(p, half, p, half);
  row->setSpacing(0);
  auto* dot = new DecorativeIcon;
  dot->setPixmap(iconPixmap(MaterialIcon::circle, toQColor(bulletColor), 10));
  dot->setFixedSize(10, 14);
  // The box is 14 high and the dot 10, so bottom alignment leaves 4 pixels above it. With the box
  // at the top of the row, the dot stays beside the first line when the text wraps.
  dot->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
  row->addWidget(dot, 0, Qt::AlignTop);
  row->addSpacing(5);
  if (child) row->addWidget(child, 1, Qt::AlignTop);
}

namespace {
// The label has no parent until BulletPointWidget adds it to its row.
QWidget* bulletText(const std::string& text) {
  auto* label = new QLabel(QString::fromStdString(text));
  label->setWordWrap(true);
  applyTextStyle(label, TextStyle{AppConfig::colors().bulletText, 12, 400, false, "", false});
  return label;
}
}  // namespace

// A bulletColor of 0 selects the theme's bullet color.
BulletPoint::BulletPoint(const std::string& text, Argb bulletColor, const std::string& debugLabel,
                         double padding, QWidget* parent)
    : BulletPointWidget(bulletColor ? bulletColor : AppConfig::colors().bulletPoint,
                        bulletText(text), debugLabel, padding, parent) {}

BulletList::BulletList(const std::vector<std::string>& items, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("BulletList"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const Argb color = AppConfig::colors().bulletPoint;
  for (const std::string& item : items) {
    // Padding 2 gives each point 1 pixel above and below, so two neighbors are 2 pixels apart
    // although the column's spacing is 0.
    column->addWidget(new BulletPoint(item, color, "BulletList", 2), 0, Qt::AlignLeft);
  }
}

TabSvg::TabSvg(const std::string& assetPath, bool selected, QWidget* parent)
    : QWidget(parent), assetPath_(assetPath), selected_(selected) {
  setObjectName(QStringLiteral("TabSvg"));
  // The tab's text says what the picture shows.
  markDecorative(this);
  try {
    svg_ = readAsset(assetPath);
  } catch (const std::exception& e) {
    // After a failure svg_ stays empty: the widget keeps its place at 18 by 18 and paints nothing.
    clog.exceptionError("Error loading tab picture " + assetPath, e);
  }
}

void TabSvg::setSelected(bool selected) {
  selected_ = selected;
  update();
}

// An alpha of 179 out of 255 shows an unselected tab at about 70 percent.
QColor TabSvg::tint() const { return selected_ ? QColor(255, 255, 255) : QColor(255, 255, 255, 179); }

QSize TabSvg::sizeHint() const {
  QSvgRenderer renderer(svg_);
  const QSizeF nominal = renderer.isValid() ? QSizeF(renderer.defaultSize()) : QSizeF(18, 18);
  // Scales to a height of 18 and keeps the proportions: 48 by 24 becomes 36 by 18. The width is
  // rounded up below, so 18.75 gives 19. A height of zero falls back to a width of 18.
  const double width = nominal.height() > 0 ? nominal.width() * 18 / nominal.height() : 18;
  return {static_cast<int>(std::ceil(width)), 18};
}

void TabSvg::paintEvent(QPaintEvent*) {
  QSvgRenderer renderer(svg_);
  if (!renderer.isValid()) return;
  const QSize size = sizeHint();
  // The picture is tinted in an image of its own, since SourceIn on the widget would also recolor
  // what is already painted behind it. The image has device pixels, 72 by 36 for a 36 by 18
  // picture at ratio 2, while drawing stays in logical units.
  QImage image(size * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(devicePixelRatioF());
  // A new QImage holds undefined pixels, and leftovers would be tinted along with the picture.
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    // SourceIn keeps the alpha of the drawn picture and replaces its colors with the tint, scaled
    // by the tint's own alpha.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), tint());
  }
  QPainter painter(this);
  painter.drawImage(QPointF((width() - size.width()) / 2.0, (height() - size.height()) / 2.0),
                    image);
}

// The notice is returned without a parent, so the caller has to place it in a layout or delete it.
QLabel* unreadRecordsNotice(const QString& sentence) {
  auto* notice = new QLabel(sentence);
  notice->setObjectName(QStringLiteral("unreadNotice"));
  notice->setAccessibleName(sentence);
  notice->setWordWrap(true);
  notice->setContentsMargins(0, 6, 0, 6);
  onThemeChange(notice, [notice] {
    const AppColors colors = AppConfig::colors();
    applyTextStyle(notice, TextStyle{colors.bodyText, ThemeSizes::bodyMedium, 400, false, "", false});
  });
  return notice;
}
