/*
 * Shows one month as a fixed grid of 42 day buttons and turns clicks and keys into a picked day.
 * Two dates drive it: month_, the first day of the month on screen, and cursor_, the day that keys
 * act on. Navigation changes one or both and then calls refresh(), which gives every button its
 * date, name and focus policy. The buttons hold no other state and ask the calendar about their
 * date when they paint. A pick leaves as the dayPicked signal, while options_.pickedDay stays as
 * the owner gave it.
 */
#include "widgets/month_calendar.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "style/fonts.h"
#include "style/language.h"
#include "style/theme.h"

namespace {

constexpr Argb todayPink = 0xFFE91E63;
const auto chevronLeft = MaterialIcon::chevronLeft;
const auto chevronRight = MaterialIcon::chevronRight;

// The names of months and days in the language shown, whatever the system locale.
QLocale shownLocale() { return displayLocale(); }

// An invalid date gives an invalid result, because QDate reports year and month 0 for it.
QDate firstOfMonth(const QDate& day) { return QDate(day.year(), day.month(), 1); }

}  // namespace

CalendarDayButton::CalendarDayButton(MonthCalendar* calendar, QWidget* parent)
    : QAbstractButton(parent), calendar_(calendar) {
  setFocusPolicy(Qt::ClickFocus);
  setCursor(Qt::PointingHandCursor);
}

void CalendarDayButton::paintEvent(QPaintEvent*) {
  // refresh() gives cells outside the month a null date, and such a cell draws nothing.
  if (!date_.isValid()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const AppColors colors = AppConfig::colors();
  // Picked wins over today: when one day is both, it gets the filled cell and not the circle.
  const bool picked = date_ == calendar_->pickedDay();
  const bool selectable = calendar_->canPick(date_);
  TextStyle style = selectable ? colors.calendarDefaultStyle() : colors.calendarDisabledStyle();
  const QRectF cell = QRectF(rect()).adjusted(3, 2, -3, -2);
  if (picked) {
    painter.fillRect(cell, toQColor(colors.accentBackground));
    style = colors.calendarSelectedStyle();
  } else if (calendar_->isToday(date_)) {
    // The circle takes the shorter side of the inset cell. At the size hint of 36 x 32 the cell is
    // 30 x 28, so the circle is 28 wide and centred.
    const double d = std::min(cell.width(), cell.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(toQColor(todayPink));
    painter.drawEllipse(QRectF(cell.center().x() - d / 2, cell.center().y() - d / 2, d, d));
    style.color = NamedColors::white;
  }
  painter.setFont(fontFor(style));
  painter.setPen(toQColor(style.color));
  painter.drawText(rect(), Qt::AlignCenter, QString::number(date_.day()));
  if (hasFocus()) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(toQColor(colors.bodyText), 2));
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
  }
}

