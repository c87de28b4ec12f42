#include "screens/login/app_login.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include "services/default_profile_images.h"
#include "services/service_error.h"
#include "shell/router.h"
#include "screens/login/offline_copy_offer.h"
#include "style/language.h"
#include "style/theme.h"
#include "utilities/app_log.h"
#include "widgets/announcement.h"
#include "widgets/border_container.h"
#include "widgets/image_prefetch.h"
#include "widgets/look_warm_up.h"
#include "widgets/snackbar.h"
#include "widgets/text_field.h"

namespace {

const char* const kExampleAddress = "name@example.com";
// Logical pixels. Prefetching and drawing both multiply this by a device pixel ratio, so at a
// ratio of 2 the image asked for is 400 by 300.
const QSize kLogoSize(200, 150);

QString logoResource() {
  return QStringLiteral(":/") + QString::fromStdString(AppConfig::logoPath());
}

// The button is created without a parent; the layout it is added to gives it one, and with that an
// owner.
QPushButton* textButton(const QString& text) {
  auto* button = new QPushButton(text);
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setAccessibleName(text);
  return button;
}

}  // namespace

AppLogin::AppLogin(PackageInfo info, QWidget* parent)
    : QWidget(parent), packageInfo(std::move(info)) {
  setObjectName(QStringLiteral("AppLogin"));
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 60, 0, 8);
  column->setSpacing(0);

  logo_ = new QLabel;
  logo_->setObjectName(QStringLiteral("logo"));
  logo_->setFixedSize(kLogoSize);
  logo_->setAlignment(Qt::AlignCenter);
  logo_->setAccessibleName(tr("Logo"));
  column->addWidget(logo_, 0, Qt::AlignHCenter);

  email_ = new DecoratedTextField(
      [] {
        return AppConfig::colors().textFieldOutlineDecoration(
            tr("Email").toStdString(),
            tr("Enter valid email address as %1")
                .arg(QLatin1String(kExampleAddress))
                .toStdString());
      },
      [] { return AppConfig::colors().textFieldStyle(); });
  email_->setObjectName(QStringLiteral("emailField"));
  email_->lineEdit()->setObjectName(QStringLiteral("email"));
  auto* emailRow = new QHBoxLayout;
  emailRow->setContentsMargins(15, 0, 15, 0);
  emailRow->addWidget(email_);
  column->addLayout(emailRow);

  password_ = new DecoratedTextField(
      [] {
        return AppConfig::colors().textFieldOutlineDecoration(
            tr("Password").toStdString(),
            tr("Enter secure password").toStdString());
      },
      [] {
        return TextStyle{AppConfig::colors().textFieldText, 14, 500, false, "", false};
      });
  password_->setObjectName(QStringLiteral("passwordField"));
  password_->lineEdit()->setObjectName(QStringLiteral("password"));
  password_->setObscured(true);
  auto* passwordRow = new QHBoxLayout;
  passwordRow->setContentsMargins(15, 15, 15, 0);
  passwordRow->addWidget(password_);
  column->addLayout(passwordRow);

  forgotPassword_ = textButton(tr("Forgot Password"));
  forgotPassword_->setObjectName(QStringLiteral("forgotPassword"));
  // The service has no way to reset a password or to create an account: both links stay
  // visibly disabled and say why.
  forgotPassword_->setEnabled(false);
  forgotPassword_->setAccessibleDescription(
      tr("Unavailable: the health system resets passwords by phone, not in this program"));
  forgotPassword_->setToolTip(forgotPassword_->accessibleDescription());
  column->addWidget(forgotPassword_, 0, Qt::AlignHCenter);

  loginButton_ = new QPushButton(tr("Login"));
  loginButton_->setObjectName(QStringLiteral("loginButton"));
  loginButton_->setAccessibleName(tr("Login"));
  // 250 wide where the window has room; narrower in a narrow window at a large zoom.
  loginButton_->setFixedHeight(50);
  loginButton_->setMinimumWidth(120);
  loginButton_->setMaximumWidth(250);
  loginButton_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  loginButton_->setCursor(Qt::PointingHandCursor);
  loginButton_->setFont(robotoFont(25));
  const QColor brand = toQColor(NamedColors::brandBlue);
  loginButton_->setStyleSheet(
      QStringLiteral(
          "QPushButton { background: %1; color: white; border: none; border-radius: 20px; }"
          "QPushButton:focus { border: 2px solid white; }"
          "QPushButton:disabled { background: rgba(%2, %3, %4, 160); }")
          .arg(brand.name())
          .arg(brand.red())
          .arg(brand.green())
          .arg(brand.blue()));
  column->addWidget(loginButton_, 0, Qt::AlignHCenter);

  // Inside the gap below the button; it keeps its place while hidden.
  busy_ = new QProgressBar;
  busy_->setObjectName(QStringLiteral("signInProgress"));
  busy_->setRange(0, 0);
  busy_->setTextVisible(false);
  busy_->setFixedHeight(6);
  busy_->setMinimumWidth(120);
  busy_->setMaximumWidth(250);
  busy_->setAccessibleName(tr("Signing in"));
  busy_->setAccessibleDescription(tr("Waiting for the service to answer"));
  QSizePolicy keepPlace(QSizePolicy::Expanding, QSizePolicy::Fixed);
  keepPlace.setRetainSizeWhenHidden(true);
  busy_->setSizePolicy(keepPlace);
  busy_->hide();
  column->addSpacing(12);
  column->addWidget(busy_, 0, Qt::AlignHCenter);
  column->addSpacing(42);
  // A failure's notice goes here, built when the first one is shown; the offer of the
  // offline copy follows it.
  column_ = column;
  noticeRow_ = column->count();
  offlineOffer_ = new OfflineCopyOffer;
  column->addWidget(offlineOffer_);

  auto* signUpRow = new QHBoxLayout;
  signUpRow->addStretch(1);
  newUser_ = new QLabel(tr("New User?"));
  signUpRow->addWidget(newUser_);
  signUp_ = textButton(tr("Sign Up"));
  signUp_->setObjectName(QStringLiteral("signUp"));
  signUp_->setEnabled(false);
  signUp_->setAccessibleDescription(
      tr("Unavailable: the health system creates patient accounts; this program signs in "
         "existing patients"));
  signUp_->setToolTip(signUp_->accessibleDescription());
  signUpRow->addWidget(signUp_);
  signUpRow->addStretch(1);
  column->addLayout(signUpRow);
  column->addStretch(1);

  version_ = new QLabel;
  version_->setObjectName(QStringLiteral("version"));
  version_->setAlignment(Qt::AlignCenter);
  column->addWidget(version_);

  BorderContainerOptions frameOptions;
  frameOptions.displayBorder = true;
  auto* frame = new BorderContainer(content, "Login", frameOptions);
  frame_ = frame;
  scroll_ = new QScrollArea;
  scroll_->setAccessibleName(tr("Sign in"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidget(frame);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll_);

  connect(loginButton_, &QPushButton::clicked, this, &AppLogin::startLogin);
  // Enter in either field presses Login.
  connect(email_->lineEdit(), &QLineEdit::returnPressed, loginButton_, &QPushButton::click);
  connect(password_->lineEdit(), &QLineEdit::returnPressed, loginButton_, &QPushButton::click);
  // Tab follows the screen from the top: the fields, Login, then the links below it.
  scroll_->setFocusPolicy(Qt::NoFocus);
  setTabOrder(email_->lineEdit(), password_->lineEdit());
  setTabOrder(password_->lineEdit(), loginButton_);
  setTabOrder(loginButton_, forgotPassword_);
  setTabOrder(forgotPassword_, offlineOffer_->button());
  setTabOrder(offlineOffer_->button(), signUp_);

  onThemeChange(this, [this] { applyColors(); });
  // The texts set above are read again in the language chosen later.
  connect(&LanguageNotifier::instance(), &LanguageNotifier::changed, this, [this] {
    logo_->setAccessibleName(tr("Logo"));
    forgotPassword_->setText(tr("Forgot Password"));
    forgotPassword_->setAccessibleName(forgotPassword_->text());
    forgotPassword_->setAccessibleDescription(
        tr("Unavailable: the health system resets passwords by phone, not in this program"));
    forgotPassword_->setToolTip(forgotPassword_->accessibleDescription());
    scroll_->setAccessibleName(tr("Sign in"));
    loginButton_->setText(tr("Login"));
    loginButton_->setAccessibleName(tr("Login"));
    busy_->setAccessibleName(tr("Signing in"));
    busy_->setAccessibleDescription(tr("Waiting for the service to answer"));
    newUser_->setText(tr("New User?"));
    signUp_->setText(tr("Sign Up"));
    signUp_->setAccessibleName(signUp_->text());
    signUp_->setAccessibleDescription(
        tr("Unavailable: the health system creates patient accounts; this program signs in "
           "existing patients"));
    signUp_->setToolTip(signUp_->accessibleDescription());
    if (noticeRetry_) {
      noticeRetry_->setText(tr("Try again"));
      noticeRetry_->setAccessibleName(tr("Try again"));
    }
    applyColors();
  });
  // After a logout the login screen takes the stored theme again.
  connect(&webContext().session(), &SessionEvents::signedOut, this,
          [this] { setTheme(webContext().preferences.theme()); });
}

