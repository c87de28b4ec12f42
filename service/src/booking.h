#pragma once
// Validation and booking of an appointment request.
#include <optional>
#include <string>

#include "clock.h"
#include "booking_store.h"
#include "jwt.h"

namespace ps {

struct ServiceContext;

struct BookingOutcome {
  bool booked = false;
  std::string message;  // why the slot could not be booked
};

// Throws BadRequest for a request that is malformed or names unknown records;
// answers booked false when the slot is not open (never offered, past or taken).
// With replacing, the new appointment carries "replaces" and the old one is cancelled
// in the same step, only when the new slot holds.
BookingOutcome bookAppointment(ServiceContext& ctx, const std::string& patientId, const Json& body, Seconds now,
                               std::optional<Cancellation> replacing = std::nullopt);

}  // namespace ps
