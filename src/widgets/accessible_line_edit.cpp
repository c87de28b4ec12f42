/*
 * Exposes a QLineEdit to assistive technology, with its value, state, selection, caret, text by
 * offset, character positions and editing. lineEditAccessible creates the interface for a line
 * edit, and interface_cast hands out its text and editing sides. The object keeps no copy of the
 * text; each call reads the live widget through edit(). Text questions first check secret(), edits
 * meet in replaceText, and both geometry methods measure from textOrigin().
 */
#include "widgets/accessible_line_edit.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QVariant>
#include <algorithm>

namespace {

class LineEditAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
 public:
  explicit LineEditAccessible(QLineEdit* edit)
      : QAccessibleWidget(edit, QAccessible::EditableText) {
    // Objects connected to a controlling signal are reported as controlled by this field.
    addControllingSignal(QStringLiteral("textChanged(const QString&)"));
    addControllingSignal(QStringLiteral("returnPressed()"));
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The casts matter: with several base classes each interface lies at its own address inside
    // the object, and the caller turns the void pointer straight back into the interface type.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface) {
      return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
  }

  // Tries the field's own text first, then what the base class knows, then the placeholder for a
  // description. A secret field's value goes to the base class, which does not read the line
  // edit's text.
  QString text(QAccessible::Text kind) const override {
    QString value;
    if (kind == QAccessible::Value && !secret()) value = edit()->text();
    if (value.isEmpty()) value = QAccessibleWidget::text(kind);
    if (value.isEmpty() && kind == QAccessible::Description) value = edit()->placeholderText();
    return value;
  }

  void setText(QAccessible::Text kind, const QString& text) override {
    // QLineEdit::setText also changes a read-only field, so that case is kept away from it here.
    if (kind != QAccessible::Value || edit()->isReadOnly()) {
      QAccessibleWidget::setText(kind, text);
      return;
    }
    edit()->setText(text);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = !edit()->isReadOnly();
    s.readOnly = edit()->isReadOnly();
    s.passwordEdit = secret();
    s.selectableText = true;
    s.focusable = true;
    return s;
  }

