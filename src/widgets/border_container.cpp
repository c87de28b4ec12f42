/*
 * Puts an optional background, border, margin and size limits around one child widget.
 * borderContainerGeometry turns the options into sizes, build applies them to the widget and its
 * layout, and paintEvent draws from the same margins. The constructor attaches the key before it
 * runs build, and shows an error label if build throws. The color setters change the stored
 * options and repaint without a new layout.
 */
#include "widgets/border_container.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "style/theme.h"
#include "utilities/app_log.h"
#include "widgets/render_error.h"
#include "widgets/section_measurement.h"

// The sizes exclude the margin, which build adds back. With a border, a height of 50 and the
// default margins become 49.2 and then 50 again. Without one the margin comes on top: 50 with
// margins of 5 makes a widget 60 px tall.
BorderContainerGeometry borderContainerGeometry(const BorderContainerOptions& o) {
  BorderContainerGeometry g;
  const bool transparent = !o.backgroundColor || (*o.backgroundColor >> 24) == 0;
  g.hasDecoration = o.displayBorder || !transparent;
  if (o.margin) {
    g.margin = *o.margin;
  } else if (o.displayBorder) {
    g.margin = QMarginsF(0.4, 0.4, 0.4, 0.4);
  }
  if (o.height) {
    g.height = o.displayBorder ? *o.height - (g.margin.top() + g.margin.bottom()) : *o.height;
  }
  if (o.width) {
    if (o.displayBorder) {
      // Width also gives up both side borders: 100 with a border of 1 and margins of 5 leaves 88.
      double w = *o.width - 2 * o.borderWidth;
      if (o.margin) w -= o.margin->left() + o.margin->right();
      g.width = w;
    } else {
      g.width = *o.width;
    }
  }
  g.hasConstraints = o.maxHeight || o.maxWidth || o.minWidth;
  if (g.hasConstraints) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    g.minWidth = o.minWidth.value_or(0);
    g.maxWidth = o.maxWidth.value_or(inf);
    g.maxHeight = o.maxHeight.value_or(inf);
  }
  return g;
}

namespace {
int px(double value) { return std::max(0, static_cast<int>(std::lround(value))); }
// Infinity stands for "no limit" and must be caught before px, because lround has no defined
// result for it.
int pxLimit(double value) {
  return std::isinf(value) ? QWIDGETSIZE_MAX : std::min(QWIDGETSIZE_MAX, px(value));
}
}  // namespace

BorderContainer::BorderContainer(QWidget* child, std::string debugLabel,
                                 BorderContainerOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), debugLabel_(std::move(debugLabel)),
      child_(child) {
  setObjectName(QString::fromStdString(debugLabel_));
  if (options_.key) options_.key->attach(this);
  try {
    build();
  } catch (const std::exception& e) {
    clog.error("Error in BorderContainer.build (" + debugLabel_ + "): " + e.what(), LogColor::red,
               currentStackTrace());
    setSingleChild(this, makeRenderErrorLabel(debugLabel_, e.what()));
  }
}

void BorderContainer::build() {
  geometry_ = borderContainerGeometry(options_);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(0);
  const QMarginsF padding = options_.padding.value_or(QMarginsF());
  const double border = options_.displayBorder ? options_.borderWidth : 0;
  // Summed before rounding: a margin of 0.4, a padding of 8 and a border of 1 give 9.4, so the
  // child starts at 9 px.
  const QMarginsF inner = geometry_.margin + padding + QMarginsF(border, border, border, border);
  layout->setContentsMargins(px(inner.left()), px(inner.top()), px(inner.right()),
                             px(inner.bottom()));
  if (child_) layout->addWidget(child_);
  const double marginW = geometry_.margin.left() + geometry_.margin.right();
  const double marginH = geometry_.margin.top() + geometry_.margin.bottom();
  if (geometry_.height) setFixedHeight(px(*geometry_.height + marginH));
  if (geometry_.width) setFixedWidth(px(*geometry_.width + marginW));
  if (geometry_.hasConstraints) {
    // An exact width wins; applying the limits as well would overwrite the minimum and maximum
    // that setFixedWidth has set.
    if (!geometry_.width) {
      setMinimumWidth(px(geometry_.minWidth));
      setMaximumWidth(pxLimit(geometry_.maxWidth));
    }
    if (!geometry_.height) {
      // The minimum height is 0 whatever the content asks: taller content is clipped. A
      // zero minimum does not count as set for Qt, so the layout must not impose its own.
      layout->setSizeConstraint(QLayout::SetNoConstraint);
      setMinimumHeight(0);
      setMaximumHeight(pxLimit(geometry_.maxHeight));
    }
  }
}

void BorderContainer::setBackgroundColor(std::optional<Argb> color) {
  options_.backgroundColor = color;
  // Must be recomputed, since paintEvent returns early without decoration and a box that began
  // plain would not show its new color.
  geometry_.hasDecoration =
      options_.displayBorder || (color && (*color >> 24) != 0);
  update();
}

void BorderContainer::setBorderColor(Argb color) {
  options_.borderColor = color;
  update();
}

void BorderContainer::paintEvent(QPaintEvent*) {
  if (!geometry_.hasDecoration) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).marginsRemoved(geometry_.margin);
  const double radius = options_.borderRadius.value_or(0);
  const double w = options_.displayBorder ? options_.borderWidth : 0;
  if (radius <= 0) {
    // Square corners: rectangles, which the raster engine fills without tracing a path.
    if (options_.backgroundColor) painter.fillRect(box, toQColor(*options_.backgroundColor));
    if (w > 0) {
      const QColor color = toQColor(options_.borderColor);
      // The side strips run between the top and bottom ones, so a translucent border is not
      // painted twice in the corners. A box lower than two borders gets sides of height 0.
      const double inner = std::max(0.0, box.height() - 2 * w);
      painter.fillRect(QRectF(box.left(), box.top(), box.width(), w), color);
      painter.fillRect(QRectF(box.left(), box.bottom() - w, box.width(), w), color);
      painter.fillRect(QRectF(box.left(), box.top() + w, w, inner), color);
      painter.fillRect(QRectF(box.right() - w, box.top() + w, w, inner), color);
    }
    return;
  }
  QPainterPath path;
  path.addRoundedRect(box, radius, radius);
  if (options_.backgroundColor) painter.fillPath(path, toQColor(*options_.backgroundColor));
  if (w > 0) {
    // The border as a filled ring: filling goes row by row, a stroke pixel by pixel.
    QPainterPath ring;
    // Odd-even filling leaves out the area inside both outlines. A radius of 8 with a border of 2
    // gives an inner radius of 6; a border thicker than the radius gives square inner corners.
    ring.setFillRule(Qt::OddEvenFill);
    ring.addRoundedRect(box, radius, radius);
    const double innerRadius = std::max(0.0, radius - w);
    ring.addRoundedRect(box.adjusted(w, w, -w, -w), innerRadius, innerRadius);
    painter.fillPath(ring, toQColor(options_.borderColor));
  }
}
