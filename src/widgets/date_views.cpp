/*
 * Turns a date into two read-only widgets: an icon-and-text row and a painted square badge. The
 * badge settles its two lines and their sizes in the constructor, and paintEvent merely centers
 * what is stored there. Colors are looked up at paint time in the badge, whereas the row restyles
 * its parts through a theme callback.
 */
#include "widgets/date_views.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "style/fonts.h"
#include "style/language.h"
#include "style/theme.h"
#include "utilities/extensions.h"
#include "widgets/accessible_parts.h"

QWidget* asAppointmentDateTime(const DateTime& value) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("appointmentDateTime"));
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* icon = new DecorativeIcon;
  auto* text = new QLabel(QString::fromStdString(" " + toAppointmentFormat(value, displayLanguage())));
  text->setObjectName(QStringLiteral("appointmentDateTimeText"));
  // The spoken name leaves out the leading space that separates the drawn text from the icon.
  row->setAccessibleName(QString::fromStdString(toAppointmentFormat(value, displayLanguage())));
  layout->addWidget(icon);
  layout->addWidget(text);
  layout->addStretch(1);
  onThemeChange(row, [icon, text] {
    const AppColors colors = AppConfig::colors();
    icon->setPixmap(iconPixmap(MaterialIcon::alarm, toQColor(colors.cardText), 18));
    applyTextStyle(text, TextStyle{colors.cardText, 0.9 * ThemeSizes::bodyMedium, 400, false,
                                   "", false});
  });
  return row;
}

DateBadge::DateBadge(const DateTime& value, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("dateBadge"));
  setFixedSize(70, 71);  // 68 plus the shadow
  // In the current year 5 March gives a short month over "05"; in another year month and day share
  // the top line and the year goes below, smaller because four digits must fit.
  if (isInCurrentYear(value)) {
    top_ = QString::fromStdString(threeLetterMonth(value, displayLanguage()));
    bottom_ = QString::fromStdString(twoDigitDay(value));
    topSize_ = 14;
    bottomSize_ = 24;
  } else {
    top_ = QString::fromStdString(threeLetterMonth(value, displayLanguage()) + " " + twoDigitDay(value));
    bottom_ = QString::fromStdString(fourDigitYear(value));
    topSize_ = 14;
    bottomSize_ = 19.2;
  }
  setAccessibleName(top_ + QStringLiteral(" ") + bottom_);
}

void DateBadge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const AppColors colors = AppConfig::colors();
  const QRectF box(1, 1, 68, 68);
  QPainterPath shadow;
  // The shadow box becomes (0, 1, 70, 70), ending at y = 71, so it exactly fills the fixed widget
  // size; a larger offset would be cut off.
  shadow.addRoundedRect(box.translated(0, 1).adjusted(-1, -1, 1, 1), 6, 6);
  painter.fillPath(shadow, toQColor(colors.buttonPrimaryShadowColor()));
  QPainterPath badge;
  badge.addRoundedRect(box, 5, 5);
  painter.fillPath(badge, toQColor(colors.actionButtonBackground));
  painter.setPen(Qt::white);
  const QFont topFont = robotoFont(topSize_, 500);
  const QFont bottomFont = robotoFont(bottomSize_, 700);
  const double topH = QFontMetricsF(topFont).height();
  const double bottomH = QFontMetricsF(bottomFont).height();
  // Centers the two lines as one block: with heights 16 and 28, y = 1 + (68 - 44) / 2 = 13 and the
  // lower line starts at 29.
  const double y = box.top() + (box.height() - topH - bottomH) / 2;
  painter.setFont(topFont);
  painter.drawText(QRectF(box.left(), y, box.width(), topH), Qt::AlignCenter, top_);
  painter.setFont(bottomFont);
  painter.drawText(QRectF(box.left(), y + topH, box.width(), bottomH), Qt::AlignCenter, bottom_);
}
