/*
 * Builds a patient from JSON, with each kind of nested list held in a small wrapper that reads,
 * sorts and writes its own records. Patient::fromJson picks out the lists and passes them to the
 * wrappers, which give readList a target vector, an element reader and a sort callback. The
 * wrappers that refer to doctors can also list distinct provider ids, and
 * Patient::distinctProviderIds merges those lists without repeats. The remaining methods answer
 * questions about the name and demographics or produce text with the SSN masked.
 */
#include "models/patient.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <unordered_set>

#include "models/patient_reading.h"
#include "models/record_sorting.h"
#include "utilities/app_log.h"
#include "utilities/json_records.h"

using patient_reading::listOrNull;
using patient_reading::readList;

namespace {

// Sorts by a text key in code-unit order; a record without its key stops the sort.
template <typename Record, typename Key>
void sortByText(std::vector<Record>& records, Key key, const char* what) {
  if (records.empty()) return;
  // All keys are checked before anything moves, because the comparison below dereferences them and
  // an empty optional there would be undefined behaviour. A throw therefore leaves the list in its
  // original order. Even a single record without its key throws, with a message such as
  // "PatientAllergy without its sort key".
  for (const auto& record : records) {
    if (!key(record)) throw std::runtime_error(std::string(what) + " without its sort key");
  }
  // Stable, so records with equal keys keep their incoming order. Code-unit order is
  // case-sensitive: "Zinc" comes before "aspirin", since capital letters have the lower codes.
  std::stable_sort(records.begin(), records.end(), [&](const Record& a, const Record& b) {
    return compareCodeUnits(*key(a), *key(b)) < 0;
  });
}

// insert().second is true only for an id not seen before, so ids come out in order of first
// appearance: 7, 3, 7 gives 7, 3. An unset id is skipped, but an empty string counts as an id. The
// same seen set must accompany the same output list across calls.
void addDistinct(std::vector<std::string>& out, std::unordered_set<std::string>& seen,
                 const std::optional<std::string>& id) {
  if (id && seen.insert(*id).second) out.push_back(*id);
}

// Entries without a provider are skipped, as are providers without an id, so the result can be
// shorter than the input or empty.
std::vector<std::string> providerIdsOf(const std::vector<std::optional<PatientProvider>>& list) {
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  for (const auto& provider : list) {
    if (provider) addDistinct(out, seen, provider->providerId);
  }
  return out;
}

}  // namespace

// ---- wrappers

PatientPhoneNumbers PatientPhoneNumbers::fromJson(const Json& list) {
  PatientPhoneNumbers w;
  // The sort is passed as a callback that captures w by reference, so it works on the very vector
  // readList is filling. The other wrappers follow the same pattern.
  readList("PatientPhoneNumbers", list, w.phoneNumbers, PatientPhoneNumber::fromJson,
           [&] { w.sort(); });
  return w;
}
Json PatientPhoneNumbers::toJson() const { return jsonx::recordListJson(phoneNumbers); }
void PatientPhoneNumbers::sort() {
  sortByText(phoneNumbers, [](const auto& r) { return r.phoneNumber; }, "PatientPhoneNumber");
}

PatientEmailAddresses PatientEmailAddresses::fromJson(const Json& list) {
  PatientEmailAddresses w;
  readList("PatientEmailAddresses", list, w.emailAddresses, PatientEmailAddress::fromJson,
           [&] { w.sort(); });
  return w;
}
Json PatientEmailAddresses::toJson() const { return jsonx::recordListJson(emailAddresses); }
void PatientEmailAddresses::sort() {
  sortByText(emailAddresses, [](const auto& r) { return r.emailAddress; }, "PatientEmailAddress");
}

PatientAddresses PatientAddresses::fromJson(const Json& list) {
  PatientAddresses w;
  readList("PatientAddresses", list, w.addresses, PatientAddress::fromJson, [&] { w.sort(); });
  return w;
}
Json PatientAddresses::toJson() const { return jsonx::recordListJson(addresses); }
void PatientAddresses::sort() {
  // The first address line is the sort key, so it is the one part of an address that sort()
  // insists on.
  sortByText(addresses, [](const auto& r) { return r.address1; }, "PatientAddress");
}

PatientInsurances PatientInsurances::fromJson(const Json& list) {
  PatientInsurances w;
  readList("PatientInsurances", list, w.insurances, PatientInsurance::fromJson,
           [&] { w.sort(); });
  return w;
}
Json PatientInsurances::toJson() const { return jsonx::recordListJson(insurances); }
void PatientInsurances::sort() {
  // Wrapping the name in an optional gives sortByText something it can test and dereference like
  // the other keys. An empty name passes the test and sorts first.
  sortByText(insurances, [](const auto& r) { return std::optional(r.insuranceName); },
             "PatientInsurance");
}

