/*
 * Holds the state that the whole program shares and hands it out through webContext(). The getters
 * for patient, search options and package info throw until the value has been set, so callers test
 * first or handle the exception.
 */
#include "services/web_context.h"

#include <stdexcept>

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

// Stricter than what a renewal needs: both tokens must be present and unexpired, while
// renewSignIn() asks only for a valid refresh token.
bool WebContext::isValidContext() const {
  return bearerToken.tokenValue && !bearerToken.isExpired() && refreshToken.tokenValue &&
         !refreshToken.isExpired();
}

QCoro::Task<void> WebContext::loadCoordinates() { coordinates = co_await GeoLocation::create(); }

QCoro::Task<void> WebContext::loadAppPreferences() { co_await preferences.load(); }
QCoro::Task<void> WebContext::saveAppPreferences() { co_await preferences.save(); }

void WebContext::setPatient(std::shared_ptr<Patient> patient) {
  patient_ = std::move(patient);
  // Emitted after the pointer is replaced, so listeners that call patient() get the new record.
  emit session_.patientChanged();
}

void WebContext::resetForTests() {
  bearerToken = OAuthToken(OAuthTokenType::bearerToken);
  refreshToken = OAuthToken(OAuthTokenType::refreshToken);
  tokenAccount.reset();
  renewal_.reset();
  coordinates.reset();
  patient_.reset();
  searchOptions_.reset();
  profileImageType = ProfileImageType::square;
  preferences = AppPreferences();
  // The base URL is a global outside this object, so it has to be put back separately.
  setServiceBaseUrl(defaultServiceHost());
  offlineCopyFetchedAt.reset();
  offlineAnswers_.reset();
  offlineAnswersAccount_.clear();
}
