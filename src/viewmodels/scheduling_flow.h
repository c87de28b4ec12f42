#pragma once

// The booking flow for one doctor without its widgets: the loaded schedule, the choices
// (ScheduleSelections and their clearing rules), the schedule read again, and the booking
// with its outcomes. The scheduling page draws what the flow holds and forwards the
// patient's input; the flow says by signals what changed. QtCore and the services only.

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>

#include "models/doctor.h"
#include "models/provider_schedule.h"
#include "models/schedule_selections.h"
#include "viewmodels/appointment_booking.h"

class SchedulingFlow : public QObject {
  Q_OBJECT
 public:
  // Reads the doctor's schedule (the service by default; tests pass their own).
  using ScheduleFetch = std::function<QCoro::Task<ProviderScheduleResponse>(Doctor doctor)>;
  // Posts the booking (saveAppointment by default; tests pass their own).
  using SaveFunction = std::function<QCoro::Task<SaveResult>()>;

  SchedulingFlow(ProviderScheduleResponse response, Doctor doctor, QObject* parent = nullptr);

  const ScheduleSelections& selections() const { return selections_; }
  const std::shared_ptr<const Doctor>& doctor() const { return doctor_; }
  const ProviderScheduleResponse& response() const { return response_; }
  ProviderSchedule& schedule();  // throws "No schedule loaded"

  // The first choices: the doctor, the schedule, its default department and specialty.
  void start();
  // A choice of the patient (or a message of the page): applied, then `selectionsChanged`.
  void choose(const ScheduleSelectionUpdates& updates);
  // A choice that follows from what a step offers (its only offer) while the page draws it:
  // applied without a signal, since the drawing under way shows it.
  void takeOffered(const ScheduleSelectionUpdates& updates);
  // The day the calendar shows when none was picked yet.
  void showDayIfNone(const DateTime& day);
  void setOffstage(bool offstage) { selections_.offstage = offstage; }

  // An edited schedule: read with the doctor, then the flow starts over on it. Throws and
  // keeps the current schedule when it can't be read.
  void replaceResponse(const Json& edited);

  // Opening on a wanted time (an earlier-time notification's "Book").
  enum class Preselection { noSchedule, notOffered, timeTaken, chosen };
  Preselection preselect(const std::string& locationId, const std::string& epicVisitTypeId,
                         const DateTime& utc);

  // ---- booking
  // A move: the save books the chosen time in place of `old` (one request).
  void setReplacing(PatientAppointment old) { replacing_ = std::move(old); }
  const std::optional<PatientAppointment>& replacing() const { return replacing_; }
  void setScheduleFetch(ScheduleFetch fetch) { fetch_ = std::move(fetch); }
  void setSaveFunction(SaveFunction save) { saveOverride_ = std::move(save); }
  // From the start of a save until its outcome is handled (finishBooking).
  bool isBooking() const { return booking_; }
  // Posts the chosen appointment once; `saveFinished` follows with the result.
  QCoro::Task<SaveResult> save();
  bool saveDone() const { return saveDone_; }
  const SaveResult& saveResult() const { return result_; }
  // After the patient has seen (or dismissed) the outcome: waits for the save when it
  // still runs; a saved booking reads the appointments and the care team again and hands
  // the patient over (`patientHandedOver`), a refused or unknown one reads the schedule
  // again. Ends with `bookingFinished`.
  QCoro::Task<void> finishBooking();
  // The schedule read again; the choices it still offers stay, the time is dropped. When it
  // can't be read, the shown schedule stays and only the time is dropped.
  QCoro::Task<void> reloadSchedule();

 signals:
  // The choices changed; `measure` asks for a measuring pass before the real one.
  void selectionsChanged(bool measure);
  // A reloaded schedule (or the failed reload) is about to be applied.
  void scheduleReloaded();
  void saveFinished();
  void bookingFinished(bool saved);
  // Booked, the lists read again and the patient handed to the dashboard.
  void patientHandedOver();

 private:
  std::shared_ptr<const Doctor> doctor_;
  ProviderScheduleResponse response_;
  ScheduleSelections selections_;
  ScheduleFetch fetch_;
  SaveFunction saveOverride_;
  SaveResult result_;
  std::optional<PatientAppointment> replacing_;
  bool booking_ = false;
  bool saveDone_ = false;
};
