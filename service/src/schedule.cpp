/*
 * Works out which visit types a doctor offers and which half-hour slots are open over the coming
 * days. Slots are not stored: doctorSlots derives them from hashes of the directory seed, doctor,
 * day and minute, so repeated calls agree, and then filters out booked and held times on request.
 * soonestNewPatientSlot and providerScheduleJson start from that list and match slots back to
 * visit types by id, so visitTypesFor must give stable ids for the same doctor and specialty.
 */
#include "schedule.h"

#include <algorithm>

#include "catalog.h"
#include "random.h"
#include "record_json.h"
#include "service_context.h"

namespace ps {

// specialty is an index into the catalog and must be in range. New patient and follow-up visits
// are offered for each specialty; the others depend on the doctor and on whether the specialty is
// primary care.
std::vector<VisitTypeDef> visitTypesFor(const DoctorRec& d, int specialty) {
  const SpecialtyInfo& s = specialtyCatalog()[static_cast<std::size_t>(specialty)];
  // Specialty 3 gives ids from 1030, so its follow-up is 1032. k must stay below 10, or ids would
  // run into those of the next specialty.
  auto id = [&](int k) { return std::to_string(1000 + specialty * 10 + k); };
  std::vector<VisitTypeDef> out;
  // The flags are positional: new, existing, video, TytoCare, has slots. A swapped pair would
  // still compile.
  out.push_back({id(1), "NEW PATIENT " + s.code, "New Patient Visit",
                 "Please arrive 15 minutes early with your insurance card and a photo ID.", true, false,
                 false, false, true, specialty});
  out.push_back({id(2), "FOLLOW UP " + s.code, "Follow-Up Visit", "", false, true, false, false, true, specialty});
  if (s.primaryCare)
    out.push_back({id(3), "PHYSICAL", "Annual Physical", "Please fast for 8 hours if lab work is planned.", true,
                   true, false, false, true, specialty});
  if (d.videoVisits)
    out.push_back({id(4), "VIDEO VISIT", "Video Visit",
                   "A link to join the visit is sent by e-mail 15 minutes before it starts.", true, true, true,
                   false, true, specialty});
  // Offered, but with no open time: the flow must meet such visit types.
  if (d.tytocareVisits)
    out.push_back({id(5), "TYTOCARE", "TytoCare Home Exam", "", true, false, false, true, false, specialty});
  // Also listed without slots: the last flag is false, so doctorSlots leaves this type out.
  if (!s.primaryCare)
    out.push_back({id(6), "PROCEDURE CONSULT", "Procedure Consultation",
                   "A referral from your primary care provider is required.", true, false, false, false, false,
                   specialty});
  return out;
}

// Slots come out in ascending time, which soonestNewPatientSlot relies on. The result is empty if
// the doctor offers no scheduling, has no density or has all locations closed.
std::vector<SlotRef> doctorSlots(const ServiceContext& ctx, const DoctorRec& d, Seconds now, bool withBooked) {
  std::vector<SlotRef> out;
  if (!d.offerScheduling() || d.slotDensity <= 0) return out;
  // Closed locations get no slots. The empty check below also keeps the later remainder by
  // open.size() from dividing by zero.
  std::vector<int> open;
  for (int l : d.locations)
    if (std::find(d.closedLocations.begin(), d.closedLocations.end(), l) == d.closedLocations.end())
      open.push_back(l);
  if (open.empty()) return out;
  // Pairs each type that has slots with its specialty. At least one specialty is needed, since a
  // slot is assigned by a remainder over this list; each specialty adds at least two types.
  std::vector<std::pair<int, VisitTypeDef>> bookable;
  for (int s : d.specialtyIndexes)
    for (auto& vt : visitTypesFor(d, s))
      if (vt.hasSlots) bookable.push_back({s, vt});
  const std::uint64_t seed = ctx.directory.seed;
  // Read once, so all slots of this call are checked against the same set of holds.
  const std::vector<TakenSlots::Hold> holds = ctx.taken.read();
  Seconds firstDay = pstDayStart(now);
  for (int k = 0; k < kScheduleDays; ++k) {
    Seconds dayStart = firstDay + k * kDay;
    auto dayNumber = static_cast<std::uint64_t>((dayStart - kPstOffset) / kDay);
    int weekday = civil(dayStart, kPstOffset).weekday;
    // Minutes since midnight. Weekdays give 16 candidates, 8:00 to 16:30 without the two lunch
    // slots; a Saturday from 9:00 to 12:00 gives six.
    int from = 8 * 60, to = 17 * 60;
    if (weekday == 0) continue;
    if (weekday == 6) {
      if (!d.saturdayHours) continue;
      from = 9 * 60;
      to = 12 * 60;
    }
    // One location per day; a few days off.
    std::uint64_t dayHash = hashOf(seed, static_cast<std::uint64_t>(d.index), dayNumber);
    // About one day in ten is off, and the doctor's index in the hash spreads those days
    // differently between doctors.
    if (dayHash % 10 == 0) continue;
    // The shift separates this choice from the day-off test: with ten open locations, an unshifted
    // remainder would never be 0 here and the first location would get no days.
    int location = open[static_cast<std::size_t>((dayHash >> 8) % open.size())];
    for (int minute = from; minute < to; minute += 30) {
      if (minute >= 12 * 60 && minute < 13 * 60) continue;  // lunch
      std::uint64_t h = hashOf(seed, static_cast<std::uint64_t>(d.index), dayNumber,
                               static_cast<std::uint64_t>(minute), 7u);
      // Density works as a percentage: 40 keeps remainders 0 to 39, so roughly 40 of 100
      // candidates survive.
      if (static_cast<int>(h % 100) >= d.slotDensity) continue;
      Seconds utc = dayStart + minute * 60;
      // Today's grid starts in the morning, so times already reached, including one exactly equal
      // to now, are dropped.
      if (utc <= now) continue;
      if (!withBooked &&
          (ctx.bookings.isBooked(d.providerId, utc) || TakenSlots::holds(holds, d.providerId, utc)))
        continue;
      // Shifted for the same reason as the location: with a density of 1, h is a multiple of 100
      // and an unshifted remainder over two types would always pick the first.
      const auto& [specialty, vt] = bookable[static_cast<std::size_t>((h >> 20) % bookable.size())];
      out.push_back({utc, location, specialty, vt.epicId});
    }
  }
  return out;
}

// Gives nullopt for doctors who take no new patients. Otherwise the first match is the soonest,
// because the slots are in time order.
std::optional<Seconds> soonestNewPatientSlot(const ServiceContext& ctx, const DoctorRec& d, Seconds now) {
  if (!d.acceptNewPatients) return std::nullopt;
  for (const auto& slot : doctorSlots(ctx, d, now, false)) {
    // Exactly two hours ahead is still too soon: at 8:00 the 10:00 slot is skipped and 10:30 can
    // qualify.
    if (slot.utc <= now + 2 * 3600) continue;
    // A slot carries only the type's id, so the definitions are rebuilt to learn whether it is
    // open to new patients. Physicals and video visits count too.
    for (const auto& vt : visitTypesFor(d, slot.specialty))
      if (vt.epicId == slot.epicVisitTypeId && vt.isNew) return slot.utc;
  }
  return std::nullopt;
}

namespace {

// A type open to both groups keeps its own name as the single alias. A new-only type gets two
// aliases, the second with null for existing patients. Whatever remains is treated as
// existing-only.
Json aliasesFor(const VisitTypeDef& vt) {
  Json list = Json::array();
  if (vt.isNew && vt.isExisting) {
    list.push_back(Json{{"alias", vt.name}, {"sequence", 1}, {"is_new_patient_visit_type", true},
                        {"is_existing_patient_visit_type", true}});
  } else if (vt.isNew) {
    list.push_back(Json{{"alias", "New Patient"}, {"sequence", 1}, {"is_new_patient_visit_type", true},
                        {"is_existing_patient_visit_type", false}});
    list.push_back(Json{{"alias", "First Visit"}, {"sequence", 2}, {"is_new_patient_visit_type", true},
                        {"is_existing_patient_visit_type", nullptr}});
  } else {
    list.push_back(Json{{"alias", "Established Patient"}, {"sequence", 1},
                        {"is_new_patient_visit_type", false}, {"is_existing_patient_visit_type", true}});
  }
  return list;
}

}  // namespace

// Nests departments, specialties, visit types and times. A doctor without scheduling gets an empty
// departments list, not a missing key.
Json providerScheduleJson(const ServiceContext& ctx, const DoctorRec& d, Seconds now) {
  // Generated once and filtered inside the loops, so the departments all reflect the same state of
  // bookings.
  std::vector<SlotRef> slots = doctorSlots(ctx, d, now, false);
  Json departments = Json::array();
  if (d.offerScheduling()) {
    // Closed locations are listed as well; doctorSlots gives them no slots, so their time lists
    // stay empty.
    for (int li : d.locations) {
      const LocationRec& l = ctx.directory.locations[static_cast<std::size_t>(li)];
      Json address = Json{{"location_name", l.name},
                          {"address", oneLineAddress(l)},
                          {"address_line1", l.line1},
                          {"address_line2", l.line2.empty() ? Json(nullptr) : Json(l.line2)},
                          {"city", l.city},
                          {"state_code", l.state},
                          {"zip_code", l.zip},
                          {"location_directions", nullptr}};
      Json specialties = Json::array();
      for (int si : d.specialtyIndexes) {
        const SpecialtyInfo& s = specialtyCatalog()[static_cast<std::size_t>(si)];
        Json visitTypes = Json::array();
        for (const auto& vt : visitTypesFor(d, si)) {
          Json times = Json::array();
          // Comparing location and type id is enough, because the id already includes the
          // specialty. Types without slots keep an empty time_slots array.
          for (const auto& slot : slots)
            if (slot.location == li && slot.epicVisitTypeId == vt.epicId)
              times.push_back(Json{{"utc", isoUtc(slot.utc)}, {"dateTime", isoPst(slot.utc)}});
          visitTypes.push_back(Json{{"provider_visit_type_id", d.providerId + "-" + vt.epicId},
                                    {"epic_visit_type_id", vt.epicId},
                                    {"epic_visit_type_name", vt.epicName},
                                    {"visit_type_name", vt.name},
                                    {"visit_type_alias", aliasesFor(vt)},
                                    {"is_new_patient_visit_type", vt.isNew},
                                    {"is_existing_patient_visit_type", vt.isExisting},
                                    {"is_video_visit", vt.isVideo},
                                    {"is_tytocare_visit", vt.isTytocare},
                                    {"instructions", vt.instructions.empty() ? Json(nullptr) : Json(vt.instructions)},
                                    {"time_slots", std::move(times)}});
        }
        specialties.push_back(Json{{"epic_specialty_id", s.code},
                                   {"epic_specialty_name", s.name},
                                   {"provider_specialty_name", s.name + (d.advancedPractice ? " Provider" : " Physician")},
                                   {"epic_specialty_name_short", s.shortName},
                                   {"specialty_code", s.code},
                                   {"visit_types", std::move(visitTypes)}});
      }
      departments.push_back(Json{{"epic_department_id", l.epicDepartmentId},
                                 {"location_id", l.locationId},
                                 {"address", std::move(address)},
                                 {"instructions", "Check in at the front desk of " + l.name + "."},
                                 {"specialties", std::move(specialties)}});
    }
  }
  return Json{{"provider_id", d.providerId},
              {"epic_provider_id", d.epicProviderId},
              {"npi", d.npi},
              {"name", d.wholeName()},
              {"provider_website_url", "https://www.vannicor.example/doctors/" + d.providerId},
              {"departments", std::move(departments)}};
}

}  // namespace ps
