/*
 * Makes Enter press the focused control, draws a ring around whatever has the focus, and lists the
 * window's shortcuts in a dialog. installKeyboardAccess hooks both behaviors into the application:
 * one event filter on qApp sees key presses, and focusChanged tells the single FocusRing which
 * widget to follow. The ring then filters the paint events of that widget alone. The dialog is
 * independent of both and shows the texts from windowShortcuts.
 */
#include "widgets/keyboard_access.h"

#include <QCoreApplication>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include "style/theme.h"
#include "utilities/app_log.h"

namespace {

// Presses what Enter should press on `widget`; false when Enter is not ours to take there.
bool activate(QWidget* widget) {
  // Returning false lets the key press go on to the widget as usual.
  if (!widget->isEnabled() || !widget->isVisible()) return false;
  // Buttons of other kinds (the calendar's days) handle their keys themselves.
  if (widget->inherits("QPushButton") || widget->inherits("QToolButton") ||
      widget->inherits("QCheckBox") || widget->inherits("QRadioButton")) {
    static_cast<QAbstractButton*>(widget)->click();
    return true;
  }
  // An editable combo box keeps Enter for its text field.
  if (auto* combo = qobject_cast<QComboBox*>(widget); combo && !combo->isEditable()) {
    combo->showPopup();
    return true;
  }
  return false;
}

class ActivationKeys : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    QWidget* focus = QApplication::focusWidget();
    // A key press that a widget ignores is offered to its parents, and this filter sees those
    // deliveries too; acting just on the focused widget avoids handling one press several times.
    if (!focus || watched != focus) return false;
    if (!isActivationKey(static_cast<QKeyEvent*>(event))) return false;
    // True swallows the press, so it does not travel on to a dialog and press its default button
    // as well.
    return activate(focus);
  }
};

}  // namespace

