/*
 * Builds the settings dialog as a column of group boxes and opens it over the page it is given.
 * Small helpers make the boxes and wrapping sentences, while the colouring of the dialog and of
 * its disabled button is registered through onThemeChange. Choices act as soon as they are
 * clicked, so there is no OK button and nothing to apply on closing. Theme clicks go to the
 * dashboard through a guarded pointer to the page, and the same pointer is used to open the
 * watched times once the dialog has been accepted. Removing the offline copy runs as a coroutine
 * that can finish after the dialog is gone.
 */
#include "screens/dashboard/settings_dialog.h"

#include <QCoreApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "screens/dashboard/patient_dashboard.h"
#include "screens/watch/watched_times_page.h"
#include "services/credential_store.h"
#include "services/web_context.h"
#include "style/theme.h"
#include "utilities/app_log.h"
#include "widgets/snackbar.h"
#include "widgets/ui_zoom.h"

namespace {

// The box has no parent yet; adding it to the dialog's layout gives it its owner. The translated
// title is also the accessible name, while `name` is the fixed object name.
QGroupBox* group(const QString& title, const QString& name) {
  auto* box = new QGroupBox(title);
  box->setObjectName(name);
  box->setAccessibleName(title);
  return box;
}

QLabel* sentence(const QString& text, const QString& name) {
  auto* label = new QLabel(text);
  label->setObjectName(name);
  label->setWordWrap(true);
  label->setAccessibleName(text);
  return label;
}

// Starts from the palette the dialog already has, so roles not named here keep their colours.
void colorDialog(QDialog* dialog) {
  const AppColors colors = AppConfig::colors();
  QPalette palette = dialog->palette();
  // Without a colour group, setColor writes the active, inactive and disabled colours together, so
  // the disabled overrides must come after these calls or they would be overwritten.
  palette.setColor(QPalette::Window, toQColor(colors.screenBackground));
  palette.setColor(QPalette::WindowText, toQColor(colors.bodyText));
  palette.setColor(QPalette::Text, toQColor(colors.bodyText));
  palette.setColor(QPalette::Base, toQColor(colors.cardBackground));
  palette.setColor(QPalette::Button, toQColor(colors.cardBackground));
  palette.setColor(QPalette::ButtonText, toQColor(colors.bodyText));
  // A disabled button has no fill of its own, its text in the muted colour (readable on
  // the dialog at the theme's text contrast); `disabledLook` adds its dashed edge.
  palette.setColor(QPalette::Disabled, QPalette::Button, toQColor(colors.screenBackground));
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, toQColor(colors.mutedText));
  dialog->setPalette(palette);
  dialog->setAutoFillBackground(true);
}

// A dashed edge while disabled: it does not look like a button that acts. Only the
// disabled state is styled, so the enabled button keeps the dialog's palette.
void disabledLook(QPushButton* button) {
  onThemeChange(button, [button] {
    const AppColors colors = AppConfig::colors();
    // %2 is used twice: the muted colour draws both the text and the dashed edge.
    button->setStyleSheet(
        QStringLiteral("QPushButton:disabled { background: %1; color: %2; border: 1px dashed %2;"
                       " border-radius: 3px; padding: 4px 12px; }")
            .arg(cssColor(colors.screenBackground), cssColor(colors.mutedText)));
  });
}

}  // namespace

