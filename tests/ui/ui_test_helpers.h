#pragma once

// Helpers shared by the UI test programs (header-only: each test file is its own program).

#include <QAbstractScrollArea>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QLayout>
#include <QScrollArea>
#include <QStringList>
#include <cmath>
#include <QString>
#include <QWidget>

#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include "style/fonts.h"
#include "style/theme.h"
#include "accessibility_check.h"
#include "widgets/elided_label.h"
#include "widgets/multi_item_view.h"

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
  if (currentTheme() == ColorTheme::highContrast) return QStringLiteral("highcontrast");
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

// Whole-screen layout checks: text that its box cuts, controls out of the window, a body
// that stops short of the window's bottom, a list that ends in empty background.

// The height a label's text needs at its current width (0 for an empty label).
inline int neededHeight(QWidget* label) {
  if (auto* plain = qobject_cast<QLabel*>(label)) {
    if (plain->text().isEmpty() || !plain->pixmap().isNull()) return 0;
    if (plain->wordWrap()) return plain->heightForWidth(plain->width());
    return plain->sizeHint().height();
  }
  if (auto* elided = qobject_cast<ElidedLabel*>(label)) {
    if (elided->text().isEmpty()) return 0;
    return elided->heightForWidth(elided->width());
  }
  return 0;
}

// The width a label's text takes on its widest line, drawn whole (0 for an empty label or
// a word-wrapped QLabel).
inline int textWidth(QWidget* widget) {
  if (auto* elided = qobject_cast<ElidedLabel*>(widget)) {
    if (elided->text().isEmpty()) return 0;
    const QFontMetrics metrics(elided->font());
    int widest = 0;
    for (const QString& line : elided->displayedText().split(QLatin1Char('\n'))) {
      // The blank a line breaks after is not drawn.
      QString drawn = line;
      while (drawn.endsWith(QLatin1Char(' '))) drawn.chop(1);
      widest = std::max(widest, metrics.horizontalAdvance(drawn));
    }
    return widest + elided->contentsMargins().left() + elided->contentsMargins().right();
  }
  if (auto* plain = qobject_cast<QLabel*>(widget)) {
    if (plain->text().isEmpty() || plain->wordWrap() || !plain->pixmap().isNull()) return 0;
    return plain->sizeHint().width();
  }
  return 0;
}

// Visible labels that are lower than their text needs at their width (the last lines cut
// off), or whose shown part a parent cuts. Empty when none.
inline QStringList cutText(QWidget* page) {
  QStringList found;
  const auto describe = [](QWidget* w, const QString& text) {
    return QStringLiteral("%1 \"%2\"").arg(w->objectName(), text.left(60));
  };
  for (QWidget* widget : page->findChildren<QWidget*>()) {
    if (!widget->isVisible() || widget->width() <= 0) continue;
    QString text;
    if (auto* plain = qobject_cast<QLabel*>(widget)) {
      text = plain->text();
    } else if (auto* elided = qobject_cast<ElidedLabel*>(widget)) {
      text = elided->text();
    } else {
      continue;
    }
    const int needed = neededHeight(widget);
    // A pixel of rounding at a fractional zoom.
    if (needed > widget->height() + 1) {
      found << QStringLiteral("%1 is %2 px high, needs %3")
                   .arg(describe(widget, text)).arg(widget->height()).arg(needed);
      continue;
    }
    // A line wider than the label runs out of it (an ellipsis would have been drawn inside).
    const int widest = textWidth(widget);
    if (widest > widget->width() + 1) {
      found << QStringLiteral("%1 is %2 px wide, needs %3")
                   .arg(describe(widget, text)).arg(widget->width()).arg(widest);
      continue;
    }
    // Cut by an ancestor that is not a scrolling viewport (scrolling shows the rest).
    for (QWidget* up = widget->parentWidget(); up && up != page; up = up->parentWidget()) {
      if (qobject_cast<QAbstractScrollArea*>(up->parentWidget())) break;
      const QRect in(widget->mapTo(up, QPoint(0, 0)), widget->size());
      if (!up->rect().adjusted(0, 0, 1, 1).contains(in)) {
        found << QStringLiteral("%1 cut by %2 (%3 px of %4)")
                     .arg(describe(widget, text), up->objectName())
                     .arg(up->height()).arg(in.bottom() + 1);
        break;
      }
    }
  }
  return found;
}