bool isActivationKey(const QKeyEvent* event) {
  // Enter on the number pad carries KeypadModifier, which is masked out and so still counts.
  // Ctrl+Return keeps its Ctrl bit and is refused, which leaves it free for a shortcut.
  return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
         (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Tells whether typing on the widget edits text. Read-only fields and combo boxes without an
// editable field do not count, null gives false, and a spin box counts in any state.
bool isTextEntry(const QWidget* widget) {
  if (!widget) return false;
  if (auto* line = qobject_cast<const QLineEdit*>(widget)) return !line->isReadOnly();
  if (auto* text = qobject_cast<const QTextEdit*>(widget)) return !text->isReadOnly();
  if (auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) return !plain->isReadOnly();
  if (auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->isEditable();
  if (qobject_cast<const QAbstractSpinBox*>(widget)) return true;
  // The code editor of the JSON viewer.
  return widget->inherits("QsciScintillaBase");
}

void installKeyboardAccess() {
  static bool installed = false;
  // Without an application nothing is marked as installed, so a later call can still succeed;
  // after that, repeated calls do nothing, which prevents a second filter.
  if (installed || !qApp) return;
  installed = true;
  qApp->installEventFilter(new ActivationKeys);
  QObject::connect(qApp, &QApplication::focusChanged, qApp,
                   [](QWidget*, QWidget* now) { FocusRing::instance().follow(now); });
  // focusChanged reports later changes only, so a widget that already has the focus is picked up
  // here.
  FocusRing::instance().follow(QApplication::focusWidget());
}

FocusRing& FocusRing::instance() {
  static FocusRing* ring = new FocusRing;  // lives as long as the process
  return *ring;
}

void FocusRing::follow(QWidget* widget) {
  // The old surface must lose the filter and repaint, or its ring would stay on screen.
  if (surface_) {
    surface_->removeEventFilter(this);
    surface_->update();
  }
  target_ = widget;
  surface_ = nullptr;
  // A window itself (nothing inside it focused) carries no ring.
  if (!widget || widget->isWindow()) return;
  auto* area = qobject_cast<QAbstractScrollArea*>(widget);
  // A scroll area shows its content in the viewport, which would cover a ring painted on the area
  // itself.
  surface_ = area && area->viewport() ? area->viewport() : widget;
  surface_->installEventFilter(this);
  surface_->update();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
  if (watched != surface_ || event->type() != QEvent::Paint) return false;
  // The control paints first (delivered again without this filter), then the ring on top,
  // still inside the same paint event.
  QWidget* surface = surface_;
  // With the filter still in place, sendEvent would come straight back here and recurse without
  // end.
  surface->removeEventFilter(this);
  QCoreApplication::sendEvent(surface, event);
  surface->installEventFilter(this);
  const AppColors colors = AppConfig::colors();
  QPainter painter(surface);
  painter.setClipping(false);
  const QRect edge = surface->rect();
  painter.setPen(QPen(toQColor(colors.focusRing), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter.setBrush(Qt::NoBrush);
  // A pen 2 wide, centered 1 pixel in, covers the two outermost pixels: on a width of 100, pixels
  // 0-1 and 98-99.
  painter.drawRect(QRectF(edge).adjusted(1, 1, -1, -1));
  painter.setPen(QPen(toQColor(colors.focusRingInner), 1));
  // The thin inner line lies right against the outer one: on a width of 100 it runs from pixel 2
  // to pixel 97. The -3 allows for drawRect covering one pixel more than the rectangle's width.
  painter.drawRect(edge.adjusted(2, 2, -3, -3));
  // The control has already painted itself above; letting the event through would paint it again
  // over the ring.
  return true;
}

// These are display texts only: a row added here binds no key. The returned reference points to
// one shared list that the next call refills, so copy what must outlast it.
const std::vector<ShortcutEntry>& windowShortcuts() {
  // Built again on each call: the texts are in the language shown.
  static std::vector<ShortcutEntry> list;
  list = {
      {QCoreApplication::translate("KeyboardAccess", "Keyboard shortcuts"), QCoreApplication::translate("KeyboardAccess", "F1 or Ctrl+?")},
      {QCoreApplication::translate("KeyboardAccess", "Search providers"), QStringLiteral("Ctrl+F")},
      {QCoreApplication::translate("KeyboardAccess", "Back one page"), QStringLiteral("Alt+Left")},
      {QCoreApplication::translate("KeyboardAccess", "Reload the page's data"), QCoreApplication::translate("KeyboardAccess", "F5 or Ctrl+R")},
      {QCoreApplication::translate("KeyboardAccess", "Appointment history"), QStringLiteral("Ctrl+H")},
      {QCoreApplication::translate("KeyboardAccess", "Zoom in (up to 200%)"), QStringLiteral("Ctrl+Plus")},
      {QCoreApplication::translate("KeyboardAccess", "Zoom out"), QStringLiteral("Ctrl+Minus")},
      {QCoreApplication::translate("KeyboardAccess", "Zoom back to 100%"), QStringLiteral("Ctrl+0")},
      {QCoreApplication::translate("KeyboardAccess", "Quit"), QStringLiteral("Ctrl+Q")},
      {QCoreApplication::translate("KeyboardAccess", "Press the focused button, link or card"),
       QCoreApplication::translate("KeyboardAccess", "Enter or Space")},
      {QCoreApplication::translate("KeyboardAccess", "Directions to a search result's address"), QStringLiteral("Ctrl+Enter")},
      {QCoreApplication::translate("KeyboardAccess", "Close a dialog, drop-down or side sheet"), QCoreApplication::translate("KeyboardAccess", "Escape")},
      {QCoreApplication::translate("KeyboardAccess", "Show the screen's data"), QStringLiteral("Ctrl+T")},
  };
  return list;
}

KeyboardShortcutsDialog::KeyboardShortcutsDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("keyboardShortcutsDialog"));
  setWindowTitle(QCoreApplication::translate("KeyboardAccess", "Keyboard Shortcuts"));
  setAccessibleName(QCoreApplication::translate("KeyboardAccess", "Keyboard Shortcuts"));
  setWindowModality(Qt::WindowModal);
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(QCoreApplication::translate("KeyboardAccess", "Keyboard Shortcuts"));
  title->setObjectName(QStringLiteral("keyboardShortcutsTitle"));
  layout->addWidget(title);
  const auto& list = windowShortcuts();
  auto* table = new QTableWidget(static_cast<int>(list.size()), 2);
  table->setObjectName(QStringLiteral("keyboardShortcutsTable"));
  table->setAccessibleName(QCoreApplication::translate("KeyboardAccess", "Keyboard shortcuts"));
  table->setHorizontalHeaderLabels({QCoreApplication::translate("KeyboardAccess", "Action"),
                                    QCoreApplication::translate("KeyboardAccess", "Keys")});
  table->verticalHeader()->hide();
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  for (int row = 0; row < static_cast<int>(list.size()); ++row) {
    table->setItem(row, 0, new QTableWidgetItem(list[row].action));
    table->setItem(row, 1, new QTableWidgetItem(list[row].keys));
  }
  layout->addWidget(table, 1);
  auto* close = new QPushButton(QCoreApplication::translate("KeyboardAccess", "Close"));
  close->setObjectName(QStringLiteral("closeKeyboardShortcuts"));
  close->setAccessibleName(QCoreApplication::translate("KeyboardAccess", "Close"));
  // Enter closes the dialog even when the table has the focus, since the table is not one of the
  // widgets activate presses.
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(close);
  layout->addLayout(row);
  // The captured title and table are children of this dialog, so they live as long as the
  // callback's owner.
  onThemeChange(this, [this, title, table] {
    const AppColors colors = AppConfig::colors();
    fillBackground(this, colors.screenBackground);
    applyTextStyle(title, {colors.bodyText, 18, 700, false, "", false});
    QPalette palette = table->palette();
    palette.setColor(QPalette::Base, toQColor(colors.cardBackground));
    palette.setColor(QPalette::Text, toQColor(colors.cardText));
    table->setPalette(palette);
  });
  resize(520, 460);
  // Starts on Close rather than in the table, so Enter or Space dismisses the dialog at once.
  close->setFocus();
}

KeyboardShortcutsDialog* showKeyboardShortcutsDialog(QWidget* parent) {
  QWidget* window = parent ? parent->window() : nullptr;
  if (window) {
    // Reuses the dialog already open in this window. The visibility check matters because a closed
    // one can remain a child until its deferred deletion runs. Without a parent there is no window
    // to search, and a new dialog is made.
    if (auto* open = window->findChild<KeyboardShortcutsDialog*>(); open && open->isVisible()) {
      open->raise();
      open->activateWindow();
      return open;
    }
  }
  clog.info("Keyboard shortcuts shown");
  auto* dialog = new KeyboardShortcutsDialog(window);
  // The dialog deletes itself when closed, so the returned pointer must not be kept beyond that.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // open() returns at once, unlike exec(), so the caller goes on while the dialog is showing.
  dialog->open();
  return dialog;
}
