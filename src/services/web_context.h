#pragma once

// The one application context of a run: tokens, the signed-in patient, the search
// options, the device coordinates, the package information and the preferences.
// Navigation between screens lives in the UI layer (app/navigation.h) and works on
// this context.

#include <QObject>
#include <cstdint>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>
#include <vector>

#include "services/app_preferences.h"
#include "services/geolocation.h"
#include "services/oauth_token.h"
#include "services/service_error.h"
#include "services/session_events.h"
#include "services/sign_in_result.h"
#include "models/appointment.h"
#include "utilities/date_time.h"
#include "utilities/json_access.h"

class CredentialStore;
class TokenRenewal;

// The tokens of a sign-in answer, their payloads decoded with the answer.
struct SignInTokens {
  std::optional<TokenValue> bearer;
  std::optional<TokenValue> refresh;
};
class HttpClient;
class Patient;
class PatientCareTeam;
class SearchOptions;
class SearchDetailServiceResponse;
struct OfflineSnapshot;
struct SharedSnapshotParts;

// The patient answers the offline copy keeps.
enum class PatientAnswer { info, appointments, careTeam };

enum class ProfileImageType { circle, square };

struct PackageInfo {
  std::string appName;
  std::string packageName;
  std::string version;
  std::string buildNumber;
};

// Base URL of every request: the installation default until the application shell applies
// its host (from the preferences). Read it anywhere; the program writes it only through
// setServiceBaseUrl.
extern std::string serviceBaseUrl;
void setServiceBaseUrl(std::string url);

// A failure of the patient context's set-up: the failed request's ServiceError and which of
// the two loads it ended.
class PatientContextError : public ServiceError {
 public:
  enum class Step { patientRecord, searchOptions };
  PatientContextError(Step step, const ServiceError& error) : ServiceError(error), step_(step) {}
  Step step() const { return step_; }
  // What the screens say: "Your patient record could not be loaded." or "The search options
  // could not be loaded."
  std::string sentence() const;

 private:
  Step step_;
};

// The sentence of a set-up failure; the patient record's for any other error.
std::string patientContextFailureSentence(const std::exception& error);

class WebContext {
 public:
  WebContext();
  ~WebContext();

  OAuthToken bearerToken{OAuthTokenType::bearerToken};
  OAuthToken refreshToken{OAuthTokenType::refreshToken};
  // The name the tokens were issued to, as typed at sign-in (kept with the stored tokens).
  std::optional<std::string> tokenAccount;
  std::optional<GeoLocation> coordinates;
  std::optional<PackageInfo> packageInfoValue;
  ProfileImageType profileImageType = ProfileImageType::square;
  AppPreferences preferences;
  // Set while the screens show the offline copy: the time of the fetch it holds.
  std::optional<DateTime> offlineCopyFetchedAt;
  bool isShowingOfflineCopy() const { return offlineCopyFetchedAt.has_value(); }

  // Failing getters.
  Patient& patient();  // "Patient not loaded"
  // The loaded patient shared, for a screen that shows it as it is now: the context never
  // changes a patient in place through its own calls, it replaces it.
  std::shared_ptr<const Patient> sharedPatient() const;  // "Patient not loaded"
  bool hasPatient() const { return patient_ != nullptr; }
  // Replaces the loaded patient and tells the session's listeners.
  void setPatient(std::shared_ptr<Patient> patient);
  void clearPatient() {
    patient_.reset();
    ++patientRevision_;
  }
  // The loaded patient's lists replaced (no patient: nothing), then appointmentsChanged.
  // The patient is a new one with the new list; the replaced list is not copied.
  void replaceAppointments(PatientAppointments appointments);
  void replaceCareTeam(PatientCareTeam careTeam);
  // The loaded patient is the one the screens should show now (after a booking): counted
  // as a replacement and told as patientChanged, without a copy.
  void handOverPatient();
  // Counts every replacement of the loaded patient or of its lists (the calls above): a
  // screen that took the patient at one count has nothing new to take while it stays.
  // Changes made in place through patient() are not counted.
  std::uint64_t patientRevision() const { return patientRevision_; }
  SearchOptions& searchOptions();  // "Search options not loaded"
  bool hasSearchOptions() const { return searchOptions_ != nullptr; }
  void setSearchOptions(std::shared_ptr<SearchOptions> options) {
    searchOptions_ = std::move(options);
  }
  const PackageInfo& packageInfo() const;  // "Package info not loaded"
  std::string version() const { return packageInfo().version; }
  std::string buildNumber() const { return packageInfo().buildNumber; }
  std::vector<std::string> careTeamProviderIds();  // "Patient not loaded"

  bool isValidContext() const;

  // Signals of the signed-in session (signed out, patient or appointments changed).
  SessionEvents& session() { return session_; }

  // The protected token store (Secret Service by default; tests install a memory one).
  CredentialStore& credentialStore();
  void setCredentialStore(std::shared_ptr<CredentialStore> store);

