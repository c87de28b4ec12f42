/*
 * Turns ARGB values and TextStyle data into Qt colors, fonts, palettes and style sheet text, and
 * spreads theme changes. switchTheme stores the new theme and then emits the notifier's signal, on
 * which the callbacks registered through onThemeChange run again.
 */
#include "style/theme.h"

#include <QPalette>
#include <algorithm>
#include <QWidget>
#include <cmath>

#include "style/fonts.h"

QColor toQColor(Argb color) {
  return QColor::fromRgba(static_cast<QRgb>(color));
}

// Qt style sheets take an integer alpha as 0..255, not as the CSS fraction: 0x4DFFFFFF gives
// "rgba(255, 255, 255, 77)".
QString cssColor(Argb color) {
  const QColor c = toQColor(color);
  return QStringLiteral("rgba(%1, %2, %3, %4)")
      .arg(c.red())
      .arg(c.green())
      .arg(c.blue())
      .arg(c.alpha());
}

namespace {

QFont::Weight qtWeight(int weight) {
  // Qt's weight scale is the CSS one (100..900).
  return static_cast<QFont::Weight>(std::clamp(weight, 100, 900));
}

// Qt needs a pixel size above zero: 13.5 becomes 14, while 0.3 rounds to 0 and is raised to 1.
int pixels(double size) { return std::max(1, static_cast<int>(std::lround(size))); }

}  // namespace

QFont robotoFont(double pixelSize, int weight) {
  QFont font(appFontFamily());
  font.setPixelSize(pixels(pixelSize));
  font.setWeight(qtWeight(weight));
  return font;
}

QFont fontFor(const TextStyle& style) {
  QFont font = robotoFont(style.size, style.weight);
  if (!style.fontFamily.empty() && style.fontFamily != "Roboto") {
    // Style families may be CSS lists ("\"Courier New\", monospace").
    QStringList families;
    // The example yields the families Courier New and monospace, without quotes and blanks, tried
    // in that order.
    for (QString part : QString::fromStdString(style.fontFamily).split(',')) {
      part = part.trimmed();
      part.remove('"');
      if (!part.isEmpty()) families << part;
    }
    if (!families.isEmpty()) font.setFamilies(families);
    if (families.contains(QStringLiteral("monospace"))) font.setStyleHint(QFont::Monospace);
  }
  // Tabular figures: Roboto's default digits already have equal widths, and Qt 6.4 has no
  // per-font feature switch.
  return font;
}

QString textStyleCss(const TextStyle& style) {
  return QStringLiteral("color: %1; font-size: %2px; font-weight: %3;")
      .arg(cssColor(style.color))
      .arg(pixels(style.size))
      .arg(style.weight);
}

void applyTextStyle(QWidget* widget, const TextStyle& style) {
  widget->setFont(fontFor(style));
  QPalette palette = widget->palette();
  // Labels draw with WindowText, input fields with Text and buttons with ButtonText, so setting
  // all three suits each kind of widget.
  palette.setColor(QPalette::WindowText, toQColor(style.color));
  palette.setColor(QPalette::Text, toQColor(style.color));
  palette.setColor(QPalette::ButtonText, toQColor(style.color));
  widget->setPalette(palette);
}

ThemeNotifier& ThemeNotifier::instance() {
  static ThemeNotifier notifier;
  return notifier;
}

void switchTheme(ColorTheme theme) {
  // Must precede the signal: callbacks that read the current theme would otherwise repaint with
  // the old one.
  setCurrentTheme(theme);
  emit ThemeNotifier::instance().changed();
}

// The owner is the connection's context, so Qt drops the callback when it is destroyed; whatever
// the callback captures must live as long. Each call adds another connection.
void onThemeChange(QObject* owner, std::function<void()> apply) {
  apply();
  QObject::connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, owner,
                   [apply = std::move(apply)] { apply(); });
}

void fillBackground(QWidget* widget, Argb color) {
  widget->setAutoFillBackground(true);
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, toQColor(color));
  widget->setPalette(palette);
}
