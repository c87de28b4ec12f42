/*
 * Breaks text into lines for a given width, cuts it at a line limit and paints the result. Size
 * queries, displayedText and painting all go through laidOut, which keeps two widths per label and
 * falls back to layoutText, which in turn consults a cache shared between labels. Setters that
 * affect line breaking or height must call forgetLayout, or the label goes on showing stale lines;
 * color and alignment matter only to painting.
 */
#include "widgets/elided_label.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QCache>
#include <QTextLayout>
#include <cmath>

namespace {

// Screens build their cards twice (measuring, then for real) and again on every change, and
// each new label would shape the same texts at the same widths again: finished layouts are
// shared by every label, keyed by everything that decides them.
QCache<QString, QStringList>& sharedLayouts() {
  // Holds up to 4000 layouts at the default cost of one per entry. The cache is never destroyed,
  // so it does not depend on the order of static destruction at exit.
  static auto& layouts = *new QCache<QString, QStringList>(4000);
  return layouts;
}

}  // namespace

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  setAccessibleName(text);
}

void ElidedLabel::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  forgetLayout();
  setAccessibleName(text);
  updateGeometry();
  update();
}

void ElidedLabel::setMaxLines(int lines) {
  maxLines_ = std::max(0, lines);
  forgetLayout();
  updateGeometry();
  update();
}

void ElidedLabel::setElide(bool elide) {
  elide_ = elide;
  // Eliding changes the content of the last line but not the number of lines, so the geometry
  // stays as it is.
  forgetLayout();
  update();
}

void ElidedLabel::setColor(const QColor& color) {
  color_ = color;
  hasColor_ = true;
  update();
}

void ElidedLabel::setAlignment(Qt::Alignment alignment) {
  alignment_ = alignment;
  update();
}

void ElidedLabel::setLineHeight(double factor) {
  lineHeight_ = factor > 0 ? factor : 1.0;
  forgetLayout();
  updateGeometry();
}

void ElidedLabel::setBreakAnywhere(bool breakAnywhere) {
  breakAnywhere_ = breakAnywhere;
  forgetLayout();
  updateGeometry();
  update();
}

void ElidedLabel::setUnderline(bool underline) {
  QFont f = font();
  // The font change comes back through changeEvent, which drops the old layout.
  f.setUnderline(underline);
  setFont(f);
}

