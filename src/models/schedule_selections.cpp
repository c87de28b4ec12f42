/*
 * Holds the user's choices in a scheduling flow and derives the rest from them: which steps are
 * done or open, the message that restores the choices on a newly read schedule, and the finished
 * appointment. Changes arrive as a message that updateSelections applies from the schedule down to
 * the time slot, clearing the levels below each real change. Departments, specialties and visit
 * types are raw pointers into the held schedule, so they are dropped when it is replaced. To keep
 * the choices across a reread, build the message with rematchedTo before the old schedule is
 * released.
 */
#include "models/schedule_selections.h"

#include <stdexcept>

#include "utilities/app_log.h"
#include "utilities/extensions.h"

const ScheduleStep ScheduleStep::doctor{0, ScheduleStepType::doctor};
const ScheduleStep ScheduleStep::location{1, ScheduleStepType::location};
const ScheduleStep ScheduleStep::specialty{2, ScheduleStepType::specialty};
const ScheduleStep ScheduleStep::visitType{3, ScheduleStepType::visitType};
const ScheduleStep ScheduleStep::timeSlot{4, ScheduleStepType::timeSlot};
const ScheduleStep ScheduleStep::scheduleAppointment{5, ScheduleStepType::scheduleAppointment};

// The array is built from literals on first use, so it does not rely on the named constants being
// initialized. Index and type must agree in both places, and each index must equal its position
// because operator+ looks steps up by it.
const std::array<ScheduleStep, 6>& ScheduleStep::values() {
  static const std::array<ScheduleStep, 6> steps{
      ScheduleStep{0, ScheduleStepType::doctor},    ScheduleStep{1, ScheduleStepType::location},
      ScheduleStep{2, ScheduleStepType::specialty}, ScheduleStep{3, ScheduleStepType::visitType},
      ScheduleStep{4, ScheduleStepType::timeSlot},
      ScheduleStep{5, ScheduleStepType::scheduleAppointment}};
  return steps;
}

ScheduleStep ScheduleStep::operator+(int n) const {
  const int target = index + n;
  // timeSlot + 1 gives scheduleAppointment, while timeSlot + 2 aims at index 6 and stays timeSlot.
  // The test also stops negative targets before the cast to an unsigned index.
  if (target < 0 || target >= static_cast<int>(values().size())) return *this;
  return values()[static_cast<std::size_t>(target)];
}

std::string toString(ScheduleStepType type) {
  switch (type) {
    case ScheduleStepType::doctor: return "ScheduleStepType.doctor";
    case ScheduleStepType::location: return "ScheduleStepType.location";
    case ScheduleStepType::specialty: return "ScheduleStepType.specialty";
    case ScheduleStepType::visitType: return "ScheduleStepType.visitType";
    case ScheduleStepType::timeSlot: return "ScheduleStepType.timeSlot";
    case ScheduleStepType::scheduleAppointment: return "ScheduleStepType.scheduleAppointment";
  }
  return "ScheduleStepType.unknown";
}

std::string toString(ScheduleStepState state) {
  switch (state) {
    case ScheduleStepState::complete: return "ScheduleStepState.complete";
    case ScheduleStepState::indexed: return "ScheduleStepState.indexed";
    case ScheduleStepState::disabled: return "ScheduleStepState.disabled";
  }
  return "ScheduleStepState.unknown";
}

// ---- updates

namespace {

std::string doctorName(const Doctor& doctor) {
  return doctor.name && doctor.name->wholeName ? *doctor.name->wholeName : "null";
}

std::string boolText(bool value) { return value ? "true" : "false"; }

}  // namespace

// Absent fields are left out rather than written as null. The focused day goes under "focusDate",
// unlike the member's name.
Json ScheduleSelectionUpdates::toJson() const {
  Json out = Json::object();
  if (schedule) out["schedule"] = schedule->toJson();
  if (doctor) out["doctor"] = doctor->toJson();
  if (department) out["department"] = department->toJson();
  if (specialty) out["specialty"] = specialty->toJson();
  if (visitType) out["visitType"] = visitType->toJson();
  if (timeSlot) out["timeSlot"] = timeSlot->toJson();
  if (offstage) out["offstage"] = *offstage;
  if (focusedDay) out["focusDate"] = toSchedulingFormat(*focusedDay);
  return out;
}

