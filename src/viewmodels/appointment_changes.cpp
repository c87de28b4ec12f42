/*
 * Cancels and moves appointments through the patient service and words the outcome for the
 * patient. Both operations send one request and, on success, hand the returned list to the loaded
 * patient. On failure they sort the error by kind, and where the answer leaves doubt they read the
 * appointments again and let that list decide. A change the service turns out not to serve is
 * remembered until sign-out, so that changeNotOffered can tell callers beforehand.
 */
#include "viewmodels/appointment_changes.h"

#include <QCoreApplication>
#include <QObject>
#include <memory>
#include <set>

#include "models/appointment_calendar.h"
#include "services/patient_service.h"
#include "services/shown_language.h"
#include "services/service_error.h"
#include "services/web_context.h"
#include "utilities/app_log.h"
#include "utilities/extensions.h"

namespace {

// An empty text counts as missing, so the fallbacks below skip it.
bool present(const std::optional<std::string>& text) { return text && !text->empty(); }

// What this session learned: the health system answered that it has no such request.
std::set<AppointmentChange>& notOffered() {
  static std::set<AppointmentChange> changes;
  // Being static, the connection is made once, on first use; a plain local would add another slot
  // with every call. The lambda needs no capture because `changes` is static as well.
  static const QMetaObject::Connection reset =
      QObject::connect(&webContext().session(), &SessionEvents::signedOut, [] { changes.clear(); });
  (void)reset;
  return changes;
}

// A 405 or 501 says the path is not served; a 404 of the path itself reads the same, which
// the caller tells from an unknown appointment by the appointments read again.
bool meansNotServed(int status) { return status == 405 || status == 501; }

// The pointer refers into `list`, so callers must finish with it before they move the list away.
const PatientAppointment* findById(const PatientAppointments& list, const std::string& id) {
  for (const PatientAppointment& a : list.appointments) {
    if (a.appointmentId && *a.appointmentId == id) return &a;
  }
  return nullptr;
}

// Compares provider, department and instant, not the appointment number, because the replacement
// is built from selections and not from a list the service sent. A cancelled appointment at the
// same time does not count, nor does one without a time.
bool sameVisit(const PatientAppointment& held, const PatientAppointment& sent) {
  return !held.isCancelled() && held.providerId == sent.providerId &&
         held.epicDepartmentId == sent.epicDepartmentId && held.appointmentDateTime &&
         sent.appointmentDateTime &&
         held.appointmentDateTime->millisecondsSinceEpoch() ==
             sent.appointmentDateTime->millisecondsSinceEpoch();
}

// The loaded patient takes the list; the dashboard and the watches follow.
void takeAppointments(PatientAppointments appointments) {
  // The patient may be gone by the time an awaited answer arrives; the list is then dropped.
  if (!webContext().hasPatient()) return;
  webContext().replaceAppointments(std::move(appointments));
  webContext().handOverPatient();
}

// The appointments read again (the answer of a change was lost or said "not found"); none
// when they cannot be read.
QCoro::Task<std::optional<PatientAppointments>> readAgain() {
  try {
    PatientAppointments list = co_await PatientService().getPatientAppointments();
    co_return list;
  } catch (const std::exception& e) {
    // The failure is only logged here. Callers treat none as an unknown outcome after a lost
    // answer, and after a refusal they go on with the error they already have.
    clog.error(std::string("The appointments could not be read again: ") + e.what());
    co_return std::nullopt;
  }
}

std::string signInEndedSentence() {
  return QCoreApplication::translate("AppointmentChanges", "Your sign-in has ended. Please sign in again.").toStdString();
}

}  // namespace

std::string appointmentTimeText(const PatientAppointment& a, TextLanguage language) {
  // Without a date-time the text is empty, which appointmentInWords uses to leave out the "on"
  // part.
  if (!a.appointmentDateTime) return {};
  return toSchedulingFormat(toPST(*a.startsAt()), language);
}

