/*
 * Runs the booking for one doctor: choices are applied to selections_ and announced by signal,
 * while save, finishBooking and reloadSchedule run as coroutines. save stores the result and
 * signals it; finishBooking waits for that, then either refreshes the patient's lists and hands
 * the patient over or reloads the schedule. booking_ is set by save and cleared only in
 * finishBooking, so the one has to be followed by the other. The flow may be destroyed while these
 * three are suspended, so each holds a QPointer and checks it before using members again.
 */
#include "viewmodels/scheduling_flow.h"

#include "viewmodels/appointment_changes.h"

#include <QPointer>
#include <qcoro/qcorosignal.h>
#include <stdexcept>

#include "models/patient.h"
#include "services/provider_schedule_service.h"
#include "services/web_context.h"
#include "utilities/app_log.h"
#include "utilities/extensions.h"

namespace {

// The doctor is taken by value so that it lives in the coroutine's frame while the request is
// awaited.
QCoro::Task<ProviderScheduleResponse> fetchSchedule(Doctor doctor) {
  co_return co_await ProviderScheduleService().getProviderSchedule(
      ProviderScheduleServiceParameters(doctor));
}

}  // namespace

SchedulingFlow::SchedulingFlow(ProviderScheduleResponse response, Doctor doctor, QObject* parent)
    : QObject(parent),
      doctor_(std::make_shared<const Doctor>(std::move(doctor))),
      response_(std::move(response)),
      selections_(doctor_),
      fetch_(fetchSchedule) {}

ProviderSchedule& SchedulingFlow::schedule() {
  if (!response_.schedule) throw std::runtime_error("No schedule loaded");
  return *response_.schedule;
}

void SchedulingFlow::start() {
  ScheduleSelectionUpdates first{.doctor = doctor_, .offstage = true};
  if (response_.schedule) {
    first.schedule = response_.schedule;
    first.department = response_.schedule->defaultDepartment();
    first.specialty = response_.schedule->defaultSpecialty();
  }
  choose(first);
}

void SchedulingFlow::choose(const ScheduleSelectionUpdates& updates) {
  selections_.updateSelections(updates);
  emit selectionsChanged(updates.offstage.value_or(false));
}

void SchedulingFlow::takeOffered(const ScheduleSelectionUpdates& updates) {
  selections_.updateSelections(updates);
}

void SchedulingFlow::showDayIfNone(const DateTime& day) {
  if (!selections_.focusedDay) selections_.focusedDay = day;
}

void SchedulingFlow::replaceResponse(const Json& edited) {
  // Parsed into a local first, so a throw here or a missing schedule leaves response_ and the
  // choices as they were.
  ProviderScheduleResponse next = ProviderScheduleResponse::fromJson(edited, *doctor_);
  if (!next.schedule) throw std::runtime_error("The edited data holds no schedule");
  response_ = next;
  choose({.schedule = next.schedule,
          .doctor = doctor_,
          .department = next.schedule->defaultDepartment(),
          .specialty = next.schedule->defaultSpecialty(),
          .offstage = true});
  clog.debug("ProviderScheduleResponse set from JSON");
}

SchedulingFlow::Preselection SchedulingFlow::preselect(const std::string& locationId,
                                                       const std::string& epicVisitTypeId,
                                                       const DateTime& utc) {
  if (!response_.schedule) return Preselection::noSchedule;
  ScheduleSelectionUpdates updates{.offstage = true};
  // Iterated by reference because the updates keep the addresses of entries inside the loaded
  // schedule; a copy would leave them pointing at a dead loop variable.
  for (ScheduleDepartment& department : response_.schedule->departments) {
    if (department.locationId != locationId) continue;
    for (ScheduleSpecialty& specialty : department.specialties) {
      for (ScheduleVisitType& visitType : specialty.visitTypes) {
        if (visitType.epicVisitTypeId != epicVisitTypeId) continue;
        updates.department = &department;
        updates.specialty = &specialty;
        updates.visitType = &visitType;
        for (const ScheduleTimeSlot& slot : visitType.timeSlots) {
          // Both times are compared as milliseconds since the epoch, so they match by instant and
          // not by the zone they are held in.
          if (slot.utc.millisecondsSinceEpoch() == utc.millisecondsSinceEpoch()) {
            updates.timeSlot = slot;
          }
        }
      }
    }
  }
  // The visit type is set together with its department and specialty, so this one test covers all
  // three. Returning before choose() leaves the current choices untouched.
  if (!updates.visitType) {
    clog.warning("The watched location and visit type are no longer offered");
    return Preselection::notOffered;
  }
  // The day of the wanted time even when it was taken meanwhile: its neighbours show.
  updates.focusedDay = toPST(utc);
  // Without an equal slot the location, visit type and day are still applied; only the time stays
  // open, and the caller learns it from timeTaken.
  const bool taken = !updates.timeSlot;
  clog.info("Opening the scheduling page on " + toSchedulingFormat(toPST(utc)));
  choose(updates);
  return taken ? Preselection::timeTaken : Preselection::chosen;
}

