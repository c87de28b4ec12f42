#pragma once

// Messages a screen reader speaks without the focus moving.
//
// Orca speaks an object of the notification role when it is shown ("showing" becomes
// true), and ignores a label that merely appears, a name change away from the focus and
// Qt's alert event. So every message path (message bars, notices, failure sentences, busy
// states, search status, outcomes) hands its text to `announce`, which shows a new, empty,
// notification-role object named with the text: one "showing" event, one utterance. Orca
// drops such events while flooded, so a message is shown once the program has raised no
// accessibility event for 600 ms (at most 3 s later), messages in the order asked.

#include <QString>

class QWidget;

// Speaks `text` in the window of `context` (nothing when either is empty or missing, when
// the window spoke the same text within the last second, or when `context` is no longer
// shown by the time the message is due).
void announce(QWidget* context, const QString& text);

// The messages asked for and not yet shown.
int pendingAnnouncements();

// The object name of the objects `announce` shows (for tests and tree walks).
inline constexpr const char* kAnnouncementObjectName = "spokenMessage";
