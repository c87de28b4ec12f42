#pragma once

// "View offline copy" under the login screen's failure message: offered after a sign-in got
// no answer from the service while an offline copy of the stored sign-in's account exists.
// A piece of its own; the login screen only shows and withdraws it.

#include <QPointer>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>

#include "services/sign_in_result.h"
#include "services/snapshot_store.h"

class QPushButton;

class OfflineCopyOffer : public QWidget {
  Q_OBJECT
 public:
  explicit OfflineCopyOffer(QWidget* parent = nullptr);

  QPushButton* button() const { return button_; }
  // Shows the button when the failed sign-in (`result`, for `email`) got no answer and the
  // stored sign-in names that account and its copy can be read.
  static QCoro::Task<void> offerAfterFailedSignIn(QPointer<OfflineCopyOffer> offer,
                                                  SignInResult result, std::string email);
  // Hidden again, the copy let go (a new sign-in starts).
  void withdraw();

 private:
  void open();
  QPushButton* button_;
  std::optional<OfflineSnapshot> offered_;
};