QCoro::Task<SaveResult> SchedulingFlow::save() {
  booking_ = true;
  // Cleared before posting, so that finishBooking waits for this save and does not read the result
  // of an earlier one.
  saveDone_ = false;
  QPointer<SchedulingFlow> self(this);
  // Named before the co_await: GCC 12 mishandles the temporary of a conditional there.
  QCoro::Task<SaveResult> posting = saveOverride_ ? saveOverride_()
                                    : replacing_  ? saveRescheduled(*replacing_, selections_)
                                                  : saveAppointment(selections_);
  SaveResult result = co_await std::move(posting);
  if (!self) co_return result;
  // The result and the flag are set before the signal, because a waiting finishBooking continues
  // from it and reads result_.
  result_ = result;
  saveDone_ = true;
  emit saveFinished();
  co_return result;
}

QCoro::Task<void> SchedulingFlow::finishBooking() {
  QPointer<SchedulingFlow> self(this);
  // The flag is tested first because a save that has already ended will not emit again, and the
  // wait would not finish.
  if (!saveDone_) co_await qCoro(this, &SchedulingFlow::saveFinished);
  if (!self) co_return;
  // Copied into the coroutine's frame, since result_ goes away with the flow during the awaits
  // below.
  const SaveResult result = result_;
  if (result.saved) {
    // A failed refresh keeps the loaded lists; the dashboard says they may be out of date.
    co_await webContext().refreshPatientLists(!result.appointmentsReloaded);
    if (!webContext().hasPatient()) {
      clog.error("Patient not loaded");
      if (self) {
        booking_ = false;
        // The booking itself succeeded, so this still reports true; patientHandedOver is left out
        // because there is no patient to hand over.
        emit bookingFinished(true);
      }
      co_return;
    }
    // Runs before the check of `self`, so the booked patient is handed over even when the flow was
    // destroyed during the refresh.
    webContext().handOverPatient();
    if (!self) co_return;
    booking_ = false;
    emit bookingFinished(true);
    // Checked again because a handler of bookingFinished may have deleted the flow.
    if (self) emit patientHandedOver();
    co_return;
  }
  co_await reloadSchedule();
  if (!self) co_return;
  booking_ = false;
  emit bookingFinished(false);
}

QCoro::Task<void> SchedulingFlow::reloadSchedule() {
  QPointer<SchedulingFlow> self(this);
  ProviderScheduleResponse fresh;
  try {
    fresh = co_await fetch_(*doctor_);
  } catch (const std::exception& e) {
    // The shown schedule stays; only the refused time is dropped.
    clog.warning(std::string("The schedule could not be read again: ") + e.what());
  }
  if (!self) co_return;
  emit scheduleReloaded();
  // A missing status counts as 0, so the old schedule is replaced only by one that came with an
  // explicit 200. A caught exception leaves `fresh` empty and ends here too.
  if (!fresh.schedule || fresh.statusCode.value_or(0) != 200) {
    // The old schedule stays; the refused time is no longer chosen.
    choose({.offstage = true, .focusedDay = selections_.focusedDay});
    co_return;
  }
  // The same location, specialty and visit type in the new schedule, where it offers them.
  ScheduleSelectionUpdates updates = selections_.rematchedTo(fresh.schedule);
  updates.offstage = true;
  // Replaced before choose(), so handlers of selectionsChanged already read the new schedule
  // through response().
  response_ = fresh;
  choose(updates);
}
