#include "widgets/section_measurement.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QTimer>
#include <sstream>

#include "utilities/app_log.h"

namespace {

bool inTree(const QWidget* widget) {
  // isHidden() and not isVisible(): a widget under a parent that is not shown yet can still count.
  if (widget->isHidden()) return false;
  return widget->parentWidget() != nullptr || widget->isWindow();
}

std::string number(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

}  // namespace

double NamedSectionHeight::height() const {
  try {
    const QWidget* widget = key->widget();
    if (!widget || !inTree(widget)) return 0;
    return widget->height();
  } catch (const std::exception& e) {
    clog.exceptionError(name + " ----- Error getting height -----", e, currentStackTrace());
    return 0;
  }
}

std::optional<QSizeF> NamedSectionHeight::size() const {
  const QWidget* widget = key->widget();
  if (!widget || !inTree(widget)) return std::nullopt;
  return QSizeF(widget->size());
}

// An existing entry must keep its key, since widgets are attached to it. References stay valid as
// further names are added, because std::map does not move its elements.
NamedSectionHeight& BodyHeightsCalculatorBase::section(const std::string& name) {
  auto it = sections.find(name);
  if (it == sections.end()) it = sections.emplace(name, NamedSectionHeight(name)).first;
  return it->second;
}

void BodyHeightsCalculatorBase::calculateFromSections(const std::vector<std::string>& names) {
  try {
    safeAreaHeight = height("safeArea");
    appBarHeight = height("appBar");
    bodyHeight = height("body");
    bodyDetailHeight = bodyHeight;
    double sum = 0;
    for (const std::string& name : names) {
      sum += height(name + ".sectionHeader") + height(name);
    }
    scrollSize = sum;
  } catch (const std::exception& e) {
    clog.exceptionError(std::string("Error calculating body height: ") + e.what(), e);
    throw;
  }
  // A body of 600 with 450 of sections gets 150 of filler and a scrollSize of 600; with 700 of
  // sections the filler is dropped and the overflow is 100.
  if (scrollSize < bodyDetailHeight) {
    bottomPadding = bodyDetailHeight - scrollSize;
    scrollSize = bodyDetailHeight;
    overflow = 0;
  } else if (scrollSize > bodyDetailHeight) {
    bottomPadding.reset();
    overflow = scrollSize - bodyDetailHeight;
  } else {
    overflow = 0;
  }
}

MeasuringCycle::MeasuringCycle(QWidget* screen, Hooks hooks)
    : screen_(screen), hooks_(std::move(hooks)) {
  if (hooks_.sizerKey) resizeKey = hooks_.sizerKey();
}

void MeasuringCycle::registerCallbacks() {
  // After-frame callbacks: queued behind the layout requests of this redraw.
  QPointer<QWidget> screen = screen_;
  QTimer::singleShot(0, screen_, [this, screen] {
    if (!screen) return;
    // The layout of the frame is applied before heights are read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (screen->layout()) screen->layout()->activate();
    // resized stays set until clearResized() at the end, so after a resize measureAndCommit()
    // returns early and the old layout is not committed. The redraw asked for here brings the next
    // measurement.
    restartMeasuringAfterResize();
    try {
      measureAndCommit();
    } catch (...) {
      // Logged by the calculator; the screen stays in its measuring pass.
    }
    clearResized();
  });
}

void MeasuringCycle::restartMeasuringAfterResize() {
  const std::string flags =
      " offstage: " + colorized(offstage) + " resized: " + colorized(resized);
  const std::string line = hooks_.prefix + "scheduler after-frame callback" + flags;
  if (!resized) {
    clog.trace(line);
    return;
  }
  clog.debug(line);
  clog.trace(hooks_.prefix + "scheduler saw the resize");
  if (hooks_.replaceCalculator) hooks_.replaceCalculator();
  // Fetched after replaceCalculator(), since a new calculator has new keys.
  if (hooks_.sizerKey) resizeKey = hooks_.sizerKey();
  clog.debug(hooks_.prefix + "scheduler sets offstage to true");
  offstage = true;
  calculatedHeightsVerticalSize.reset();
  scheduleRedraw();
}

void MeasuringCycle::measureAndCommit() {
  const std::string line = hooks_.prefix + "widgets after-frame callback offstage: " +
                           colorized(offstage) + " resized: " + colorized(resized);
  if (resized || !(offstage || !calculatedHeightsVerticalSize)) {
    clog.trace(line);
    return;
  }
  // A screen under another page has no layout of its own: its widgets keep the toolkit's
  // default sizes. It measures when it is shown again (the screen registers the callbacks
  // from its show event).
  if (screen_ && !screen_->isVisible()) {
    clog.trace(line + " (not shown: measuring when shown)");
    return;
  }
  clog.debug(line);
  // A failing calculation leaves the screen measuring; the next redraw tries again.
  if (hooks_.recalcHeights) hooks_.recalcHeights();
  clog.debug(hooks_.prefix + "offstage set to false for the real render");
  offstage = false;
  calculatedHeightsVerticalSize = hooks_.windowHeight ? hooks_.windowHeight() : 0.0;
  scheduleRedraw();
}

void MeasuringCycle::clearResized() {
  if (!resized) return;
  clog.debug("setting resized to false");
  resized = false;
}

void MeasuringCycle::reportResize(const QSizeF& size) {
  clog.debug("resized to Size(" + number(size.width()) + ", " + number(size.height()) + ")");
  resized = true;
}

void MeasuringCycle::scheduleRedraw() {
  if (redrawPending_) return;
  redrawPending_ = true;
  QPointer<QWidget> screen = screen_;
  const auto redraw = [this, screen] {
    if (!screen) return;
    // Cleared before the hook runs, so a redraw asked for during the rebuild is queued and not
    // lost.
    redrawPending_ = false;
    if (hooks_.requestRedraw) hooks_.requestRedraw();
  };
  if (!offstage && hooks_.realPassOnNextTurn) {
    // A timer, not a queued call: queued calls run in one batch with the measuring pass.
    QTimer::singleShot(1, Qt::PreciseTimer, screen_, redraw);
  } else {
    QTimer::singleShot(0, screen_, redraw);
  }
}
