/*
 * Builds the strip that tells the user the data on screen is an offline copy, and passes a press
 * of its button on as a signal; the sign-in itself happens elsewhere. The fetch time is not a
 * member: the language handler captures a copy, so the sentence can be rebuilt when the language
 * changes. The theme handler is the one place that sets the style sheet. Whoever runs the sign-in
 * calls setTrying to switch the button between its two states.
 */
#include "widgets/offline_banner.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QPushButton>

#include "style/language.h"
#include "style/theme.h"
#include "widgets/announcement.h"

namespace {

// Amber 100 under dark text in both themes: a notice, not an error.
constexpr Argb kBannerBackground = 0xFFFFECB3;
constexpr Argb kBannerText = 0xFF3E2723;

}  // namespace

// The pattern follows the display language at the time of the call, so the result is a snapshot:
// after a language change it has to be asked for again, as the constructor's handler does.
QString OfflineBanner::textFor(const DateTime& fetchedAt) {
  const TextLanguage language = displayLanguage();
  const std::string when =
      formatDate(fetchedAt.toLocal(),
                 language == TextLanguage::spanish ? "EEEE, d 'de' MMMM, h:mm a" : "EEEE, MMMM d, h:mm a",
                 language);
  return QCoreApplication::translate("OfflineBanner", "Offline copy from %1: appointments may have changed")
      .arg(QString::fromStdString(when));
}

QString OfflineBanner::needsServiceText() {
  return QCoreApplication::translate("OfflineBanner",
                                     "Needs the service, which could not be reached: this is the offline copy");
}

OfflineBanner::OfflineBanner(const DateTime& fetchedAt, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("offlineBanner"));
  // A plain QWidget subclass does not paint a style sheet background without this attribute, and
  // the amber strip would stay invisible.
  setAttribute(Qt::WA_StyledBackground, true);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 6, 12, 6);
  row->setSpacing(12);
  message_ = new QLabel(textFor(fetchedAt));
  message_->setObjectName(QStringLiteral("offlineBannerText"));
  message_->setWordWrap(true);
  message_->setAccessibleName(message_->text());
  row->addWidget(message_, 1);
  tryAgain_ = new QPushButton(QCoreApplication::translate("OfflineBanner", "Try again"));
  tryAgain_->setObjectName(QStringLiteral("offlineTryAgain"));
  tryAgain_->setAccessibleName(QCoreApplication::translate("OfflineBanner", "Try again"));
  tryAgain_->setAccessibleDescription(QCoreApplication::translate("OfflineBanner", "Signs in again and shows the live data"));
  tryAgain_->setCursor(Qt::PointingHandCursor);
  tryAgain_->setFocusPolicy(Qt::StrongFocus);
  row->addWidget(tryAgain_, 0, Qt::AlignVCenter);
  setAccessibleName(message_->text());
  connect(tryAgain_, &QPushButton::clicked, this, &OfflineBanner::tryAgainRequested);
  connect(&LanguageNotifier::instance(), &LanguageNotifier::changed, this, [this, fetchedAt] {
    message_->setText(textFor(fetchedAt));
    message_->setAccessibleName(message_->text());
    setAccessibleName(message_->text());
    // The enabled flag is the record of whether a try is running, so passing its inverse changes
    // no state and only sets the button's text again in the new language.
    setTrying(!tryAgain_->isEnabled());
    tryAgain_->setAccessibleName(QCoreApplication::translate("OfflineBanner", "Try again"));
    tryAgain_->setAccessibleDescription(
        QCoreApplication::translate("OfflineBanner", "Signs in again and shows the live data"));
  });
  onThemeChange(this, [this] {
    // %2 occurs twice, and arg fills both places with the text color: the sentence and the focus
    // border share it.
    setStyleSheet(QStringLiteral("#offlineBanner { background: %1; }"
                                 "#offlineBannerText { color: %2; font-size: 14px; }"
                                 "#offlineTryAgain { color: white; background: %3; border: none;"
                                 " border-radius: 3px; padding: 4px 12px; font-weight: 700; }"
                                 "#offlineTryAgain:focus { border: 2px solid %2; }"
                                 "#offlineTryAgain:disabled { background: %4; }")
                      .arg(cssColor(kBannerBackground), cssColor(kBannerText),
                           cssColor(AppConfig::colors().actionButtonBackground),
                           cssColor(0xFF9E9E9E)));
  });
}

void OfflineBanner::setTrying(bool trying) {
  tryAgain_->setEnabled(!trying);
  tryAgain_->setText(trying ? QCoreApplication::translate("OfflineBanner", "Trying...")
                            : QCoreApplication::translate("OfflineBanner", "Try again"));
}

void disableForOfflineCopy(QWidget* action) {
  action->setEnabled(false);
  action->setToolTip(OfflineBanner::needsServiceText());
  action->setAccessibleDescription(OfflineBanner::needsServiceText());
}

// Announces the label's current text, so a language change before showing is respected.
void OfflineBanner::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  announce(this, message_->text());
}
