// launchDetail: the detail page of a doctor or a location, loaded by id behind a loading
// screen.

#include <stdexcept>

#include "app/navigation.h"
#include "app/navigator.h"
#include "app/task_page.h"
#include "models/location.h"
#include "models/search_detail_response.h"
#include "screens/detail/search_detail.h"
#include "services/service_error.h"
#include "services/web_context.h"
#include "utilities/app_log.h"

namespace {

// Pushes the loading page and returns without waiting for the details. The group is used for the
// log only, while kind also picks the failure text.
void pushDetail(QWidget* screenContext, const std::string& kind, const std::string& group,
                const std::string& id, const std::string& name, const std::string& originLabel) {
  Navigator* navigator = Navigator::of(screenContext);
  if (!navigator) throw std::runtime_error("No page stack for this screen");
  clog.info("Selected " + kind + "(" + group + "): " + id + ": " + name);
  // The task holds its own copies of id and originLabel, since the caller's strings may be gone by
  // the time the answer arrives.
  auto* page = new TaskPage(
      QString::fromStdString("Loading details for " + name + "..."), QStringLiteral("Loading..."),
      [id, originLabel]() -> QCoro::Task<QWidget*> {
        SearchDetailServiceResponse response = co_await webContext().loadDetail(id);
        // An answer can be readable and still hold no record; throwing makes it a failed load
        // instead of a detail page with nothing to show.
        if (!response.doctor && !response.location) {
          throw ServiceError::unreadable("the answer holds neither a doctor nor a location");
        }
        co_return new SearchDetailScreen(SearchDetail(std::move(response), originLabel));
      });
  // A LocationProvider gets the doctor's text: it is a person listed at a location, although it is
  // logged under the group "Location".
  page->setFailureText(QString::fromStdString(name),
                       kind == "Doctor" || kind == "LocationProvider"
                           ? QStringLiteral("The details of this doctor could not be loaded.")
                           : QStringLiteral("The details of this location could not be loaded."));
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

// The id sent is the provider's, not the location's, so the doctor's details are loaded. Id and
// name are both optional; a missing one is passed on as empty text.
void launchDetail(QWidget* screenContext, const LocationProvider& provider,
                  const std::string& originLabel) {
  pushDetail(screenContext, "LocationProvider", "Location", provider.providerId.value_or(""),
             provider.name.wholeName.value_or(""), originLabel);
}
