/*
 * Moves entries between a kept and a taken list, so that widgets can pass from one build to the
 * next.
 */
#include "widgets/kept_widgets.h"

#include <algorithm>

void KeptWidgets::beginBuild() {
  // Rows of a build that never ended stay available.
  for (Entry& entry : taken_) kept_.push_back(std::move(entry));
  taken_.clear();
  built_ = 0;
  reused_ = 0;
}

void KeptWidgets::endBuild() {
  // Entries left unclaimed are dropped, but their widgets are not deleted here.
  kept_ = std::move(taken_);
  taken_.clear();
}

QWidget* KeptWidgets::take(const std::string& key, const std::function<QWidget*()>& build) {
  const auto found = std::find_if(kept_.begin(), kept_.end(), [&key](const Entry& entry) {
    // The QPointer is null once its widget has been destroyed, so such an entry is skipped.
    return entry.widget && entry.key == key;
  });
  if (found != kept_.end()) {
    QWidget* widget = found->widget.data();
    kept_.erase(found);
    taken_.push_back({key, widget});
    ++reused_;
    return widget;
  }
  QWidget* widget = build();
  if (widget) {
    taken_.push_back({key, widget});
    ++built_;
  }
  return widget;
}

void KeptWidgets::keepAhead(const std::string& key, QWidget* widget) {
  if (widget) kept_.push_back({key, widget});
}
