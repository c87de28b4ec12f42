#pragma once

// Showing the offline copy: the dashboard and the history read-only from the sealed copy of
// the last load, and the way back to live data once the service answers.

#include <QPointer>
#include <qcoro/qcorotask.h>

class Navigator;
class OfflineBanner;
class QWidget;
struct OfflineSnapshot;

// Takes the patient of `snapshot` into the context and pushes "PatientDashboard" on
// `navigator`. Throws when the copy's record cannot be read.
void showOfflineCopy(Navigator* navigator, const OfflineSnapshot& snapshot);

// "Try again": a normal sign-in with the stored sign-in. Signed in: the live dashboard
// replaces the offline screens. Still out of reach: a message, the copy stays. Refused: back
// to the login screen with a message.
QCoro::Task<void> tryLiveSessionFrom(QPointer<QWidget> screen, QPointer<OfflineBanner> banner);
