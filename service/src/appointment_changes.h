#pragma once
// Cancelling and moving a patient's appointment.
#include <string>

#include "clock.h"
#include "jwt.h"

namespace ps {

struct ServiceContext;
struct PatientRecord;

struct ChangeOutcome {
  int status = 200;     // 200/201 done; 404 no such appointment of this patient; 409 refused
  std::string message;  // why, when refused
};

// {"appointment_id", "cancellation_reason"?}; throws BadRequest for a malformed body.
ChangeOutcome cancelAppointment(ServiceContext& ctx, const PatientRecord& patient, const Json& body, Seconds now);
// {"appointment_id", "appointment": {...as for a booking}}: books the new slot and
// cancels the old appointment as one step.
ChangeOutcome rescheduleAppointment(ServiceContext& ctx, const PatientRecord& patient, const Json& body,
                                    Seconds now);

}  // namespace ps