  // The tokens are stored with the origin of the service that issued them and the name
  // they were issued to; loading drops (and removes) tokens of another service.
  QCoro::Task<void> saveTokensToPreferences();
  QCoro::Task<void> loadTokensFromPreferences();
  QCoro::Task<void> clearTokensFromPreferences();

  QCoro::Task<void> loadCoordinates();
  QCoro::Task<void> loadAppPreferences();
  QCoro::Task<void> saveAppPreferences();

  // Sign-in and authenticated requests.
  QCoro::Task<bool> login(std::string email, std::string password);
  QCoro::Task<bool> refreshLogin();
  // `decoded`: the answer's tokens with their payloads, read with the answer (on a worker).
  QCoro::Task<bool> initializeTokens(const Json& response, SignInTokens decoded = {});
  // login and refreshLogin with the reason of a failure.
  QCoro::Task<SignInResult> signIn(std::string email, std::string password);
  QCoro::Task<SignInResult> renewSignIn();
  // The Login button: the stored sign-in when the e-mail field is empty or names its
  // account, otherwise the typed credentials.
  QCoro::Task<SignInResult> signInFromLoginForm(std::string email, std::string password);
  // True when `email` is empty or names the account of the current tokens.
  bool namesTokenAccount(const std::string& email) const;
  // One renewal at a time: callers that arrive while one runs wait for its result.
  QCoro::Task<bool> renewTokensOnce();
  bool isRenewingTokens() const { return renewal_ != nullptr; }
  // The outcome of the last renewal (success before the first).
  const SignInResult& lastRenewal() const { return lastRenewal_; }
  // Why the last renewal failed when the service's verdict is unknown or it failed itself
  // (no answer, time-out, 5xx); none when it succeeded or the service refused the sign-in.
  std::optional<ServiceError> lastRenewalFailure() const;
  // A 401 met a refresh token that is absent or expired: the sign-in has ended.
  void noteExpiredRenewal();
  // A new client on each read that adds the bearer token and renews it once on 401.
  std::unique_ptr<HttpClient> authenticatedClient();

  // Patient context.
  QCoro::Task<bool> initializePatientContext();
  // The same, raising a PatientContextError (the ServiceError of the first request that
  // failed, and which load it was). A failed options load logs "Failed to load search
  // options {error}".
  QCoro::Task<void> loadPatientContext();
  QCoro::Task<std::shared_ptr<Patient>> loadPatient();
  // Reload part of the loaded patient; never raise: false (and a log line) on failure,
  // with the failure kept for the screen that reports it.
  QCoro::Task<bool> refreshAppointments();
  QCoro::Task<bool> refreshCareTeam();
  // Both after a booking (the care team alone when the appointments were just read). False
  // when either failed; the failure is kept in lastRefreshFailure().
  QCoro::Task<bool> refreshPatientLists(bool appointmentsToo = true);
  // Why the last refreshPatientLists failed (none when it succeeded).
  const std::optional<ServiceError>& lastRefreshFailure() const { return lastRefreshFailure_; }
  // Reads the appointments again after a booking whose answer was lost: whether `sent`
  // (same doctor, department and start) is among them; the session's listeners are told of
  // the reload. Raises ServiceError when the appointments cannot be read either.
  QCoro::Task<bool> findBookedAppointment(PatientAppointment sent);

  // The offline copy (web_context_offline.cpp). The account it belongs to: the patient id of
  // the stored sign-in (none without one).
  std::optional<std::string> offlineCopyAccount() const;
  // Takes a successful patient answer into the copy and writes it; never raises.
  QCoro::Task<void> keepOfflineCopy(PatientAnswer kind, Json body);
  // The copy of the stored sign-in's account; none without one (a refused copy is deleted).
  QCoro::Task<std::optional<OfflineSnapshot>> readOfflineCopy();
  // After a sign-in: deletes a copy that belongs to another account.
  QCoro::Task<void> dropOfflineCopyOfOtherAccount();
  // Deletes the copy and its key.
  QCoro::Task<void> removeOfflineCopy();

  // The detail lookup (not authenticated, always from the fixed search point).
  QCoro::Task<SearchDetailServiceResponse> loadDetail(std::string id);

  // Back to the state of a fresh start (tests).
  void resetForTests();

 private:
  std::shared_ptr<Patient> patient_;
  std::uint64_t patientRevision_ = 0;
  std::shared_ptr<SearchOptions> searchOptions_;
  std::shared_ptr<CredentialStore> credentialStore_;
  SessionEvents session_;
  std::shared_ptr<TokenRenewal> renewal_;
  SignInResult lastRenewal_;
  std::optional<ServiceError> lastRefreshFailure_;
  // The answers of this session's account that the next write of the offline copy seals.
  std::shared_ptr<SharedSnapshotParts> offlineAnswers_;
  std::string offlineAnswersAccount_;
};

// The one context of the program, created on first use.
WebContext& webContext();
