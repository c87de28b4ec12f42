#pragma once

// Cancelling and moving an appointment through the patient service, and what came of it:
// done, refused with the service's sentence, not offered by this health system (then
// offered no more in this session), or unknown when the answer was lost and the
// appointments could not be read. QtCore and the services only.

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>

#include "utilities/text_language.h"
#include "models/appointment.h"
#include "models/schedule_selections.h"
#include "viewmodels/appointment_booking.h"

enum class AppointmentChange { cancel, reschedule };

enum class ChangeOutcome { done, refused, notOffered, unknown };

struct ChangeResult {
  ChangeOutcome outcome = ChangeOutcome::refused;
  // The sentence shown to the patient.
  std::string sentence;
  // The technical line under it (a status, no body); may be empty.
  std::string detail;
};

// "Monday 1/5 3:30 PM PST": the appointment's time in the scheduling zone, as the cards
// name it; empty for an undated one.
std::string appointmentTimeText(const PatientAppointment& appointment,
                                TextLanguage language = TextLanguage::english);
// "Follow-Up Visit with Dr Jane Smith at Harbor Clinic on Monday 1/5 3:30 PM PST"
std::string appointmentInWords(const PatientAppointment& appointment);
// The location's phone number as the cards show it; "the office" when it has none.
std::string appointmentPhoneText(const PatientAppointment& appointment);

// Why the change cannot be asked for in this session ("Cancelling online is not offered by
// this health system. Call ... to cancel."), none while it may be. Signing out forgets it.
std::optional<std::string> changeNotOffered(AppointmentChange change,
                                            const PatientAppointment& appointment);
// The sentence for a health system that does not offer the change.
std::string notOfferedSentence(AppointmentChange change, const PatientAppointment& appointment);
// Forgets what this session learned (signing out, tests).
void resetChangeOffers();

// Posts the cancellation. Never throws. On success the loaded patient takes the answered
// appointments (its listeners are told). A lost answer reads the appointments again:
// done only when the appointment is cancelled there.
QCoro::Task<ChangeResult> cancelAppointment(PatientAppointment appointment,
                                            std::optional<std::string> reason);

// Posts the move of `old` to the appointment of `selections` as one request. Never throws.
// A refused new time leaves `old` as it was and says so.
QCoro::Task<SaveResult> saveRescheduled(PatientAppointment old, const ScheduleSelections& selections);
