#pragma once

// The patient's own endpoints: the record, the appointments, the care team, and booking.
// The only authenticated requests: each runs on a fresh client from
// webContext().authenticatedClient(), which renews the bearer token once on 401.

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>

#include "models/appointment.h"
#include "models/patient.h"
#include "services/service_error.h"

// Holds no state; make one for each use. Every failure reaches the caller as a
// ServiceError: a status (also a 2xx other than the operation's success status), no
// answer, a time-out, an unreadable body, or a sign-in the service no longer accepts.
// The three reads hand their answers to the context's offline copy.
class PatientService {
 public:
  QCoro::Task<Patient> getPatient();
  QCoro::Task<PatientAppointments> getPatientAppointments();
  QCoro::Task<PatientCareTeam> getPatientCareTeam();
  // Success is 200 or 201; answers the patient's appointments after the addition. Never
  // repeated on its own: a booking without answer may have been saved.
  QCoro::Task<PatientAppointments> addAppointment(PatientAppointment appointment);
  // POST /api/v1/patient/appointment/cancel {"appointment_id", "cancellation_reason"}; 200
  // answers the patient's appointments, which the offline copy keeps. Never repeated.
  QCoro::Task<PatientAppointments> cancelAppointment(std::string appointmentId,
                                                     std::optional<std::string> reason);
  // POST /api/v1/patient/appointment/reschedule {"appointment_id", "appointment"}: the new
  // booking and the cancellation of the old one in one step; 200 or 201. Never repeated.
  QCoro::Task<PatientAppointments> rescheduleAppointment(std::string appointmentId,
                                                         PatientAppointment appointment);
};

// The paths of the two requests, for the "not offered" test of their answers.
inline constexpr const char* kCancelAppointmentPath = "/api/v1/patient/appointment/cancel";
inline constexpr const char* kRescheduleAppointmentPath = "/api/v1/patient/appointment/reschedule";
