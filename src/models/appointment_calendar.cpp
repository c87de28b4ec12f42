#include "models/appointment_calendar.h"

#include <array>
#include <stdexcept>
#include <utility>

#include "models/phone_formatter.h"

namespace {

bool present(const std::optional<std::string>& text) { return text && !text->empty(); }

void appendPart(std::string& line, const std::optional<std::string>& part,
                std::string_view separator = ", ") {
  if (!present(part)) return;
  if (!line.empty()) line += separator;
  line += *part;
}

std::string oneLineAddress(const PatientAppointment& a) {
  std::string line;
  std::optional<std::string> name = a.location.name;
  if (!present(name)) name = a.location.address.locationName;
  appendPart(line, name);
  appendPart(line, a.departmentAddress1);
  appendPart(line, a.departmentAddress2);
  appendPart(line, a.departmentCity);
  std::string stateZip = a.departmentState.value_or("");
  if (present(a.departmentZip)) stateZip += (stateZip.empty() ? "" : " ") + *a.departmentZip;
  appendPart(line, stateZip);
  // An appointment without department fields still has its location's address.
  if (!present(a.departmentAddress1) && present(a.location.address.address)) {
    appendPart(line, a.location.address.address);
  }
  return line;
}

}  // namespace

std::optional<std::string> appointmentLocationPhone(const PatientAppointment& a) {
  const LocationContactInfo& info = a.location.contactInfo;
  for (const auto* number : {&info.apptPhoneNumber, &info.phoneNumber, &info.locationPhoneNumber,
                             &info.officePhoneNumber}) {
    if (present(*number)) return PhoneFormatter::formatPhoneNumber(**number);
  }
  return std::nullopt;
}

int visitLengthMinutes(const std::optional<std::string>& appointmentType) {
  static const std::array<std::pair<std::string_view, int>, 4> lengths{{
      {"New Patient Visit", 60},
      {"Annual Physical", 60},
      {"Follow-Up Visit", 30},
      {"Video Visit", 20},
  }};
  if (appointmentType) {
    for (const auto& [name, minutes] : lengths) {
      if (*appointmentType == name) return minutes;
    }
  }
  return 30;
}

CalendarEvent appointmentCalendarEvent(const PatientAppointment& a, std::string_view serviceUrl,
                                       const DateTime& stamp) {
  const std::optional<DateTime> startsAt = a.startsAt();
  if (!startsAt) throw std::invalid_argument("Appointment has no date");
  CalendarEvent event;
  const DateTime start = *startsAt;
  std::string id = a.appointmentId.value_or("");
  // Without an id the provider and the time identify the appointment.
  if (id.empty()) id = a.providerId.value_or("provider") + "-" + icalendar::utcDateTime(start);
  event.uid = icalendar::stableUid(id, serviceUrl);
  event.stamp = stamp.toUtc();
  event.start = start;
  event.end = start.addMinutes(visitLengthMinutes(a.appointmentType));
  const std::string type = present(a.appointmentType) ? *a.appointmentType : "Appointment";
  event.summary = present(a.providerName) ? type + " with " + *a.providerName : type;
  event.location = oneLineAddress(a);
  std::string description;
  if (present(a.providerName)) description += "Doctor: " + *a.providerName;
  auto line = [&description](const std::string& label, const std::optional<std::string>& value) {
    if (!present(value)) return;
    if (!description.empty()) description += "\n";
    description += label + *value;
  };
  line("Specialty: ", a.specialtyName);
  line("Reason: ", a.appointmentReason);
  line("Location phone: ", appointmentLocationPhone(a));
  event.description = description;
  if (a.isCancelled()) {
    // Withdraws the event written before (sequence 0) under the same UID.
    event.cancelled = true;
    event.sequence = 1;
    event.summary = "Cancelled: " + event.summary;
    return event;
  }
  // The patient's calendar reminds even when this program is closed.
  event.alarms = {{24 * 60, event.summary + " tomorrow"}, {60, event.summary + " in one hour"}};
  return event;
}

std::string calendarFileName(const PatientAppointment& a) {
  std::string name = a.isCancelled() ? "Cancelled " : "";
  if (a.appointmentDateTime) name += formatDate(*a.appointmentDateTime, "yyyy-MM-dd");
  if (present(a.providerName)) name += (name.empty() ? "" : " ") + *a.providerName;
  std::string safe;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    // Path separators, characters Windows rejects and control characters become blanks.
    if (u < 0x20 || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos) {
      safe += ' ';
    } else {
      safe += c;
    }
  }
  // No leading dots (hidden files) or blanks.
  while (!safe.empty() && (safe.front() == '.' || safe.front() == ' ')) safe.erase(safe.begin());
  while (!safe.empty() && safe.back() == ' ') safe.pop_back();
  if (safe.empty()) safe = "appointment";
  return safe + ".ics";
}
