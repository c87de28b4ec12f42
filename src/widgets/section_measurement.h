#pragma once

// Measured sections of the two-pass screens (dashboard, appointment history, scheduling,
// detail): a key per named section that the screen attaches to the section's outermost
// widget, the live height of that widget, the calculator base with the shared rule, and
// the measuring cycle (measuring pass, commit, a new measuring pass after a size change).

#include <QPointer>
#include <QSizeF>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A key unique in the program that one widget at a time holds; debugLabel is the section
// name.
class SectionKey {
 public:
  explicit SectionKey(std::string debugLabel) : debugLabel(std::move(debugLabel)) {}
  const std::string debugLabel;
  // `widget` now holds the key (a later holder replaces an earlier one).
  void attach(QWidget* widget) { holder_ = widget; }
  // The holder, or nullptr when none holds it or it was destroyed.
  QWidget* widget() const { return holder_.data(); }

 private:
  QPointer<QWidget> holder_;
};
using SectionKeyPtr = std::shared_ptr<SectionKey>;

class NamedSectionHeight {
 public:
  explicit NamedSectionHeight(std::string name)
      : name(name), key(std::make_shared<SectionKey>(std::move(name))) {}

  std::string name;
  SectionKeyPtr key;

  // Laid-out height of the widget holding the key; 0 when none holds it or it is not part
  // of a widget tree (hidden on purpose or without parent and window).
  double height() const;
  std::optional<QSizeF> size() const;
};

class BodyHeightsCalculatorBase {
 public:
  virtual ~BodyHeightsCalculatorBase() = default;

  std::map<std::string, NamedSectionHeight> sections;
  double safeAreaHeight = 0;
  double appBarHeight = 0;
  double bodyWithPaddingHeight = 0;
  double bodyHeight = 0;
  double bodyDetailHeight = 0;
  double fixedHeadingHeight = 0;
  std::optional<double> bottomPadding;
  double scrollSize = 0;
  double overflow = 0;

  // The entry of `name`, created (with a new key) on first request.
  NamedSectionHeight& section(const std::string& name);
  double height(const std::string& name) { return section(name).height(); }

 protected:
  // The rule shared by the dashboard, history and scheduling calculators: body heights from
  // "safeArea", "appBar" and "body", then the sum of each listed section and its
  // "{section}.sectionHeader", then the filler or the overflow.
  void calculateFromSections(const std::vector<std::string>& sectionNames);
};

// The three after-frame callbacks of a measured screen and its measuring state. The screen
// owns one, calls `registerCallbacks()` when first shown and on every redraw, and
// `reportResize()` from its size watcher (not on its first layout).
class MeasuringCycle {
 public:
  struct Hooks {
    std::string prefix;                           // "" on the detail screen
    std::function<void()> recalcHeights;          // runs the calculator
    std::function<void()> requestRedraw;          // rebuilds the screen with the state
    std::function<void()> replaceCalculator;      // detail screen only (may be empty)
    std::function<SectionKeyPtr()> sizerKey;      // section("body.sizer").key
    std::function<double()> windowHeight;
    // The real pass is built on a later turn of the event loop than the measuring pass, so
    // the two builds are two short stalls instead of one long one.
    bool realPassOnNextTurn = false;
  };

  MeasuringCycle(QWidget* screen, Hooks hooks);

  // True during the measuring pass (laid out, not painted); false once the measured heights
  // are committed to the real pass.
  bool offstage = true;
  std::optional<double> calculatedHeightsVerticalSize;
  bool resized = false;
  SectionKeyPtr resizeKey;

  // Queues the callbacks. A screen that is not shown does not measure: it stays in its
  // measuring pass and measures when shown again.
  void registerCallbacks();
  void reportResize(const QSizeF& size);
  // The screen closes: measuring again on its next show.
  void close() { offstage = true; }

  // The three after-frame callbacks, in their order (public for tests that drive frames by
  // hand): after a resize, back to the measuring pass; after a measuring pass, read the
  // heights and commit the real pass; after a resize, clear the flag.
  void restartMeasuringAfterResize();
  void measureAndCommit();
  void clearResized();

 private:
  void scheduleRedraw();
  QPointer<QWidget> screen_;
  Hooks hooks_;
  bool redrawPending_ = false;
};
