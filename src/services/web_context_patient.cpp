// Loading the signed-in patient and the search options, and refreshing parts of the patient
// after a booking.

#include <QCoreApplication>
#include <exception>

#include "models/patient.h"
#include "models/search_options.h"
#include "services/patient_service.h"
#include "services/search_options_service.h"
#include "services/web_context.h"
#include "utilities/app_log.h"

namespace {

// A service failure by its detail, anything else by its message.
std::string failureText(const std::exception& error) {
  if (const auto* service = dynamic_cast<const ServiceError*>(&error)) return service->detail();
  return error.what();
}

}  // namespace

// Goes through patient(), so it raises when no patient is loaded instead of returning an empty
// list.
std::vector<std::string> WebContext::careTeamProviderIds() { return patient().distinctProviderIds(); }

// Hands the record to the caller without storing it in the context. A service failure passes
// through as it is, not wrapped in a PatientContextError as loadPatientContext does.
QCoro::Task<std::shared_ptr<Patient>> WebContext::loadPatient() {
  PatientService service;
  Patient loaded = co_await service.getPatient();
  co_return std::make_shared<Patient>(std::move(loaded));
}

// Turns a failure of loadPatientContext into false. After false the patient may still be set,
// since the search options are the second step.
QCoro::Task<bool> WebContext::initializePatientContext() {
  try {
    co_await loadPatientContext();
    co_return true;
  } catch (const std::exception& error) {
    clog.error(std::string("Error initializing patient context: ") + error.what());
    co_return false;
  }
}

std::string PatientContextError::sentence() const {
  // Shown on the screens, in the language shown.
  return (step_ == Step::searchOptions
              ? QCoreApplication::translate("WebContext", "The search options could not be loaded.")
              : QCoreApplication::translate("WebContext", "Your patient record could not be loaded."))
      .toStdString();
}

// An exception that names no step gets the patient record sentence.
std::string patientContextFailureSentence(const std::exception& error) {
  if (const auto* step = dynamic_cast<const PatientContextError*>(&error)) return step->sentence();
  return QCoreApplication::translate("WebContext", "Your patient record could not be loaded.")
      .toStdString();
}

QCoro::Task<void> WebContext::loadPatientContext() {
  PatientService service;
  std::optional<Patient> patient;
  // Filled in a handler and thrown after it, so both steps end in a PatientContextError that names
  // the step and carries the ServiceError.
  std::optional<ServiceError> failure;
  try {
    patient = co_await service.getPatient();
  } catch (const std::exception& e) {
    failure = serviceErrorOf(e);
  }
  if (failure) throw PatientContextError(PatientContextError::Step::patientRecord, *failure);
  // Stored before the search options are requested: if those fail, the new patient stays in the
  // context.
  setPatient(std::make_shared<Patient>(std::move(*patient)));
  std::optional<SearchOptions> options;
  try {
    options = co_await getSearchOptions();
  } catch (const std::exception& e) {
    clog.error(std::string("Failed to load search options ") + e.what());
    failure = serviceErrorOf(e);
  }
  // A failure of the first step has already left the function, so this one can only come from the
  // search options. Past this line options holds a value.
  if (failure) throw PatientContextError(PatientContextError::Step::searchOptions, *failure);
  setSearchOptions(std::make_shared<SearchOptions>(std::move(*options)));
}

QCoro::Task<bool> WebContext::refreshAppointments() {
  try {
    patient();  // fails early when no patient is loaded
    PatientService service;
    PatientAppointments appointments = co_await service.getPatientAppointments();
    // Looked up again: the patient may have been replaced or cleared while waiting.
    patient();
    replaceAppointments(std::move(appointments));
    co_return true;
  } catch (const std::exception& error) {
    lastRefreshFailure_ = serviceErrorOf(error);
    clog.error("Error refreshing appointments: " + failureText(error));
    co_return false;
  }
}

// Has no handler of its own: a failed read raises, so false means the list was read and holds no
// match. The appointment is taken by value because it must outlive the wait for the service.
QCoro::Task<bool> WebContext::findBookedAppointment(PatientAppointment sent) {
  PatientService service;
  PatientAppointments appointments = co_await service.getPatientAppointments();
  // A start missing on either side counts as no match, even when both are missing.
  const auto sameStart = [&](const PatientAppointment& held) {
    const std::optional<DateTime> heldStart = held.startsAt();
    const std::optional<DateTime> sentStart = sent.startsAt();
    return heldStart && sentStart && heldStart->isAtSameMomentAs(*sentStart);
  };
  bool found = false;
  for (const PatientAppointment& held : appointments.appointments) {
    if (held.providerId == sent.providerId && held.epicDepartmentId == sent.epicDepartmentId &&
        sameStart(held)) {
      found = true;
    }
  }
  // Moved only after the loop, which reads the list by reference. The fresh list is kept whether
  // or not the booking was found.
  replaceAppointments(std::move(appointments));
  co_return found;
}

QCoro::Task<bool> WebContext::refreshCareTeam() {
  try {
    patient();  // fails early when no patient is loaded
    PatientService service;
    PatientCareTeam careTeam = co_await service.getPatientCareTeam();
    patient();  // raises when the patient went while waiting
    replaceCareTeam(std::move(careTeam));
    co_return true;
  } catch (const std::exception& error) {
    // Overwrites a failure left by refreshAppointments, so when both reads fail the care team's is
    // the one kept.
    lastRefreshFailure_ = serviceErrorOf(error);
    clog.error("Error refreshing care team: " + failureText(error));
    co_return false;
  }
}

QCoro::Task<bool> WebContext::refreshPatientLists(bool appointmentsToo) {
  // Cleared first, so a failure found afterwards belongs to this run.
  lastRefreshFailure_.reset();
  // Starts true, so without the appointments the care team alone decides the result.
  bool ok = true;
  if (appointmentsToo) ok = co_await refreshAppointments();
  // The care team is read even when the appointments failed: what can be fresh, is.
  const bool careTeam = co_await refreshCareTeam();
  // With failed appointments and a fresh care team this gives false, though the new care team is
  // already in place.
  co_return ok && careTeam;
}