std::string appointmentInWords(const PatientAppointment& a) {
  // Parts that are missing are left out: with no type, provider or time, and the place "Main
  // Clinic", the result is "Appointment at Main Clinic". The words are not translated.
  std::string text = present(a.appointmentType) ? *a.appointmentType : "Appointment";
  if (present(a.providerName)) text += " with " + *a.providerName;
  // The place is the first non-empty one of the location's name, the name in its address and the
  // department's first address line.
  std::optional<std::string> place = a.location.name;
  if (!present(place)) place = a.location.address.locationName;
  if (!present(place)) place = a.departmentAddress1;
  if (present(place)) text += " at " + *place;
  const std::string when = appointmentTimeText(a);
  if (!when.empty()) text += " on " + when;
  return text;
}

std::string appointmentPhoneText(const PatientAppointment& a) {
  // The fallback is worded to fit the sentences that say "call %1", so they read properly without
  // a number.
  return appointmentLocationPhone(a).value_or(QCoreApplication::translate("AppointmentChanges", "the office").toStdString());
}

std::string notOfferedSentence(AppointmentChange change, const PatientAppointment& a) {
  const std::string phone = appointmentPhoneText(a);
  if (change == AppointmentChange::cancel) {
    return QCoreApplication::translate("AppointmentChanges", "Cancelling online is not offered by this health system. Call %1 to cancel.")
        .arg(QString::fromStdString(phone))
        .toStdString();
  }
  return QCoreApplication::translate("AppointmentChanges", "Rescheduling online is not offered by this health system. Call %1 to reschedule.")
      .arg(QString::fromStdString(phone))
      .toStdString();
}

std::optional<std::string> changeNotOffered(AppointmentChange change, const PatientAppointment& a) {
  // None means only that no refusal has been seen since sign-in, not that the health system is
  // known to offer the change.
  if (!notOffered().count(change)) return std::nullopt;
  return notOfferedSentence(change, a);
}

void resetChangeOffers() { notOffered().clear(); }

