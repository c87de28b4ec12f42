// Loading the signed-in patient and the search options, and refreshing parts of the patient
// after a booking.

#include <exception>

#include "models/patient.h"
#include "models/search_options.h"
#include "services/patient_service.h"
#include "services/search_options_service.h"
#include "services/web_context.h"
#include "utilities/app_log.h"

std::vector<std::string> WebContext::careTeamProviderIds() { return patient().distinctProviderIds(); }

QCoro::Task<std::shared_ptr<Patient>> WebContext::loadPatient() {
  try {
    PatientService service;
    Patient loaded = co_await service.getPatient();
    co_return std::make_shared<Patient>(std::move(loaded));
  } catch (const std::exception& error) {
    clog.exceptionError("Error loading patient", error);
    throw;
  }
}

QCoro::Task<bool> WebContext::initializePatientContext() {
  try {
    setPatient(co_await loadPatient());
    setSearchOptions(std::make_shared<SearchOptions>(co_await getSearchOptions()));
    co_return true;
  } catch (const std::exception& error) {
    clog.exceptionError("Error initializing patient context", error);
    co_return false;
  }
}

QCoro::Task<bool> WebContext::refreshAppointments() {
  try {
    patient();  // fails early when no patient is loaded
    PatientService service;
    PatientAppointments appointments = co_await service.getPatientAppointments();
    // Looked up again: the patient may have been replaced or cleared while waiting.
    patient().appointments = std::move(appointments);
    emit session().appointmentsChanged();
    co_return true;
  } catch (const std::exception& error) {
    clog.error(std::string("Error refreshing appointments: ") + error.what());
    co_return false;
  }
}

QCoro::Task<bool> WebContext::refreshCareTeam() {
  try {
    patient();  // fails early when no patient is loaded
    PatientService service;
    PatientCareTeam careTeam = co_await service.getPatientCareTeam();
    patient().careTeam = std::move(careTeam);
    emit session().appointmentsChanged();
    co_return true;
  } catch (const std::exception& error) {
    clog.error(std::string("Error refreshing care team: ") + error.what());
    co_return false;
  }
}
