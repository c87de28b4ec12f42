/*
 * Paints a rating as a row of icon-font stars and lets the mouse and keyboard change it. Clicks
 * and arrow keys both end in setByUser, which clamps, logs, emits ratingUpdated and schedules a
 * repaint. The stored rating keeps its exact value; only starCounts rounds it, when painting.
 */
#include "widgets/rating_bar.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <sstream>

#include "style/fonts.h"
#include "utilities/app_log.h"
#include "widgets/accessible_parts.h"

namespace {
const QColor kAmber(0xFF, 0xC1, 0x07);
}

RatingBar::RatingBar(double rating, double starSize, QWidget* parent)
    : QWidget(parent), rating_(std::clamp(rating, 0.0, 5.0)), starSize_(starSize) {
  setObjectName(QStringLiteral("RatingBar"));
  setFocusPolicy(Qt::StrongFocus);
  setFixedSize(sizeHint());
  // The stream prints 4 as "4" and 4.5 as "4.5", without the trailing zeros of std::to_string.
  std::ostringstream number;
  number << rating_;
  setAccessibleName(QCoreApplication::translate("RatingBar", "Rating %1 of 5")
                        .arg(QString::fromStdString(number.str())));
  // Left and Right change it by half a star.
  setAccessibleLeaf(this, QAccessible::Slider);
}

// Doubling, rounding and halving snaps to half steps: 3.7 gives 7.4, then 7, then 3.5, so 3 full,
// 1 half, 1 empty. The three counts add up to 5.
void RatingBar::starCounts(double rating, int& full, int& half, int& empty) {
  const double rounded = std::round(std::clamp(rating, 0.0, 5.0) * 2) / 2;
  full = static_cast<int>(std::floor(rounded));
  half = rounded - full >= 0.5 ? 1 : 0;
  empty = 5 - full - half;
}

QSize RatingBar::sizeHint() const {
  const int side = static_cast<int>(std::lround(starSize_));
  return {side * 5, side};
}

void RatingBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  int full = 0, half = 0, empty = 0;
  starCounts(rating_, full, half, empty);
  QFont font(iconFontFamily());
  // QFont needs a pixel size above zero.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(starSize_))));
  painter.setFont(font);
  painter.setPen(kAmber);
  for (int i = 0; i < 5; ++i) {
    const MaterialIcon icon = i < full ? MaterialIcon::star
                              : i < full + half ? MaterialIcon::starHalf
                                                : MaterialIcon::starBorder;
    painter.drawText(QRectF(i * starSize_, 0, starSize_, starSize_), Qt::AlignCenter,
                     iconGlyph(icon));
  }
}

void RatingBar::setByUser(double rating) {
  rating_ = std::clamp(rating, 0.0, 5.0);
  std::ostringstream text;
  text << rating_;
  clog.info("Rating updated to " + text.str());
  emit ratingUpdated(rating_);
  update();
}

// Rounds up to the half star under the pointer: with 15-pixel stars, x = 35 is 2.33 stars and
// gives 2.5.
void RatingBar::mouseReleaseEvent(QMouseEvent* event) {
  const double position = event->position().x() / starSize_;
  setByUser(std::ceil(position * 2) / 2);
}

void RatingBar::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Right) {
    setByUser(rating_ + 0.5);
  } else if (event->key() == Qt::Key_Left) {
    // Steps start from the unrounded rating, so 3.7 becomes 3.2; setByUser stops them at 0 and 5.
    setByUser(rating_ - 0.5);
  } else {
    QWidget::keyPressEvent(event);
  }
}
