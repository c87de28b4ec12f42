#pragma once

// The whole UI's zoom: 100% to 200% in steps of 25%, on top of the desktop's own scale
// (QT_SCALE_FACTOR, the screen's text DPI). It goes through Qt's device-pixel scaling, the
// mechanism QT_SCALE_FACTOR itself uses, so text, icons, paddings, card sizes and measured
// heights grow alike and the layouts reflow in the smaller logical window, as in a browser.
// Open windows keep their size on the desktop.

#include <QObject>
#include <QWidget>

class QLabel;
class QPushButton;

class UiZoom : public QObject {
  Q_OBJECT
 public:
  static constexpr int minPercent = 100;
  static constexpr int maxPercent = 200;
  static constexpr int stepPercent = 25;

  static UiZoom& instance();
  int percent() const { return percent_; }
  // The steps' value nearest to `percent`, within 100..200.
  static int clamped(int percent);
  // Applies `percent` (clamped) to every window; true when it changed.
  bool setPercent(int percent);
  bool zoomIn() { return setPercent(percent_ + stepPercent); }
  bool zoomOut() { return setPercent(percent_ - stepPercent); }
  bool reset() { return setPercent(minPercent); }

 signals:
  void changed(int percent);

 private:
  UiZoom();
  double desktopFactor_ = 1.0;
  int percent_ = minPercent;
};

// "Zoom: 150%" with "Zoom out" (-) and "Zoom in" (+) buttons, kept current. Every change goes
// through `changeZoom`.
class ZoomControl : public QWidget {
  Q_OBJECT
 public:
  explicit ZoomControl(QWidget* parent = nullptr);
  QLabel* label() const { return label_; }
  QPushButton* zoomOutButton() const { return out_; }
  QPushButton* zoomInButton() const { return in_; }

 private:
  void refresh();
  QLabel* label_;
  QPushButton* out_;
  QPushButton* in_;
};

// Applies the zoom, keeps it in the preferences (saved) and tells the patient the new value
// in a message bar over `screenContext`. False (and nothing said) when it did not change.
bool changeZoom(QWidget* screenContext, int percent);
