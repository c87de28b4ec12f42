#pragma once

// Showing the offline copy: the dashboard and the history read-only from the sealed copy of
// the last load, with the banner that stays in view and "Try again", which signs in with the
// stored sign-in and returns to the live dashboard once the service answers.

#include <QPointer>
#include <qcoro/qcorotask.h>

class QWidget;
class OfflineBanner;
struct OfflineSnapshot;

// Takes the patient of `snapshot` into the context and pushes "PatientDashboard" over the
// caller's page. Throws when the copy's record cannot be read.
void openOfflineCopy(QWidget* screenContext, const OfflineSnapshot& snapshot);

// The banner of a screen that shows the offline copy, its "Try again" connected.
OfflineBanner* createOfflineBanner(QWidget* screen);

// "Try again": a normal sign-in with the stored sign-in. Signed in: the live dashboard
// replaces the offline screens. Still out of reach: a message, the copy stays. Refused: back
// to the login screen with a message.
QCoro::Task<void> tryLiveSession(QPointer<QWidget> screen, QPointer<OfflineBanner> banner);