// Returns while the dialog is still open, because open() does not block. A caller that keeps the
// pointer must expect it to dangle after closing, since the dialog deletes itself.
QDialog* showSettingsDialog(QWidget* page) {
  auto* dialog = new QDialog(page);
  dialog->setObjectName(QStringLiteral("settingsDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QCoreApplication::translate("SettingsDialog", "Settings"));
  dialog->setAccessibleName(QCoreApplication::translate("SettingsDialog", "Settings"));
  dialog->setMinimumWidth(420);
  onThemeChange(dialog, [dialog] { colorDialog(dialog); });
  auto* layout = new QVBoxLayout(dialog);
  layout->setContentsMargins(20, 20, 20, 12);
  layout->setSpacing(10);

  // Theme: the same choice as the menu's three entries.
  auto* themeBox = group(QCoreApplication::translate("SettingsDialog", "Theme"), QStringLiteral("themeGroup"));
  auto* themeLayout = new QVBoxLayout(themeBox);
  auto* themes = new QButtonGroup(themeBox);
  const std::pair<ColorTheme, QString> choices[] = {
      {ColorTheme::light, QCoreApplication::translate("SettingsDialog", "Light")},
      {ColorTheme::dark, QCoreApplication::translate("SettingsDialog", "Dark")},
      {ColorTheme::highContrast, QCoreApplication::translate("SettingsDialog", "High contrast")}};
  // Until a theme has been set, currentTheme() is not asked and dark is preselected.
  const ColorTheme current = isCurrentThemeSet() ? currentTheme() : ColorTheme::dark;
  for (const auto& [theme, text] : choices) {
    auto* radio = new QRadioButton(text);
    radio->setObjectName(QStringLiteral("theme:") + text);
    radio->setAccessibleName(QCoreApplication::translate("SettingsDialog", "%1 theme").arg(text));
    radio->setChecked(theme == current);
    // The enum value serves as the button id, and the click handler casts it back. It must not be
    // -1, which makes QButtonGroup pick an id of its own.
    themes->addButton(radio, static_cast<int>(theme));
    themeLayout->addWidget(radio);
  }
  // Becomes null if the page is deleted, so the handlers below test it before use.
  QPointer<QWidget> host(page);
  // idClicked comes from clicks only, so the setChecked above does not call chooseTheme while the
  // dialog is being built.
  QObject::connect(themes, &QButtonGroup::idClicked, dialog, [host](int id) {
    // The cast gives null for a page that is not a PatientDashboard, and the choice then has no
    // effect.
    auto* dashboard = qobject_cast<PatientDashboard*>(host.data());
    if (dashboard) dashboard->chooseTheme(static_cast<ColorTheme>(id));
  });
  layout->addWidget(themeBox);

  auto* zoomBox = group(QCoreApplication::translate("SettingsDialog", "Zoom"), QStringLiteral("zoomGroup"));
  auto* zoomLayout = new QVBoxLayout(zoomBox);
  zoomLayout->addWidget(new ZoomControl);
  layout->addWidget(zoomBox);

  auto* serviceBox = group(QCoreApplication::translate("SettingsDialog", "Service"), QStringLiteral("serviceGroup"));
  auto* serviceLayout = new QVBoxLayout(serviceBox);
  // `host_` is this local text field; `host`, without the underscore, is the page pointer above.
  auto* host_ = new QLineEdit(QString::fromStdString(serviceBaseUrl));
  host_->setObjectName(QStringLiteral("serviceHost"));
  // Read-only rather than disabled, so the address can still be selected and copied.
  host_->setReadOnly(true);
  host_->setAccessibleName(QCoreApplication::translate("SettingsDialog", "Service host"));
  host_->setAccessibleDescription(QCoreApplication::translate("SettingsDialog",
      "Read only: the service host is set at installation or with --service-url"));
  serviceLayout->addWidget(host_);
  serviceLayout->addWidget(sentence(
      QCoreApplication::translate("SettingsDialog", "The service host is set at installation or with --service-url."),
      QStringLiteral("serviceHostNote")));
  layout->addWidget(serviceBox);

  auto* watchBox = group(QCoreApplication::translate("SettingsDialog", "Earlier times"), QStringLiteral("watchGroup"));
  auto* watchLayout = new QVBoxLayout(watchBox);
  auto* watches = new QPushButton(QCoreApplication::translate("SettingsDialog", "Watched times"));
  watches->setObjectName(QStringLiteral("watchedTimesButton"));
  watches->setAccessibleDescription(QCoreApplication::translate("SettingsDialog", "Lists the times you watch"));
  QObject::connect(watches, &QPushButton::clicked, dialog, [dialog, host] {
    // Accepting first takes the modal dialog out of the way before the page opens. The deletion
    // that follows closing is deferred, so this handler can still finish.
    dialog->accept();
    if (host) launchWatchedTimes(host);
  });
  watchLayout->addWidget(watches, 0, Qt::AlignLeft);
  layout->addWidget(watchBox);

  // The offline copy is kept only where the secret service keeps its key between runs.
  auto* offlineBox = group(QCoreApplication::translate("SettingsDialog", "Offline copy"), QStringLiteral("offlineGroup"));
  auto* offlineLayout = new QVBoxLayout(offlineBox);
  // Read once while building: the sentence, the button's state and its description all follow this
  // value and do not change while the dialog is open.
  const bool kept = webContext().credentialStore().keepsSecretsAcrossRuns();
  offlineLayout->addWidget(sentence(
      kept ? QCoreApplication::translate("SettingsDialog",
                                         "An encrypted copy of your record, appointments and care "
                                         "team is kept on this computer for use without a "
                                         "connection. Logout removes it.")
           : QCoreApplication::translate("SettingsDialog",
                                         "No offline copy is kept: this desktop has no secret "
                                         "service to hold its key."),
      QStringLiteral("offlineState")));
  auto* remove = new QPushButton(QCoreApplication::translate("SettingsDialog", "Remove the offline copy"));
  remove->setObjectName(QStringLiteral("removeOfflineCopy"));
  // Needs a kept copy that is not itself on show: with `kept` true and the offline copy displayed,
  // the button stays disabled.
  remove->setEnabled(kept && !webContext().isShowingOfflineCopy());
  remove->setAccessibleDescription(
      kept ? QCoreApplication::translate("SettingsDialog", "Deletes the copy now; the next sign-in keeps a new one")
           : QCoreApplication::translate("SettingsDialog", "Unavailable: no offline copy is kept on this desktop"));
  QObject::connect(remove, &QPushButton::clicked, dialog, [remove] {
    // Disabled before the removal starts, so a second click cannot start another. It stays
    // disabled after success, and only a failure enables it again.
    remove->setEnabled(false);
    // The button is passed as a parameter, not captured: parameters are copied into the coroutine
    // frame, while captures would live in this temporary lambda, which is gone once the coroutine
    // first suspends.
    [](QPointer<QPushButton> button) -> QCoro::Task<void> {
      try {
        co_await webContext().removeOfflineCopy();
        // The dialog may have been closed during the wait, so the button is tested again before
        // its window is used.
        if (button) showNotice(button->window(), QCoreApplication::translate("SettingsDialog", "The offline copy was removed.").toStdString(), 3000,
                               AppConfig::colors().actionButtonBackground);
      } catch (const std::exception& e) {
        // Handled here because the returned task is discarded and no caller would see the
        // exception.
        clog.exceptionError("Error removing the offline copy", e);
        if (button) button->setEnabled(true);
      }
    }(QPointer<QPushButton>(remove));
  });
  disabledLook(remove);
  offlineLayout->addWidget(remove, 0, Qt::AlignLeft);
  layout->addWidget(offlineBox);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  QPushButton* close = buttons->button(QDialogButtonBox::Close);
  close->setAccessibleName(QCoreApplication::translate("SettingsDialog", "Close"));
  // The Close button has the reject role, so clicking it arrives as rejected().
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  layout->addWidget(buttons);
  // A window is sized from its layout's size hint, which does not count the lines its
  // wrapping sentences take: it is kept as high as they need at its narrowest.
  const int narrowest = std::max(dialog->minimumWidth(), layout->minimumSize().width());
  // Must follow the last addWidget, or later rows would not be counted. The width is the larger of
  // 420 and the layout's own minimum: a layout minimum of 390 is measured at 420, one of 460 at
  // 460.
  dialog->setMinimumHeight(layout->totalHeightForWidth(narrowest));
  dialog->open();
  // Keyboard use starts on the selected theme.
  if (QAbstractButton* checked = themes->checkedButton()) checked->setFocus();
  return dialog;
}
