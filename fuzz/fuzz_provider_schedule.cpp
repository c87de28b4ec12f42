// Provider schedule answers (GET /api/v1/scheduling/provider-schedule): read as the
// schedule service reads an answer and as the JSON editor reads an edited one, for a
// doctor with the locations of the seeds; either the records build or a format error is
// raised. Every question of the scheduling flow and the writers must work.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "models/provider_schedule.h"

namespace {

// The practice locations of the seeds' doctors (the demo patient's care team).
constexpr const char* kLocationIds[] = {"50019", "50027", "50030", "50033",
                                         "50037", "50038", "50040", "50041"};

const Doctor& scheduledDoctor() {
  static const Doctor doctor = [] {
    Doctor d;
    d.providerId = "10001";
    for (const char* id : kLocationIds) {
      DoctorLocation location;
      location.locationId = id;
      d.locations.push_back(location);
    }
    return d;
  }();
  return doctor;
}

void exercise(ProviderScheduleResponse& response) {
  if (!response.schedule) return;
  (void)response.toJson().dump();
  ProviderSchedule& schedule = *response.schedule;
  (void)schedule.defaultDepartment();
  (void)schedule.defaultSpecialty();
  (void)schedule.openSchedulableDepartments();
  (void)schedule.specialtyNames();
  for (ScheduleSpecialty* specialty : schedule.specialties()) {
    (void)specialty->canOpenSchedule();
    for (ScheduleVisitType* visitType : specialty->newVisitTypes()) {
      (void)visitType->firstFutureTimeSlot();
      if (auto last = visitType->lastFutureTimeSlot()) {
        (void)last->toString();
        (void)visitType->timeSlotsForDay(toPST(last->utc));
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::quietLog();
  auto json = fuzz_support::decode(data, size);
  if (!json) return 0;
  try {
    ProviderScheduleResponse answer =
        ProviderScheduleResponse::fromResponse(&*json, 200, scheduledDoctor());
    exercise(answer);
  } catch (const JsonFormatError&) {
    // Rejected by the reader.
  }
  try {
    ProviderScheduleResponse edited = ProviderScheduleResponse::fromJson(*json, scheduledDoctor());
    exercise(edited);
  } catch (const JsonFormatError&) {
    // Rejected by the reader.
  }
  return 0;
}
