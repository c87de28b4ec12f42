/*
 * Keeps a last-loaded copy within reach of the login form when the service gives no answer. The
 * widget starts hidden; each failed sign-in first withdraws the earlier offer, then checks the
 * result and the account and reads the copy in a coroutine. The snapshot waits in offered_ until
 * the button is pressed or the offer is withdrawn, and the button is shown and hidden together
 * with it.
 */
#include "screens/login/offline_copy_offer.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <exception>

#include "services/web_context.h"
#include "shell/router.h"
#include "style/theme.h"
#include "utilities/app_log.h"
#include "widgets/snackbar.h"

OfflineCopyOffer::OfflineCopyOffer(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("offlineCopyOffer"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 16);
  button_ = new QPushButton(QCoreApplication::translate("OfflineCopyOffer", "View offline copy"));
  button_->setObjectName(QStringLiteral("viewOfflineCopy"));
  button_->setAccessibleName(QCoreApplication::translate("OfflineCopyOffer", "View offline copy"));
  button_->setAccessibleDescription(
      QCoreApplication::translate("OfflineCopyOffer", "Shows your dashboard and history as last loaded, read-only"));
  button_->setCursor(Qt::PointingHandCursor);
  button_->setFocusPolicy(Qt::StrongFocus);
  button_->setFixedSize(250, 36);
  row->addWidget(button_, 0, Qt::AlignHCenter);
  onThemeChange(this, [this] {
    const AppColors colors = AppConfig::colors();
    button_->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent;"
                                          " border: 2px solid %1; border-radius: 18px;"
                                          " font-size: 16px; font-weight: 700; }"
                                          "QPushButton:focus { background: %2; }")
                               .arg(cssColor(colors.linkText), cssColor(colors.cardBackground)));
  });
  connect(button_, &QPushButton::clicked, this, &OfflineCopyOffer::open);
  hide();
}

void OfflineCopyOffer::withdraw() {
  offered_.reset();
  hide();
}

// The arguments are taken by value because the coroutine can outlive the call that started it. The
// QPointer turns null when the login screen goes, which is how a resumed run notices.
QCoro::Task<void> OfflineCopyOffer::offerAfterFailedSignIn(QPointer<OfflineCopyOffer> offer,
                                                           SignInResult result,
                                                           std::string email) {
  if (!offer) co_return;
  offer->withdraw();
  WebContext& context = webContext();
  // Only the stored sign-in of the account in the form opens its copy, and only while the
  // service gave no answer (a refusal is not a reason to show old data).
  if (!result.withoutAnswer() || !context.refreshToken.tokenValue ||
      !context.namesTokenAccount(email)) {
    co_return;
  }
  std::optional<OfflineSnapshot> copy;
  try {
    copy = co_await context.readOfflineCopy();
  } catch (const std::exception& e) {
    clog.exceptionError("Error reading the offline copy", e);
  }
  // The widget may have gone during the read, so it is checked again. A failed read leaves copy
  // empty and ends here as well, with the button still hidden.
  if (!offer || !copy) co_return;
  offer->offered_ = std::move(copy);
  offer->show();
}

void OfflineCopyOffer::open() {
  if (!offered_) return;
  // Copied out first, because withdraw() empties offered_ before the router gets the snapshot.
  const OfflineSnapshot snapshot = *offered_;
  // The offer is made again only after another failed sign-in.
  withdraw();
  try {
    router().openOfflineCopy(this, snapshot);
  } catch (const std::exception& e) {
    clog.exceptionError("Error opening the offline copy", e);
    showSnackbar(window(), QCoreApplication::translate("OfflineCopyOffer", "The offline copy could not be opened").toStdString());
  }
}
