// Patient record answers (GET /api/v1/patient/info): the reader either builds the patient
// or raises a format error; every derived value and the writer of what it built must work.

#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "models/patient.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::quietLog();
  auto json = fuzz_support::decode(data, size);
  if (!json) return 0;
  try {
    Patient patient = Patient::fromJson(*json);
    (void)patient.toJson().dump();
    (void)patient.toString();
    (void)patient.wholeName();
    (void)patient.hasDemographics();
    (void)patient.distinctProviderIds();
    for (const auto& insurance : patient.insurances.insurances) (void)insurance.toJson().dump();
    for (const auto& medication : patient.medications.medications) {
      if (medication.prescriber) (void)medication.prescriber->toString();
    }
    for (const auto& doctor : patient.careTeam.careTeam) (void)doctor.toString();
    (void)patient.appointments.dashboardAppointments();
  } catch (const JsonFormatError&) {
    // Rejected by the reader.
  }
  return 0;
}