// Labels of one row that run into each other: boxes that overlap, or a text wider than its
// box (by any amount) that leaves no more than a blank before the next label's box, so the
// two read as one ("562-555-015972Primary"). Empty when none.
inline QStringList overlappingText(QWidget* page) {
  QStringList found;
  const auto isLabel = [](QWidget* w) {
    return (qobject_cast<QLabel*>(w) || qobject_cast<ElidedLabel*>(w)) && w->isVisible() &&
           !w->geometry().isEmpty();
  };
  const auto describe = [](QWidget* w) {
    const QString text = qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text()
                                                  : qobject_cast<ElidedLabel*>(w)->text();
    return QStringLiteral("%1 \"%2\"").arg(w->objectName(), text.left(40));
  };
  for (QWidget* label : page->findChildren<QWidget*>()) {
    if (!isLabel(label) || !label->parentWidget()) continue;
    const QRect box = label->geometry();
    const int text = textWidth(label);
    const int blank = QFontMetrics(label->font()).horizontalAdvance(QLatin1Char(' '));
    for (QObject* object : label->parentWidget()->children()) {
      auto* other = qobject_cast<QWidget*>(object);
      if (!other || other == label || !isLabel(other)) continue;
      const QRect next = other->geometry();
      if (next.bottom() < box.top() || next.top() > box.bottom()) continue;  // another line
      const QRect both = box.intersected(next);
      if (label < other && both.width() > 1 && both.height() > 1) {
        found << QStringLiteral("%1 overlaps %2").arg(describe(label), describe(other));
      } else if (text > box.width() && next.left() >= box.right() &&
                 next.left() <= box.left() + text + blank) {
        found << QStringLiteral("%1 runs into %2 (text %3 px in a box of %4)")
                     .arg(describe(label), describe(other)).arg(text).arg(box.width());
      }
    }
  }
  return found;
}

// Whether `control` is drawn whole inside the window: inside its scroll area's viewport (if
// any) and not under that view's pinned header. The reason when it is not, else empty.
inline QString notInView(QWidget* window, QWidget* control, QWidget* pinnedHeader = nullptr) {
  if (!control) return QStringLiteral("missing");
  if (!control->isVisible()) return control->objectName() + QStringLiteral(" hidden");
  const QRect inWindow(control->mapTo(window, QPoint(0, 0)), control->size());
  if (!window->rect().contains(inWindow)) {
    return QStringLiteral("%1 at %2..%3, y %4..%5, window %6x%7")
        .arg(control->objectName()).arg(inWindow.left()).arg(inWindow.right()).arg(inWindow.top())
        .arg(inWindow.bottom()).arg(window->width()).arg(window->height());
  }
  for (QWidget* up = control->parentWidget(); up; up = up->parentWidget()) {
    auto* area = qobject_cast<QAbstractScrollArea*>(up);
    if (!area) continue;
    QWidget* view = area->viewport();
    const QRect inView(control->mapTo(view, QPoint(0, 0)), control->size());
    if (!view->rect().contains(inView)) {
      return QStringLiteral("%1 at %2..%3, y %4..%5 of a view %6x%7")
          .arg(control->objectName()).arg(inView.left()).arg(inView.right()).arg(inView.top())
          .arg(inView.bottom()).arg(view->width()).arg(view->height());
    }
    if (pinnedHeader && pinnedHeader->isVisible() && view->isAncestorOf(pinnedHeader) &&
        !pinnedHeader->isAncestorOf(control)) {
      const QRect header(pinnedHeader->mapTo(view, QPoint(0, 0)), pinnedHeader->size());
      if (header.intersects(inView)) {
        return control->objectName() + QStringLiteral(" under the pinned header");
      }
    }
  }
  return {};
}

