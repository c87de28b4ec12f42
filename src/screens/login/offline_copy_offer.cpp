#include "screens/login/offline_copy_offer.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <exception>

#include "app/session_module.h"
#include "style/theme.h"
#include "utilities/app_log.h"
#include "widgets/snackbar.h"

OfflineCopyOffer::OfflineCopyOffer(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("offlineCopyOffer"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  button_ = new QPushButton(QStringLiteral("View offline copy"));
  button_->setObjectName(QStringLiteral("viewOfflineCopy"));
  button_->setAccessibleName(QStringLiteral("View offline copy"));
  button_->setAccessibleDescription(
      QStringLiteral("Shows your dashboard and history as last loaded, read-only"));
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
  connect(button_, &QPushButton::clicked, this, [this] {
    if (opening_) return;
    open(QPointer<OfflineCopyOffer>(this));
  });
  hide();
}

void OfflineCopyOffer::withdraw() { hide(); }

QCoro::Task<void> OfflineCopyOffer::offerAfterFailedSignIn(QPointer<OfflineCopyOffer> offer) {
  bool offered = false;
  try {
    offered = co_await sessionModule().offlineCopyOffered();
  } catch (const std::exception& e) {
    clog.exceptionError("Error looking for the offline copy", e);
  }
  if (!offer) co_return;
  offer->setVisible(offered);
}

QCoro::Task<void> OfflineCopyOffer::open(QPointer<OfflineCopyOffer> offer) {
  offer->opening_ = true;
  std::optional<std::string> failure;
  try {
    failure = co_await sessionModule().openOfflineCopy(offer);
  } catch (const std::exception& e) {
    clog.exceptionError("Error opening the offline copy", e);
    failure = "The offline copy could not be opened";
  }
  if (!offer) co_return;
  offer->opening_ = false;
  // The offer is made again only after another failed sign-in.
  offer->hide();
  if (failure) showSnackbar(offer->window(), *failure);
}
