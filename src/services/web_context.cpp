#include "services/web_context.h"

#include <stdexcept>

#include "services/credential_store.h"

std::string serviceBaseUrl;

WebContext& webContext() {
  static WebContext context;
  return context;
}

WebContext::WebContext() { serviceBaseUrl = defaultServiceHost(); }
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
  return bearerToken.tokenValue && !bearerToken.isExpired() && refreshToken.tokenValue &&
         !refreshToken.isExpired();
}

CredentialStore& WebContext::credentialStore() {
  if (!credentialStore_) credentialStore_ = std::make_shared<KeychainCredentialStore>();
  return *credentialStore_;
}

void WebContext::setCredentialStore(std::shared_ptr<CredentialStore> store) {
  credentialStore_ = std::move(store);
}

QCoro::Task<void> WebContext::saveTokensToPreferences() {
  co_await bearerToken.saveStoredToken(credentialStore());
  co_await refreshToken.saveStoredToken(credentialStore());
}

QCoro::Task<void> WebContext::loadTokensFromPreferences() {
  co_await bearerToken.loadStoredToken(credentialStore());
  co_await refreshToken.loadStoredToken(credentialStore());
}

QCoro::Task<void> WebContext::clearTokensFromPreferences() {
  co_await bearerToken.clearStoredToken(credentialStore());
  co_await refreshToken.clearStoredToken(credentialStore());
}

QCoro::Task<void> WebContext::loadCoordinates() { coordinates = co_await GeoLocation::create(); }

QCoro::Task<void> WebContext::loadAppPreferences() { co_await preferences.load(); }
QCoro::Task<void> WebContext::saveAppPreferences() { co_await preferences.save(); }

void WebContext::setPatient(std::shared_ptr<Patient> patient) {
  patient_ = std::move(patient);
  emit session_.patientChanged();
}

void WebContext::resetForTests() {
  bearerToken = OAuthToken(OAuthTokenType::bearerToken);
  refreshToken = OAuthToken(OAuthTokenType::refreshToken);
  coordinates.reset();
  patient_.reset();
  searchOptions_.reset();
  profileImageType = ProfileImageType::square;
  preferences = AppPreferences();
  serviceBaseUrl = defaultServiceHost();
}
