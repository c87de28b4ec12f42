/*
 * Supplies the JSON records that the directory tests parse, along with a helper that captures log
 * output. The record functions build a new value on every call, so a test may erase or overwrite
 * members without affecting another. The doctor has two shapes, a flat search record and a nested
 * detail record that embeds two results of doctorLocation(), while location() serves both location
 * readers. Expected values in the tests repeat these literals, so the two have to change together.
 */
#pragma once

// Sample service records and a log capture for the directory record tests.

#include <string>
#include <string_view>
#include <vector>

#include "utilities/app_log.h"
#include "utilities/json_access.h"

namespace directory_fixtures {

// Collects log entries (colors stripped) while alive.
struct LogLines {
  std::vector<std::string> lines;
  LogLines() {
    // The sink captures this object's address, so the object must stay where it is while
    // installed. The destructor takes the sink off before lines is destroyed.
    clog.setSink([this](std::string_view line) {
      std::string plain;
      for (std::size_t i = 0; i < line.size(); ++i) {
        // Skips a color sequence from the escape character up to its closing 'm'; the loop's own
        // increment then steps over the 'm'. "\x1b[31mHi" is stored as "Hi". Without a closing 'm'
        // the rest of the entry is dropped.
        if (line[i] == '\x1b') {
          while (i < line.size() && line[i] != 'm') ++i;
          continue;
        }
        plain.push_back(line[i]);
      }
      lines.push_back(std::move(plain));
    });
  }
  ~LogLines() { clog.resetSink(); }
  // Counts the entries that contain the text; an entry containing it twice still adds one.
  int count(std::string_view text) const {
    int n = 0;
    for (const auto& line : lines) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
  }
};

// Here name is a plain string and the booleans sit at the top level. Specialties and languages are
// deliberately usable as ordering checks, since the reader returns them in another order.
inline Json searchDoctor() {
  return Json::parse(R"({
    "provider_id": "42",
    "epic_provider_id": "E42",
    "npi": "1234567890",
    "name": "Jane Smith, MD",
    "distance": 3.25,
    "urls": {"website_url": "https://example.org/jane", "photo_profile_url": null},
    "rating": {"average": 4.5, "count": 31},
    "specialties": ["Pediatrics", "Family Medicine", "Internal Medicine"],
    "languages": ["Spanish", "English"],
    "insurances": ["Medicare", "Aetna"],
    "address": {"location_name": "Main Clinic", "address_line1": "100 Main St", "city": "Long Beach",
                "state_code": "CA", "zip_code": "90802"},
    "on_my_careteam": 1,
    "calculated_soonest": {"soonest_new_patient": "2024-03-05T17:30:00Z"},
    "contact_info": {"phone_number": "+1 (562) 555-0100"},
    "accept_new_patients": true,
    "open_scheduling": false,
    "video_visits": true,
    "is_pcp": true,
    "is_specialist": false,
    "uses_health_systems_emr": true
  })");
}

// The id and the name are the parts that differ between locations. The name goes inside address,
// as location_name, so the address object must already exist in the literal.
inline Json doctorLocation(const std::string& id, const std::string& name) {
  Json location = Json::parse(R"({
    "epic_department_id": "D1",
    "address": {"address_line1": "100 Main St", "city": "Long Beach", "state_code": "CA",
                "zip_code": "90802"},
    "contact_info": {"phone_number": "562-555-0100"},
    "coordinates": {"longitude": -118.19, "latitude": 33.77},
    "flags": {"sees_adults": true, "sees_children": true, "sees_newborns": false},
    "service_names": ["Lab"],
    "service_hours": [{"service_type_name": "Clinic", "is_open_hours": true,
                       "description": "8am-5pm"}]
  })");
  location["location_id"] = id;
  location["address"]["location_name"] = name;
  return location;
}

// Here name is an object and the booleans sit under flags. uses_health_systems_emr appears only
// there, which lets a test show that the nested copy is not the one read.
inline Json detailDoctor() {
  Json doctor = Json::parse(R"({
    "provider_id": "42",
    "npi": "1234567890",
    "name": {"whole_name": "Jane Smith, MD", "first_name": "Jane", "last_name": "Smith"},
    "on_my_careteam": 0,
    "soonest_new_patient": "2024-03-05T17:30:00Z",
    "flags": {"accept_new_patients": true, "video_visits": true, "is_pcp": true,
              "uses_health_systems_emr": true, "sees_adults": true, "sees_geriatrics": true},
    "contact_info": {"phone_number": "562-555-0100", "fax_number": "562-555-0199"},
    "attributes": {"bio_html": "<p>Hello</p>", "gender": "Female"},
    "education": [{"education_type": "Residency", "school_name": "UCLA", "year_graduated": 2005}]
  })");
  doctor["locations"] = Json::array({doctorLocation("L1", "Main Clinic"),
                                     doctorLocation("L2", "East Clinic")});
  return doctor;
}

// No chip or reservation applies to this record as it stands, so a test can switch on one at a
// time. Of its three hours entries, one has an empty description, one has none and only the last
// has text.
inline Json location() {
  return Json::parse(R"({
    "location_id": "L7",
    "name": "Harbor Urgent Care - Long Beach",
    "distance": 1.5,
    "specialties": ["Urgent Care"],
    "address": {"address_line1": "1 Harbor Way", "city": "Long Beach", "state_code": "CA",
                "zip_code": "90802"},
    "contact_info": {"phone_number": "562-555-0111"},
    "reserve_my_spot": {"hold_my_place": false, "clockwise_id": ""},
    "flags": {"accept_walk_ins": false, "onsite_imaging": false},
    "open_when": {"hours": "8am-8pm", "now": false},
    "location_ids": [{"external_id_type": "epic", "external_id": "E7"}],
    "provider_location_hours": [
      {"service_type_name": "Urgent Care", "description": "", "open_now": true},
      {"service_type_name": "Lab"},
      {"description": "8am-5pm", "open_now": false}
    ],
    "location_type_names": ["Primary Care", "Urgent Care", "Lab"],
    "providers": [{"provider_id": "9", "name": {"whole_name": "Ann Lee"}, "npi": "55"}],
    "provider_count": 12
  })");
}

}  // namespace directory_fixtures
