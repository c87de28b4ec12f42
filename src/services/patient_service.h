#pragma once

// The patient's own endpoints: the record, the appointments, the care team, and booking.
// The only authenticated requests: each runs on a fresh client from
// webContext().authenticatedClient(), which renews the bearer token once on 401.

#include <qcoro/qcorotask.h>
#include <stdexcept>

#include "models/appointment.h"
#include "models/patient.h"

// A 2xx answer other than the operation's success status ("Error getting patient info: 204").
class PatientServiceError : public std::runtime_error {
 public:
  PatientServiceError(const std::string& message, int status)
      : std::runtime_error(message), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

// Holds no state; make one for each use. Transport failures and error statuses reach the
// caller as HttpError; unreadable bodies as JsonFormatError. The three reads hand their
// answers to the context's offline copy.
class PatientService {
 public:
  QCoro::Task<Patient> getPatient();
  QCoro::Task<PatientAppointments> getPatientAppointments();
  QCoro::Task<PatientCareTeam> getPatientCareTeam();
  // Success is 200 or 201; answers the patient's appointments after the addition.
  QCoro::Task<PatientAppointments> addAppointment(PatientAppointment appointment);
};
