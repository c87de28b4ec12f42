#pragma once

// The accessible interface of every line edit (e-mail, password, search, find fields).
//
// Qt 6.4's stock interface loops forever when a screen reader asks for the word or the
// sentence at the very end of a field's text (the caret's place after typing), which
// freezes the program; this one answers the same questions without that fault and gives
// a secret field's text to no one.

#include <QAccessibleInterface>

class QObject;

// The interface for `object` when it is a QLineEdit (what `installAccessibleParts()`
// hands out for the class), or null.
QAccessibleInterface* lineEditAccessible(QObject* object);
