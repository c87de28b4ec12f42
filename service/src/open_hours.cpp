/*
 * Turns a week's opening times into display texts, an open-or-closed answer and early, late and
 * weekend flags. Times are minutes since midnight, and a negative open time marks a closed day.
 * The day's entry is chosen by the weekday that civil gives for kPstOffset, and openWhen gathers
 * the results that openWhenJson renders.
 */
#include "open_hours.h"

namespace ps {

namespace {
const DayHours& dayOf(const WeekHours& h, int weekday) {
  return weekday == 0 ? h.sunday : weekday == 6 ? h.saturday : h.weekday;
}
std::string dayText(const DayHours& d) {
  if (d.open < 0) return "Closed";
  return clockText(d.open) + " - " + clockText(d.close);
}
}  // namespace

std::string weekHoursText(const WeekHours& h) {
  if (h.allDay) return "Open 24 hours, 7 days a week";
  return "Mon-Fri " + dayText(h.weekday) + "; Sat " + dayText(h.saturday) + "; Sun " +
         dayText(h.sunday);
}

std::string todayHoursText(const WeekHours& h, Seconds now) {
  if (h.allDay) return "Open 24 hours";
  const DayHours& d = dayOf(h, civil(now, kPstOffset).weekday);
  return d.open < 0 ? "Closed today" : dayText(d);
}

bool isOpenAt(const WeekHours& h, Seconds now) {
  if (h.allDay) return true;
  CivilTime c = civil(now, kPstOffset);
  const DayHours& d = dayOf(h, c.weekday);
  int minute = c.hour * 60 + c.minute;
  // The closing minute itself counts as closed: with hours 540 to 1020, 16:59 (1019) is open and
  // 17:00 (1020) is not.
  return d.open >= 0 && minute >= d.open && minute < d.close;
}

OpenWhen openWhen(const WeekHours& h, Seconds now) {
  // The values are matched by position, so they must follow the field order of OpenWhen.
  OpenWhen w{todayHoursText(h, now), isOpenAt(h, now), false, false, false, false, false};
  if (h.allDay) {
    w.todayBefore8 = w.todayAfter5 = w.before8 = w.after5 = w.weekends = true;
    return w;
  }
  const DayHours& today = dayOf(h, civil(now, kPstOffset).weekday);
  // Both limits are strict: opening at 480 is not before 8, and closing at 1020 is not after 5.
  w.todayBefore8 = today.open >= 0 && today.open < 8 * 60;
  w.todayAfter5 = today.open >= 0 && today.close > 17 * 60;
  for (const DayHours* d : {&h.weekday, &h.saturday, &h.sunday}) {
    if (d->open < 0) continue;
    w.before8 = w.before8 || d->open < 8 * 60;
    w.after5 = w.after5 || d->close > 17 * 60;
  }
  w.weekends = h.saturday.open >= 0 || h.sunday.open >= 0;
  return w;
}

Json openWhenJson(const OpenWhen& w) {
  return Json{{"hours", w.hours},          {"now", w.now},
              {"today_before_8", w.todayBefore8}, {"today_after_5", w.todayAfter5},
              {"before_8", w.before8},     {"after_5", w.after5},
              {"weekends", w.weekends}};
}

}  // namespace ps
