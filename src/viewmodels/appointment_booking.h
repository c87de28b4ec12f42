#pragma once

// Booking the chosen appointment through the patient service, and what came of it. QtCore
// and the services only.

#include <qcoro/qcorotask.h>
#include <string>

#include "models/schedule_selections.h"

// The outcome of one save: `status` is the HTTP status of a refused request (0 when no
// answer came or nothing was sent), `reason` the sentence shown to the patient.
struct SaveResult {
  bool saved = false;
  int status = 0;
  std::string reason;
  // The booking's answer was lost and the appointments could not be read either: the
  // patient is told where to check instead of "not scheduled".
  bool outcomeUnknown = false;
  // The appointments were read again while the outcome was settled.
  bool appointmentsReloaded = false;
};

// Posts the appointment of `selections` through the patient service. Never throws: a
// failure is logged as "Error saving appointment" and described in the result. When the
// answer is lost (no answer, time-out) the appointments are read again: the booking counts
// as saved when it is there, as not saved when it is not, and as unknown when they cannot
// be read.
QCoro::Task<SaveResult> saveAppointment(const ScheduleSelections& selections);