// How far above the window's bottom the scrolling body stops (the body's own bottom margin
// is `margin`): 0 when it reaches it.
inline int bodyShortBy(QWidget* window, QAbstractScrollArea* body, int margin) {
  const int bottom = body->mapTo(window, QPoint(0, body->height())).y();
  return std::max(0, window->height() - margin - bottom);
}

// The empty background shown after the last section when `view` is scrolled to its end,
// beyond what its filler must leave for the content to fill a short body: 0 when the list
// ends with its content. `filler` is the widget below the last section. The scroll position
// is restored.
inline int emptyBandAtEnd(QScrollArea* view, QWidget* filler) {
  QScrollBar* bar = view->verticalScrollBar();
  const int was = bar->value();
  bar->setValue(bar->maximum());
  const int columnHeight = view->widget()->height();
  const int fillerHeight = filler ? filler->height() : 0;
  const int content = columnHeight - fillerHeight;
  const int allowed = std::max(0, view->viewport()->height() - content);
  bar->setValue(was);  // the screen is left as it was found
  return std::max(0, fillerHeight - allowed);
}

// A window that a screen's minimum size made larger than asked (`asked` in device pixels,
// as taken before a zoom): the screen is then seen at a width the patient did not choose.
// Empty when the window kept its size on the desktop.
inline QString notAtAskedSize(QWidget* window, const QSize& asked) {
  const QSize now = deviceSize(window);
  if (sameOnDesktop(now, asked)) return {};
  return QStringLiteral("window is %1x%2 on the desktop, asked %3x%4 (minimum %5x%6 logical)")
      .arg(now.width()).arg(now.height()).arg(asked.width()).arg(asked.height())
      .arg(window->minimumSizeHint().width()).arg(window->minimumSizeHint().height());
}

// The sizes every screen is checked at: the widths 480, 800, 1024 and 1600 at 100%, 150% and
// 200% zoom, 800 high (the window keeps its size on the desktop). Adds the "width", "zoom"
// and "height" columns; a test may add rows of its own after them.
inline void addSizeAndZoomRows() {
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("zoom");
  QTest::addColumn<int>("height");
  for (int zoom : {100, 150, 200}) {
    for (int width : {480, 800, 1024, 1600}) {
      QTest::addRow("%d at %d%%", width, zoom) << width << zoom << 800;
    }
  }
}

