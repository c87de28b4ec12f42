#pragma once

// Helpers shared by the UI test programs (header-only: each test file is its own program).

#include <QAbstractScrollArea>
#include <QDir>
#include <QLayout>
#include <QScrollArea>
#include <QStringList>
#include <cmath>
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

// Zoom checks: sizes on the desktop, reach, clipping and overlap.

// The window's size in device pixels: what the patient sees on the desktop.
inline QSize deviceSize(QWidget* window) {
  const double ratio = window->devicePixelRatioF();
  return QSize(qRound(window->width() * ratio), qRound(window->height() * ratio));
}

// The same size on the desktop, but for the rounding of a fractional zoom (a logical pixel
// is up to two device pixels).
inline bool sameOnDesktop(const QSize& a, const QSize& b) {
  return std::abs(a.width() - b.width()) <= 2 && std::abs(a.height() - b.height()) <= 2;
}

// What cannot be reached at this size: a visible control outside the window, or a scroll
// area without a horizontal bar whose content is wider than its view. Empty when none.
inline QStringList unreachable(QWidget* window, QWidget* page) {
  QStringList found;
  const QRect inside = window->rect();
  for (QAbstractScrollArea* area : page->findChildren<QAbstractScrollArea*>()) {
    auto* scroll = qobject_cast<QScrollArea*>(area);
    if (!area->isVisible() || !scroll || !scroll->widget()) continue;
    if (scroll->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) continue;
    const int needed = scroll->widget()->minimumSizeHint().width();
    if (needed > scroll->viewport()->width() + 1) {
      found << QStringLiteral("%1 needs %2 px in %3").arg(scroll->objectName()).arg(needed)
                   .arg(scroll->viewport()->width());
    }
  }
  for (QWidget* control : page->findChildren<QWidget*>()) {
    if (!control->isVisible() || !(control->focusPolicy() & Qt::TabFocus)) continue;
    bool scrolled = false;
    for (QWidget* up = control->parentWidget(); up && !scrolled; up = up->parentWidget()) {
      scrolled = qobject_cast<QAbstractScrollArea*>(up) != nullptr;
    }
    if (scrolled) continue;  // reached by scrolling
    const QRect at(control->mapTo(window, QPoint(0, 0)), control->size());
    if (!inside.contains(at)) {
      found << QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
                   .arg(control->metaObject()->className(), control->accessibleName())
                   .arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height());
    }
  }
  return found;
}

inline bool inLayout(QLayout* layout, QWidget* widget) {
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->widget() == widget) return true;
    if (item->layout() && inLayout(item->layout(), widget)) return true;
  }
  return false;
}

// Visible widgets of a layout that their parent cuts off, or that overlap a visible sibling
// of the same layout. Empty when none.
inline QStringList clippedOrOverlapping(QWidget* page) {
  QStringList found;
  const auto describe = [](QWidget* w) {
    return QStringLiteral("%1 %2 \"%3\"")
        .arg(w->metaObject()->className(), w->objectName(), w->accessibleName());
  };
  const auto laidOut = [](QWidget* w) {
    QWidget* parent = w->parentWidget();
    return parent && parent->layout() && inLayout(parent->layout(), w);
  };
  for (QWidget* widget : page->findChildren<QWidget*>()) {
    // An empty box shows nothing that could be cut.
    if (!widget->isVisible() || !laidOut(widget) || widget->geometry().isEmpty()) continue;
    QWidget* parent = widget->parentWidget();
    if (!parent->rect().adjusted(-1, -1, 1, 1).contains(widget->geometry())) {
      found << QStringLiteral("%1 cut by %2").arg(describe(widget), describe(parent));
    }
    for (QObject* object : parent->children()) {
      auto* sibling = qobject_cast<QWidget*>(object);
      if (!sibling || sibling <= widget || !sibling->isVisible() || !laidOut(sibling)) continue;
      const QRect both = widget->geometry().intersected(sibling->geometry());
      if (both.width() > 1 && both.height() > 1) {
        found << QStringLiteral("%1 overlaps %2").arg(describe(widget), describe(sibling));
      }
    }
  }
  return found;
}

}  // namespace ui_test
