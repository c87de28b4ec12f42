#pragma once

// The open times of the day picked in the scheduling calendar, one row per slot in time
// order, and the spoken names of the calendar's days. QtCore only.

#include <QAbstractListModel>
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "utilities/text_language.h"

#include "models/provider_schedule.h"

class TimeSlotModel : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Roles {
    TimeTextRole = Qt::UserRole + 1,  // "9:00 AM PST"
    AccessibleNameRole,               // "9:00 AM Pacific on Friday, January 10, 2025"
    ChosenRole,                       // the slot is the chosen one
    UtcRole,                          // the slot's instant (QDateTime, UTC)
    DateTimeRole,                     // the service's own text of the slot
  };

  explicit TimeSlotModel(QObject* parent = nullptr);

  // Replaces the listed slots (one reset) and the chosen one.
  void setSlots(std::vector<ScheduleTimeSlot> daySlots,
                std::optional<ScheduleTimeSlot> chosen = std::nullopt);
  // Marks `chosen` (or none); only the rows whose mark changes report it.
  void setChosen(std::optional<ScheduleTimeSlot> chosen);

  const ScheduleTimeSlot& slotAt(int row) const { return slots_.at(static_cast<size_t>(row)); }
  int chosenRow() const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QHash<int, QByteArray> roleNames() const override;

 private:
  std::vector<ScheduleTimeSlot> slots_;
  std::optional<ScheduleTimeSlot> chosen_;
};

// Columns of the narrow slot grid: the window width divided by 104, rounded down (at
// least 1).
int timeSlotGridColumns(int windowWidth);

// What a screen reader says for one calendar day: "Friday, January 10, 2025", then
// ", today" and ", selected" when they hold, then ", 1 open time", ", 3 open times" or
// ", no open times".
QString calendarDayName(const QDate& day, bool isToday, bool isPicked, int openTimes,
                        TextLanguage language = TextLanguage::english);

// The PST calendar date of a scheduling date-time (its wall-clock fields), and back: the
// date as a scheduling day at midnight.
QDate schedulingDate(const DateTime& pstValue);
DateTime schedulingDay(const QDate& date);
