#pragma once

// The first page: e-mail and password, or a silent renewal of a stored sign-in, then the
// patient dashboard. Shows the logo of the current theme and the program's version.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

#include "services/web_context.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QLineEdit;
class DecoratedTextField;
class QScrollArea;
class QVBoxLayout;
class OfflineCopyOffer;

class AppLogin : public QWidget {
  Q_OBJECT
 public:
  explicit AppLogin(PackageInfo packageInfo, QWidget* parent = nullptr);

  const PackageInfo packageInfo;

  QLineEdit* emailController() const;
  QLineEdit* passwordController() const;
  QPushButton* loginButton() const { return loginButton_; }
  QLabel* versionLabel() const { return version_; }
  // Shown, with the Login button disabled, while a sign-in runs.
  QProgressBar* busyIndicator() const { return busy_; }
  bool isLoggingIn() const { return running_; }
  // "View offline copy", shown after a failed sign-in when the offline copy may open.
  OfflineCopyOffer* offlineCopyOffer() const { return offlineOffer_; }

  // Fields back to the installation defaults.
  void setDefaults();
  // A failure to read beside the form: a sentence, the detail under it in smaller text, and
  // "Try again" when `retry` is set. It stays until the next sign-in starts.
  void showNotice(const QString& sentence, const QString& detail,
                  std::function<void()> retry = {});
  void clearNotice();
  // The notice panel (null before the first notice).
  QWidget* notice() const { return notice_; }
  // Starts decoding the current theme's logo on a worker thread; start-up calls it before
  // the screen is built so that the first frame does not wait for the picture.
  static void prefetchLogo();
  // Sets the current theme and redraws every open page.
  Q_INVOKABLE void setTheme(ColorTheme theme);

 signals:
  // The login sequence ended (whatever its outcome).
  void loginFinished();

 protected:
  void showEvent(QShowEvent* event) override;
  // The e-mail field, or the password field when the e-mail is filled in.
  void focusFirstField();
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void applyColors();
  // The notice's wrapped labels take their height at the notice's width.
  void fitNoticeLabels();
  void updateLogo();
  void setBusy(bool busy);
  void startLogin();
  static QCoro::Task<void> runLogin(QPointer<AppLogin> screen);
  // After a sign-in: the patient's record, then the dashboard; a failure stays here.
  static QCoro::Task<void> openPatientRecord(QPointer<AppLogin> screen);
  void startOpeningPatientRecord();

  DecoratedTextField* email_;
  DecoratedTextField* password_;
  QPushButton* loginButton_;
  QPushButton* forgotPassword_;
  QPushButton* signUp_;
  QProgressBar* busy_;
  OfflineCopyOffer* offlineOffer_;
  QLabel* logo_;
  QLabel* newUser_;
  QLabel* version_;
  QWidget* frame_;
  QScrollArea* scroll_;
  QVBoxLayout* column_ = nullptr;
  int noticeRow_ = 0;
  QWidget* notice_ = nullptr;
  QLabel* noticeSentence_ = nullptr;
  QLabel* noticeDetail_ = nullptr;
  QPushButton* noticeRetry_ = nullptr;
  std::function<void()> noticeAction_;
  bool firstShown_ = false;
  bool running_ = false;
  bool refocusButton_ = false;
};
