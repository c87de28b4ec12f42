#pragma once

// The window's shortcuts: F1 or Ctrl+? shows "Keyboard Shortcuts", Ctrl+F the provider
// search (or its field when already there), Alt+Left goes back one page, F5 or Ctrl+R
// reloads the page's data, Ctrl+H opens the appointment history, Ctrl+Q quits, Ctrl+Plus,
// Ctrl+Minus and Ctrl+0 zoom the whole UI. Keys typed into a focused text field stay with
// the field (the zoom keys too, except in a one-line field, which has no use for them). Pages offer their part through
// widgets/page_actions.h; shortcuts of a page's own (the JSON viewer's Ctrl+R) come first.

#include <QObject>
#include <QPointer>

class Navigator;
class QKeyEvent;
class QWidget;

enum class WindowShortcut { none, help, find, back, reload, history, quit, zoomIn, zoomOut, zoomReset };

// Which shortcut `event` is (none for any other key).
WindowShortcut windowShortcutOf(const QKeyEvent* event);

class AppShortcuts : public QObject {
  Q_OBJECT
 public:
  // Acts on key presses inside `window`, whose pages `navigator` holds.
  AppShortcuts(QWidget* window, Navigator* navigator);
  // Runs a shortcut as if pressed; false when the current page has nothing for it.
  bool run(WindowShortcut shortcut);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
  QPointer<Navigator> navigator_;
};