// The one check of a settled screen: text its box cuts or that runs into its neighbour,
// controls outside the window, and
// controls inside a scroll view that scrolling to them does not bring whole into the window
// (the scroll positions are restored). Empty when none.
inline QStringList layoutFaults(QWidget* window, QWidget* page, QWidget* pinnedHeader = nullptr) {
  QStringList found = cutText(page);
  found << overlappingText(page);
  found << unreachable(window, page);
  // A page that scrolls sideways hides part of every row: only a list scrolls, and downwards.
  for (QScrollArea* area : page->findChildren<QScrollArea*>()) {
    if (area->isVisible() && area->widgetResizable() && area->horizontalScrollBar()->isVisible()) {
      found << QStringLiteral("%1 scrolls sideways: needs %2 px in %3")
                   .arg(area->objectName())
                   .arg(area->widget() ? area->widget()->minimumSizeHint().width() : 0)
                   .arg(area->viewport()->width());
    }
  }
  for (QWidget* control : page->findChildren<QWidget*>()) {
    if (!control->isVisible() || !(control->focusPolicy() & Qt::TabFocus)) continue;
    // Every scroll view around the control scrolls to it, the innermost first, as the
    // keyboard focus does; a view with pinned headers keeps it out from under them.
    QList<QScrollArea*> areas;
    for (QWidget* up = control->parentWidget(); up; up = up->parentWidget()) {
      auto* area = qobject_cast<QScrollArea*>(up);
      if (area && area->widget() && area->widget()->isAncestorOf(control)) areas << area;
    }
    if (areas.isEmpty()) continue;
    QList<QPoint> were;
    for (QScrollArea* area : areas) {
      were << QPoint(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
      if (auto* sliver = qobject_cast<SliverScrollView*>(area)) {
        sliver->revealChild(control);
      } else {
        area->ensureWidgetVisible(control, 0, 0);
      }
    }
    auto* sliver = qobject_cast<SliverScrollView*>(areas.last());
    QString where = notInView(window, control, sliver && sliver->pinnedHeader() ? sliver->pinnedHeader() : pinnedHeader);
    for (qsizetype i = areas.size() - 1; i >= 0; --i) {
      areas[i]->horizontalScrollBar()->setValue(were[i].x());
      areas[i]->verticalScrollBar()->setValue(were[i].y());
    }
    if (!where.isEmpty()) {
      found << QStringLiteral("%1 \"%2\": %3")
                   .arg(control->metaObject()->className(), control->accessibleName(), where);
    }
  }
  return found;
}

// Controls that a message bar of the window covers once scrolled to as far as their scroll
// view goes: a patient must be able to reach every row while a bar shows (the scroll
// positions are restored). Empty when none, or when no bar shows.
inline QStringList underMessageBar(QWidget* window, QWidget* page) {
  QStringList found;
  QRect bar;
  for (QWidget* shown : window->findChildren<QWidget*>(QStringLiteral("snackbar"))) {
    if (shown->isVisible()) bar |= QRect(shown->mapTo(window, QPoint(0, 0)), shown->size());
  }
  if (bar.isEmpty()) return found;
  for (QWidget* control : page->findChildren<QWidget*>()) {
    if (!control->isVisible() || !(control->focusPolicy() & Qt::TabFocus)) continue;
    QScrollArea* area = nullptr;
    for (QWidget* up = control->parentWidget(); up && !area; up = up->parentWidget()) {
      area = qobject_cast<QScrollArea*>(up);
    }
    int was = 0;
    if (area) {
      was = area->verticalScrollBar()->value();
      area->ensureWidgetVisible(control, 0, 0);
    }
    const QRect at(control->mapTo(window, QPoint(0, 0)), control->size());
    if (area) area->verticalScrollBar()->setValue(was);
    if (at.intersects(bar)) {
      found << QStringLiteral("%1 \"%2\" at y %3..%4 under the message bar at y %5")
                   .arg(control->metaObject()->className(), control->accessibleName())
                   .arg(at.top()).arg(at.bottom()).arg(bar.top());
    }
  }
  return found;
}

// The contrast ratio of two colours (WCAG: 1 for the same, 21 for black on white).
inline double contrastRatio(const QColor& a, const QColor& b) {
  const auto luminance = [](const QColor& c) {
    const auto channel = [](double v) {
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What a drawn button looks like: the colour most of its inner pixels have (its fill), and
// the one that stands out most from it (its text).
struct ButtonLook {
  QColor fill;
  QColor ink;
};
inline ButtonLook buttonLook(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  QHash<QRgb, int> counts;
  // Inside the edge: the fill, not the border or what is around the corners.
  const int inset = std::max(3, static_cast<int>(std::ceil(image.devicePixelRatio() * 3)));
  for (int y = inset; y < image.height() - inset; ++y) {
    for (int x = inset; x < image.width() - inset; ++x) ++counts[image.pixel(x, y)];
  }
  ButtonLook look;
  int most = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    if (it.value() > most) {
      most = it.value();
      look.fill = QColor(it.key());
    }
  }
  double farthest = 0;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    const double ratio = contrastRatio(QColor(it.key()), look.fill);
    if (ratio > farthest) {
      farthest = ratio;
      look.ink = QColor(it.key());
    }
  }
  return look;
}

// The check once the screen has settled: a resize or zoom lays the screen out over a few
// event-loop turns, so a fault counts when it is still there after `settleMs`.
inline QStringList settledLayoutFaults(QWidget* window, QWidget* page, QWidget* pinnedHeader = nullptr,
                                       int settleMs = 1000) {
  QStringList found = layoutFaults(window, page, pinnedHeader);
  for (int waited = 0; !found.isEmpty() && waited < settleMs; waited += 50) {
    QTest::qWait(50);
    found = layoutFaults(window, page, pinnedHeader);
  }
  return found;
}

}  // namespace ui_test
