#pragma once

// Views built from a date: the appointment date-time row and the square date badge.

#include <QWidget>

#include "utilities/date_time.h"

// An alarm-clock icon and " " + toAppointmentFormat, both in cardText, the text at 0.9 x the
// medium body size.
QWidget* asAppointmentDateTime(const DateTime& value);

// A 68 x 68 badge (radius 5, actionButtonBackground, shadow) with two centered lines of
// white text: month (14) over day (24) in the current year; "month day" (14) over the
// year (19.2) in another.
class DateBadge : public QWidget {
  Q_OBJECT
 public:
  explicit DateBadge(const DateTime& value, QWidget* parent = nullptr);
  QString topLine() const { return top_; }
  QString bottomLine() const { return bottom_; }
  double topSize() const { return topSize_; }
  double bottomSize() const { return bottomSize_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString top_;
  QString bottom_;
  double topSize_ = 14;
  double bottomSize_ = 24;
};

inline QWidget* squareAvatar(const DateTime& value) { return new DateBadge(value); }