QLineEdit* AppLogin::emailController() const { return email_->lineEdit(); }
QLineEdit* AppLogin::passwordController() const { return password_->lineEdit(); }

void AppLogin::showEvent(QShowEvent* event) {
  if (!firstShown_) {
    firstShown_ = true;
    // The scroll bars were chosen for the size the screen had while hidden, and the toolkit
    // corrects them only after the next frame: setting the policy again chooses them now, so
    // the first frame shows no needless bar.
    scroll_->setVerticalScrollBarPolicy(scroll_->verticalScrollBarPolicy());
    webContext().packageInfoValue = packageInfo;
    setDefaults();  // the colors were applied when built and on every theme change
  }
  QWidget::showEvent(event);
  focusFirstField();
}

void AppLogin::focusFirstField() {
  if (QWidget* inside = window()->focusWidget(); inside && isAncestorOf(inside) &&
                                                  inside != scroll_ && inside->isVisible()) {
    return;  // the patient is already somewhere on this screen
  }
  // The first key typed lands where the patient starts: the e-mail, or the password when
  // the e-mail is filled in.
  QLineEdit* start =
      email_->lineEdit()->text().isEmpty() ? email_->lineEdit() : password_->lineEdit();
  start->setFocus(Qt::OtherFocusReason);
}

