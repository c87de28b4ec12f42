/*
 * Holds the session's state and swaps the loaded patient or one of its lists. A swap puts a new
 * Patient in place, raises the revision and then emits the session signal, so screens still
 * holding the earlier pointer keep a consistent record. Getters for data that may be absent throw
 * until it is set, and the base URL is a global that the constructor fills with the default host.
 */
#include "services/web_context.h"

#include <stdexcept>

#include "models/patient.h"

std::string serviceBaseUrl;

void setServiceBaseUrl(std::string url) { serviceBaseUrl = std::move(url); }

WebContext& webContext() {
  static WebContext context;
  return context;
}

WebContext::WebContext() { setServiceBaseUrl(defaultServiceHost()); }
WebContext::~WebContext() = default;

Patient& WebContext::patient() {
  if (!patient_) throw std::runtime_error("Patient not loaded");
  return *patient_;
}

SearchOptions& WebContext::searchOptions() {
  if (!searchOptions_) throw std::runtime_error("Search options not loaded");
  return *searchOptions_;
}

const PackageInfo& WebContext::packageInfo() const {
  if (!packageInfoValue) throw std::runtime_error("Package info not loaded");
  return *packageInfoValue;
}

bool WebContext::isValidContext() const {
  // Each token must be present before its expiry is asked.
  return bearerToken.tokenValue && !bearerToken.isExpired() && refreshToken.tokenValue &&
         !refreshToken.isExpired();
}

QCoro::Task<void> WebContext::loadCoordinates() { coordinates = co_await GeoLocation::create(); }

QCoro::Task<void> WebContext::loadAppPreferences() { co_await preferences.load(); }
QCoro::Task<void> WebContext::saveAppPreferences() { co_await preferences.save(); }

void WebContext::setPatient(std::shared_ptr<Patient> patient) {
  patient_ = std::move(patient);
  // Counted before the signal, so a listener that compares patientRevision sees the new number.
  ++patientRevision_;
  emit session_.patientChanged();
}

std::shared_ptr<const Patient> WebContext::sharedPatient() const {
  if (!patient_) throw std::runtime_error("Patient not loaded");
  return patient_;
}

namespace {

// A copy of `patient` with `list` in place of its `member`; the replaced list is set aside
// while the rest is copied, so a long one is never copied.
template <typename List>
std::shared_ptr<Patient> copyWith(Patient& patient, List Patient::*member, List list) {
  // Moved out before the copy and put back after it: anyone who shares the old patient finds its
  // list unchanged, and the copy is made with a moved-from list.
  List replaced = std::move(patient.*member);
  auto next = std::make_shared<Patient>(patient);
  patient.*member = std::move(replaced);
  (*next).*member = std::move(list);
  return next;
}

}  // namespace

void WebContext::replaceAppointments(PatientAppointments appointments) {
  if (!patient_) return;
  patient_ = copyWith(*patient_, &Patient::appointments, std::move(appointments));
  ++patientRevision_;
  emit session_.appointmentsChanged();
}

void WebContext::replaceCareTeam(PatientCareTeam careTeam) {
  if (!patient_) return;
  patient_ = copyWith(*patient_, &Patient::careTeam, std::move(careTeam));
  ++patientRevision_;
  emit session_.appointmentsChanged();
}

void WebContext::handOverPatient() {
  if (!patient_) return;
  ++patientRevision_;
  emit session_.patientChanged();
}

void WebContext::resetForTests() {
  bearerToken = OAuthToken(OAuthTokenType::bearerToken);
  refreshToken = OAuthToken(OAuthTokenType::refreshToken);
  tokenAccount.reset();
  renewal_.reset();
  coordinates.reset();
  patient_.reset();
  // Raised, not set to zero: a count that started again could match one a screen remembers.
  ++patientRevision_;
  searchOptions_.reset();
  profileImageType = ProfileImageType::square;
  preferences = AppPreferences();
  setServiceBaseUrl(defaultServiceHost());
  offlineCopyFetchedAt.reset();
  offlineAnswers_.reset();
  offlineAnswersAccount_.clear();
}
