#pragma once

// Keeps what is typed into a secret field (a QLineEdit whose echo mode is not Normal) out
// of assistive technology. Qt's line edit sends the clear text in its text-inserted,
// -removed and -updated events even in password mode, and a screen reader speaks them;
// the guard passes those events on with every character replaced by "•", so a reader
// learns that a character was typed or deleted, never which.

class QAccessibleEvent;

// Installs the guard in front of Qt's accessibility update handler. Idempotent; a handler
// installed before (a test's recorder) receives the guarded events.
void guardSecretText();

// When the program last raised an accessibility event (milliseconds since the epoch, 0
// before the guard is installed); the guard sees each on its way out.
long long lastAccessibleEventMs();

// The event as it may leave the program: nullptr when `event` needs no change, else a
// guarded copy of it.
class QAccessibleEvent* guardedSecretEvent(QAccessibleEvent* event);
