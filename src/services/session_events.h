#pragma once

// What changed in the signed-in session. Screens listen instead of the context keeping
// pointers to them.

#include <QObject>

class SessionEvents : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

 signals:
  // The tokens were removed and the preferences re-read; the login screen is shown next.
  void signedOut();
  // A new patient record replaced the loaded one.
  void patientChanged();
  // The loaded patient's appointments or care team were reloaded.
  void appointmentsChanged();
  // The dashboard is about to be shown again and should measure and redraw.
  void dashboardRedrawRequested();
  // The service refused the renewal of the sign-in while the patient was using it: the
  // patient has to sign in again.
  void signInEnded();
};