std::string ScheduleSelectionUpdates::toString() const {
  std::string out;
  auto add = [&out](const char* key, const std::string& value) {
    out += (out.empty() ? "" : ", ") + std::string(key) + ": " + value;
  };
  if (schedule) add("schedule", schedule->name);
  if (doctor) add("doctor", doctorName(*doctor));
  if (department) add("department", department->address.address.value_or("null"));
  if (specialty) add("specialty", specialty->epicSpecialtyName);
  if (visitType) add("visitType", visitType->epicVisitTypeName);
  // The slot is an instant and has to be converted to PST; the focused day below is formatted
  // unconverted because its date already counts as a PST date.
  if (timeSlot) add("timeSlot", toSchedulingFormat(toPST(timeSlot->utc)));
  if (offstage) add("offstage", boolText(*offstage));
  if (focusedDay) add("focusDate", toSchedulingFormat(*focusedDay));
  return "{" + out + "}";
}

// ---- selections

ScheduleSelections::ScheduleSelections(std::shared_ptr<const Doctor> initial)
    : initialDoctor(std::move(initial)) {}

// Works from the top choice down. Each level clears those below it before they get their own turn,
// so one message can carry a department, its specialty and a visit type together.
void ScheduleSelections::updateSelections(const ScheduleSelectionUpdates& updates) {
  if (updates.offstage && *updates.offstage != offstage) offstage = *updates.offstage;

  // Identity counts, not content: the same schedule read again is a new one. The raw pointers must
  // go because their records may be freed with the old schedule.
  if (updates.schedule && updates.schedule != schedule) {
    // Set ahead of the doctor check below: a message holding both a new schedule and initialDoctor
    // then shows no doctor change there, which would drop the schedule just stored.
    doctor = initialDoctor;
    schedule = updates.schedule;
    department = nullptr;
    location.reset();
    specialty = nullptr;
    visitType = nullptr;
    timeSlot.reset();
  }

  try {
    if (updates.doctor && updates.doctor != doctor) {
      doctor = updates.doctor;
      location = doctor->location;
      schedule.reset();
      department = nullptr;
      specialty = nullptr;
      visitType = nullptr;
      timeSlot.reset();
    }

    ScheduleSpecialty* newSpecialty = updates.specialty;
    if (updates.department && updates.department != department) {
      department = updates.department;
      location = department->location;
      specialty = nullptr;
      visitType = nullptr;
      timeSlot.reset();
      // A department with one specialty decides it, whatever the message held.
      if (ScheduleSpecialty* only = department->defaultSpecialty()) newSpecialty = only;
    }

    // A department change has already nulled the specialty, so even the pointer held before counts
    // as new here.
    if (newSpecialty && newSpecialty != specialty) {
      specialty = newSpecialty;
      visitType = nullptr;
      timeSlot.reset();
    }

    if (updates.visitType && updates.visitType != visitType) {
      visitType = updates.visitType;
      timeSlot.reset();
    }

    // Picking a day, even the same one, asks for a new time slot.
    if (updates.focusedDay) {
      // The other branches leave the picked day alone, so it outlives a new doctor or visit type.
      focusedDay = updates.focusedDay;
      timeSlot.reset();
    }

    // Comes last so that a slot sent along with a new visit type or day survives the resets above.
    if (updates.timeSlot) timeSlot = updates.timeSlot;
  } catch (const std::exception& error) {
    // Changes applied before the exception stay in place; there is no rollback.
    clog.exceptionError("Error updating selections", error);
  }
}

// Finds the old choices by their ids, since the records of `fresh` have other addresses. The loops
// are nested, so without a matching department neither specialty nor visit type is looked for.
// With a null `fresh` only the doctor and the picked day are carried.
ScheduleSelectionUpdates ScheduleSelections::rematchedTo(
    const std::shared_ptr<ProviderSchedule>& fresh) const {
  ScheduleSelectionUpdates updates{.schedule = fresh, .doctor = initialDoctor};
  if (fresh) {
    for (auto& candidate : fresh->departments) {
      if (!department || candidate.epicDepartmentId != department->epicDepartmentId ||
          candidate.locationId != department->locationId) {
        continue;
      }
      updates.department = &candidate;
      for (auto& candidateSpecialty : candidate.specialties) {
        if (!specialty || candidateSpecialty.epicSpecialtyId != specialty->epicSpecialtyId) continue;
        updates.specialty = &candidateSpecialty;
        for (auto& candidateVisitType : candidateSpecialty.visitTypes) {
          if (visitType && candidateVisitType.epicVisitTypeId == visitType->epicVisitTypeId &&
              candidateVisitType.providerVisitTypeId == visitType->providerVisitTypeId) {
            updates.visitType = &candidateVisitType;
          }
        }
      }
    }
  }
  updates.focusedDay = focusedDay;
  return updates;
}

