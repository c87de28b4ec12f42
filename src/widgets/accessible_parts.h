#pragma once

// What the stock accessible interfaces of plain widgets do not say: the role a tappable
// area behaves as, and pictures that only decorate (hidden from assistive technology).

#include <QAccessible>
#include <QLabel>
#include <QRadioButton>

class QAbstractItemView;

// A picture beside a text that already says what it means: screen readers skip it.
class DecorativeIcon : public QLabel {
  Q_OBJECT
 public:
  explicit DecorativeIcon(QWidget* parent = nullptr);
};

// Hides `widget` and all it holds from assistive technology (before it is first shown).
void markDecorative(QWidget* widget);

// Makes `widget` one node of `role` whose parts are hidden (before it is first shown; not
// for classes of Qt's own, whose stock interfaces come first).
void setAccessibleLeaf(QWidget* widget, QAccessible::Role role);

// Makes a stack of pages (which Qt presents as a "layered pane") a plain container that
// screen readers pass over in silence; its pages and their contents stay as they are.
void markPlainContainer(QWidget* widget);

// A radio button of a row of choices that a second press unchecks (outside an exclusive
// group), still a radio button to assistive technology (the stock interface calls it a
// check box).
class ChoiceRadioButton : public QRadioButton {
  Q_OBJECT
 public:
  explicit ChoiceRadioButton(const QString& text = QString(), QWidget* parent = nullptr);
};

// A list reached by Tab or Down starts at its first item: the current item (the first when
// there is none) is selected and is what the screen reader hears after the list itself, so
// the next Down goes to item 2 having read item 1.
void startListsAtFirstItem(QAbstractItemView* view);

// Installs the interfaces of `TapArea`, `DecorativeIcon` and line edits (once; each
// constructor calls it, and the program at its start, before any field exists).
void installAccessibleParts();
// Drops the interface Qt may already have made for `object`, so that the next query makes
// the one its class or marks call for (at the end of a constructor).
void renewAccessibleInterface(QObject* object);
