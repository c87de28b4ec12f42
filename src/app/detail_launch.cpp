// launchDetail: the detail page of a doctor or a location, loaded by id behind a loading
// screen.

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "app/navigation.h"
#include "app/navigator.h"
#include "app/task_page.h"
#include "style/theme.h"
#include "models/location.h"
#include "models/search_detail_response.h"
#include "services/web_context.h"
#include "utilities/app_log.h"
#include "widgets/app_bar.h"

namespace {

// The detail page's content until the detail screen exists: the record's name and the way
// back under the origin label.
QWidget* detailContent(const SearchDetailServiceResponse& response, const std::string& origin) {
  const std::string name = response.doctor ? response.doctor->wholeName : response.location->name;
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("SearchDetail"));
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new AppBar(QString::fromStdString(name)));
  auto* title = new QLabel(QString::fromStdString(name));
  title->setObjectName(QStringLiteral("detailName"));
  title->setAlignment(Qt::AlignCenter);
  layout->addStretch(1);
  layout->addWidget(title);
  auto* back = new QPushButton(QString::fromStdString("Return to " + origin));
  back->setObjectName(QStringLiteral("returnLink"));
  back->setFlat(true);
  layout->addWidget(back, 0, Qt::AlignHCenter);
  layout->addStretch(2);
  QObject::connect(back, &QPushButton::clicked, page, [page] {
    if (Navigator* navigator = Navigator::of(page)) navigator->pop();
  });
  onThemeChange(page, [page, title, back] {
    const AppColors colors = AppConfig::colors();
    fillBackground(page, colors.screenBackground);
    applyTextStyle(title, colors.bodyTextStyle());
    back->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(colors.linkText)));
  });
  return page;
}

void pushDetail(QWidget* screenContext, const std::string& kind, const std::string& group,
                const std::string& id, const std::string& name, const std::string& originLabel) {
  Navigator* navigator = Navigator::of(screenContext);
  if (!navigator) throw std::runtime_error("No page stack for this screen");
  clog.info("Selected " + kind + "(" + group + "): " + id + ": " + name);
  auto* page = new TaskPage(
      QString::fromStdString("Loading details for " + name + "..."), QStringLiteral("Loading..."),
      [id, originLabel]() -> QCoro::Task<QWidget*> {
        SearchDetailServiceResponse response = co_await webContext().loadDetail(id);
        if (!response.doctor && !response.location) {
          throw std::runtime_error("Invalid response from detail service");
        }
        co_return detailContent(response, originLabel);
      });
  navigator->push(page, PageNames::searchDetail);
}

}  // namespace

void launchDetail(QWidget* screenContext, const Doctor& doctor, const std::string& originLabel) {
  pushDetail(screenContext, "Doctor", "Doctor", doctor.providerId, doctor.wholeName, originLabel);
}

void launchDetail(QWidget* screenContext, const Location& location,
                  const std::string& originLabel) {
  pushDetail(screenContext, "Location", "Location", location.locationId, location.name,
             originLabel);
}

void launchDetail(QWidget* screenContext, const DoctorLocation& location,
                  const std::string& originLabel) {
  pushDetail(screenContext, "DoctorLocation", "Location", location.locationId.value_or(""),
             location.locationName(), originLabel);
}

void launchDetail(QWidget* screenContext, const LocationProvider& provider,
                  const std::string& originLabel) {
  pushDetail(screenContext, "LocationProvider", "Location", provider.providerId.value_or(""),
             provider.name.wholeName.value_or(""), originLabel);
}
