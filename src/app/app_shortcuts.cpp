/*
 * Turns key presses inside one window into actions on its page stack. The filter sits on the
 * application, so it sees a press before the widget it is sent to; it picks one delivery per
 * press, has windowShortcutOf() name the shortcut and leaves the keys of text fields alone. run()
 * then looks for an action, from the pages or the window itself, and performs it; it can also be
 * called without any key press.
 */
#include "app/app_shortcuts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "shell/navigator.h"
#include "utilities/app_log.h"
#include "widgets/keyboard_access.h"
#include "widgets/page_actions.h"
#include "widgets/ui_zoom.h"

namespace {

// The keypad flag is masked out so that plus, minus and 0 on the numeric keypad count too. All
// other modifiers must match exactly: Ctrl+Alt+F is not Ctrl+F.
bool is(const QKeyEvent* event, Qt::KeyboardModifiers modifiers, Qt::Key key) {
  return event->key() == key &&
         (event->modifiers() & ~Qt::KeypadModifier) == modifiers;
}

}  // namespace

WindowShortcut windowShortcutOf(const QKeyEvent* event) {
  const auto ctrl = Qt::ControlModifier;
  // "?" is Shift+/ on most layouts; either form counts.
  if (event->matches(QKeySequence::HelpContents) || is(event, Qt::NoModifier, Qt::Key_F1) ||
      is(event, ctrl, Qt::Key_Question) || is(event, ctrl | Qt::ShiftModifier, Qt::Key_Question) ||
      is(event, ctrl | Qt::ShiftModifier, Qt::Key_Slash)) {
    return WindowShortcut::help;
  }
  if (event->matches(QKeySequence::Find) || is(event, ctrl, Qt::Key_F)) return WindowShortcut::find;
  // Never Backspace: a stray press would drop a half-made booking.
  // Not QKeySequence::Back: some desktops bind it to Backspace.
  if (is(event, Qt::AltModifier, Qt::Key_Left) || is(event, Qt::NoModifier, Qt::Key_Back)) {
    return WindowShortcut::back;
  }
  if (event->matches(QKeySequence::Refresh) || is(event, Qt::NoModifier, Qt::Key_F5) ||
      is(event, ctrl, Qt::Key_R)) {
    return WindowShortcut::reload;
  }
  if (is(event, ctrl, Qt::Key_H)) return WindowShortcut::history;
  if (event->matches(QKeySequence::Quit) || is(event, ctrl, Qt::Key_Q)) return WindowShortcut::quit;
  // Plus is Shift+= on many layouts; Ctrl+= counts as well, as in browsers.
  if (event->matches(QKeySequence::ZoomIn) || is(event, ctrl, Qt::Key_Plus) ||
      is(event, ctrl | Qt::ShiftModifier, Qt::Key_Plus) || is(event, ctrl, Qt::Key_Equal)) {
    return WindowShortcut::zoomIn;
  }
  if (event->matches(QKeySequence::ZoomOut) || is(event, ctrl, Qt::Key_Minus)) {
    return WindowShortcut::zoomOut;
  }
  if (is(event, ctrl, Qt::Key_0)) return WindowShortcut::zoomReset;
  return WindowShortcut::none;
}

AppShortcuts::AppShortcuts(QWidget* window, Navigator* navigator)
    : QObject(window), window_(window), navigator_(navigator) {
  // The window is this object's parent and deletes it; Qt then drops the filter by itself.
  qApp->installEventFilter(this);
}

bool AppShortcuts::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !window_) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget) return false;
  // Qt offers a key press that a widget ignores to its parent, and the filter sees each of these
  // deliveries. Without the test below one press could run its shortcut several times.
  QWidget* focus = QApplication::focusWidget();
  // Once per press: at the widget that receives it first, inside this window only.
  const bool first = focus ? widget == focus : widget == window_;
  if (!first || widget->window() != window_) return false;
  const WindowShortcut shortcut = windowShortcutOf(static_cast<QKeyEvent*>(event));
  if (shortcut == WindowShortcut::none) return false;
  const bool zoom = shortcut == WindowShortcut::zoomIn || shortcut == WindowShortcut::zoomOut ||
                    shortcut == WindowShortcut::zoomReset;
  if (isTextEntry(focus) && !(zoom && qobject_cast<QLineEdit*>(focus))) return false;
  // The result is not used: a recognized shortcut is consumed even when no page has an action for
  // it, so it does not reach the focused widget.
  run(shortcut);
  return true;
}

bool AppShortcuts::run(WindowShortcut shortcut) {
  if (!navigator_) return false;
  QWidget* top = navigator_->top();
  // The page on top first, then the pages below it (the dashboard's search and history).
  auto fromTopDown = [this](PageActionKind kind) -> std::function<void()> {
    for (int i = navigator_->pageCount() - 1; i >= 0; --i) {
      if (auto action = pageAction(navigator_->pageAt(i), kind)) return action;
    }
    return {};
  };
  std::function<void()> action;
  switch (shortcut) {
    case WindowShortcut::none:
      return false;
    case WindowShortcut::help:
      showKeyboardShortcutsDialog(window_);
      return true;
    case WindowShortcut::find:
      action = fromTopDown(PageActionKind::find);
      break;
    case WindowShortcut::history:
      action = fromTopDown(PageActionKind::history);
      break;
    case WindowShortcut::reload:
      // Unlike find and history, reload asks the top page alone, so pages hidden below it are not
      // reloaded by the key.
      action = pageAction(top, PageActionKind::reload);
      break;
    case WindowShortcut::back:
      // Back stops at the dashboard: below it lies the sign-in, which logout reaches.
      if (navigator_->pageCount() > 1 &&
          navigator_->topName() != QStringLiteral("PatientDashboard")) {
        action = [this] { navigator_->pop(); };
      }
      break;
    case WindowShortcut::quit:
      action = [this] { window_->close(); };
      break;
    case WindowShortcut::zoomIn:
    case WindowShortcut::zoomOut:
    case WindowShortcut::zoomReset: {
      const int now = UiZoom::instance().percent();
      // The smallest zoom is also the one that reset returns to. The steps are not bounded here:
      // at minPercent, zooming out passes a value one step below it to changeZoom().
      const int wanted = shortcut == WindowShortcut::zoomReset ? UiZoom::minPercent
                         : shortcut == WindowShortcut::zoomIn  ? now + UiZoom::stepPercent
                                                                : now - UiZoom::stepPercent;
      // At either end the key does nothing, and says nothing.
      action = [this, wanted] { changeZoom(navigator_ ? navigator_->top() : window_.data(), wanted); };
      break;
    }
  }
  // Empty when no page offers the action or when back has nowhere to go; nothing is logged then.
  if (!action) return false;
  clog.info("Keyboard shortcut: " + std::to_string(static_cast<int>(shortcut)));
  action();
  return true;
}
