#pragma once

// Five amber stars with half steps. A change by the user (click, or Left/Right keys) only
// logs "Rating updated to {rating}".

#include <QWidget>

class RatingBar : public QWidget {
  Q_OBJECT
 public:
  explicit RatingBar(double rating, double starSize = 15, QWidget* parent = nullptr);
  double rating() const { return rating_; }
  // Full, half and empty stars for the rating (rounded to the nearest half).
  static void starCounts(double rating, int& full, int& half, int& empty);
  QSize sizeHint() const override;

 signals:
  void ratingUpdated(double rating);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void setByUser(double rating);
  double rating_;
  double starSize_;
};
