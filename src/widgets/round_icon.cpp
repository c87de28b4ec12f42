/*
 * Draws a coloured disc with a short text or an icon glyph in its centre, and builds such discs
 * for the steps of a schedule. The constructor settles what is shown, and paintEvent draws it in
 * the current color_, which setBackgroundColor changes through an animation. If the constructor's
 * content setup fails, failed_ turns off the painting and an error label fills the widget instead.
 */
#include "widgets/round_icon.h"

#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "style/theme.h"
#include "models/schedule_selections.h"
#include "utilities/app_log.h"
#include "widgets/accessible_parts.h"
#include "widgets/render_error.h"

RoundIcon::RoundIcon(Argb backgroundColor, std::string debugLabel, RoundIconOptions options,
                     QWidget* parent)
    : QWidget(parent), options_(std::move(options)), debugLabel_(std::move(debugLabel)),
      color_(toQColor(backgroundColor)) {
  // The parameter has been moved from by now, so the name comes from the member.
  setObjectName(QString::fromStdString(debugLabel_));
  const int side = static_cast<int>(std::lround(options_.circleSize));
  setFixedSize(side, side);
  animation_.setDuration(200);
  connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    color_ = value.value<QColor>();
    update();
  });
  try {
    // Text wins when both text and icon are set.
    if (options_.text) {
      shown_ = QString::fromStdString(*options_.text);
    } else if (options_.icon) {
      shown_ = iconGlyph(*options_.icon);
      showsIcon_ = true;
    } else {
      // Caught just below, so a caller with neither option gets a widget showing the error, not an
      // exception.
      throw std::invalid_argument("RoundIcon requires either text or icon");
    }
    // A glyph only marks what the text beside it says.
    if (options_.text) {
      setAccessibleName(shown_);
    } else {
      markDecorative(this);
    }
  } catch (const std::exception& e) {
    failed_ = true;
    clog.error("Error in RoundIcon.build (" + debugLabel_ + "): " + e.what());
    // Lifts the fixed size set above, since the error line would not fit in a small circle.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setSingleChild(this, makeRenderErrorLabel(debugLabel_, e.what()));
  }
}

QSize RoundIcon::sizeHint() const {
  // The base class takes the hint from the layout that holds the error label.
  if (failed_) return QWidget::sizeHint();
  const int side = static_cast<int>(std::lround(options_.circleSize));
  return {side, side};
}

void RoundIcon::setBackgroundColor(Argb color) {
  const QColor target = toQColor(color);
  if (target == color_) return;
  animation_.stop();
  // Starts from the colour on screen, so a change in the middle of a running animation does not
  // jump.
  animation_.setStartValue(color_);
  animation_.setEndValue(target);
  animation_.start();
}

void RoundIcon::paintEvent(QPaintEvent*) {
  if (failed_) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // The largest centred circle that fits: in a 40 by 18 area it is 18 wide and starts at x = 11.
  const double side = std::min(width(), height());
  const QRectF circle((width() - side) / 2, (height() - side) / 2, side, side);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color_);
  painter.drawEllipse(circle);
  painter.setPen(Qt::white);
  if (showsIcon_) {
    QFont font(iconFontFamily());
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(options_.iconSize))));
    painter.setFont(font);
  } else {
    painter.setFont(robotoFont(options_.textSize, 500));
  }
  painter.drawText(circle, Qt::AlignCenter, shown_);
}

// Complete and indexed steps return a green icon from inside the switch; a disabled one breaks out
// to the numbered disc below. The result has no parent, so the caller must give it one or delete
// it.
RoundIcon* stateIcon(ScheduleStepState state, int stepIndex) {
  constexpr Argb green = 0xFF4CAF50;
  RoundIconOptions options;
  options.circleSize = 18;
  switch (state) {
    case ScheduleStepState::complete:
      options.icon = MaterialIcon::check;
      options.iconSize = 13;
      return new RoundIcon(green, "stateIcon.complete", options);
    case ScheduleStepState::indexed:
      options.icon = MaterialIcon::edit;
      options.iconSize = 13;
      return new RoundIcon(green, "stateIcon.indexed", options);
    case ScheduleStepState::disabled:
      break;
  }
  // Indexes count from zero, so step 0 shows "1".
  options.text = std::to_string(stepIndex + 1);
  options.textSize = 11;
  return new RoundIcon(AppConfig::colors().stepDisabled, "stateIcon.disabled", options);
}

RoundIcon* stateIcon(const ScheduleSelections& selections, const ScheduleStep& step) {
  try {
    return stateIcon(selections.stepState(step), step.index);
  } catch (const std::exception& e) {
    clog.exceptionError("Error in stateIcon", e);
    // Rethrown as std::runtime_error with a prefix, so callers can't catch the original exception
    // type.
    throw std::runtime_error(std::string("Error in stateIcon: ") + e.what());
  }
}
