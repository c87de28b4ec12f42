#pragma once

// One appointment of the patient, and the patient's list of them: placement in time,
// list order, the dashboard's selection, and the JSON form sent when booking.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "models/doctor.h"
#include "models/location.h"
#include "utilities/date_time.h"
#include "utilities/json_access.h"

// Placement of an appointment relative to now (`whenSort`).
namespace AppointmentWhen {
constexpr int undated = -1;
constexpr int past = 0;
constexpr int future = 1;
constexpr int recent = 2;
constexpr int upcoming = 3;
constexpr int today = 4;
}  // namespace AppointmentWhen

class PatientAppointment {
 public:
  // A reader that stops at a failing key keeps what it read, so every text may be absent.
  std::optional<std::string> appointmentId;
  std::optional<std::string> providerId;      // required
  std::optional<std::string> epicProviderId;  // required
  std::optional<std::string> providerName;    // required
  std::optional<DateTime> appointmentDateTime;
  std::optional<std::string> epicDepartmentId;    // required
  std::optional<std::string> departmentAddress1;  // required
  std::optional<std::string> departmentAddress2;
  std::optional<std::string> departmentCity;   // required
  std::optional<std::string> departmentState;  // required
  std::optional<std::string> departmentZip;    // required
  std::optional<std::string> locationId;       // required
  std::optional<std::string> epicSpecialtyId;
  std::optional<std::string> specialtyName;
  std::optional<std::string> epicVisitTypeId;
  std::optional<std::string> appointmentType;
  std::optional<std::string> appointmentReason;
  std::optional<std::string> appointmentStatus;
  Doctor doctor;      // read only; an empty record when the JSON has none
  Location location;  // read only; an empty record when the JSON has none

  // Logs "Error parsing PatientAppointment" and keeps the fields read before a failure.
  static PatientAppointment fromJson(const Json& json);
  // The same, giving the failure's text (none when read in full).
  static PatientAppointment fromJson(const Json& json, std::optional<std::string>& failure);
  // The eighteen fields without doctor and location: the body of a booking.
  Json toJson() const;

  // appointmentDateTime is the scheduling zone's wall clock (PST, UTC-8 all year); this is
  // the instant it names, none when undated.
  std::optional<DateTime> startsAt() const;

  int whenSort() const;
  std::string whenDescription() const;
  // Placement at a given instant (whenSort uses the clock's now).
  int whenSortAt(const DateTime& now) const;
  // Dated and its instant lies before now: the visit is over.
  bool hasPassedAt(const DateTime& now) const;

  // Negative when this one comes first in the list.
  int compareTo(const PatientAppointment& other) const;

  // "Appointment ID: {appointmentId} with {providerName} on {appointmentDateTime}"
  std::string toString() const;
  // "Appointment with {providerName} at {appointmentDateTime}"
  std::string semanticsLabelString() const;
  // The status is "Cancelled" (or "Canceled").
  bool isCancelled() const;
  // What a screen reader says of its card: placement, visit type, the date and time in
  // words as the card shows them, the doctor and the place ("Upcoming, Office Visit,
  // Saturday, January 2, 2027 at 5:15 PM Pacific, with Jane Doe, MD, at Main Clinic").
  std::string spokenLabel() const;
};

class PatientAppointments {
 public:
  std::vector<PatientAppointment> appointments;
  // Of the list that was read: the elements not read in full (a record that stopped at a
  // failing key, an element that is no object and those after it), and the first reason.
  // A screen says "Some appointments could not be read." when there are any.
  std::size_t unreadCount = 0;
  std::string firstUnreadReason;

  // A null list gives an empty one; logs "Error parsing PatientAppointments" and keeps
  // what was read when an element is not an object.
  static PatientAppointments fromJson(const Json& list);
  Json toJson() const;

  void sort();
  bool hasAppointments() const { return !appointments.empty(); }
  bool hasUnreadAppointments() const { return unreadCount > 0; }
  bool isNotEmpty() const { return hasAppointments(); }

  std::vector<PatientAppointment> filteredAppointments(const std::vector<int>& categories) const;
  std::vector<PatientAppointment> dashboardAppointments() const;
  // The positions in `appointments` of dashboardAppointments(), in its order (nothing copied).
  std::vector<std::size_t> dashboardSelection() const;
  bool hasDashboardAppointments() const { return !dashboardSelection().empty(); }
  std::vector<std::string> distinctProviderIds() const;
};

// "Today", "Past", "Future", "Recent", "Upcoming", or "" for undated (-1).
std::string whenDescriptionOf(int whenSort);

// A date as the appointment texts write it: 2025-01-31 14:05:09.000, "Z" after a UTC
// value, "null" when absent.
std::string appointmentDateText(const std::optional<DateTime>& value);
