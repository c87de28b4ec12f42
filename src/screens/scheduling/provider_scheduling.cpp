// The scheduling page's content until the booking flow exists: the doctor and the number of
// departments of the loaded schedule.

#include "screens/scheduling/provider_scheduling.h"

#include <QLabel>
#include <QVBoxLayout>

#include "style/theme.h"
#include "widgets/app_bar.h"

QWidget* createProviderScheduling(ProviderScheduleResponse response, Doctor doctor) {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("ProviderScheduling"));
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new AppBar(QStringLiteral("Schedule an appointment")));
  const std::size_t departments = response.schedule ? response.schedule->departments.size() : 0;
  auto* summary = new QLabel(QString::fromStdString(
      doctor.wholeName + ": " + std::to_string(departments) + " locations with open times"));
  summary->setObjectName(QStringLiteral("scheduleSummary"));
  summary->setAlignment(Qt::AlignCenter);
  layout->addWidget(summary, 1);
  onThemeChange(page, [page, summary] {
    const AppColors colors = AppConfig::colors();
    fillBackground(page, colors.screenBackground);
    applyTextStyle(summary, colors.bodyTextStyle());
  });
  return page;
}
