#pragma once

// An appointment as a calendar event: its instant in UTC, its length, the texts of the
// event and the name of the file it is saved in.

#include <optional>
#include <string>
#include <string_view>

#include "models/appointment.h"
#include "utilities/icalendar.h"
#include "utilities/text_language.h"

// Minutes of a visit of this type; 30 for a type the service's schedules do not name.
int visitLengthMinutes(const std::optional<std::string>& appointmentType);

// The location's phone for appointments (else its main number), formatted; none when the
// appointment's location has no number.
std::optional<std::string> appointmentLocationPhone(const PatientAppointment& appointment);

// A cancelled appointment gives the cancellation of its event (same UID, higher SEQUENCE).
// The summary, description and reminders a patient reads are in `language`; the visit type
// and names as the service sends them; the machine fields do not depend on it.
// Throws std::invalid_argument("Appointment has no date") for an undated appointment.
CalendarEvent appointmentCalendarEvent(const PatientAppointment& appointment,
                                       std::string_view serviceUrl, const DateTime& stamp,
                                       TextLanguage language = TextLanguage::english);

// "2025-01-05 Dr Jane Smith.ics": the date and the doctor, without characters that file
// systems reject ("Cancelled " / "Cancelada " before a cancelled one's).
std::string calendarFileName(const PatientAppointment& appointment,
                             TextLanguage language = TextLanguage::english);