PatientAllergies PatientAllergies::fromJson(const Json& list) {
  PatientAllergies w;
  readList("PatientAllergies", list, w.allergies, PatientAllergy::fromJson, [&] { w.sort(); });
  return w;
}
Json PatientAllergies::toJson() const { return jsonx::recordListJson(allergies); }
void PatientAllergies::sort() {
  sortByText(allergies, [](const auto& r) { return r.allergyName; }, "PatientAllergy");
}
// Collects the diagnosing provider of each allergy, unset ones included, and leaves the skipping
// to providerIdsOf. The ids follow the current order of the allergies, so sorting first affects
// the result.
std::vector<std::string> PatientAllergies::distinctProviderIds() const {
  std::vector<std::optional<PatientProvider>> providers;
  for (const auto& a : allergies) providers.push_back(a.diagnosingProvider);
  return providerIdsOf(providers);
}

PatientConditions PatientConditions::fromJson(const Json& list) {
  PatientConditions w;
  readList("PatientConditions", list, w.conditions, PatientCondition::fromJson,
           [&] { w.sort(); });
  return w;
}
Json PatientConditions::toJson() const { return jsonx::recordListJson(conditions); }
void PatientConditions::sort() {
  sortByText(conditions, [](const auto& r) { return r.conditionName; }, "PatientCondition");
}
std::vector<std::string> PatientConditions::distinctProviderIds() const {
  std::vector<std::optional<PatientProvider>> providers;
  for (const auto& c : conditions) providers.push_back(c.diagnosingProvider);
  return providerIdsOf(providers);
}

PatientMedications PatientMedications::fromJson(const Json& list) {
  PatientMedications w;
  readList("PatientMedications", list, w.medications, PatientMedication::fromJson,
           [&] { w.sort(); });
  return w;
}
Json PatientMedications::toJson() const { return jsonx::recordListJson(medications); }
void PatientMedications::sort() {
  sortByText(medications, [](const auto& r) { return r.medicationName; }, "PatientMedication");
}
// Medications refer to their doctor as prescriber, where allergies and conditions use
// diagnosingProvider; the ids are gathered in the same way.
std::vector<std::string> PatientMedications::distinctProviderIds() const {
  std::vector<std::optional<PatientProvider>> providers;
  for (const auto& m : medications) providers.push_back(m.prescriber);
  return providerIdsOf(providers);
}

PatientRelations PatientRelations::fromJson(const Json& list) {
  PatientRelations w;
  readList("PatientRelations", list, w.relations, PatientRelation::fromJson, [&] { w.sort(); });
  return w;
}
Json PatientRelations::toJson() const { return jsonx::recordListJson(relations); }
void PatientRelations::sort() {
  // The key lies one level down, so a relation without a name record and one whose name lacks
  // wholeName both yield an empty key, and sortByText throws for either.
  sortByText(
      relations,
      [](const auto& r) { return r.name ? r.name->wholeName : std::optional<std::string>(); },
      "PatientRelation");
}

PatientCareTeam PatientCareTeam::fromJson(const Json& list) {
  PatientCareTeam w;
  // Doctor::fromJson takes a text before the JSON, so a lambda adapts it to the one-argument
  // reader used here.
  readList(
      "PatientCareTeam", list, w.careTeam,
      [](const Json& element) { return Doctor::fromJson("careTeam", element); },
      [&] { w.sort(); });
  return w;
}
Json PatientCareTeam::toJson() const { return jsonx::recordListJson(careTeam); }
void PatientCareTeam::sort() {
  // Compares through the doctors' own name order and not through sortByText, so there is no key
  // check and no throw for a missing key at this level.
  std::stable_sort(careTeam.begin(), careTeam.end(),
                   [](const Doctor& a, const Doctor& b) { return a.nameCompareTo(b) < 0; });
}
// The members are doctors themselves, so their ids are taken directly, without the detour through
// providerIdsOf.
std::vector<std::string> PatientCareTeam::distinctProviderIds() const {
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  for (const auto& d : careTeam) addDistinct(out, seen, d.providerId);
  return out;
}

// ---- patient