ElidedLabel::Laid ElidedLabel::layoutText(int width) const {
  Laid laid;
  const QFontMetricsF metrics(font());
  // Rounded up to whole pixels: a font height of 15.2 with factor 1.2 gives 19, so three lines
  // take 57. paintEvent repeats this formula and must stay in step with it.
  const double lineHeight = std::ceil(metrics.height() * lineHeight_);
  const int available = std::max(1, width);
  // The line height factor is left out because just the lines are cached and the height is worked
  // out anew for each label. A new setting that moves line breaks must be added to this key.
  const QString key = font().key() + QLatin1Char('|') + QString::number(available) +
                      QLatin1Char('|') + QString::number(maxLines_) + QLatin1String(elide_ ? "|e|" : "|c|") +
                      QLatin1String(breakAnywhere_ ? "a|" : "w|") +
                      QString::number(logicalDpiY()) + QLatin1Char('|') +
                      QString::number(devicePixelRatioF()) + QLatin1Char('|') + text_;
  if (const QStringList* lines = sharedLayouts().object(key)) {
    // Copied at once, since the cache owns its entries and may delete one on a later insert.
    laid.lines = *lines;
    laid.height = static_cast<int>(lineHeight * laid.lines.size());
    return laid;
  }
  QStringList paragraphs = text_.split('\n');
  bool cut = false;
  for (int p = 0; p < paragraphs.size() && !cut; ++p) {
    QTextLayout layout(paragraphs[p], font());
    if (breakAnywhere_) {
      QTextOption option;
      option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
      layout.setTextOption(option);
    }
    layout.beginLayout();
    for (;;) {
      QTextLine line = layout.createLine();
      if (!line.isValid()) break;
      // The width must be set before textLength is read, as it decides where the line ends.
      line.setLineWidth(available);
      // With a limit of 2, "a\nb\nc" gives "a" and then "b c": the second line takes all the
      // remaining text. A limit of 0 never gets here, so the text wraps freely.
      if (maxLines_ > 0 && laid.lines.size() == maxLines_ - 1) {
        // Last allowed line: the rest of this paragraph (and any after it) goes on it.
        QString rest = paragraphs[p].mid(line.textStart());
        const bool more = p + 1 < paragraphs.size();
        if (more) rest += QStringLiteral(" ") + paragraphs.mid(p + 1).join(' ');
        if (elide_) {
          // The paragraphs left join this line: an ellipsis only where they do not fit.
          laid.lines << metrics.elidedText(rest, Qt::ElideRight, available);
        } else {
          laid.lines << rest;
        }
        cut = true;
        break;
      }
      laid.lines << paragraphs[p].mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
  }
  // There is at least one line, so the height is never zero lines.
  if (laid.lines.isEmpty()) laid.lines << QString();
  laid.height = static_cast<int>(lineHeight * laid.lines.size());
  sharedLayouts().insert(key, new QStringList(laid.lines));
  return laid;
}

void ElidedLabel::forgetLayout() {
  // -1 marks a slot as empty, and an invalid size makes sizeHint measure again.
  laidWidth_[0] = laidWidth_[1] = -1;
  sizeHint_ = QSize();
}

const ElidedLabel::Laid& ElidedLabel::laidOut(int width) const {
  for (int i = 0; i < 2; ++i) {
    if (laidWidth_[i] == width) return laid_[i];
  }
  // The slots are replaced in turn: after widths 200 and 300, asking for 200 again is a hit, and
  // 400 then overwrites the slot of 200. The returned reference holds until its slot is reused.
  const int slot = nextSlot_;
  nextSlot_ = 1 - nextSlot_;
  laid_[slot] = layoutText(width);
  laidWidth_[slot] = width;
  return laid_[slot];
}

QString ElidedLabel::displayedText() const { return laidOut(width()).lines.join('\n'); }

QSize ElidedLabel::sizeHint() const {
  if (sizeHint_.isValid()) return sizeHint_;
  const QFontMetrics metrics(font());
  int widest = 0;
  for (const QString& line : text_.split('\n')) {
    widest = std::max(widest, metrics.horizontalAdvance(line));
  }
  // One spare pixel, because the integer advance is rounded while the layout measures in
  // fractions; without it the widest paragraph could wrap at its own hint.
  const int w = widest + 1;
  sizeHint_ = QSize(w, heightForWidth(w));
  return sizeHint_;
}

QSize ElidedLabel::minimumSizeHint() const {
  const QFontMetrics metrics(font());
  // Room for the ellipsis on one line, so a layout may squeeze the label far below its full text.
  return {metrics.horizontalAdvance(QStringLiteral("…")),
          static_cast<int>(std::ceil(metrics.height() * lineHeight_))};
}

int ElidedLabel::heightForWidth(int width) const { return laidOut(width).height; }

void ElidedLabel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) {
    forgetLayout();
    updateGeometry();
  }
  QWidget::changeEvent(event);
}

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setClipRect(rect());
  painter.setFont(font());
  painter.setPen(hasColor_ ? color_ : palette().color(QPalette::WindowText));
  const Laid& laid = laidOut(width());
  const QFontMetricsF metrics(font());
  const double lineHeight = std::ceil(metrics.height() * lineHeight_);
  double y = 0;
  // A label 60 high with 38 of text starts at 11. Other vertical alignments start at the top.
  if (alignment_ & Qt::AlignVCenter) y = (height() - laid.height) / 2.0;
  for (const QString& line : laid.lines) {
    painter.drawText(QRectF(0, y, width(), lineHeight),
                     static_cast<int>((alignment_ & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter),
                     line);
    y += lineHeight;
  }
}
