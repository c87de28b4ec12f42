/*
 * Passes each navigation request from a screen to the one installed Router, through a pointer that
 * setRouter fills and router() checks on every call. Records of four types are reduced to a
 * DetailLookup on the way, so an implementation has a single launchDetail to provide. The offline
 * banner takes the same path once it asks for another try.
 */
#include "shell/router.h"

#include <stdexcept>

#include "models/search_detail_response.h"
#include "services/web_context.h"
#include "widgets/offline_banner.h"

namespace {
// Not owned: setRouter only swaps the pointer, so the installer must keep the router alive while
// screens can still call these functions.
Router* installed = nullptr;
}  // namespace

void setRouter(Router* router) { installed = router; }

Router& router() {
  if (!installed) throw std::runtime_error("No router installed");
  return *installed;
}

void launchDashboard(QWidget* screenContext, bool contextLoaded) {
  router().launchDashboard(screenContext, contextLoaded);
}
void launchSearch(QWidget* screenContext) { router().launchSearch(screenContext); }

void launchDetail(QWidget* screenContext, const Doctor& doctor, const std::string& originLabel) {
  router().launchDetail(screenContext, detailLookup(doctor), originLabel);
}
void launchDetail(QWidget* screenContext, const Location& location,
                  const std::string& originLabel) {
  router().launchDetail(screenContext, detailLookup(location), originLabel);
}
void launchDetail(QWidget* screenContext, const DoctorLocation& location,
                  const std::string& originLabel) {
  router().launchDetail(screenContext, detailLookup(location), originLabel);
}
void launchDetail(QWidget* screenContext, const LocationProvider& provider,
                  const std::string& originLabel) {
  router().launchDetail(screenContext, detailLookup(provider), originLabel);
}

void launchScheduling(QWidget* screenContext, const Doctor& doctor,
                      const SchedulePreselection* preselection) {
  router().launchScheduling(screenContext, doctor, preselection);
}
void openAppointmentHistory(QWidget* screenContext) {
  router().openAppointmentHistory(screenContext);
}
void openAppointment(QWidget* screenContext, const PatientAppointment& appointment,
                     AppointmentSection section) {
  router().openAppointment(screenContext, appointment, section);
}
void returnToDashboard(QWidget* screenContext) { router().returnToDashboard(screenContext); }
void logout(QWidget* screenContext) { router().logout(screenContext); }

OfflineBanner* createOfflineBanner(QWidget* screen) {
  // Without a recorded fetch time the banner is given the current time. It has no parent yet, so
  // the caller must place it in a widget tree or delete it.
  auto* banner = new OfflineBanner(webContext().offlineCopyFetchedAt.value_or(DateTime::now()));
  // With the screen as context the connection ends when the screen is destroyed, so the lambda
  // never runs with a dead `screen`.
  QObject::connect(banner, &OfflineBanner::tryAgainRequested, screen,
                   [screen, banner] { router().tryLiveSession(screen, banner); });
  return banner;
}