void AppLogin::setDefaults() {
  email_->setText(QString::fromStdString(defaultLoginEmail()));
  password_->setText(QString::fromStdString(defaultLoginPassword()));
  update();
}

void AppLogin::setTheme(ColorTheme theme) { switchTheme(theme); }

// Takes the primary screen's pixel ratio, or 1 when there is no screen, because no label is
// involved yet. updateLogo asks for the same resource at the ratio of the label itself.
void AppLogin::prefetchLogo() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  prefetchImage(logoResource(), kLogoSize * (screen ? screen->devicePixelRatio() : 1.0));
}

void AppLogin::updateLogo() {
  const qreal ratio = logo_->devicePixelRatioF();
  QImage logo = prefetchedImage(logoResource(), kLogoSize * ratio);
  if (logo.isNull()) {
    logo_->setText(tr("Provider Search"));
    return;
  }
  QPixmap pixmap = QPixmap::fromImage(std::move(logo));
  pixmap.setDevicePixelRatio(ratio);
  logo_->setPixmap(pixmap);
}

void AppLogin::applyColors() {
  const AppColors colors = AppConfig::colors();
  fillBackground(this, colors.screenBackground);
  fillBackground(frame_, colors.screenBackground);
  static_cast<BorderContainer*>(frame_)->setBorderColor(colors.containerBorder);
  const QString link = QStringLiteral(
                           "QPushButton { color: %1; font-size: 15px; border: none; "
                           "background: transparent; padding: 8px; }"
                           "QPushButton:focus { text-decoration: underline; }"
                           "QPushButton:disabled { color: %2; }")
                           .arg(cssColor(colors.linkText), cssColor(colors.mutedText));
  forgotPassword_->setStyleSheet(link);
  signUp_->setStyleSheet(link);
  applyTextStyle(newUser_, colors.bodyTextStyle());
  applyTextStyle(version_, TextStyle{colors.mutedText, 14, 400, false, "", false});
  try {
    version_->setText(tr("Version %1-%2").arg(QString::fromStdString(webContext().version()),
                                              QString::fromStdString(webContext().buildNumber())));
  } catch (const std::exception&) {
    version_->setText(tr("Version %1-%2").arg(QString::fromStdString(packageInfo.version),
                                              QString::fromStdString(packageInfo.buildNumber)));
  }
  updateLogo();
}

