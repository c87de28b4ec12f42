#pragma once

// The UI thread's stall as the benchmarks measure it: whatever keeps the event loop busy
// (building widgets, reading answers, layout, paint) delays a 5 ms timer's next timeout.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>

// The lateness of a 5 ms timer on the UI thread, the worst since the last reset.
class StallWatch : public QObject {
 public:
  StallWatch() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kIntervalMs);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
    clock_.start();
  }
  void start() {
    last_ = clock_.nsecsElapsed();
    timer_.start();
  }
  void reset() {
    worst_ = 0;
    last_ = clock_.nsecsElapsed();
  }
  double worstMs() const {
    // A stall still running counts as well.
    const double open = static_cast<double>(clock_.nsecsElapsed() - last_) / 1e6 - kIntervalMs;
    return std::max(worst_, open);
  }
  int ticks() const { return ticks_; }

 private:
  static constexpr int kIntervalMs = 5;
  void tick() {
    const qint64 now = clock_.nsecsElapsed();
    worst_ = std::max(worst_, static_cast<double>(now - last_) / 1e6 - kIntervalMs);
    last_ = now;
    ++ticks_;
  }
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  double worst_ = 0;
  int ticks_ = 0;
};
