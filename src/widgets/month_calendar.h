#pragma once

// A month view for picking a day: weeks start on Sunday, a centred month title between
// named previous/next month buttons, and one button per day. Only days between the first
// and the last day that pass the selectable test can be picked; the others are drawn muted.
// Keyboard: arrows move the day cursor (a week up or down), Page Up/Page Down a month,
// Home/End to the first/last day of the month, Enter or Space picks. The day grid is one
// stop of the Tab chain (the cursor day); each day has a spoken name given by the owner.

#include <QAbstractButton>
#include <QDate>
#include <QWidget>
#include <array>
#include <functional>

class QLabel;
class QToolButton;
class MonthCalendar;

class CalendarDayButton : public QAbstractButton {
  Q_OBJECT
 public:
  CalendarDayButton(MonthCalendar* calendar, QWidget* parent = nullptr);
  QDate date() const { return date_; }
  void setDate(const QDate& date) { date_ = date; }
  QSize sizeHint() const override { return {36, 32}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  MonthCalendar* calendar_;
  QDate date_;
};

class MonthCalendar : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    QDate firstDay;
    QDate lastDay;
    QDate pickedDay;   // drawn as picked; also where the cursor starts
    QDate currentDay;  // today, marked with a circle
    std::function<bool(const QDate&)> isSelectable;
    // Spoken name of a day (today / picked given); the date itself when empty.
    std::function<QString(const QDate&, bool isToday, bool isPicked)> dayName;
  };

  explicit MonthCalendar(Options options, QWidget* parent = nullptr);

  QDate shownMonth() const { return month_; }  // first day of the shown month
  QDate cursorDay() const { return cursor_; }
  QDate pickedDay() const { return options_.pickedDay; }
  bool canPick(const QDate& day) const;
  bool isToday(const QDate& day) const { return day == options_.currentDay; }
  QString monthTitle() const;

  // The button of a day of the shown month, or nullptr.
  CalendarDayButton* dayButton(const QDate& day) const;
  QToolButton* previousButton() const { return previous_; }
  QToolButton* nextButton() const { return next_; }

  // Moves the cursor (clamped to the first and last day), showing its month; focuses the
  // cursor day when `focus`.
  void moveCursor(const QDate& day, bool focus);
  void showMonth(const QDate& anyDayOfMonth);
  // Picks the cursor day when it can be picked.
  void pickCursor();

 signals:
  void dayPicked(const QDate& day);

 private:
  friend class CalendarDayButton;
  bool handleDayKey(CalendarDayButton* button, int key);
  void refresh();
  void applyColors();

  Options options_;
  QDate month_;
  QDate cursor_;
  QLabel* title_;
  QToolButton* previous_;
  QToolButton* next_;
  std::array<QLabel*, 7> weekdays_{};
  std::array<CalendarDayButton*, 42> days_{};
};
