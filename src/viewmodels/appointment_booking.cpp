/*
 * Sends one booking and turns whatever happens into a SaveResult. saveAppointment builds the
 * appointment and hands it to post, which sends it and sorts failures by kind. When no answer
 * came, settleLostAnswer looks for the booking among the patient's appointments instead of sending
 * it again, which could book twice.
 */
#include "viewmodels/appointment_booking.h"

#include <QCoreApplication>
#include <optional>

#include "services/patient_service.h"
#include "services/service_error.h"
#include "services/web_context.h"
#include "utilities/app_log.h"

namespace {

// Wraps a finished result in a task, so that saveAppointment can return early without being a
// coroutine itself.
QCoro::Task<SaveResult> ready(SaveResult result) { co_return result; }

// The booking reached the service or not: its answer never came back. The appointments
// tell which.
QCoro::Task<SaveResult> settleLostAnswer(PatientAppointment appointment) {
  SaveResult result;
  try {
    // Finding the appointment proves the booking arrived. Reading the list without finding it
    // means not saved, and only a failed read leaves the outcome unknown.
    result.saved = co_await webContext().findBookedAppointment(std::move(appointment));
    result.appointmentsReloaded = true;
    if (result.saved) {
      clog.info("Booking answer lost; the appointment is among the patient's appointments");
    } else {
      clog.warning("Booking answer lost; the appointment is not among the patient's appointments");
      result.reason = QCoreApplication::translate("AppointmentBooking", "The scheduling service could not be reached. Please try again.").toStdString();
    }
  } catch (const std::exception& e) {
    clog.error(std::string("Booking answer lost and the appointments could not be read: ") +
               e.what());
    result.outcomeUnknown = true;
    result.reason = QCoreApplication::translate(
                        "AppointmentBooking",
                        "The scheduling service did not answer, so it is not known whether the "
                        "appointment was booked. Please check your appointments on the dashboard "
                        "(View All) before booking this time again.")
                        .toStdString();
  }
  co_return result;
}

QCoro::Task<SaveResult> post(PatientAppointment appointment) {
  SaveResult result;
  // The error is carried out of the handler because C++ does not allow co_await inside a catch
  // block, and settling a lost answer has to await.
  std::optional<ServiceError> failure;
  try {
    // The appointment is not moved from here, since settleLostAnswer may still need it.
    co_await PatientService().addAppointment(appointment);
    result.saved = true;
    co_return result;
  } catch (const std::exception& e) {
    failure = serviceErrorOf(e);
  }
  clog.error(std::string("Error saving appointment: ") + failure->what());
  result.status = failure->status();
  switch (failure->kind()) {
    case ServiceErrorKind::unreachable:
    case ServiceErrorKind::timedOut:
      co_return co_await settleLostAnswer(std::move(appointment));
    case ServiceErrorKind::status:
      if (failure->status() == 409) {
        result.reason = QCoreApplication::translate(
                            "AppointmentBooking",
                            "That time is no longer open: it was taken while you were choosing. "
                            "Please choose another time.")
                            .toStdString();
      } else {
        result.reason = QCoreApplication::translate(
                            "AppointmentBooking",
                            "The scheduling service did not accept the appointment (status %1). "
                            "Please try again.")
                            .arg(failure->status())
                            .toStdString();
      }
      break;
    case ServiceErrorKind::signInEnded:
      result.reason = QCoreApplication::translate("AppointmentBooking", "Your sign-in has ended. Please sign in again.").toStdString();
      break;
    case ServiceErrorKind::unreadable:
      // The service answered with success but its answer can't be read: it was saved.
      result.saved = true;
      // The status field is for refused requests, so it is cleared for a booking that counts as
      // saved. `appointmentsReloaded` stays false because nothing has been read again here.
      result.status = 0;
      clog.warning("Booking answered with an unreadable list; the appointments are read again");
      break;
  }
  co_return result;
}

}  // namespace

QCoro::Task<SaveResult> saveAppointment(const ScheduleSelections& selections) {
  try {
    // The selections are turned into an appointment before the coroutine starts, and post takes it
    // by value, so the caller's reference need not outlive this call. The catch is for missing
    // choices; post puts service failures into its own result.
    return post(selections.appointment());
  } catch (const std::exception& e) {
    clog.exceptionError("Error saving appointment", e);
    // The values follow the field order of SaveResult: saved, status, reason.
    return ready({false, 0, QCoreApplication::translate("AppointmentBooking", "Some choices are missing: %1").arg(QString::fromUtf8(e.what())).toStdString()});
  }
}