void CalendarDayButton::keyPressEvent(QKeyEvent* event) {
  // The calendar gets the key first. Otherwise QAbstractButton would treat Space as a press of the
  // button and use the arrows for its own focus moves.
  if (calendar_->handleDayKey(this, event->key())) {
    event->accept();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

MonthCalendar::MonthCalendar(Options options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
  setObjectName(QStringLiteral("calendar"));
  setAccessibleName(QCoreApplication::translate("MonthCalendar", "Appointment calendar"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);

  auto* header = new QHBoxLayout;
  previous_ = new QToolButton;
  previous_->setObjectName(QStringLiteral("previousMonth"));
  previous_->setAccessibleName(QCoreApplication::translate("MonthCalendar", "Previous month"));
  previous_->setToolTip(QCoreApplication::translate("MonthCalendar", "Previous month"));
  previous_->setAutoRaise(true);
  next_ = new QToolButton;
  next_->setObjectName(QStringLiteral("nextMonth"));
  next_->setAccessibleName(QCoreApplication::translate("MonthCalendar", "Next month"));
  next_->setToolTip(QCoreApplication::translate("MonthCalendar", "Next month"));
  next_->setAutoRaise(true);
  title_ = new QLabel;
  title_->setObjectName(QStringLiteral("calendarTitle"));
  title_->setAlignment(Qt::AlignCenter);
  header->addWidget(previous_);
  header->addWidget(title_, 1);
  header->addWidget(next_);
  column->addLayout(header);
  // addMonths() shortens the day where needed (31 March goes back to the last of February), and
  // moveCursor() then clamps to the allowed range. Passing false leaves the keyboard focus on the
  // arrow button, so it can be pressed repeatedly.
  connect(previous_, &QToolButton::clicked, this, [this] {
    moveCursor(cursor_.addMonths(-1), false);
  });
  connect(next_, &QToolButton::clicked, this, [this] { moveCursor(cursor_.addMonths(1), false); });

  auto* grid = new QGridLayout;
  grid->setSpacing(0);
  const QLocale locale = shownLocale();
  // QLocale numbers Monday 1 to Sunday 7, so columns 0 to 6 ask for days 7, 1, 2, 3, 4, 5 and 6.
  for (int i = 0; i < 7; ++i) {
    // Sunday first.
    const int weekday = i == 0 ? 7 : i;
    weekdays_[i] = new QLabel(locale.dayName(weekday, QLocale::ShortFormat));
    weekdays_[i]->setAccessibleName(locale.dayName(weekday, QLocale::LongFormat));
    weekdays_[i]->setAlignment(Qt::AlignCenter);
    grid->addWidget(weekdays_[i], 0, i);
  }
  // Six rows are needed at worst: a 31-day month that starts on a Saturday fills cells 6 to 36.
  for (int i = 0; i < 42; ++i) {
    days_[i] = new CalendarDayButton(this);
    QSizePolicy policy = days_[i]->sizePolicy();
    // Hidden cells keep their room, so rows and columns don't shift when the month changes.
    policy.setRetainSizeWhenHidden(true);
    policy.setHorizontalPolicy(QSizePolicy::Expanding);
    policy.setVerticalPolicy(QSizePolicy::Expanding);
    days_[i]->setSizePolicy(policy);
    grid->addWidget(days_[i], 1 + i / 7, i % 7);
    // The cursor moves to the clicked day even when that day can't be picked; pickCursor() then
    // decides whether a signal goes out.
    connect(days_[i], &QAbstractButton::clicked, this, [this, button = days_[i]] {
      cursor_ = button->date();
      refresh();
      pickCursor();
    });
  }
  column->addLayout(grid, 1);

  // A missing or out-of-range picked day makes the calendar open on the first allowed day.
  QDate start = options_.pickedDay;
  if (!start.isValid() || start < options_.firstDay || start > options_.lastDay) {
    start = options_.firstDay;
  }
  cursor_ = start;
  month_ = firstOfMonth(start);
  refresh();
  onThemeChange(this, [this] { applyColors(); });
}

// Both ends of the range count as inside. Without an isSelectable function, each day in the range
// can be picked.
bool MonthCalendar::canPick(const QDate& day) const {
  if (!day.isValid() || day < options_.firstDay || day > options_.lastDay) return false;
  return !options_.isSelectable || options_.isSelectable(day);
}

// The quotes keep "de" as literal text in the Spanish date pattern, as in "marzo de 2025".
QString MonthCalendar::monthTitle() const {
  return shownLocale().toString(month_, displayLanguage() == TextLanguage::spanish
                                            ? QStringLiteral("MMMM 'de' yyyy")
                                            : QStringLiteral("MMMM yyyy"));
}

// Blank cells hold null dates, which equal each other, so the validity test keeps a null day from
// matching one of them.
CalendarDayButton* MonthCalendar::dayButton(const QDate& day) const {
  for (CalendarDayButton* button : days_) {
    if (button->date() == day && button->date().isValid()) return button;
  }
  return nullptr;
}

// Sets only the month; refresh() then finds a cursor day to go with it.
void MonthCalendar::showMonth(const QDate& anyDayOfMonth) {
  month_ = firstOfMonth(anyDayOfMonth);
  refresh();
}

// Days outside the range stop at its edge: with 10 June as first day, Page Up on 20 June asks for
// 20 May and lands on 10 June. refresh() must run before dayButton(), since it is what puts the
// new month's dates on the buttons.
void MonthCalendar::moveCursor(const QDate& day, bool focus) {
  QDate target = day;
  if (target < options_.firstDay) target = options_.firstDay;
  if (target > options_.lastDay) target = options_.lastDay;
  if (!target.isValid()) return;
  cursor_ = target;
  month_ = firstOfMonth(target);
  refresh();
  if (focus) {
    if (CalendarDayButton* button = dayButton(cursor_)) button->setFocus(Qt::OtherFocusReason);
  }
}

void MonthCalendar::pickCursor() {
  if (!canPick(cursor_)) return;
  emit dayPicked(cursor_);
}

// Returns true for each key it knows, even when clamping leaves the cursor in place, so at the
// edge of the range the key isn't passed on to the base class.
bool MonthCalendar::handleDayKey(CalendarDayButton* button, int key) {
  const QDate from = button->date();
  switch (key) {
    case Qt::Key_Left: moveCursor(from.addDays(-1), true); return true;
    case Qt::Key_Right: moveCursor(from.addDays(1), true); return true;
    case Qt::Key_Up: moveCursor(from.addDays(-7), true); return true;
    case Qt::Key_Down: moveCursor(from.addDays(7), true); return true;
    case Qt::Key_PageUp: moveCursor(from.addMonths(-1), true); return true;
    case Qt::Key_PageDown: moveCursor(from.addMonths(1), true); return true;
    case Qt::Key_Home: moveCursor(firstOfMonth(from), true); return true;
    case Qt::Key_End:
      // The last day is found by going one month on and one day back: 1 February 2024, 1 March, 29
      // February.
      moveCursor(firstOfMonth(from).addMonths(1).addDays(-1), true);
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Select:
      cursor_ = from;
      pickCursor();
      return true;
    default:
      return false;
  }
}

void MonthCalendar::refresh() {
  title_->setText(monthTitle());
  title_->setAccessibleName(monthTitle());
  // The Sunday on or before the first of the month.
  const int offset = month_.dayOfWeek() % 7;
  // Qt's Sunday is 7, and 7 % 7 gives no offset. June 2024 starts on a Saturday: the offset is 6,
  // the grid starts on 26 May, and 30 June falls in cell 35, in the sixth row.
  const QDate gridStart = month_.addDays(-offset);
  QDate cursor = cursor_;
  if (cursor.year() != month_.year() || cursor.month() != month_.month()) {
    // The cursor follows the shown month: the picked day or first pickable day in it, else
    // the first in range.
    cursor = QDate();
    // The picked day ends the search at once, even after an earlier pickable day was found;
    // without it the first pickable day stays.
    for (int d = 0; d < month_.daysInMonth(); ++d) {
      const QDate day = month_.addDays(d);
      if (day == options_.pickedDay) { cursor = day; break; }
      if (!cursor.isValid() && canPick(day)) cursor = day;
    }
    if (!cursor.isValid()) {
      // With nothing pickable in the month, the cursor takes the first of the month, held within
      // the range.
      cursor = month_ < options_.firstDay ? options_.firstDay : month_;
      if (cursor > options_.lastDay) cursor = options_.lastDay;
    }
    cursor_ = cursor;
  }
  for (int i = 0; i < 42; ++i) {
    CalendarDayButton* button = days_[i];
    const QDate day = gridStart.addDays(i);
    const bool inMonth = day.month() == month_.month() && day.year() == month_.year();
    // The null date also keeps paintEvent() and dayButton() from using a cell left over from
    // another month.
    button->setDate(inMonth ? day : QDate());
    button->setVisible(inMonth);
    if (!inMonth) continue;
    const bool picked = day == options_.pickedDay;
    const QString name = options_.dayName ? options_.dayName(day, isToday(day), picked)
                                          : shownLocale().toString(day, QLocale::LongFormat);
    button->setAccessibleName(name);
    button->setObjectName(picked ? QStringLiteral("calendarPickedDay")
                                 : QStringLiteral("calendarDay"));
    // One Tab stop for the grid: the cursor day.
    button->setFocusPolicy(day == cursor_ ? Qt::StrongFocus : Qt::ClickFocus);
    button->update();
  }
  // The arrows work by whole months: back is off in the first day's month, and forward needs the
  // next month's first day to be within the range.
  previous_->setEnabled(firstOfMonth(options_.firstDay) < month_);
  next_->setEnabled(month_.addMonths(1) <= options_.lastDay);
}

// Labels and icons have their colours set here, so a theme switch must set them again. Day buttons
// read the colours while painting and need only a repaint.
void MonthCalendar::applyColors() {
  const AppColors colors = AppConfig::colors();
  applyTextStyle(title_, colors.calendarHeaderStyle());
  TextStyle weekday = colors.bodyTextStyle();
  weekday.size = 11;
  for (QLabel* label : weekdays_) applyTextStyle(label, weekday);
  previous_->setIcon(materialIcon(chevronLeft, toQColor(colors.bodyText), 20));
  next_->setIcon(materialIcon(chevronRight, toQColor(colors.bodyText), 20));
  for (CalendarDayButton* button : days_) button->update();
}
