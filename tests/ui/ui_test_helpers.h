#pragma once

// Helpers shared by the UI test programs (header-only: each test file is its own program).

#include <QDir>
#include <QString>
#include <QWidget>

#include "style/fonts.h"
#include "style/theme.h"

namespace ui_test {

// Saves `widget` as {name}.png under PS_SCREENSHOT_DIR (when set). Returns the path or empty.
inline QString saveScreenshot(QWidget* widget, const QString& name) {
  const QString dir = qEnvironmentVariable("PS_SCREENSHOT_DIR");
  if (dir.isEmpty()) return {};
  QDir().mkpath(dir);
  const QString path = dir + QStringLiteral("/") + name + QStringLiteral(".png");
  widget->grab().save(path);
  return path;
}

inline QString themeName() {
  return currentTheme() == ColorTheme::light ? QStringLiteral("light") : QStringLiteral("dark");
}

}  // namespace ui_test
