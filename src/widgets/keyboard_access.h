#pragma once

// Keyboard access for the whole application:
// - Enter and Return (main keyboard or keypad) press the focused push button, tool button,
//   check box or radio button, in pages and dialogs alike, and open a focused drop-down;
// - the focused control carries a ring in the theme's focus colors (`FocusRing`), drawn
//   over its edge so every kind of control shows it the same way;
// - the list of the window's shortcuts and the "Keyboard Shortcuts" dialog that shows it.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

class QKeyEvent;

// Installs the activation keys and the focus ring on the application (once).
void installKeyboardAccess();

// True for a widget that takes typed text (line edits, editable text views and combo boxes,
// spin boxes, the code editor): window shortcuts leave its keys alone.
bool isTextEntry(const QWidget* widget);

// True for Enter or Return without modifiers other than the keypad's.
bool isActivationKey(const QKeyEvent* event);

// The ring drawn over the focused control's edge (over the viewport's edge for scroll areas),
// in the theme's two focus colors: an outer line of `focusRing` and an inner line of
// `focusRingInner`, so it stands out on light and dark faces alike.
class FocusRing : public QObject {
  Q_OBJECT
 public:
  static FocusRing& instance();
  // The control that carries the ring now (none while nothing has the focus).
  QWidget* target() const { return target_; }
  void follow(QWidget* widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  FocusRing() = default;
  QPointer<QWidget> target_;
  QPointer<QWidget> surface_;  // the widget painted on: the target or its viewport
};

struct ShortcutEntry {
  QString action;  // "Search providers"
  QString keys;    // "Ctrl+F"
};
// The window's shortcuts in the order the dialog lists them.
const std::vector<ShortcutEntry>& windowShortcuts();

// The window-modal "Keyboard Shortcuts" dialog: a table of the shortcuts and "Close".
class KeyboardShortcutsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit KeyboardShortcutsDialog(QWidget* parent);
};
// Opens the dialog over `parent`'s window (one at a time) and returns it.
KeyboardShortcutsDialog* showKeyboardShortcutsDialog(QWidget* parent);