Patient Patient::fromJson(const Json& json) {
  try {
    // Accepts the record either wrapped in a "patient" object or bare. p is a reference into json,
    // so nothing is copied.
    const Json* inner = jsonx::optObject(json, "patient");
    const Json& p = inner ? *inner : json;
    Patient patient;
    patient.patientId = jsonx::reqString(p, "patient_id");
    patient.userName = jsonx::reqString(p, "user_name");
    if (const Json* name = jsonx::optObject(p, "name")) patient.name = PatientName::fromJson(*name);
    patient.dob = jsonx::optDateTime(p, "dob");
    patient.ssn = jsonx::optString(p, "ssn");
    patient.gender = jsonx::optString(p, "gender");
    patient.phoneNumbers = PatientPhoneNumbers::fromJson(listOrNull(p, "phone"));
    patient.emailAddresses = PatientEmailAddresses::fromJson(listOrNull(p, "email"));
    patient.addresses = PatientAddresses::fromJson(listOrNull(p, "address"));
    patient.insurances = PatientInsurances::fromJson(listOrNull(p, "insurance"));
    patient.medications = PatientMedications::fromJson(listOrNull(p, "medications"));
    patient.allergies = PatientAllergies::fromJson(listOrNull(p, "allergies"));
    patient.conditions = PatientConditions::fromJson(listOrNull(p, "conditions"));
    // The next of kin and emergency contacts are read from the outer object, beside "patient" and
    // not inside it. For a bare record both names refer to the same object, so the lookup is the
    // same.
    patient.nok = PatientRelations::fromJson(listOrNull(json, "nok"));
    patient.emergencyContacts = PatientRelations::fromJson(listOrNull(json, "emergency_contacts"));
    patient.careTeam = PatientCareTeam::fromJson(listOrNull(p, "care_team"));
    patient.appointments = PatientAppointments::fromJson(listOrNull(p, "appointments"));
    return patient;
  } catch (const std::exception& error) {
    clog.exceptionError("Error loading patient from JSON", error);
    // A bare throw passes on the original exception with its type intact; the caller gets no
    // half-filled patient.
    throw;
  }
}

// Writes one flat object without the "patient" wrapper, with the contacts at the same level as the
// other lists. The SSN is written as stored; masking belongs to toString.
Json Patient::toJson() const {
  return Json{{"patient_id", patientId},
              {"user_name", userName},
              {"name", jsonx::optRecordJson(name)},
              {"dob", jsonx::dateTimeJson(dob)},
              {"ssn", jsonx::orNull(ssn)},
              {"gender", jsonx::orNull(gender)},
              {"phone_numbers", phoneNumbers.toJson()},
              {"email_addresses", emailAddresses.toJson()},
              {"addresses", addresses.toJson()},
              {"insurances", insurances.toJson()},
              {"medications", medications.toJson()},
              {"allergies", allergies.toJson()},
              {"conditions", conditions.toJson()},
              {"nok", nok.toJson()},
              {"emergency_contacts", emergencyContacts.toJson()},
              {"care_team", careTeam.toJson()},
              {"appointments", appointments.toJson()}};
}

// The order of the tests matters: each one guards the dereference in the next. wholeName() relies
// on this result before it dereferences both optionals.
bool Patient::hasName() const { return name && name->wholeName && !name->wholeName->empty(); }

std::string Patient::wholeName() const {
  return hasName() ? *name->wholeName : "Cannot determine name";
}

// A name record is enough here even if its wholeName is empty, which is looser than hasName(). A
// name with insurance but no birth date qualifies; a birth date with insurance but no name does
// not.
bool Patient::hasDemographics() const {
  return name.has_value() && (dob.has_value() || insurances.isNotEmpty());
}

std::vector<std::string> Patient::distinctProviderIds() const {
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  // The order of the parts sets the order of the result. One seen set spans all five, so a doctor
  // who is on the care team and also prescribes a medication appears once, at the care team
  // position.
  for (const auto& part :
       {careTeam.distinctProviderIds(), conditions.distinctProviderIds(),
        allergies.distinctProviderIds(), medications.distinctProviderIds(),
        appointments.distinctProviderIds()}) {
    for (const auto& id : part) addDistinct(out, seen, id);
  }
  return out;
}

std::string Patient::toString() const {
  std::string maskedSsn = "null";
  if (ssn) {
    std::string digits;
    for (char c : *ssn) {
      // isdigit is undefined for negative values, which a plain char can hold, hence the cast.
      if (std::isdigit(static_cast<unsigned char>(c))) digits.push_back(c);
    }
    // Separators are gone by now, so 123-45-6789 gives ***-**-6789 however it was punctuated. With
    // fewer than four digits none are shown and the ending is ****. An unset SSN prints as null.
    maskedSsn = "***-**-" + (digits.size() >= 4 ? digits.substr(digits.size() - 4) : "****");
  }
  // The trailing Z marks a birth date held in UTC, so it can be told from a local one in the text.
  return "Patient ID: " + patientId + ", User Name: " + userName + ", Name: " + wholeName() +
         ", DOB: " + (dob ? dob->toDisplayString() + (dob->isUtc() ? "Z" : "") : "null") +
         ", SSN: " + maskedSsn;
}
