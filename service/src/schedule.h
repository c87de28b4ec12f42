#pragma once
// Bookable time: visit types per doctor and specialty, and open time slots over the
// next 60 days, computed from the seed and the current day (so always ahead).
#include <optional>
#include <string>
#include <vector>

#include "clock.h"
#include "directory.h"
#include "jwt.h"

namespace ps {

struct ServiceContext;

constexpr int kScheduleDays = 60;

struct VisitTypeDef {
  std::string epicId, epicName, name, instructions;
  bool isNew = false, isExisting = false, isVideo = false, isTytocare = false;
  bool hasSlots = true;
  int specialty = 0;
};

std::vector<VisitTypeDef> visitTypesFor(const DoctorRec& doctor, int specialty);

struct SlotRef {
  Seconds utc = 0;
  int location = 0;
  int specialty = 0;
  std::string epicVisitTypeId;
};

// Slots the schedule offers from now on, booked ones included when withBooked.
std::vector<SlotRef> doctorSlots(const ServiceContext& ctx, const DoctorRec& doctor, Seconds now,
                                 bool withBooked);
// The first free new-patient slot more than two hours ahead.
std::optional<Seconds> soonestNewPatientSlot(const ServiceContext& ctx, const DoctorRec& doctor,
                                             Seconds now);
// The "schedule" object of the provider schedule answer.
Json providerScheduleJson(const ServiceContext& ctx, const DoctorRec& doctor, Seconds now);

}  // namespace ps
