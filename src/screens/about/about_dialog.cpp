/*
 * Builds a new window-modal dialog on each call and fills it with program details read at that
 * moment. Small helpers turn version data into text and make uniform labels that can be selected
 * and have a spoken name. showAboutDialog stacks those labels in a scroll area and keeps the Close
 * button outside it, so the button stays in reach however long the details are. The size is worked
 * out last, when the contents can give their size hints.
 */
#include "screens/about/about_dialog.h"

#include <QCoreApplication>
#include <Qsci/qsciglobal.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QFormLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QFrame>
#include <QVBoxLayout>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "program_info.h"
#include "services/web_context.h"
#include "utilities/app_config.h"

namespace {

// fromRgba keeps the alpha channel, which the QColor constructor taking a QRgb ignores.
QColor fromArgb(Argb argb) { return QColor::fromRgba(argb); }

// Version and build as the running program reports them; the built-in values until start-up
// has read the package information.
QString versionLine() {
  const auto& info = webContext().packageInfoValue;
  const std::string version = info ? info->version : std::string(PS_VERSION);
  const std::string build = info ? info->buildNumber : std::string(PS_BUILD_NUMBER);
  // Both values go in through one arg() call, so a percent sign and digit inside the version text
  // can't be taken for the next placeholder.
  return QCoreApplication::translate("AboutDialog", "Version %1 - Build %2")
      .arg(QString::fromStdString(version), QString::fromStdString(build));
}

QString nlohmannVersion() {
  // Each arg() fills the lowest numbered placeholder still left, so the calls must stay in this
  // order: 3, 11 and 2 give "3.11.2".
  return QStringLiteral("%1.%2.%3")
      .arg(NLOHMANN_JSON_VERSION_MAJOR)
      .arg(NLOHMANN_JSON_VERSION_MINOR)
      .arg(NLOHMANN_JSON_VERSION_PATCH);
}

// The label is made without a parent. It gets its owner when the caller adds it to a layout that
// belongs to a widget.
QLabel* textLabel(const QString& text, const QString& objectName, const QString& spokenName) {
  auto* label = new QLabel(text);
  label->setObjectName(objectName);
  label->setAccessibleName(spokenName);
  // Selectable (also from the keyboard) so the details can be copied into a report.
  label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  label->setWordWrap(true);
  return label;
}

}  // namespace

