/*
 * Builds a page with an app bar, the patient's name and a logout button, and restyles its
 * background and name through a theme callback.
 */
#include "screens/dashboard_placeholder/dashboard_placeholder.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/navigation.h"
#include "style/theme.h"
#include "models/patient.h"
#include "widgets/app_bar.h"

// The page is returned without a parent, so the caller has to take ownership. The name is read
// from the web context once, here, and a later change of patient does not reach the label.
QWidget* createPatientDashboard(const PackageInfo& packageInfo) {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("PatientDashboard"));
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new AppBar(QString::fromStdString(packageInfo.appName.empty()
                                                    ? std::string("Provider Search")
                                                    : packageInfo.appName));
  bar->setAutomaticallyImplyLeading(false);
  layout->addWidget(bar);
  auto* name = new QLabel(QString::fromStdString(webContext().patient().wholeName()));
  name->setObjectName(QStringLiteral("patientName"));
  name->setAccessibleName(name->text());
  name->setAlignment(Qt::AlignCenter);
  // The stretches of 1 here and 2 below share the free height, so a third of it lies above the
  // name and two thirds below the button.
  layout->addStretch(1);
  layout->addWidget(name);
  auto* logoutButton = new QPushButton(QStringLiteral("Logout"));
  logoutButton->setObjectName(QStringLiteral("logoutButton"));
  logoutButton->setAccessibleName(QStringLiteral("Logout"));
  layout->addWidget(logoutButton, 0, Qt::AlignHCenter);
  layout->addStretch(2);
  QObject::connect(logoutButton, &QPushButton::clicked, page, [page] { logout(page); });
  onThemeChange(page, [page, name] {
    const AppColors colors = AppConfig::colors();
    fillBackground(page, colors.screenBackground);
    TextStyle style = colors.bodyTextStyle();
    style.size = 20;
    applyTextStyle(name, style);
  });
  return page;
}