QCoro::Task<ChangeResult> cancelAppointment(PatientAppointment appointment,
                                            std::optional<std::string> reason) {
  // The service finds the appointment by this number, so without one nothing is sent and the
  // patient is told to call.
  const std::string id = appointment.appointmentId.value_or("");
  ChangeResult result;
  if (id.empty()) {
    result.sentence = QCoreApplication::translate("AppointmentChanges", "This appointment has no number the health system knows; call %1 to cancel it.")
                          .arg(QString::fromStdString(appointmentPhoneText(appointment)))
                          .toStdString();
    co_return result;
  }
  // Kept outside the handler because co_await is not allowed in a catch block, and several of the
  // cases below read the appointments again.
  std::optional<ServiceError> failure;
  try {
    PatientAppointments answered = co_await PatientService().cancelAppointment(id, reason);
    const PatientAppointment* held = findById(answered, id);
    // Worked out before the list is moved on the next line, since `held` points into it.
    const bool cancelled = held && held->isCancelled();
    takeAppointments(std::move(answered));
    if (cancelled) {
      clog.info("Appointment cancelled: " + id);
      result.outcome = ChangeOutcome::done;
      result.sentence = QCoreApplication::translate("AppointmentChanges", "Appointment cancelled").toStdString();
      co_return result;
    }
    // Success without the appointment marked: say what the list shows.
    clog.warning("Cancel answered, but the appointment is not marked cancelled: " + id);
    result.outcome = ChangeOutcome::unknown;
    result.sentence = QCoreApplication::translate(
                          "AppointmentChanges",
                          "The health system answered, but your appointment is not shown as "
                          "cancelled. Please check your appointments (View All) or call %1.")
                          .arg(QString::fromStdString(appointmentPhoneText(appointment)))
                          .toStdString();
    co_return result;
  } catch (const std::exception& e) {
    failure = serviceErrorOf(e);
  }
  clog.error(std::string("Error cancelling appointment: ") + failure->what());
  result.detail = failure->detail();
  switch (failure->kind()) {
    case ServiceErrorKind::signInEnded:
      result.sentence = signInEndedSentence();
      co_return result;
    case ServiceErrorKind::status: {
      const int status = failure->status();
      if (meansNotServed(status)) {
        // Remembered for the session, so changeNotOffered reports it from now on.
        notOffered().insert(AppointmentChange::cancel);
        result.outcome = ChangeOutcome::notOffered;
        result.sentence = notOfferedSentence(AppointmentChange::cancel, appointment);
        co_return result;
      }
      if (status == 404) {
        // An unknown appointment, or no such request at all: the list tells which.
        std::optional<PatientAppointments> list = co_await readAgain();
        const PatientAppointment* held = list ? findById(*list, id) : nullptr;
        // If the appointment is still there and active, the 404 was about the request path, so
        // cancelling is not offered. If it is absent, already cancelled, or the list cannot be
        // read, the 404 is taken to be about the appointment.
        if (held && !held->isCancelled()) {
          notOffered().insert(AppointmentChange::cancel);
          result.outcome = ChangeOutcome::notOffered;
          result.sentence = notOfferedSentence(AppointmentChange::cancel, appointment);
        } else {
          // The service's own sentence is preferred, with a general one when it sent none.
          result.sentence = failure->serviceSentence().empty()
                                ? QCoreApplication::translate("AppointmentChanges", "This appointment was not found at the health system.").toStdString()
                                : failure->serviceSentence();
        }
        // Comes after the last use of `held`, which points into this list.
        if (list) takeAppointments(std::move(*list));
        co_return result;
      }
      if (status == 409) {
        result.sentence = failure->serviceSentence().empty()
                              ? QCoreApplication::translate("AppointmentChanges", "The health system did not cancel this appointment.").toStdString()
                              : failure->serviceSentence();
        // The list shows why (already cancelled, completed).
        if (std::optional<PatientAppointments> list = co_await readAgain()) {
          takeAppointments(std::move(*list));
        }
        co_return result;
      }
      result.sentence = QCoreApplication::translate("AppointmentChanges", "The health system did not accept the cancellation (status %1). Please try again.")
                            .arg(status)
                            .toStdString();
      co_return result;
    }
    case ServiceErrorKind::unreachable:
    case ServiceErrorKind::timedOut:
    // An unreadable answer is checked against the list like a lost one. Booking differs: there it
    // counts as saved.
    case ServiceErrorKind::unreadable:
      break;
  }
  // The request may have reached the service: the appointments tell.
  std::optional<PatientAppointments> list = co_await readAgain();
  if (!list) {
    result.outcome = ChangeOutcome::unknown;
    result.sentence =
        QCoreApplication::translate(
            "AppointmentChanges",
            "The health system did not answer, so it is not known whether the appointment was "
            "cancelled. Please check your appointments on the dashboard (View All) before trying "
            "again, or call %1.")
            .arg(QString::fromStdString(appointmentPhoneText(appointment)))
            .toStdString();
    co_return result;
  }
  const PatientAppointment* held = findById(*list, id);
  // Read from the list before it is moved away on the next line.
  const bool cancelled = held && held->isCancelled();
  takeAppointments(std::move(*list));
  if (cancelled) {
    clog.info("Cancel answer lost; the appointment is cancelled: " + id);
    result.outcome = ChangeOutcome::done;
    result.sentence = QCoreApplication::translate("AppointmentChanges", "Appointment cancelled").toStdString();
  } else {
    clog.warning("Cancel answer lost; the appointment is not cancelled: " + id);
    // The outcome keeps its default here, as in the other branches that set only a sentence.
    result.sentence =
        QCoreApplication::translate("AppointmentChanges",
                                    "The health system could not be reached. Your appointment is "
                                    "not cancelled. Please try again.")
            .toStdString();
  }
  co_return result;
}