void AppLogin::setBusy(bool busy) {
  running_ = busy;
  if (busy) {
    // Focus waits on the indicator while the button is disabled, then goes back.
    busy_->show();
    refocusButton_ = loginButton_->hasFocus();
    // Focus on the indicator speaks its name; from a field the state is announced.
    if (refocusButton_) {
      busy_->setFocus();
    } else {
      announce(this, busy_->accessibleName());
    }
    loginButton_->setEnabled(false);
  } else {
    loginButton_->setEnabled(true);
    if (refocusButton_ && busy_->hasFocus()) loginButton_->setFocus();
    busy_->hide();
  }
}

void AppLogin::startLogin() {
  if (running_) return;  // one sign-in at a time
  // The coroutine runs at once up to its first wait and sets the busy flag on the way, so a second
  // press finds running_ true. The returned task is dropped and the work goes on without it.
  runLogin(QPointer<AppLogin>(this));
}

void AppLogin::startOpeningPatientRecord() {
  if (running_) return;
  openPatientRecord(QPointer<AppLogin>(this));
}

QCoro::Task<void> AppLogin::runLogin(QPointer<AppLogin> screen) {
  screen->clearNotice();
  screen->setBusy(true);
  warmUpSignedInLook();
  bool signedIn = false;
  screen->offlineOffer_->withdraw();
  try {
    co_await loadDefaultProfileImagesOnce();
    const std::string email = screen->emailController()->text().toStdString();
    const std::string password = screen->passwordController()->text().toStdString();
    const SignInResult result = co_await webContext().signInFromLoginForm(email, password);
    if (!result.ok() && screen) {
      // No answer: the notice says it once, with "Try again"; the same press may work a
      // moment later. Any other refusal is a message bar.
      if (!result.withoutAnswer()) showSnackbar(screen, result.shownMessage().toStdString());
      if (result.withoutAnswer()) {
        screen->showNotice(result.shownMessage(), QString(), [screen] {
          if (screen) screen->startLogin();
        });
        // And the last copy of the stored sign-in's account can be read meanwhile.
        co_await OfflineCopyOffer::offerAfterFailedSignIn(QPointer(screen->offlineOffer_), result,
                                                          email);
      }
    }
    signedIn = result.ok();
  } catch (const std::exception& e) {
    // Token store or network failures outside the sign-in's own handling.
    clog.exceptionError("Error logging in", e);
    if (screen) showSnackbar(screen, tr("Error logging in: %1").arg(QString::fromUtf8(e.what())).toStdString());
  }
  if (!screen) co_return;
  screen->setBusy(false);
  if (signedIn) {
    co_await openPatientRecord(screen);
    co_return;
  }
  emit screen->loginFinished();
}

QCoro::Task<void> AppLogin::openPatientRecord(QPointer<AppLogin> screen) {
  screen->clearNotice();
  screen->setBusy(true);
  warmUpSignedInLook();
  std::optional<ServiceError> failure;
  std::string sentence;
  try {
    co_await webContext().loadPatientContext();
  } catch (const std::exception& e) {
    failure = serviceErrorOf(e);
    sentence = patientContextFailureSentence(e);
    // A failed options load has logged its own line.
    const auto* step = dynamic_cast<const PatientContextError*>(&e);
    if (!step || step->step() == PatientContextError::Step::patientRecord) {
      clog.error("Patient record could not be loaded: " + std::string(failure->what()));
    }
  }
  if (!screen) co_return;
  screen->setBusy(false);
  if (failure) {
    screen->showNotice(QString::fromStdString(sentence),
                       failure->shownDetail(), [screen] {
                         if (screen) screen->startOpeningPatientRecord();
                       });
  } else {
    screen->setDefaults();
    try {
      // The context was loaded here, so that a failure kept the patient on this screen.
      launchDashboard(screen, true);
    } catch (const std::exception& e) {
      clog.exceptionError("Error launching dashboard", e);
      showSnackbar(screen, tr("Error launching dashboard").toStdString());
    }
  }
  emit screen->loginFinished();
}

