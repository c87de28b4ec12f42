#pragma once

// The program's colors and text styles turned into Qt values, and the theme switch that
// recolors every open page.

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <functional>

#include "utilities/app_config.h"

class QWidget;

QColor toQColor(Argb color);
// "rgba(r, g, b, a)" for style sheets.
QString cssColor(Argb color);

// The theme's named text sizes (Material 3 defaults).
namespace ThemeSizes {
constexpr double bodyMedium = 14;
constexpr double titleMedium = 16;
constexpr double labelSmall = 11;
}  // namespace ThemeSizes

// Font of a text style: family (Roboto unless the style names another), pixel size,
// weight, tabular figures.
QFont fontFor(const TextStyle& style);
QFont robotoFont(double pixelSize, int weight = 400);
// Style sheet fragment "color: ...; font-size: ...px; font-weight: ...".
QString textStyleCss(const TextStyle& style);

// Applies a text style to a label-like widget: font and text color.
void applyTextStyle(QWidget* widget, const TextStyle& style);

// Emits `changed` after every theme switch.
class ThemeNotifier : public QObject {
  Q_OBJECT
 public:
  static ThemeNotifier& instance();
 signals:
  void changed();
};

// Sets the current theme and recolors every open page.
void switchTheme(ColorTheme theme);

// Runs `apply` now and again after every theme switch while `owner` lives.
void onThemeChange(QObject* owner, std::function<void()> apply);

// Fills `widget`'s background with `color` (autoFillBackground + palette).
void fillBackground(QWidget* widget, Argb color);
