/*
 * Builds one JSON doctor record from nothing but an index and two switches, so equal arguments
 * give equal bytes and runs stay comparable. The benchmarks call it in a loop and push each result
 * into the matches array of an answer they then dump to text. Remainders of the index by different
 * divisors set list lengths, flags and missing values, so neighbouring records differ in shape as
 * well as in text.
 */
#pragma once

// One doctor match of a synthetic search answer for the benchmarks: the service's field
// shapes, varied by index. Photos (every third doctor, on a local address) and a mix of five
// languages are optional; without them every doctor speaks English and Spanish.

#include <string>

#include "utilities/json_access.h"

struct SyntheticDoctorOptions {
  bool photos = false;
  bool languageMix = false;
};

inline Json syntheticDoctor(int i, SyntheticDoctorOptions options = {}) {
  static const char* kSpecialties[] = {"Cardiology", "Family Medicine", "Internal Medicine",
                                       "Pediatrics", "Dermatology", "Neurology"};
  static const char* kLanguages[] = {"Spanish", "English", "Korean", "Tagalog", "arabic"};
  Json d = Json::object();
  // The sum is done in int, so with a 32-bit int the index must stay at or below 247,483,647.
  d["npi"] = std::to_string(1900000000 + i);
  d["distance"] = 0.5 + (i % 400) * 0.25;
  // With photos on, indices that 3 does not divide get the picture: 1 and 2 do, 0 and 3 hold null.
  d["urls"] = {{"website_url", nullptr},
               {"photo_profile_url",
                options.photos && i % 3 ? Json("http://127.0.0.1/images/d.svg") : Json()},
               {"video_profile_url", nullptr},
               {"page_url", "https://www.example.org/doctors/" + std::to_string(i)}};
  d["rating"] = {{"average", 3.0 + (i % 20) / 10.0}, {"count", 10 + i % 500}};
  if (options.languageMix) {
    d["languages"] = Json::array();
    // Gives one to four languages, distinct because fewer than five are taken in a row. Index 7
    // starts at entry 2 and wraps: Korean, Tagalog, arabic, Spanish.
    for (int k = 0; k <= i % 4; ++k) d["languages"].push_back(kLanguages[(i + k) % 5]);
  } else {
    d["languages"] = Json::array({"English", "Spanish"});
  }
  d["insurances"] = Json::array();
  // Steps of 7 share no factor with 40, so the twelve plans never repeat within a doctor; index 0
  // starts 0, 7, 14 and wraps from 35 to 2.
  for (int k = 0; k < 12; ++k) d["insurances"].push_back("Health Plan " + std::to_string((i + k * 7) % 40));
  d["specialties"] = Json::array();
  for (int k = 0; k <= i % 3; ++k) d["specialties"].push_back(kSpecialties[(i + k) % 6]);
  d["provider_id"] = std::to_string(10000 + i);
  d["epic_provider_id"] = std::to_string(3000000 + i);
  d["name"] = "Doctor Number " + std::to_string(i) + ", MD";
  d["address"] = {{"location_name", "Specialty Care - Downtown"},
                  {"address", "3288 Woodruff Ave, Suite 506, Long Beach, CA 90802"},
                  {"address_line1", "3288 Woodruff Ave"},
                  {"address_line2", "Suite 506"},
                  {"city", "Long Beach"},
                  {"state_code", "CA"},
                  {"zip_code", "90802"},
                  {"location_directions", "https://maps.example.org/?d=33.77,-118.19"},
                  {"location_id", std::to_string(50000 + i % 60)},
                  {"total_location_count", 1 + i % 3}};
  d["on_my_careteam"] = i % 50 == 0 ? 1 : 0;
  // Every fourth doctor lacks the key altogether, rather than holding a null.
  if (i % 4 != 0) {
    d["calculated_soonest"] = {{"soonest_new_patient", "2026-12-15T16:00:00Z"}};
  }
  d["contact_info"] = {{"phone_number", "714.555.0175"},
                       {"phone_number_alt", "714-555-0178"},
                       {"phone_number_alt_type", "Fax"},
                       {"provider_phone_number", nullptr},
                       {"fax_number", "562.555.0126"},
                       {"email_address", "doctor" + std::to_string(i) + "@example.org"}};
  d["accept_new_patients"] = i % 2 == 0;
  d["open_scheduling"] = i % 3 == 0;
  d["video_visits"] = i % 5 == 0;
  d["is_pcp"] = i % 2 == 1;
  d["is_specialist"] = i % 2 == 0;
  d["uses_health_systems_emr"] = i % 7 != 0;
  return d;
}
