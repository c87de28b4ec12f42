#pragma once

// A circle in a color with a white text or icon centered on it; color changes animate over
// 200 ms. Also the circular badge of a scheduling step.

#include <QColor>
#include <QVariantAnimation>
#include <QWidget>
#include <optional>
#include <string>

#include "style/fonts.h"
#include "utilities/app_config.h"

struct RoundIconOptions {
  double circleSize = 24;
  std::optional<MaterialIcon> icon;
  double iconSize = 20;
  std::optional<std::string> text;
  double textSize = 12;
};

class RoundIcon : public QWidget {
  Q_OBJECT
 public:
  RoundIcon(Argb backgroundColor, std::string debugLabel, RoundIconOptions options = {},
            QWidget* parent = nullptr);

  void setBackgroundColor(Argb color);
  QColor currentColor() const { return color_; }
  // What the circle shows: the text when given, else the icon's glyph; empty on failure.
  QString shownText() const { return shown_; }
  bool showsIcon() const { return showsIcon_; }
  const RoundIconOptions& options() const { return options_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  RoundIconOptions options_;
  std::string debugLabel_;
  QColor color_;
  QVariantAnimation animation_;
  QString shown_;
  bool showsIcon_ = false;
  bool failed_ = false;
};

class ScheduleSelections;
class ScheduleStep;
enum class ScheduleStepState;

// An 18 wide badge: green with a white check (complete) or pencil (indexed), both of size
// 13; or stepDisabled with the step number (index + 1) in white at size 11.
RoundIcon* stateIcon(ScheduleStepState state, int stepIndex);
// The badge of `step` in its current state. An unexpected failure is logged as "Error in
// stateIcon" and raised again as "Error in stateIcon: {error}".
RoundIcon* stateIcon(const ScheduleSelections& selections, const ScheduleStep& step);
