/*
 * Cancels or moves one appointment of a patient. Both entry points first read the body, throwing
 * BadRequest when it is malformed, and then share one check that finds the appointment in the
 * patient's list and decides whether it may still be changed. Cancelling then goes straight to the
 * booking store, while moving goes through bookAppointment with the cancellation attached. The
 * check runs before the store takes its lock, so the store's own answer still decides and can turn
 * a passed check into a 409.
 */
#include "appointment_changes.h"

#include "booking.h"
#include "http_util.h"
#include "patients.h"
#include "service_context.h"

namespace ps {

namespace {

// Both limits count characters as characterCount does. The error texts below spell the numbers
// out, so a changed limit needs a changed text.
constexpr std::size_t kMaxIdLength = 200;
constexpr std::size_t kMaxReasonLength = 1000;

// Absent, null and empty ids all count as missing; a value of another type gets its own message.
std::string appointmentIdOf(const Json& body) {
  auto it = body.find("appointment_id");
  if (it == body.end() || it->is_null()) throw BadRequest("Missing required field: appointment_id");
  if (!it->is_string()) throw BadRequest("Field appointment_id must be text");
  std::string id = *it;
  if (id.empty()) throw BadRequest("Missing required field: appointment_id");
  if (characterCount(id) > kMaxIdLength) throw BadRequest("Field appointment_id is too long (at most 200 characters)");
  return id;
}

// Gives JSON null when no reason was sent, and the store records it that way. An empty text is
// kept as it is.
Json reasonOf(const Json& body) {
  auto it = body.find("cancellation_reason");
  if (it == body.end() || it->is_null()) return nullptr;
  if (!it->is_string()) throw BadRequest("Field cancellation_reason must be text");
  if (characterCount(it->get<std::string>()) > kMaxReasonLength)
    throw BadRequest("Field cancellation_reason is too long (at most 1000 characters)");
  return *it;
}

// The instant an appointment starts: its time is the scheduling zone's wall clock
// marked "Z", or an instant when it carries an offset.
std::optional<Seconds> startOf(const Json& appointment) {
  auto when = appointment.value("appointment_date_time", Json());
  if (!when.is_string()) return std::nullopt;
  auto parsed = parseIso(when.get<std::string>());
  if (!parsed) return std::nullopt;
  // Subtracting the zone's offset turns wall clock into UTC: with an offset of -8 hours, 09:00
  // marked "Z" starts at 17:00 UTC.
  return parsed->hasNumericOffset ? parsed->seconds : parsed->seconds - kPstOffset;
}

// Takes the first number that isn't empty, in the order listed. The fallback is worded to fit the
// refusal's sentence "Call ... to cancel or move it".
std::string phoneOf(const ServiceContext& ctx, const Json& appointment) {
  if (auto id = appointment.value("location_id", Json()); id.is_string())
    if (const LocationRec* l = ctx.directory.findLocation(id.get<std::string>())) {
      for (const std::string* phone : {&l->apptPhone, &l->phone, &l->officePhone})
        if (!phone->empty()) return *phone;
    }
  return "the office";
}

// The patient's appointment of that id, if it may still be cancelled; the refusal otherwise.
ChangeOutcome checkCancellable(ServiceContext& ctx, const PatientRecord& patient, const std::string& id,
                               Seconds now, Json* found) {
  // Only this patient's list is searched, so an id that belongs to someone else ends in the 404
  // below.
  for (const auto& a : appointmentsJson(ctx, patient, now)) {
    if (a.value("appointment_id", Json()) != id) continue;
    *found = a;
    const Json status = a.value("status", Json());
    // The status is judged before the time, so a cancelled appointment without a time is still
    // reported as cancelled.
    if (status == "Cancelled") return {409, "This appointment is already cancelled."};
    if (status == "Completed") return {409, "This appointment has taken place and cannot be changed."};
    auto start = startOf(a);
    if (!start) return {409, "This appointment has no time and cannot be changed online."};
    if (*start <= now) return {409, "This appointment has already started and cannot be changed."};
    const int cutoff = ctx.options.cancelCutoffHours;
    // With a cutoff of 24 the limit is 86400 seconds: a visit exactly 24 hours away may still be
    // changed, one second less is refused. A cutoff of 0 turns the rule off.
    if (cutoff > 0 && *start - now < static_cast<Seconds>(cutoff) * 3600)
      return {409, "This visit starts within " + std::to_string(cutoff) + (cutoff == 1 ? " hour" : " hours") +
                       " and can no longer be changed online. Call " + phoneOf(ctx, a) + " to cancel or move it."};
    // Here 200 only means "go on"; the callers return every other status as it is.
    return {200, ""};
  }
  return {404, "No appointment " + id + " was found for this patient."};
}

}  // namespace

ChangeOutcome cancelAppointment(ServiceContext& ctx, const PatientRecord& patient, const Json& body, Seconds now) {
  if (!body.is_object()) throw BadRequest("The body must be a JSON object");
  const std::string id = appointmentIdOf(body);
  Json reason = reasonOf(body);
  Json found;
  if (ChangeOutcome refusal = checkCancellable(ctx, patient, id, now, &found); refusal.status != 200) return refusal;
  // Another request may have cancelled the appointment since the check, so the store's answer is
  // needed too. The empty last member says that no new appointment replaces this one.
  if (ctx.bookings.cancel({patient.patientId, id, now, reason, {}}) == BookingStore::CancelResult::alreadyCancelled)
    return {409, "This appointment is already cancelled."};
  return {200, ""};
}

ChangeOutcome rescheduleAppointment(ServiceContext& ctx, const PatientRecord& patient, const Json& body,
                                    Seconds now) {
  if (!body.is_object()) throw BadRequest("The body must be a JSON object");
  const std::string id = appointmentIdOf(body);
  Json reason = reasonOf(body);
  auto it = body.find("appointment");
  if (it == body.end() || !it->is_object()) throw BadRequest("Missing required field: appointment (an object)");
  Json found;
  if (ChangeOutcome refusal = checkCancellable(ctx, patient, id, now, &found); refusal.status != 200) return refusal;
  // The old appointment is cancelled only if the new slot is booked. A malformed inner object
  // throws BadRequest from here, before anything is stored.
  BookingOutcome outcome = bookAppointment(ctx, patient.patientId, *it, now,
                                           Cancellation{patient.patientId, id, now, reason, {}});
  if (!outcome.booked) return {409, outcome.message + "; the appointment " + id + " is kept as it was."};
  return {201, ""};
}

}  // namespace ps