// The focused day is not required, as the time slot fixes the date by itself.
bool ScheduleSelections::allChosen() const {
  return doctor && location && schedule && department && specialty && visitType && timeSlot;
}

ScheduleStepState ScheduleSelections::stepState(const ScheduleStep& step) const {
  using enum ScheduleStepState;
  switch (step.type) {
    case ScheduleStepType::doctor:
      return complete;
    case ScheduleStepType::location:
      // The department decides this step, not `location`: choosing a doctor already fills
      // `location` from the doctor's record while no department is picked.
      return department ? complete : doctor ? indexed : disabled;
    case ScheduleStepType::specialty:
      return specialty ? complete : department ? indexed : disabled;
    case ScheduleStepType::visitType:
      return visitType ? complete : (specialty && department) ? indexed : disabled;
    case ScheduleStepType::timeSlot:
      return timeSlot ? complete : (visitType && specialty && department) ? indexed : disabled;
    case ScheduleStepType::scheduleAppointment:
      // This last step is never complete, only indexed once everything is chosen.
      return allChosen() ? indexed : disabled;
  }
  return disabled;
}

bool ScheduleSelections::canDisplayStep(const ScheduleStep& step) const {
  switch (step.type) {
    case ScheduleStepType::doctor:
      return true;
    case ScheduleStepType::location:
      return doctor != nullptr;
    case ScheduleStepType::specialty:
      return doctor && department;
    case ScheduleStepType::visitType:
      return doctor && department && specialty;
    case ScheduleStepType::timeSlot:
      return doctor && department && specialty && visitType;
    case ScheduleStepType::scheduleAppointment:
      return allChosen();
  }
  return false;
}

namespace {

// The returned reference points into the caller's optional, which must outlive its use.
const std::string& requireText(const std::optional<std::string>& value, const char* what) {
  if (!value) throw std::runtime_error(std::string("Missing ") + what);
  return *value;
}

}  // namespace

PatientAppointment ScheduleSelections::appointment() const {
  // Stands outside the try block, so this message reaches the caller without the prefix added
  // below. It also guarantees that the pointers dereferenced from here on are set.
  if (!allChosen()) throw std::runtime_error("Missing required selections");
  try {
    const Address& address = department->address;
    PatientAppointment a;
    a.providerId = doctor->providerId;
    a.epicProviderId = requireText(doctor->epicProviderId, "doctor's epicProviderId");
    if (!doctor->name) throw std::runtime_error("Missing doctor's name");
    a.providerName = requireText(doctor->name->wholeName, "doctor's wholeName");
    // The PST wall clock marked as UTC: the service reads the time as written.
    a.appointmentDateTime = toPST(timeSlot->utc);
    a.epicDepartmentId = department->epicDepartmentId;
    a.departmentAddress1 = requireText(address.addressLine1, "department's addressLine1");
    a.departmentAddress2 = address.addressLine2;
    a.departmentCity = requireText(address.city, "department's city");
    a.departmentState = requireText(address.stateCode, "department's stateCode");
    a.departmentZip = requireText(address.zipCode, "department's zipCode");
    a.locationId = department->locationId;
    a.epicSpecialtyId = specialty->epicSpecialtyId;
    a.specialtyName = specialty->epicSpecialtyName;
    a.epicVisitTypeId = visitType->epicVisitTypeId;
    a.appointmentType = visitType->visitTypeName;
    a.appointmentStatus = "Scheduled";
    return a;
  } catch (const std::exception& error) {
    clog.exceptionError("Error creating appointment", error);
    // A department without a zip code, for example, ends as "Error creating appointment: Missing
    // department's zipCode".
    throw std::runtime_error(std::string("Error creating appointment: ") + error.what());
  }
}
