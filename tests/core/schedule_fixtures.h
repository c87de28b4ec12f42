/*
 * Builds a Doctor and the matching schedule JSON from the inside out: slots go into visit types,
 * those into specialties, then departments, then the schedule. Each builder takes finished
 * children by value and moves them into an array created beforehand, so an empty list gives []
 * rather than a missing key.
 */
#pragma once

// A doctor with two practice locations and the JSON of a schedule for them.

#include <string>
#include <vector>

#include "models/doctor.h"
#include "utilities/date_time.h"
#include "utilities/json_access.h"

namespace schedule_fixtures {

inline DoctorLocation practice(const std::string& id, const std::string& name) {
  DoctorLocation l;
  l.locationId = id;
  l.address.locationName = name;
  return l;
}

inline Doctor doctor() {
  Doctor d;
  // These ids are repeated in schedule(); change them in both places or the two no longer match.
  d.providerId = "D-100";
  d.wholeName = "Jane Smith, MD";
  d.epicProviderId = "EPIC-100";
  DoctorName name;
  name.wholeName = "Jane Smith, MD";
  d.name = name;
  d.locations = {practice("L-1", "Main Clinic"), practice("L-2", "Harbor Clinic")};
  // Has to follow the filling of the list, since front() on an empty vector is undefined.
  d.location = d.locations.front();
  return d;
}

inline Json slot(const DateTime& utc) {
  // The instant is in "utc" alone; "dateTime" holds words that can't be read as a time.
  return Json{{"utc", utc.toUtc().toIso8601String()}, {"dateTime", "service text"}};
}

inline Json visitType(const std::string& id, bool isNew, std::vector<Json> timeSlots) {
  // The id "5" gives "PV-5" and "Visit 5". The new and existing patient flags are opposites, so no
  // visit type built here serves both.
  Json v{{"provider_visit_type_id", "PV-" + id},
         {"epic_visit_type_id", id},
         {"epic_visit_type_name", "Visit " + id},
         {"visit_type_name", "New Patient " + id},
         {"visit_type_alias", Json::array({{{"alias", "NP"}, {"sequence", 1},
                                             {"is_new_patient_visit_type", nullptr}}})},
         {"is_new_patient_visit_type", isNew},
         {"is_existing_patient_visit_type", !isNew},
         {"is_video_visit", false},
         {"is_tytocare_visit", false},
         {"time_slots", Json::array()}};
  for (auto& s : timeSlots) v["time_slots"].push_back(std::move(s));
  return v;
}

inline Json specialty(const std::string& id, std::vector<Json> visitTypes) {
  Json s{{"epic_specialty_id", id}, {"epic_specialty_name", "Specialty " + id},
         {"visit_types", Json::array()}};
  for (auto& v : visitTypes) s["visit_types"].push_back(std::move(v));
  return s;
}

inline Json address(bool withZip = true) {
  Json a{{"address", "100 Main St, Long Beach, CA 90802"},
         {"address_line1", "100 Main St"},
         {"address_line2", nullptr},
         {"city", "Long Beach"},
         {"state_code", "CA"}};
  // Without a zip the key is absent, unlike address_line2, which is present as null.
  if (withZip) a["zip_code"] = "90802";
  return a;
}

inline Json department(const std::string& id, const std::string& locationId,
                       std::vector<Json> specialties) {
  // Use "L-1" or "L-2" to match a location of doctor(); another id matches none of them.
  Json d{{"epic_department_id", id}, {"location_id", locationId}, {"address", address()},
         {"specialties", Json::array()}};
  for (auto& s : specialties) d["specialties"].push_back(std::move(s));
  return d;
}

inline Json schedule(std::vector<Json> departments) {
  Json s{{"provider_id", "D-100"}, {"epic_provider_id", "EPIC-100"}, {"npi", "1234567890"},
         {"name", "Jane Smith, MD"}, {"departments", Json::array()}};
  for (auto& d : departments) s["departments"].push_back(std::move(d));
  return s;
}

}  // namespace schedule_fixtures