QCoro::Task<SaveResult> saveRescheduled(PatientAppointment old, const ScheduleSelections& selections) {
  SaveResult result;
  PatientAppointment replacement;
  try {
    // `selections` is a reference and is read only here, before the first co_await; after a
    // suspension the caller's object might no longer exist. `old` is taken by value for the same
    // reason.
    replacement = selections.appointment();
  } catch (const std::exception& e) {
    result.reason = QCoreApplication::translate("AppointmentChanges", "Some choices are missing: %1").arg(QString::fromUtf8(e.what())).toStdString();
    co_return result;
  }
  const std::string id = old.appointmentId.value_or("");
  // Built once because three endings use it: a time conflict, another refused status, and a lost
  // answer where the list shows no move. It is left out when the outcome is unknown, as it could
  // then be untrue.
  const std::string keptSentence =
      QCoreApplication::translate("AppointmentChanges", "Your appointment on %1 is kept as it was.")
          .arg(QString::fromStdString(appointmentTimeText(old, shownLanguage())))
          .toStdString();
  // As in cancelAppointment, the error leaves the handler so that the code after it can await.
  std::optional<ServiceError> failure;
  try {
    PatientAppointments answered = co_await PatientService().rescheduleAppointment(id, replacement);
    takeAppointments(std::move(answered));
    result.saved = true;
    result.appointmentsReloaded = true;
    clog.info("Appointment moved: " + id);
    co_return result;
  } catch (const std::exception& e) {
    failure = serviceErrorOf(e);
  }
  clog.error(std::string("Error moving appointment: ") + failure->what());
  result.status = failure->status();
  switch (failure->kind()) {
    case ServiceErrorKind::signInEnded:
      result.reason = signInEndedSentence();
      co_return result;
    case ServiceErrorKind::status: {
      const int status = failure->status();
      bool served = !meansNotServed(status);
      if (served && status == 404) {
        std::optional<PatientAppointments> list = co_await readAgain();
        const PatientAppointment* held = list ? findById(*list, id) : nullptr;
        // A 404 means "not served" only when the old appointment is still listed and active. If it
        // is gone, cancelled, or the list cannot be read, `served` stays true and the patient gets
        // the general sentence with status 404.
        served = !(held && !held->isCancelled());
        if (list) takeAppointments(std::move(*list));
      }
      if (!served) {
        notOffered().insert(AppointmentChange::reschedule);
        result.reason = notOfferedSentence(AppointmentChange::reschedule, old);
        co_return result;
      }
      if (status == 409) {
        const std::string why = failure->serviceSentence();
        // Both texts go into one arg call, which fills %1 and %2 in a single pass. With chained
        // calls, a "%2" inside the service's sentence would be replaced as well.
        result.reason = (why.empty() ? QCoreApplication::translate("AppointmentChanges", "The new time could not be booked. %1").arg(QString::fromStdString(keptSentence))
                                     : QCoreApplication::translate("AppointmentChanges", "The new time could not be booked: %1 %2").arg(QString::fromStdString(why),
                                              QString::fromStdString(keptSentence)))
                            .toStdString();
      } else {
        // Chaining works here because the status goes in first and is only digits, so it cannot
        // bring in a new placeholder.
        result.reason = QCoreApplication::translate("AppointmentChanges", "The health system did not accept the move (status %1). %2")
                            .arg(status)
                            .arg(QString::fromStdString(keptSentence))
                            .toStdString();
      }
      co_return result;
    }
    case ServiceErrorKind::unreachable:
    case ServiceErrorKind::timedOut:
    case ServiceErrorKind::unreadable:
      break;
  }
  // The request may have been carried out although no usable answer came back, so the list is read
  // before anything is said about the old appointment.
  std::optional<PatientAppointments> list = co_await readAgain();
  if (!list) {
    result.outcomeUnknown = true;
    result.reason =
        QCoreApplication::translate(
            "AppointmentChanges",
            "The health system did not answer, so it is not known whether the appointment was "
            "moved. Please check your appointments on the dashboard (View All) before choosing "
            "a time again.")
            .toStdString();
    co_return result;
  }
  bool moved = false;
  for (const PatientAppointment& held : list->appointments) {
    // The move is recognised by the new visit being in the list. The old number is not looked up,
    // so it does not matter which number the moved appointment carries.
    if (sameVisit(held, replacement)) moved = true;
  }
  // The loop above must be finished by now, because this moves the list away.
  takeAppointments(std::move(*list));
  result.appointmentsReloaded = true;
  result.saved = moved;
  if (!moved) {
    result.reason = QCoreApplication::translate("AppointmentChanges", "The health system could not be reached. %1 Please try again.")
                        .arg(QString::fromStdString(keptSentence))
                        .toStdString();
  }
  co_return result;
}
