// JSON answers of the patient endpoints, rendered at request time so that the
// generated history stays placed around the current day.
#include <algorithm>
#include <set>

#include "catalog.h"
#include "patients.h"
#include "record_json.h"
#include "schedule.h"
#include "service_context.h"

namespace ps {

namespace {

// Turns one generated plan into the appointment object of the answer. The plan's doctor, location
// and specialty are positions in the directory's lists and the specialty catalog, used without a
// range check, so a plan must be rendered with the directory it was generated for.
Json plannedAppointment(const ServiceContext& ctx, const AppointmentPlan& plan, const RenderPoint& at) {
  const DoctorRec& d = ctx.directory.doctors[static_cast<std::size_t>(plan.doctor)];
  const LocationRec& l = ctx.directory.locations[static_cast<std::size_t>(plan.location)];
  const SpecialtyInfo& s = specialtyCatalog()[static_cast<std::size_t>(plan.specialty)];
  // Written like the client writes booked times: the scheduling zone's wall clock marked
  // "Z". The days count from today in that zone, which is the client's "today" too.
  CivilTime today = civil(at.now, kPstOffset);
  // A negative minute means about two hours from now, rounded down to a quarter hour: at 10:07 the
  // sum is 607 + 120 = 727, and 727 / 15 * 15 gives 720, which is 12:00. At 22:30 the sum of 1470
  // would fall on the next day, so the cap of 1425 holds it at 23:45.
  int minute = plan.minuteOfDay;
  if (minute < 0) minute = std::min((today.hour * 60 + today.minute + 120) / 15 * 15, 23 * 60 + 45);
  // A wall-clock count of seconds, not an instant: today's date plus whole days plus minutes. It
  // must not be compared with at.now.
  Seconds when = fromCivil(today.year, today.month, today.day) + plan.dayOffset * kDay + minute * 60;
  std::string visitTypeId;
  // Matched by name; without a match the id stays empty and is answered as null.
  for (const auto& vt : visitTypesFor(d, plan.specialty))
    if (vt.name == plan.visitType) visitTypeId = vt.epicId;
  return Json{{"appointment_id", plan.id},
              {"provider_id", d.providerId},
              {"epic_provider_id", d.epicProviderId},
              {"provider_name", d.wholeName()},
              {"appointment_date_time", isoWallClockZ(when)},
              {"epic_department_id", l.epicDepartmentId},
              {"department_address_line1", l.line1},
              {"department_address_line2", l.line2.empty() ? Json(nullptr) : Json(l.line2)},
              {"department_city", l.city},
              {"department_state", l.state},
              {"department_zip_code", l.zip},
              {"location_id", l.locationId},
              {"epic_specialty_id", s.code},
              {"specialty", s.name},
              {"epic_visit_type_id", visitTypeId.empty() ? Json(nullptr) : Json(visitTypeId)},
              {"appointment_type", plan.visitType},
              {"appointment_reason", plan.reason},
              {"status", plan.status},
              {"doctor", doctorSearchJson(ctx, d, at)},
              {"location", locationSearchJson(ctx, l, at)}};
}

// Merges the generated care team with the doctors the patient has booked; the set drops
// duplicates. Booked ids unknown to the directory are left out, which careTeamJson relies on when
// it dereferences its lookup.
std::set<std::string> careTeamIds(const ServiceContext& ctx, const PatientRecord& record) {
  std::set<std::string> ids;
  for (int i : record.careTeam) ids.insert(ctx.directory.doctors[static_cast<std::size_t>(i)].providerId);
  for (const auto& b : ctx.bookings.bookingsOf(record.patientId))
    if (ctx.directory.findDoctor(b.providerId)) ids.insert(b.providerId);
  return ids;
}

}  // namespace

Json appointmentsJson(const ServiceContext& ctx, const PatientRecord& record, Seconds now) {
  std::set<std::string> team = careTeamIds(ctx, record);
  RenderPoint at;
  at.now = now;
  // Only the address is kept, so the set must outlive the render calls that use this point.
  at.myProviders = &team;
  Json list = Json::array();
  for (const auto& plan : record.appointments) {
    Json a = plannedAppointment(ctx, plan, at);
    // The plans are constant here, so the cancellation of a generated appointment is looked up in
    // the booking store and laid over the plan's own status.
    if (auto c = ctx.bookings.cancellationOf(record.patientId, plan.id)) {
      a["status"] = "Cancelled";
      a["cancellation_reason"] = c->reason;
      a["cancelled_at"] = isoPstWallClockZ(c->cancelledAt);
      if (!c->replacedBy.empty()) a["replaced_by"] = c->replacedBy;
    }
    list.push_back(std::move(a));
  }
  for (const auto& booking : ctx.bookings.bookingsOf(record.patientId)) {
    // Works on a copy, so the rewritten time and the fresh doctor and location objects stay out of
    // the booking.
    Json a = booking.appointment;
    // Kept as an instant; answered in the form of the appointment times.
    if (auto at = a.find("cancelled_at"); at != a.end() && at->is_number_integer())
      *at = isoPstWallClockZ(at->get<Seconds>());
    // When the directory has no such provider, the copy keeps whatever "doctor" value it came
    // with; the location below is handled the same way.
    if (const DoctorRec* d = ctx.directory.findDoctor(booking.providerId)) a["doctor"] = doctorSearchJson(ctx, *d, at);
    if (a.value("location_id", Json()).is_string())
      if (const LocationRec* l = ctx.directory.findLocation(a["location_id"].get<std::string>()))
        a["location"] = locationSearchJson(ctx, *l, at);
    list.push_back(std::move(a));
  }
  return list;
}

Json careTeamJson(const ServiceContext& ctx, const PatientRecord& record, Seconds now) {
  std::set<std::string> team = careTeamIds(ctx, record);
  RenderPoint at;
  at.now = now;
  at.myProviders = &team;
  Json list = Json::array();
  std::vector<std::string> ordered;
  // The record's own order comes first; doctors added through bookings follow in the order of
  // their ids, since the set is sorted.
  for (int i : record.careTeam) ordered.push_back(ctx.directory.doctors[static_cast<std::size_t>(i)].providerId);
  for (const auto& id : team)
    if (std::find(ordered.begin(), ordered.end(), id) == ordered.end()) ordered.push_back(id);
  for (const auto& id : ordered) list.push_back(doctorSearchJson(ctx, *ctx.directory.findDoctor(id), at));
  return list;
}

Json patientInfoJson(const ServiceContext& ctx, const PatientRecord& record, Seconds now) {
  Json patient = record.patient;
  patient["care_team"] = careTeamJson(ctx, record, now);
  patient["appointments"] = appointmentsJson(ctx, record, now);
  return Json{{"patient", std::move(patient)},
              {"nok", record.nok},
              {"emergency_contacts", record.emergencyContacts}};
}

}  // namespace ps