void AppLogin::showNotice(const QString& sentence, const QString& detail,
                          std::function<void()> retry) {
  if (!notice_) {
    notice_ = new QWidget;
    notice_->setObjectName(QStringLiteral("loginNotice"));
    // Up to 340 wide and as wide as that when there is room: wrapped labels in a centred
    // column would otherwise shrink to a word; narrower in a narrow window.
    notice_->setMaximumWidth(340);
    notice_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    notice_->installEventFilter(this);
    auto* layout = new QVBoxLayout(notice_);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(6);
    noticeSentence_ = new QLabel;
    noticeSentence_->setObjectName(QStringLiteral("loginNoticeSentence"));
    noticeDetail_ = new QLabel;
    noticeDetail_->setObjectName(QStringLiteral("loginNoticeDetail"));
    for (QLabel* label : {noticeSentence_, noticeDetail_}) {
      label->setWordWrap(true);
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(Qt::AlignCenter);
      label->setTextInteractionFlags(Qt::TextSelectableByMouse);
      layout->addWidget(label);
    }
    noticeRetry_ = new QPushButton(tr("Try again"));
    noticeRetry_->setObjectName(QStringLiteral("loginNoticeRetry"));
    noticeRetry_->setAccessibleName(tr("Try again"));
    layout->addWidget(noticeRetry_, 0, Qt::AlignHCenter);
    connect(noticeRetry_, &QPushButton::clicked, this, [this] {
      if (auto action = noticeAction_) action();
    });
    column_->insertWidget(noticeRow_, notice_, 0, Qt::AlignHCenter);
    // Reached in the order shown: Login, "Try again", "View offline copy".
    setTabOrder(loginButton_, noticeRetry_);
    setTabOrder(noticeRetry_, offlineOffer_->button());
    onThemeChange(notice_, [this] {
      const AppColors colors = AppConfig::colors();
      applyTextStyle(noticeSentence_, TextStyle{colors.bodyText, 15, 500, false, "", false});
      applyTextStyle(noticeDetail_, TextStyle{colors.mutedText, 12, 400, false, "", false});
    });
  }
  noticeAction_ = std::move(retry);
  noticeSentence_->setText(sentence);
  noticeSentence_->setAccessibleName(sentence);
  noticeDetail_->setText(detail);
  noticeDetail_->setAccessibleName(detail);
  noticeDetail_->setVisible(!detail.isEmpty());
  fitNoticeLabels();
  noticeRetry_->setVisible(bool(noticeAction_));
  noticeRetry_->setAccessibleDescription(sentence);
  notice_->setAccessibleName(sentence);
  notice_->show();
  announce(this, detail.isEmpty() ? sentence : sentence + QStringLiteral(" ") + detail);
}

void AppLogin::fitNoticeLabels() {
  // The form's column does not ask wrapped labels for their height at a width: set it.
  const int width = std::min(notice_->width(), notice_->maximumWidth());
  for (QLabel* label : {noticeSentence_, noticeDetail_}) {
    label->setMinimumHeight(label->heightForWidth(width));
  }
}

bool AppLogin::eventFilter(QObject* watched, QEvent* event) {
  if (watched == notice_ && event->type() == QEvent::Resize) fitNoticeLabels();
  return QWidget::eventFilter(watched, event);
}

// Hides the notice but keeps the widget, its connections and its place in the column for the next
// failure.
void AppLogin::clearNotice() {
  if (!notice_) return;
  noticeAction_ = nullptr;
  notice_->hide();
}
