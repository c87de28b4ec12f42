/*
 * Builds the records of two fixed demo patients, one with a full history and one almost empty, and
 * looks records up by patient id. generatePatients is the entry point; the full record takes its
 * doctors from the given directory through pickDoctor, and small helpers shape the repeated JSON
 * parts. Appointments are kept as plans with day offsets instead of dates, and become dated JSON
 * only when a request is answered.
 */
#include "patients.h"

#include <algorithm>
#include <set>

#include "catalog.h"
#include "random.h"

namespace ps {

// Returns null for an unknown id. The pointer leads into the map and stays valid until that entry
// is erased or the map is destroyed.
const PatientRecord* PatientData::find(const std::string& patientId) const {
  auto it = records.find(patientId);
  return it == records.end() ? nullptr : &it->second;
}

namespace {

// The doctors nearest to the search point with one of the given specialties, preferring
// those who book online.
int pickDoctor(const Directory& dir, const std::string& specialty, const std::set<int>& used) {
  // A value of -1 means that no doctor has matched yet.
  int best = -1;
  double bestScore = 0;
  for (const auto& d : dir.doctors) {
    // Only a doctor's first specialty counts; one who lists the wanted specialty second is passed
    // over.
    if (used.count(d.index) || d.specialties.front() != specialty) continue;
    const auto& l = dir.locations[static_cast<std::size_t>(d.locations.front())];
    // Online booking is worth 20 miles: a doctor 15 miles away who offers it scores -5 and beats
    // one at 3 miles who does not, but at 25 miles the score of 5 loses. The distance is to the
    // doctor's first location.
    double score = distanceMiles(-118.18131, 33.78091, l.lon, l.lat) - (d.openScheduling ? 20 : 0);
    // Scores can be negative or positive, so best decides whether there is anything to compare
    // with, not bestScore. On a tie the earlier doctor stays.
    if (best < 0 || score < bestScore) {
      best = d.index;
      bestScore = score;
    }
  }
  // When nobody has the specialty, the first unused doctor of any kind stands in, so a small
  // directory still fills the role. The five picks of richPatient need at least five doctors.
  if (best < 0)
    for (const auto& d : dir.doctors)
      if (!used.count(d.index)) return d.index;
  return best;
}

// The id names this entry inside the patient's record, such as "PP1", while provider_id names the
// doctor. One doctor can therefore appear under several entry ids.
Json providerJson(const Directory& dir, int doctor, const std::string& id) {
  const DoctorRec& d = dir.doctors[static_cast<std::size_t>(doctor)];
  return Json{{"id", id},
              {"provider_id", d.providerId},
              {"epic_provider_id", d.epicProviderId},
              {"npi", d.npi},
              {"provider_name", d.wholeName()},
              {"provider_type", d.advancedPractice ? "Advanced Practice Provider" : "Physician"}};
}

// An empty middle name adds no extra space to whole_name and is answered as null instead of an
// empty string.
Json nameJson(const std::string& first, const std::string& middle, const std::string& last) {
  std::string whole = first + (middle.empty() ? "" : " " + middle) + " " + last;
  return Json{{"whole_name", whole},  {"first_name", first}, {"middle_name", middle.empty() ? Json(nullptr) : Json(middle)},
              {"last_name", last},    {"suffix", nullptr},   {"credentials_abbr", nullptr}};
}

Json phone(const std::string& id, const std::string& number, const std::string& type) {
  return Json{{"id", id}, {"phone_number", number}, {"phone_type", type}};
}

Json email(const std::string& id, const std::string& address, const std::string& type) {
  return Json{{"id", id}, {"email_address", address}, {"email_type", type}};
}

PatientRecord richPatient(const Directory& dir) {
  PatientRecord r;
  r.patientId = "100234";
  std::set<int> used;
  // Marks each pick as used, so no doctor fills two roles. The order of the calls matters, because
  // an earlier pick, above all a fallback, can take a doctor that a later one would have chosen.
  auto choose = [&](const std::string& specialty) {
    int d = pickDoctor(dir, specialty, used);
    used.insert(d);
    return d;
  };
  int pcp = choose("Family Medicine");
  int cardio = choose("Cardiology");
  int derm = choose("Dermatology");
  int endo = choose("Endocrinology");
  int obgyn = choose("Obstetrics and Gynecology");
  // careTeamJson lists the doctors in this order.
  r.careTeam = {pcp, cardio, derm, endo, obgyn};
  // Stands for a minute, not a day: plannedAppointment turns a negative minute into a time later
  // on the current day.
  const int today = -1;
  // Every plan uses the doctor's first location, the one pickDoctor measured to, and the first
  // specialty. The type should equal the name of a visit type the doctor offers, or the
  // appointment is rendered without a visit type id.
  auto plan = [&](const char* id, int doctor, int day, int minute, const char* type, const char* reason,
                  const char* status) {
    const DoctorRec& d = dir.doctors[static_cast<std::size_t>(doctor)];
    r.appointments.push_back({id, doctor, d.locations.front(), d.specialtyIndexes.front(), day,
                              minute, type, reason, status});
  };
  // The third argument counts days from today and the fourth is the minute of the day, so 2 and 9
  // * 60 + 30 mean 09:30 the day after tomorrow. The status is plain text that nothing here
  // derives from the offset: negative offsets carry "Completed" or "Cancelled", the others
  // "Scheduled", and a changed sign needs a changed status.
  plan("A100001", pcp, 0, today, "Follow-Up Visit", "Blood pressure check", "Scheduled");
  plan("A100002", endo, 2, 9 * 60 + 30, "Follow-Up Visit", "A1C review", "Scheduled");
  plan("A100003", derm, 5, 14 * 60, "New Patient Visit", "Mole on left shoulder", "Scheduled");
  plan("A100004", cardio, -3, 10 * 60 + 15, "Follow-Up Visit", "Palpitations follow-up", "Completed");
  plan("A100005", pcp, -6, 8 * 60 + 45, "Video Visit", "Cough and congestion", "Completed");
  plan("A100006", obgyn, 21, 11 * 60, "Annual Physical", "Well-woman exam", "Scheduled");
  plan("A100007", cardio, 47, 15 * 60 + 30, "Follow-Up Visit", "Echocardiogram results", "Scheduled");
  plan("A100008", pcp, -32, 9 * 60, "Annual Physical", "Annual physical", "Completed");
  plan("A100009", endo, -95, 13 * 60 + 30, "New Patient Visit", "Type 2 diabetes consultation", "Completed");
  plan("A100010", derm, -140, 16 * 60, "New Patient Visit", "Eczema flare", "Cancelled");
  plan("A100011", pcp, -410, 10 * 60, "Annual Physical", "Annual physical", "Completed");

  // Leaves out care_team and appointments, which patientInfoJson sets on its own copy; values put
  // here under those keys would be overwritten.
  Json p = Json::object();
  p["patient_id"] = r.patientId;
  p["user_name"] = "maria.garcia";
  p["name"] = nameJson("Maria", "Elena", "Garcia");
  p["dob"] = "1978-04-12";
  p["ssn"] = "XXX-XX-4417";
  p["gender"] = "Female";
  // The numbers are written in different styles on purpose of variety in the data, and phone
  // passes them on unchanged, so readers of the answer must cope with each form.
  p["phone"] = Json::array({phone("PH1", "(562) 555-0148", "Mobile"), phone("PH2", "562-555-0131", "Home"),
                            phone("PH3", "+1 562 555 0177 ext. 204", "Work")});
  p["email"] = Json::array({email("EM1", "maria.garcia@example.com", "Personal"),
                            email("EM2", "mgarcia@work.example", "Work")});
  p["address"] = Json::array(
      {Json{{"id", "AD1"}, {"address_line_1", "2417 E 3rd St"}, {"address_line_2", "Apt 5"},
            {"city", "Long Beach"}, {"state", "CA"}, {"zip", "90814"}, {"address_type", "Home"}},
       Json{{"id", "AD2"}, {"address_line_1", "PO Box 14820"}, {"address_line_2", nullptr},
            {"city", "Long Beach"}, {"state", "CA"}, {"zip", "90853"}, {"address_type", "Mailing"}}});
  // The active flag is stored, not worked out from the dates, so the two have to be edited
  // together.
  p["insurance"] = Json::array(
      {Json{{"id", "IN1"}, {"insurance_id", "VHP-PPO-22"}, {"insurance_name", "Vannicor Health Plan"},
            {"insurance_type", "PPO"}, {"group_number", "GRP-88213"}, {"member_id", "VHP004417822"},
            {"effective_date", "2023-01-01"}, {"expiration_date", "2026-12-31"}, {"active", true}},
       Json{{"id", "IN2"}, {"insurance_id", "BSC-HMO-07"}, {"insurance_name", "Blue Shield of California HMO"},
            {"insurance_type", "HMO"}, {"group_number", "W0051177"}, {"member_id", "XEB901155320"},
            {"effective_date", "2018-07-01"}, {"expiration_date", "2022-12-31"}, {"active", false}}});
  // Covers the optional fields: the last entry has null for the date, the refills and the
  // prescriber. Zero refills, as in the third entry, is a known count and differs from null.
  p["medications"] = Json::array(
      {Json{{"id", "MD1"}, {"medication_id", "RX-860975"}, {"medication_name", "Metformin 500 mg tablet"},
            {"dosage", "500 mg"}, {"frequency", "Twice daily with meals"}, {"date_prescribed", "2024-02-14"},
            {"refills_remaining", 3}, {"prescribing_provider", providerJson(dir, endo, "PP1")}},
       Json{{"id", "MD2"}, {"medication_id", "RX-314076"}, {"medication_name", "Lisinopril 10 mg tablet"},
            {"dosage", "10 mg"}, {"frequency", "Once daily"}, {"date_prescribed", "2023-09-05"},
            {"refills_remaining", 1}, {"prescribing_provider", providerJson(dir, pcp, "PP2")}},
       Json{{"id", "MD3"}, {"medication_id", "RX-197361"}, {"medication_name", "Atorvastatin 20 mg tablet"},
            {"dosage", "20 mg"}, {"frequency", "Once daily at bedtime"}, {"date_prescribed", "2023-11-20"},
            {"refills_remaining", 0}, {"prescribing_provider", providerJson(dir, cardio, "PP3")}},
       Json{{"id", "MD4"}, {"medication_id", "RX-106258"}, {"medication_name", "Hydrocortisone 1% cream"},
            {"dosage", "Thin layer"}, {"frequency", "As needed"}, {"date_prescribed", nullptr},
            {"refills_remaining", nullptr}, {"prescribing_provider", nullptr}}});
  // The "PP" ids run on through medications, allergies and conditions, so a new entry needs a
  // number not used in any of the three lists.
  p["allergies"] = Json::array(
      {Json{{"id", "AL1"}, {"allergy_id", "ALG-7980"}, {"allergy_name", "Penicillin"}, {"reaction", "Hives"},
            {"severity", "Moderate"}, {"date_diagnosed", "2001-06-18"},
            {"diagnosing_provider", providerJson(dir, pcp, "PP4")}, {"active", true}},
       Json{{"id", "AL2"}, {"allergy_id", "ALG-1002"}, {"allergy_name", "Shellfish"},
            {"reaction", "Swelling of lips"}, {"severity", "Severe"}, {"date_diagnosed", "2015-03-02"},
            {"diagnosing_provider", nullptr}, {"active", true}},
       Json{{"id", "AL3"}, {"allergy_id", "ALG-3321"}, {"allergy_name", "Latex"}, {"reaction", "Rash"},
            {"severity", "Mild"}, {"date_diagnosed", "2009-10-27"},
            {"diagnosing_provider", providerJson(dir, derm, "PP5")}, {"active", false}}});
  // The last entry's diagnosis date also carries a time of day, while the other two are plain
  // dates.
  p["conditions"] = Json::array(
      {Json{{"id", "CN1"}, {"condition_id", "E11.9"}, {"condition_name", "Type 2 diabetes mellitus"},
            {"date_diagnosed", "2024-01-30"}, {"diagnosing_provider", providerJson(dir, endo, "PP6")}, {"active", true}},
       Json{{"id", "CN2"}, {"condition_id", "I10"}, {"condition_name", "Essential hypertension"},
            {"date_diagnosed", "2019-05-09"}, {"diagnosing_provider", providerJson(dir, pcp, "PP7")}, {"active", true}},
       Json{{"id", "CN3"}, {"condition_id", "L30.9"}, {"condition_name", "Dermatitis"},
            {"date_diagnosed", "2021-08-15T10:30:00"}, {"diagnosing_provider", providerJson(dir, derm, "PP8")},
            {"active", false}}});
  r.patient = std::move(p);
  // Json::array keeps the single entry inside a list, so the field has the same shape for one
  // person as for several.
  r.nok = Json::array({Json{{"id", "NK1"}, {"patient_id", r.patientId}, {"name", nameJson("Roberto", "", "Garcia")},
                            {"relationship", "Spouse"},
                            {"phone", Json::array({phone("NKP1", "(562) 555-0163", "Mobile")})},
                            {"email", Json::array({email("NKE1", "roberto.garcia@example.com", "Personal")})}}});
  // One contact has an empty email list and the other a null, so both forms of having no address
  // occur in the answers.
  r.emergencyContacts = Json::array(
      {Json{{"id", "EC1"}, {"patient_id", r.patientId}, {"name", nameJson("Lucia", "", "Morales")},
            {"relationship", "Sister"},
            {"phone", Json::array({phone("ECP1", "714-555-0119", "Mobile"), phone("ECP2", "714.555.0122", "Work")})},
            {"email", Json::array()}},
       Json{{"id", "EC2"}, {"patient_id", r.patientId}, {"name", nameJson("Roberto", "", "Garcia")},
            {"relationship", "Spouse"}, {"phone", Json::array({phone("ECP3", "(562) 555-0163", "Mobile")})},
            {"email", nullptr}}});
  return r;
}

// Has no care team and no appointment plans, so the lists for this patient hold only what comes
// from bookings. The next of kin and emergency contacts keep their default empty arrays.
PatientRecord newPatient() {
  PatientRecord r;
  r.patientId = "100871";
  Json p = Json::object();
  p["patient_id"] = r.patientId;
  p["user_name"] = "sam.lee";
  p["name"] = nameJson("Sam", "", "Lee");
  p["dob"] = "1996-09-03";
  p["ssn"] = nullptr;
  p["gender"] = "Male";
  p["phone"] = Json::array({phone("PH1", "562-555-0190", "Mobile")});
  p["email"] = Json::array({email("EM1", "sam.lee@example.com", "Personal")});
  // Empty lists are set explicitly so that the keys still appear in the answer.
  p["address"] = Json::array();
  p["insurance"] = Json::array();
  p["medications"] = Json::array();
  p["allergies"] = Json::array();
  p["conditions"] = Json::array();
  r.patient = std::move(p);
  return r;
}

}  // namespace

PatientData generatePatients(const Directory& directory) {
  PatientData data;
  PatientRecord rich = richPatient(directory);
  PatientRecord fresh = newPatient();
  // std::move is only a cast here, so the id is still intact when it is used as the key; the
  // contents move in the assignment that follows.
  data.records[rich.patientId] = std::move(rich);
  data.records[fresh.patientId] = std::move(fresh);
  return data;
}

}  // namespace ps