  // Text interface.
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    // A line edit has at most one selection, number 0. Any other number, or no selection, leaves
    // the range at 0, 0.
    if (index != 0 || !edit()->hasSelectedText()) return;
    *start = edit()->selectionStart();
    *end = edit()->selectionEnd();
  }
  int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index == 0) edit()->deselect();
  }
  void setSelection(int index, int start, int end) override {
    if (index != 0) return;
    const int count = characterCount();
    start = std::clamp(start, 0, count);
    end = std::clamp(end, 0, count);
    // QLineEdit wants a start and a length, not an end. In a text of 10 characters, 2 to 100 is
    // clamped to 2 to 10 and passed as (2, 8); 5 to 2 becomes (5, -3), which selects backwards.
    edit()->setSelection(start, end - start);
  }

  int cursorPosition() const override { return edit()->cursorPosition(); }
  void setCursorPosition(int position) override { edit()->setCursorPosition(position); }

  QString text(int start, int end) const override {
    if (secret() || start > end) return QString();
    // The end is exclusive: 1 to 3 of "Hello" is "el".
    return edit()->text().mid(start, end - start);
  }
  int characterCount() const override { return int(edit()->text().size()); }

  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                           int* end) const override {
    if (!answerable(offset, start, end)) return QString();
    return QAccessibleTextInterface::textBeforeOffset(offset, boundary, start, end);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                          int* end) const override {
    if (!answerable(offset, start, end)) return QString();
    return QAccessibleTextInterface::textAfterOffset(offset, boundary, start, end);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                       int* end) const override {
    if (!answerable(offset, start, end)) return QString();
    const int count = characterCount();
    // The stock search for a word's or a sentence's end never ends when it starts outside
    // the text or at its end; at the end the word or sentence asked for is the one the
    // caret stands after.
    if (offset < 0 || offset > count || (offset == count && count == 0)) {
      *start = *end = -1;
      return QString();
    }
    // In "one two" (7 characters) a caret at 7 is moved to 6, so the word found is "two". Other
    // boundaries keep the offset at the end.
    if (offset == count &&
        (boundary == QAccessible::WordBoundary || boundary == QAccessible::SentenceBoundary)) {
      offset = count - 1;
    }
    return QAccessibleTextInterface::textAtOffset(offset, boundary, start, end);
  }

  QRect characterRect(int offset) const override {
    // Measured on the displayed text, which in a masked field differs from the real one, so the
    // result matches what is painted. An offset equal to the length is allowed and gives a strip 1
    // wide, the place of the caret after the last character.
    const QString shown = edit()->displayText();
    if (offset < 0 || offset > shown.size()) return QRect();
    const QFontMetrics metrics(edit()->font());
    const int x = textOrigin() + metrics.horizontalAdvance(shown.left(offset));
    const int width = offset < shown.size() ? metrics.horizontalAdvance(shown.at(offset)) : 1;
    const QRect caret = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QRect local(x, caret.top(), width, caret.height());
    return QRect(edit()->mapToGlobal(local.topLeft()), local.size());
  }

  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = edit()->mapFromGlobal(point);
    if (!edit()->rect().contains(local)) return -1;
    const QString shown = edit()->displayText();
    const QFontMetrics metrics(edit()->font());
    const int origin = textOrigin();
    for (int i = 0; i < shown.size(); ++i) {
      // Comparing with a character's middle finds the nearest gap between characters. With the
      // origin at 10 and characters 8 wide the middles are 14, 22 and 30: x = 20 gives 1, and x =
      // 35 passes them all and gives the length, 3.
      const int middle = origin + metrics.horizontalAdvance(shown.left(i)) +
                         metrics.horizontalAdvance(shown.at(i)) / 2;
      if (local.x() < middle) return i;
    }
    return int(shown.size());
  }

  // The field keeps its caret in view, so scrolling is done by moving the caret. It ends at start,
  // and any selection is lost on the way.
  void scrollToSubstring(int start, int end) override {
    edit()->setCursorPosition(end);
    edit()->setCursorPosition(start);
  }

  // The text has no formatting to report, so the answer is an empty range at the offset.
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return QString();
  }

  // Editable text interface.
  void deleteText(int start, int end) override { replaceText(start, end, QString()); }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  // Deleting is replacing with nothing and inserting is replacing an empty range, so the read-only
  // check and the clamping here cover all three. Replacing 1 to 3 of "Hello" with "X" gives
  // "HXlo".
  void replaceText(int start, int end, const QString& text) override {
    if (edit()->isReadOnly()) return;
    const int count = characterCount();
    start = std::clamp(start, 0, count);
    // The lower bound is the clamped start, so the length below is never negative and the bounds
    // of the clamp are in order.
    end = std::clamp(end, start, count);
    QString changed = edit()->text();
    changed.replace(start, end - start, text);
    // Sets the whole text anew: the caret goes to the end, the undo history is cleared, and
    // textChanged is emitted but not textEdited.
    edit()->setText(changed);
  }

 private:
  // The cast holds because the constructor accepts nothing but a QLineEdit.
  QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }
  // Any echo mode but Normal counts as secret, including the one that shows characters while they
  // are typed.
  bool secret() const { return edit()->echoMode() != QLineEdit::Normal; }

  // A secret field answers no question about its text; -2 asks at the caret.
  bool answerable(int& offset, int* start, int* end) const {
    if (secret()) {
      *start = *end = -1;
      return false;
    }
    // Changes the caller's offset in place, so it must run before the offset is compared or passed
    // on.
    if (offset == -2) offset = cursorPosition();
    return true;
  }

  // Where the text's first character starts, in the field's coordinates: the caret's
  // place less the width of the text before it (the field may have scrolled its text).
  int textOrigin() const {
    const QRect caret = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QFontMetrics metrics(edit()->font());
    // A caret at 50 with 30 of text before it gives 20. In a scrolled field, a caret at 50 with 80
    // before it gives -30: the text begins left of the visible part.
    return caret.center().x() - metrics.horizontalAdvance(edit()->displayText().left(
                                    edit()->cursorPosition()));
  }
};

}  // namespace

QAccessibleInterface* lineEditAccessible(QObject* object) {
  auto* edit = qobject_cast<QLineEdit*>(object);
  // An object that is not a line edit gets nullptr. The new interface is not kept here; it belongs
  // to the caller.
  return edit ? new LineEditAccessible(edit) : nullptr;
}
