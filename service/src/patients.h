#pragma once
// The demo patients' records, with appointments placed relative to the current day.
#include <map>
#include <string>
#include <vector>

#include "clock.h"
#include "directory.h"
#include "jwt.h"

namespace ps {

struct ServiceContext;

struct AppointmentPlan {
  std::string id;
  int doctor = 0;
  int location = 0;
  int specialty = 0;
  int dayOffset = 0;     // days from today
  int minuteOfDay = -1;  // wall clock; -1: later today
  std::string visitType, reason, status;
};

struct PatientRecord {
  std::string patientId;
  Json patient;  // the patient object without "care_team" and "appointments"
  Json nok = Json::array();
  Json emergencyContacts = Json::array();
  std::vector<int> careTeam;
  std::vector<AppointmentPlan> appointments;
};

class PatientData {
 public:
  std::map<std::string, PatientRecord> records;
  const PatientRecord* find(const std::string& patientId) const;
};

PatientData generatePatients(const Directory& directory);

// Appointments (generated and booked) with their "doctor" and "location" objects.
Json appointmentsJson(const ServiceContext& ctx, const PatientRecord& record, Seconds now);
// Care team doctors in the search form, marked "on_my_careteam": 1.
Json careTeamJson(const ServiceContext& ctx, const PatientRecord& record, Seconds now);
// {"patient": {...}, "nok": [...], "emergency_contacts": [...]}
Json patientInfoJson(const ServiceContext& ctx, const PatientRecord& record, Seconds now);

}  // namespace ps
