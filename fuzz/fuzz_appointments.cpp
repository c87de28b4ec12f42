// Appointments answers (GET /api/v1/patient/appointments, and the answer of a booking):
// the member "appointments" read as the patient service reads it; the list either builds
// or raises a format error; placement, order, the dashboard's selection and the writers
// of what was built must work.

#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "models/appointment.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::quietLog();
  auto json = fuzz_support::decode(data, size);
  if (!json) return 0;
  try {
    const Json* list = jsonx::optArray(*json, "appointments");
    PatientAppointments appointments = PatientAppointments::fromJson(list ? *list : Json());
    (void)appointments.toJson().dump();
    (void)appointments.dashboardAppointments();
    (void)appointments.filteredAppointments({AppointmentWhen::past, AppointmentWhen::today});
    (void)appointments.distinctProviderIds();
    const PatientAppointment* previous = nullptr;
    for (const PatientAppointment& appointment : appointments.appointments) {
      (void)appointment.whenDescription();
      (void)appointment.toString();
      (void)appointment.semanticsLabelString();
      (void)appointment.doctor.toJson().dump();
      (void)appointment.location.toJson().dump();
      if (previous) (void)appointment.compareTo(*previous);
      previous = &appointment;
    }
  } catch (const JsonFormatError&) {
    // Rejected by the reader.
  }
  return 0;
}