void showAboutDialog(QWidget* parent) {
  auto* dialog = new QDialog(parent);
  dialog->setObjectName(QStringLiteral("aboutDialog"));
  // open() returns at once and no pointer to the dialog is kept, so the dialog has to free itself.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  const QString aboutTitle =
      QCoreApplication::translate("AboutDialog", "About %1").arg(QStringLiteral(PS_APP_NAME));
  dialog->setWindowTitle(aboutTitle);
  dialog->setAccessibleName(aboutTitle);

  const AppColors colors = AppConfig::colors();
  QPalette palette = dialog->palette();
  // Child widgets inherit these roles, so the labels need no colours of their own.
  palette.setColor(QPalette::Window, fromArgb(colors.screenBackground));
  palette.setColor(QPalette::WindowText, fromArgb(colors.bodyText));
  palette.setColor(QPalette::Text, fromArgb(colors.bodyText));
  palette.setColor(QPalette::Button, fromArgb(colors.cardBackground));
  palette.setColor(QPalette::ButtonText, fromArgb(colors.bodyText));
  dialog->setPalette(palette);
  dialog->setAutoFillBackground(true);

  // 400 wide, or the window's width when it is narrower (a large zoom): never wider than
  // the window it belongs to.
  const int room = parent ? parent->window()->width() : 400;
  // With a room of 320 the minimum and the maximum are both 320, which fixes the width; with 1000
  // the minimum is 400 and no maximum is set.
  dialog->setMinimumWidth(std::min(400, room));
  if (room < 400) dialog->setMaximumWidth(room);
  // The details scroll above the Close button when the window is too low for all of them.
  auto* outer = new QVBoxLayout(dialog);
  outer->setContentsMargins(0, 0, 0, 16);
  outer->setSpacing(8);
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("aboutDetails"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  // The details are resized to the viewport's width and their labels wrap, so long lines grow
  // downwards instead of needing a horizontal bar.
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* details = new QWidget;
  details->setAutoFillBackground(false);
  scroll->viewport()->setAutoFillBackground(false);
  auto* layout = new QVBoxLayout(details);
  layout->setContentsMargins(24, 24, 24, 0);
  layout->setSpacing(8);

  auto* header = new QHBoxLayout;
  auto* icon = new QLabel;
  icon->setObjectName(QStringLiteral("aboutIcon"));
  icon->setPixmap(QIcon(QStringLiteral(":/assets/svg/app-icon.svg")).pixmap(64, 64));
  icon->setAccessibleName(
      QCoreApplication::translate("AboutDialog", "%1 icon").arg(QStringLiteral(PS_APP_NAME)));
  header->addWidget(icon, 0, Qt::AlignTop);
  auto* title = textLabel(QStringLiteral(PS_APP_NAME), QStringLiteral("aboutTitle"),
                          QStringLiteral(PS_APP_NAME));
  QFont titleFont = title->font();
  // The program's font is sized in pixels.
  if (titleFont.pixelSize() > 0) {
    // pixelSize() is -1 for a font sized in points, hence the test above. The arithmetic is in
    // whole numbers: 14 becomes 21, and 15 becomes 22.
    titleFont.setPixelSize(titleFont.pixelSize() * 3 / 2);
  } else {
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
  }
  titleFont.setBold(true);
  title->setFont(titleFont);
  header->addWidget(title, 1, Qt::AlignVCenter);
  layout->addLayout(header);

  const QString version = versionLine();
  layout->addWidget(textLabel(version, QStringLiteral("aboutVersion"), version));
  const QString service =
      QCoreApplication::translate("AboutDialog", "Service: %1").arg(QString::fromStdString(serviceBaseUrl));
  layout->addWidget(textLabel(service, QStringLiteral("aboutService"), service));
  const QString license =
      QCoreApplication::translate("AboutDialog", "License: %1").arg(QStringLiteral(PS_LICENSE_TEXT));
  layout->addWidget(textLabel(license, QStringLiteral("aboutLicense"), license));

  auto* librariesHeading = new QLabel(QCoreApplication::translate("AboutDialog", "Libraries"));
  QFont headingFont = librariesHeading->font();
  headingFont.setBold(true);
  librariesHeading->setFont(headingFont);
  layout->addSpacing(8);
  layout->addWidget(librariesHeading);

  // Qt's entry is the version of the library loaded at run time; the others are fixed when the
  // program is compiled.
  const QList<std::pair<QString, QString>> libraries{
      {QStringLiteral("Qt"), QString::fromLatin1(qVersion())},
      {QStringLiteral("QCoro"), QStringLiteral(PS_QCORO_VERSION)},
      {QStringLiteral("QScintilla"), QStringLiteral(QSCINTILLA_VERSION_STR)},
      {QStringLiteral("QtKeychain"), QStringLiteral(PS_QTKEYCHAIN_VERSION)},
      {QStringLiteral("nlohmann/json"), nlohmannVersion()},
  };
  auto* form = new QFormLayout;
  form->setContentsMargins(0, 0, 0, 0);
  for (const auto& [name, libraryVersion] : libraries) {
    auto* value = textLabel(libraryVersion, QStringLiteral("aboutLibrary:") + name,
                            QCoreApplication::translate("AboutDialog", "%1 version %2").arg(name, libraryVersion));
    auto* label = new QLabel(name);
    label->setBuddy(value);
    form->addRow(label, value);
  }
  layout->addLayout(form);
  // Takes up spare height, so the rows stay packed at the top.
  layout->addStretch(1);
  scroll->setWidget(details);
  outer->addWidget(scroll, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  QPushButton* close = buttons->button(QDialogButtonBox::Close);
  close->setDefault(true);
  close->setAccessibleName(QCoreApplication::translate("AboutDialog", "Close"));
  // The standard Close button has the reject role, so a click on it arrives as rejected, not
  // accepted.
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  buttons->setContentsMargins(24, 0, 24, 0);
  outer->addWidget(buttons);
  // As high as the details need, within the window.
  const int wanted = details->sizeHint().height() + buttons->sizeHint().height() + 24;
  // The 24 above is the outer layout's 8 px spacing plus its 16 px bottom margin. Details of 420
  // and buttons of 32 want 476; in a window 400 high the dialog gets 400 and the details scroll.
  const int height = parent ? std::min(wanted, parent->window()->height()) : wanted;
  const int width = std::max(dialog->minimumWidth(), dialog->sizeHint().width());
  dialog->resize(parent ? std::min(width, room) : width, height);

  dialog->open();
  close->setFocus();
}
