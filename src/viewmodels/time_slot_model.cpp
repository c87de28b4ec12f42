/*
 * Lists one day's open time slots as Qt rows and words the calendar's days for screen readers.
 * setSlots replaces slots and choice in a single reset, while setChosen keeps the rows and reports
 * only their mark. A slot's texts are made from its UTC instant turned into Pacific time, and
 * UtcRole passes that instant on unshifted. The free functions at the end hold no state; they size
 * the grid, build day names and convert between Qt dates and scheduling dates.
 */
#include "viewmodels/time_slot_model.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include "services/shown_language.h"
#include <algorithm>

#include "utilities/extensions.h"

TimeSlotModel::TimeSlotModel(QObject* parent) : QAbstractListModel(parent) {}

void TimeSlotModel::setSlots(std::vector<ScheduleTimeSlot> daySlots,
                             std::optional<ScheduleTimeSlot> chosen) {
  beginResetModel();
  slots_ = std::move(daySlots);
  chosen_ = std::move(chosen);
  endResetModel();
}

void TimeSlotModel::setChosen(std::optional<ScheduleTimeSlot> chosen) {
  // The old row must be looked up before chosen_ is overwritten. Either row may be -1, when
  // nothing is chosen or the choice is not among the listed slots, and is then not reported.
  const int before = chosenRow();
  chosen_ = std::move(chosen);
  const int after = chosenRow();
  for (int row : {before, after}) {
    if (row >= 0) emit dataChanged(index(row), index(row), {ChosenRole});
  }
}

int TimeSlotModel::chosenRow() const {
  if (!chosen_) return -1;
  for (size_t i = 0; i < slots_.size(); ++i) {
    // The choice is matched by value, so it is found again after setSlots has brought in new
    // copies; the first equal slot wins.
    if (slots_[i] == *chosen_) return static_cast<int>(i);
  }
  return -1;
}

int TimeSlotModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(slots_.size());
}

QVariant TimeSlotModel::data(const QModelIndex& index, int role) const {
  // Lets through only rows that exist, which the unchecked slots_[...] below relies on.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
    return {};
  }
  const ScheduleTimeSlot& slot = slots_[static_cast<size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
    case TimeTextRole:
      return QString::fromStdString(toSchedulingTimeFormat(toPST(slot.utc), shownLanguage()));
    case Qt::AccessibleTextRole:
    case AccessibleNameRole:
      // The time first: the day is already known from the calendar.
      if (shownLanguage() == TextLanguage::spanish) {
        return QString::fromStdString(formatDate(toPST(slot.utc),
                                                 "h:mm a', hora del Pac\u00edfico,' EEEE, d 'de' MMMM 'de' y",
                                                 TextLanguage::spanish));
      }
      return QString::fromStdString(formatDate(toPST(slot.utc), "h:mm a 'Pacific on' EEEE, MMMM d, y"));
    case ChosenRole:
      return chosen_.has_value() && *chosen_ == slot;
    case UtcRole:
      return QDateTime::fromMSecsSinceEpoch(slot.utc.millisecondsSinceEpoch(), QTimeZone::utc());
    case DateTimeRole:
      return QString::fromStdString(slot.dateTime);
    default:
      return {};
  }
}

QHash<int, QByteArray> TimeSlotModel::roleNames() const {
  QHash<int, QByteArray> names = QAbstractListModel::roleNames();
  names.insert(TimeTextRole, "timeText");
  names.insert(AccessibleNameRole, "accessibleName");
  names.insert(ChosenRole, "chosen");
  names.insert(UtcRole, "utc");
  names.insert(DateTimeRole, "dateTime");
  return names;
}

// A width of 375 gives 375 / 104 = 3 columns; a width of 100 gives 0, which is raised to 1 so that
// the grid keeps a column.
int timeSlotGridColumns(int windowWidth) { return std::max(1, windowWidth / 104); }

QString calendarDayName(const QDate& day, bool isToday, bool isPicked, int openTimes,
                        TextLanguage language) {
  // The date in the language shown, whatever the system locale.
  const bool spanish = language == TextLanguage::spanish;
  const QLocale locale = spanish ? QLocale(QLocale::Spanish, QLocale::UnitedStates)
                                 : QLocale(QLocale::English, QLocale::UnitedStates);
  QString name = locale.toString(day, spanish ? QStringLiteral("dddd, d 'de' MMMM 'de' yyyy")
                                              : QStringLiteral("dddd, MMMM d, yyyy"));
  // Each suffix wraps the name built so far, so the order of these lines is the order in which the
  // parts are spoken.
  if (isToday) name = QCoreApplication::translate("TimeSlotModel", "%1, today").arg(name);
  if (isPicked) name = QCoreApplication::translate("TimeSlotModel", "%1, selected").arg(name);
  // Zero and negative counts leave here, so the plural form below is picked only for 1 or more.
  if (openTimes <= 0) return QCoreApplication::translate("TimeSlotModel", "%1, no open times").arg(name);
  return QCoreApplication::translate("TimeSlotModel", "%1, %n open time(s)", nullptr, openTimes).arg(name);
}

QDate schedulingDate(const DateTime& pstValue) {
  const DateFields f = pstValue.fields();
  return QDate(f.year, f.month, f.day);
}

// Only year, month and day are carried over: 9:00 on January 10, 2025 becomes QDate(2025, 1, 10)
// in schedulingDate and comes back from here as 0:00 of that day. UTC merely holds the wall-clock
// fields, so no zone shift can move the date.
DateTime schedulingDay(const QDate& date) {
  return DateTime::utc(date.year(), date.month(), date.day());
}
