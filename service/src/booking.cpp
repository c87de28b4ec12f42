/*
 * Turns a booking request into a stored appointment, in stages that go from cheap to binding. The
 * body's fields are checked first, then matched against the directory and the doctor's visit
 * types, and then the time is looked up among the offered slots. A malformed or contradictory
 * request throws BadRequest, while a slot that can't be had returns booked false with a message.
 * The record is built from the directory and the catalog, with only the reason copied from the
 * request. The store repeats its checks under its lock and has the last word.
 */
#include "booking.h"

#include <algorithm>

#include "catalog.h"
#include "http_util.h"
#include "schedule.h"
#include "service_context.h"

namespace ps {

namespace {

// Text fields are short names, codes and addresses; the reason is a sentence or two.
constexpr std::size_t kMaxTextLength = 200;
// Applies to appointment_reason alone; checkLength holds the other text fields to kMaxTextLength.
constexpr std::size_t kMaxReasonLength = 1000;

// Names the type for error messages. Text and null have no case because optionalText deals with
// both before calling this.
std::string typeName(const Json& value) {
  if (value.is_number()) return "a number";
  if (value.is_boolean()) return "true or false";
  if (value.is_array()) return "a list";
  if (value.is_object()) return "an object";
  return "another type";
}

// The key is made a std::string first, since comparing two char pointers would compare addresses
// and not the text.
void checkLength(const std::string& text, const char* key) {
  std::size_t limit = std::string(key) == "appointment_reason" ? kMaxReasonLength : kMaxTextLength;
  if (characterCount(text) > limit)
    throw BadRequest(std::string("Field ") + key + " is too long (at most " + std::to_string(limit) + " characters)");
}

// Absent and null both give none, but an empty text comes back as a value; callers that need
// content use requiredText.
std::optional<std::string> optionalText(const Json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw BadRequest(std::string("Field ") + key + " must be text, not " + typeName(*it));
  checkLength(it->get<std::string>(), key);
  return it->get<std::string>();
}

// An empty text counts as missing here, unlike in optionalText.
std::string requiredText(const Json& body, const char* key) {
  auto text = optionalText(body, key);
  if (!text || text->empty()) throw BadRequest(std::string("Missing required field: ") + key);
  return *text;
}

Json textOrNull(const std::optional<std::string>& s) { return s ? Json(*s) : Json(nullptr); }

}  // namespace

// The cancellation is taken by value because the new appointment's id is written into it before it
// goes to the store.
BookingOutcome bookAppointment(ServiceContext& ctx, const std::string& patientId, const Json& body, Seconds now,
                               std::optional<Cancellation> replacing) {
  if (!body.is_object()) throw BadRequest("The body must be a JSON object");
  // The fields are checked for presence, type and length before any lookup, so an incomplete body
  // is reported as such and not as an unknown record.
  std::string providerId = requiredText(body, "provider_id");
  std::string epicProviderId = requiredText(body, "epic_provider_id");
  requiredText(body, "provider_name");
  std::string departmentId = requiredText(body, "epic_department_id");
  for (const char* key : {"department_address_line1", "department_city", "department_state", "department_zip_code"})
    requiredText(body, key);
  std::string locationId = requiredText(body, "location_id");
  // Only type and length are checked and the results are dropped. An appointment_id or status sent
  // by the client never reaches the record, which gets a new id and "Scheduled".
  for (const char* key : {"appointment_id", "department_address_line2", "epic_specialty_id", "specialty",
                          "epic_visit_type_id", "appointment_type", "appointment_reason", "status"})
    optionalText(body, key);
  auto when = optionalText(body, "appointment_date_time");
  if (!when) throw BadRequest("Missing required field: appointment_date_time");
  auto visitTypeId = optionalText(body, "epic_visit_type_id");
  if (!visitTypeId) throw BadRequest("Missing required field: epic_visit_type_id");

  const DoctorRec* doctor = ctx.directory.findDoctor(providerId);
  if (doctor == nullptr) throw BadRequest("Unknown provider_id: " + providerId);
  if (doctor->epicProviderId != epicProviderId) throw BadRequest("epic_provider_id does not belong to provider " + providerId);
  const LocationRec* location = ctx.directory.findLocation(locationId);
  // An unknown location and one where this doctor doesn't practise get the same answer. The
  // doctor's list holds location indexes, not ids.
  if (location == nullptr ||
      std::find(doctor->locations.begin(), doctor->locations.end(), location->index) == doctor->locations.end())
    throw BadRequest("Provider " + providerId + " does not practise at location " + locationId);
  if (location->epicDepartmentId != departmentId)
    throw BadRequest("epic_department_id does not belong to location " + locationId);
  const VisitTypeDef* visitType = nullptr;
  // Keeps the visit types of all the doctor's specialties alive, because visitType points into
  // this vector. The pointer is taken only after the last push_back, which could otherwise move
  // the elements and leave it dangling.
  std::vector<VisitTypeDef> all;
  for (int s : doctor->specialtyIndexes)
    for (auto& vt : visitTypesFor(*doctor, s)) all.push_back(vt);
  for (const auto& vt : all)
    if (vt.epicId == *visitTypeId) visitType = &vt;
  if (visitType == nullptr) throw BadRequest("Unknown epic_visit_type_id: " + *visitTypeId);
  // The visit type determines the specialty; the client's epic_specialty_id is optional and may
  // only confirm it.
  const SpecialtyInfo& specialty = specialtyCatalog()[static_cast<std::size_t>(visitType->specialty)];
  if (auto sid = optionalText(body, "epic_specialty_id"); sid && *sid != specialty.code)
    throw BadRequest("epic_specialty_id does not match the visit type");

  // The client sends the wall clock of the scheduling zone marked "Z"; an explicit
  // offset names the instant itself.
  auto parsed = parseIso(*when);
  if (!parsed) throw BadRequest("appointment_date_time is not an ISO 8601 date-time");
  // Both forms end up as the same instant: with a zone offset of -8 hours, 09:00 marked "Z" and
  // 09:00-08:00 are both 17:00 UTC and match the same slot.
  Seconds slotUtc = parsed->hasNumericOffset ? parsed->seconds : parsed->seconds - kPstOffset;

  // Time, location and visit type must all match one slot, so an open time at another location or
  // for another visit type isn't enough.
  bool offered = false;
  for (const auto& slot : doctorSlots(ctx, *doctor, now, true))
    if (slot.utc == slotUtc && slot.location == location->index && slot.epicVisitTypeId == *visitTypeId)
      offered = true;
  if (!offered) return {false, "The time slot " + *when + " is not open for booking"};

  // Asked before an appointment number is drawn, so a slot known to be taken uses none up. Two
  // requests can still both pass here; the store lets one of them win.
  if (ctx.taken.isTaken(doctor->providerId, slotUtc))
    return {false, "The time slot " + *when + " is already booked"};

  Json appointment{{"appointment_id", ctx.bookings.nextAppointmentId()},
                   {"provider_id", doctor->providerId},
                   {"epic_provider_id", doctor->epicProviderId},
                   {"provider_name", doctor->wholeName()},
                   {"appointment_date_time", isoPstWallClockZ(slotUtc)},
                   {"epic_department_id", location->epicDepartmentId},
                   {"department_address_line1", location->line1},
                   {"department_address_line2", location->line2.empty() ? Json(nullptr) : Json(location->line2)},
                   {"department_city", location->city},
                   {"department_state", location->state},
                   {"department_zip_code", location->zip},
                   {"location_id", location->locationId},
                   {"epic_specialty_id", specialty.code},
                   {"specialty", specialty.name},
                   {"epic_visit_type_id", visitType->epicId},
                   {"appointment_type", visitType->name},
                   {"appointment_reason", textOrNull(optionalText(body, "appointment_reason"))},
                   {"status", "Scheduled"}};
  // slotUtc is stored next to the record because the store compares instants, not the wall clock
  // text in the appointment.
  Booking booking{patientId, doctor->providerId, slotUtc, std::move(appointment)};
  BookingStore::Result result;
  // Each appointment names the other: the new one gets "replaces", the old one's cancellation gets
  // replacedBy. Both must be set before the call, which writes them to the journal in one entry.
  if (replacing) {
    booking.appointment["replaces"] = replacing->appointmentId;
    replacing->replacedBy = booking.appointment["appointment_id"];
    result = ctx.bookings.bookReplacing(std::move(booking), *replacing, now, ctx.options.maxUpcomingBookings);
  } else {
    result = ctx.bookings.book(std::move(booking), now, ctx.options.maxUpcomingBookings);
  }
  // When replacing, the store answers taken both for a slot that is held and for an old
  // appointment that is already cancelled.
  switch (result) {
    case BookingStore::Result::booked:
      return {true, ""};
    case BookingStore::Result::taken:
      if (replacing && ctx.bookings.cancellationOf(patientId, replacing->appointmentId))
        return {false, "The appointment to be moved was cancelled meanwhile"};
      return {false, "The time slot " + *when + " is already booked"};
    case BookingStore::Result::tooMany:
      break;
  }
  // Only tooMany gets here, as the other results return inside the switch.
  return {false, "You already have " + std::to_string(ctx.options.maxUpcomingBookings) +
                     " upcoming appointments booked here; no more can be booked"};
}

}  // namespace ps
