/*
 * Turns one appointment into a calendar event and a file name for it. The event takes its start
 * from the appointment's startsAt, its length from the visit type, and its address and phone from
 * the department and location fields, leaving out whatever is empty. Labels and reminders come
 * from a word table chosen by language, while names and visit types pass through untranslated. A
 * cancelled appointment follows the same path up to its description, so its UID is formed the same
 * way, and then leaves before reminders are added.
 */
#include "models/appointment_calendar.h"

#include <array>
#include <stdexcept>
#include <utility>

#include "models/phone_formatter.h"

namespace {

// Absent and empty texts are treated alike throughout this code.
bool present(const std::optional<std::string>& text) { return text && !text->empty(); }

// Adds the separator only between two non-empty parts, so callers can pass absent parts without
// testing them.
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
  // State and zip are joined by a blank first, so the line reads "Springfield, CA 90000" without a
  // comma between them. With only a zip there is no leading blank.
  if (present(a.departmentZip)) stateZip += (stateZip.empty() ? "" : " ") + *a.departmentZip;
  appendPart(line, stateZip);
  // An appointment without department fields still has its location's address.
  if (!present(a.departmentAddress1) && present(a.location.address.address)) {
    appendPart(line, a.location.address.address);
  }
  return line;
}

// The words of the event a patient reads in his calendar.
struct CalendarWords {
  const char* appointment;
  const char* with;  // "{type} with {doctor}"
  const char* doctor;
  const char* specialty;
  const char* reason;
  const char* phone;
  const char* cancelled;  // before the summary
  const char* tomorrow;   // after the summary
  const char* inOneHour;
  const char* cancelledFile;  // before the file name
};

// The tables are filled by position, so a new word must take the same place in the struct and in
// both languages. Any language other than Spanish gets the English words.
const CalendarWords& wordsIn(TextLanguage language) {
  static const CalendarWords english{"Appointment", " with ",  "Doctor: ",    "Specialty: ",
                                     "Reason: ",    "Location phone: ", "Cancelled: ",
                                     " tomorrow",   " in one hour",     "Cancelled "};
  static const CalendarWords spanish{"Cita",      " con ",     "Médico: ",  "Especialidad: ",
                                     "Motivo: ",  "Teléfono de la ubicación: ", "Cancelada: ",
                                     " mañana",   " en una hora", "Cancelada "};
  return language == TextLanguage::spanish ? spanish : english;
}

}  // namespace

std::optional<std::string> appointmentLocationPhone(const PatientAppointment& a) {
  const LocationContactInfo& info = a.location.contactInfo;
  // The order is the preference: the first number that is not empty wins, starting with the one
  // for appointments.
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
      // The type must match exactly; any other spelling gets the default of 30 minutes.
      if (*appointmentType == name) return minutes;
    }
  }
  return 30;
}

CalendarEvent appointmentCalendarEvent(const PatientAppointment& a, std::string_view serviceUrl,
                                       const DateTime& stamp, TextLanguage language) {
  const CalendarWords& words = wordsIn(language);
  const std::optional<DateTime> startsAt = a.startsAt();
  // Checked before anything is built, since the start, the end and the fallback id all need the
  // instant.
  if (!startsAt) throw std::invalid_argument("Appointment has no date");
  CalendarEvent event;
  const DateTime start = *startsAt;
  std::string id = a.appointmentId.value_or("");
  // Without an id the provider and the time identify the appointment.
  if (id.empty()) id = a.providerId.value_or("provider") + "-" + icalendar::utcDateTime(start);
  // The cancellation must arrive at the same UID as the event it withdraws, so the id must not
  // depend on the status, the language or the time of writing.
  event.uid = icalendar::stableUid(id, serviceUrl);
  event.stamp = stamp.toUtc();
  event.start = start;
  // A "Video Visit" starting at 17:00 UTC ends at 17:20.
  event.end = start.addMinutes(visitLengthMinutes(a.appointmentType));
  // The visit type and the names as the service sends them.
  const std::string type = present(a.appointmentType) ? *a.appointmentType : words.appointment;
  event.summary = present(a.providerName) ? type + words.with + *a.providerName : type;
  event.location = oneLineAddress(a);
  std::string description;
  if (present(a.providerName)) description += words.doctor + *a.providerName;
  // Puts the line break before a new line rather than after it, so the description neither starts
  // nor ends with one, whichever values are absent.
  auto line = [&description](const std::string& label, const std::optional<std::string>& value) {
    if (!present(value)) return;
    if (!description.empty()) description += "\n";
    description += label + *value;
  };
  line(words.specialty, a.specialtyName);
  line(words.reason, a.appointmentReason);
  line(words.phone, appointmentLocationPhone(a));
  event.description = description;
  if (a.isCancelled()) {
    // Withdraws the event written before (sequence 0) under the same UID.
    event.cancelled = true;
    event.sequence = 1;
    // The prefix goes on the finished summary, and the return below keeps a cancelled visit from
    // getting reminders.
    event.summary = words.cancelled + event.summary;
    return event;
  }
  // The patient's calendar reminds even when this program is closed.
  event.alarms = {{24 * 60, event.summary + words.tomorrow},
                  {60, event.summary + words.inOneHour}};
  return event;
}

std::string calendarFileName(const PatientAppointment& a, TextLanguage language) {
  std::string name = a.isCancelled() ? wordsIn(language).cancelledFile : "";
  // Uses the stored wall clock, not the UTC instant, so an evening visit keeps the date the
  // patient knows: 17:00 on January 5 is already January 6 in UTC.
  if (a.appointmentDateTime) name += formatDate(*a.appointmentDateTime, "yyyy-MM-dd");
  if (present(a.providerName)) name += (name.empty() ? "" : " ") + *a.providerName;
  std::string safe;
  for (const char c : name) {
    // Where char is signed, the bytes of accented UTF-8 letters are negative and would pass for
    // control characters; the cast keeps a name such as "José" whole.
    const auto u = static_cast<unsigned char>(c);
    // Path separators, characters Windows rejects and control characters become blanks.
    if (u < 0x20 || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos) {
      // A blank instead of nothing keeps the words apart: "A/B" becomes "A B".
      safe += ' ';
    } else {
      safe += c;
    }
  }
  // No leading dots (hidden files) or blanks.
  while (!safe.empty() && (safe.front() == '.' || safe.front() == ' ')) safe.erase(safe.begin());
  while (!safe.empty() && safe.back() == ' ') safe.pop_back();
  // Reached when there is neither a date nor a name, or when trimming has left nothing; the file
  // still gets a name before its extension.
  if (safe.empty()) safe = "appointment";
  return safe + ".ics";
}
