// Care team answers (GET /api/v1/patient/careteam): the member "care_team" read as the
// patient service reads it; the list either builds or raises a format error; the derived
// values and the writers of the doctors it built must work.

#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "models/patient.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::quietLog();
  auto json = fuzz_support::decode(data, size);
  if (!json) return 0;
  try {
    const Json* list = jsonx::optArray(*json, "care_team");
    PatientCareTeam careTeam = PatientCareTeam::fromJson(list ? *list : Json());
    (void)careTeam.toJson().dump();
    (void)careTeam.distinctProviderIds();
    for (const Doctor& doctor : careTeam.careTeam) {
      (void)doctor.toString();
      (void)doctor.soonestPST();
      (void)doctor.specialtiesString();
      (void)doctor.offerScheduling();
      for (const auto& location : doctor.locations) (void)location.toString();
    }
  } catch (const JsonFormatError&) {
    // Rejected by the reader.
  }
  return 0;
}
