#pragma once

// The state behind the scheduling flow: the six steps, the user's current choices with the
// rules by which a change clears the choices below it, and the appointment the complete
// choice yields. Every change goes through updateSelections.
//
// Choices are compared by identity: the schedule and the doctor by their shared pointers,
// departments, specialties and visit types by their address inside the chosen schedule.
// Those records must therefore belong to `schedule` (or to a schedule sent in the same
// update). The time slot and the location are held as copies.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "models/appointment.h"
#include "models/doctor.h"
#include "models/provider_schedule.h"
#include "utilities/date_time.h"
#include "utilities/json_access.h"

enum class ScheduleStepType { doctor, location, specialty, visitType, timeSlot, scheduleAppointment };
std::string toString(ScheduleStepType type);  // "ScheduleStepType.visitType"

class ScheduleStep {
 public:
  static const ScheduleStep doctor;
  static const ScheduleStep location;
  static const ScheduleStep specialty;
  static const ScheduleStep visitType;
  static const ScheduleStep timeSlot;
  static const ScheduleStep scheduleAppointment;
  static const std::array<ScheduleStep, 6>& values();

  int index = 0;
  ScheduleStepType type = ScheduleStepType::doctor;

  // The step n places further on, or this one when that lies outside the six.
  ScheduleStep operator+(int n) const;
  ScheduleStep operator-(int n) const { return *this + (-n); }
  int compareTo(const ScheduleStep& other) const { return index - other.index; }
  bool operator==(const ScheduleStep& other) const { return index == other.index; }
  int number() const { return index + 1; }  // as shown to the user
};

enum class ScheduleStepState { complete, indexed, disabled };
std::string toString(ScheduleStepState state);

// One change message: each field present only when the sender sets it. An update can set a
// choice but never clear one.
class ScheduleSelectionUpdates {
 public:
  // Every member has an initializer so that designated initializers may name only some.
  std::shared_ptr<ProviderSchedule> schedule = nullptr;
  std::shared_ptr<const Doctor> doctor = nullptr;
  ScheduleDepartment* department = nullptr;
  ScheduleSpecialty* specialty = nullptr;
  ScheduleVisitType* visitType = nullptr;
  std::optional<ScheduleTimeSlot> timeSlot = std::nullopt;
  std::optional<bool> offstage = std::nullopt;
  std::optional<DateTime> focusedDay = std::nullopt;

  Json toJson() const;
  std::string toString() const;
};

class ScheduleSelections {
 public:
  explicit ScheduleSelections(std::shared_ptr<const Doctor> initialDoctor);

  std::shared_ptr<const Doctor> initialDoctor;
  std::shared_ptr<const Doctor> doctor;
  std::optional<DoctorLocation> location;
  std::shared_ptr<ProviderSchedule> schedule;
  ScheduleDepartment* department = nullptr;
  ScheduleSpecialty* specialty = nullptr;
  ScheduleVisitType* visitType = nullptr;
  std::optional<ScheduleTimeSlot> timeSlot;
  std::optional<DateTime> focusedDay;  // its date is read as a PST date
  bool offstage = true;

  // Applies one message; never throws ("Error updating selections" is logged).
  void updateSelections(const ScheduleSelectionUpdates& updates);

  ScheduleStepState stepState(const ScheduleStep& step) const;
  bool canDisplayStep(const ScheduleStep& step) const;

  // The message that carries these choices over to `fresh`, a schedule of the same doctor
  // read again: the opening doctor, the location (same department and location ids), the
  // specialty and the visit type that `fresh` still offers, and the picked day. A choice it
  // no longer offers is left out together with the choices below it; the time never comes
  // along (it is the one just refused or taken).
  ScheduleSelectionUpdates rematchedTo(const std::shared_ptr<ProviderSchedule>& fresh) const;

  // Throws "Missing required selections" or "Error creating appointment: {error}".
  PatientAppointment appointment() const;

 private:
  bool allChosen() const;
};
