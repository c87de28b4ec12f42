#pragma once

// "View offline copy" under the login form: offered after a sign-in failed because the
// service could not be reached while an offline copy of the stored sign-in's account exists.
// A piece of its own beside the failure message; the login screen only shows and hides it.

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QPushButton;

class OfflineCopyOffer : public QWidget {
  Q_OBJECT
 public:
  explicit OfflineCopyOffer(QWidget* parent = nullptr);

  QPushButton* button() const { return button_; }
  // Asks the session whether the failed sign-in may open the offline copy, and shows the
  // button when it may.
  static QCoro::Task<void> offerAfterFailedSignIn(QPointer<OfflineCopyOffer> offer);
  // Hidden again (a new sign-in starts).
  void withdraw();

 private:
  static QCoro::Task<void> open(QPointer<OfflineCopyOffer> offer);
  QPushButton* button_;
  bool opening_ = false;
};
