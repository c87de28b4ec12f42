/*
 * Turns JSON into the patient's list records and back. The readers other than the insurance one
 * fill a local record by reference inside readPartially, so a thrown failure ends the reading, is
 * logged, and leaves the fields set so far in the returned record. The order of the reads
 * therefore decides what survives a bad key. Nested records such as a provider or a relation's
 * name absorb their own failures the same way, and the outer record carries on. The writers put
 * null where an optional field is unset, so a partly read record can still be written.
 */
#include "models/patient_records.h"

#include "models/patient_reading.h"
#include "utilities/json_records.h"

using jsonx::dateTimeJson;
using jsonx::optBool;
using jsonx::optDateTime;
using jsonx::optInt;
using jsonx::optString;
using jsonx::orNull;
using jsonx::reqString;
using patient_reading::readPartially;

namespace {

// A required text of a record that keeps partial reads: the key must be present.
std::optional<std::string> required(const Json& json, const char* key) {
  // A throw happens before the caller's assignment, so the field stays unset. The optional return
  // type lets a required key fill a field that may end up empty.
  return reqString(json, key);
}

// Keeps three states apart: true, false, and unset when the reader stopped at or before this key.
// Callers must not take unset for false.
std::optional<bool> requiredFlag(const Json& json, const char* key) {
  return jsonx::reqBool(json, key);
}

// An absent provider gives nullopt. A provider object that lacks its own required key still gives
// a value, only partly filled, because PatientProvider::fromJson logs that failure itself and the
// surrounding record goes on to its next key.
std::optional<PatientProvider> optProvider(const Json& json, const char* key) {
  const Json* member = jsonx::optObject(json, key);
  if (!member) return std::nullopt;
  return PatientProvider::fromJson(*member);
}

}  // namespace

// All six parts are optional, and wholeName is taken only from its own key. It isn't built from
// the other parts, so it can be unset while firstName and lastName are set.
PatientName PatientName::fromJson(const Json& json) {
  PatientName n;
  readPartially("PatientName", [&] {
    n.wholeName = optString(json, "whole_name");
    n.firstName = optString(json, "first_name");
    n.middleName = optString(json, "middle_name");
    n.lastName = optString(json, "last_name");
    n.suffix = optString(json, "suffix");
    n.credentialsAbbr = optString(json, "credentials_abbr");
  });
  return n;
}

Json PatientName::toJson() const {
  return Json{{"whole_name", orNull(wholeName)},   {"first_name", orNull(firstName)},
              {"middle_name", orNull(middleName)}, {"last_name", orNull(lastName)},
              {"suffix", orNull(suffix)},          {"credentials_abbr", orNull(credentialsAbbr)}};
}

// The id is optional here, unlike in the email and postal address records, so a number without one
// is still read. A missing phone_number keeps the id but leaves the type unread.
PatientPhoneNumber PatientPhoneNumber::fromJson(const Json& json) {
  PatientPhoneNumber p;
  readPartially("PatientPhoneNumber", [&] {
    p.id = optString(json, "id");
    p.phoneNumber = required(json, "phone_number");
    p.type = optString(json, "phone_type");
  });
  return p;
}

Json PatientPhoneNumber::toJson() const {
  return Json{{"id", orNull(id)}, {"phone_number", orNull(phoneNumber)},
              {"phone_type", orNull(type)}};
}

// The id comes first and is required: without it the address text is not read either, even if it
// is present. Such a record lacks the key its list is sorted by.
PatientEmailAddress PatientEmailAddress::fromJson(const Json& json) {
  PatientEmailAddress e;
  readPartially("PatientEmailAddress", [&] {
    e.id = required(json, "id");
    e.emailAddress = required(json, "email_address");
    e.type = optString(json, "email_type");
  });
  return e;
}

Json PatientEmailAddress::toJson() const {
  return Json{{"id", orNull(id)}, {"email_address", orNull(emailAddress)},
              {"email_type", orNull(type)}};
}

// Optional keys placed after a required one are lost with it. Without "city", for example, id,
// address1 and address2 are kept, while state, zip and type stay unset even if the JSON has them.
PatientAddress PatientAddress::fromJson(const Json& json) {
  PatientAddress a;
  readPartially("PatientAddress", [&] {
    a.id = required(json, "id");
    a.address1 = required(json, "address_line_1");
    a.address2 = optString(json, "address_line_2");
    a.city = required(json, "city");
    a.state = required(json, "state");
    a.zip = required(json, "zip");
    a.type = optString(json, "address_type");
  });
  return a;
}

Json PatientAddress::toJson() const {
  return Json{{"id", orNull(id)},         {"address_line_1", orNull(address1)},
              {"address_line_2", orNull(address2)}, {"city", orNull(city)},
              {"state", orNull(state)},   {"zip", orNull(zip)},
              {"address_type", orNull(type)}};
}

// Deliberately not wrapped in readPartially: a throw discards the local record and reaches the
// list reader, which stops there and skips its sort. Wrapping it would let half-read insurances
// into the list, and the plain string fields could not show which values were missing.
PatientInsurance PatientInsurance::fromJson(const Json& json) {
  PatientInsurance i;
  i.id = reqString(json, "id");
  i.insuranceId = reqString(json, "insurance_id");
  i.insuranceName = reqString(json, "insurance_name");
  i.type = optString(json, "insurance_type");
  i.groupNumber = optString(json, "group_number");
  i.memberId = optString(json, "member_id");
  i.effectiveDate = optDateTime(json, "effective_date");
  i.expirationDate = optDateTime(json, "expiration_date");
  i.active = jsonx::reqBool(json, "active");
  return i;
}

// The three ids and names and the active flag are plain members that a successful read has always
// filled, so they are written directly. Only the optional ones go through a null-writing helper.
Json PatientInsurance::toJson() const {
  return Json{{"id", id},
              {"insurance_id", insuranceId},
              {"insurance_name", insuranceName},
              {"insurance_type", orNull(type)},
              {"group_number", orNull(groupNumber)},
              {"member_id", orNull(memberId)},
              {"effective_date", dateTimeJson(effectiveDate)},
              {"expiration_date", dateTimeJson(expirationDate)},
              {"active", active}};
}

// The record's id and the provider_id are separate values, and only the first is required. A
// missing id stops the read at once, leaving providerId and providerName unset too.
PatientProvider PatientProvider::fromJson(const Json& json) {
  PatientProvider p;
  readPartially("PatientProvider", [&] {
    p.id = required(json, "id");
    p.providerId = optString(json, "provider_id");
    p.epicProviderId = optString(json, "epic_provider_id");
    p.npi = optString(json, "npi");
    p.providerName = required(json, "provider_name");
    p.type = optString(json, "provider_type");
  });
  return p;
}

Json PatientProvider::toJson() const {
  return Json{{"id", orNull(id)},
              {"provider_id", orNull(providerId)},
              {"epic_provider_id", orNull(epicProviderId)},
              {"npi", orNull(npi)},
              {"provider_name", orNull(providerName)},
              {"provider_type", orNull(type)}};
}

// Unset parts print as the word null, so a provider whose read failed at the first key gives
// "Provider ID: null, Provider Name: null".
std::string PatientProvider::toString() const {
  return "Provider ID: " + providerId.value_or("null") +
         ", Provider Name: " + providerName.value_or("null");
}

// The active flag is read last, so any earlier failure leaves it unset. Without allergy_name, for
// example, id and allergyId are kept and everything from reaction to active is missing.
PatientAllergy PatientAllergy::fromJson(const Json& json) {
  PatientAllergy a;
  readPartially("PatientAllergy", [&] {
    a.id = required(json, "id");
    a.allergyId = required(json, "allergy_id");
    a.allergyName = required(json, "allergy_name");
    a.reaction = optString(json, "reaction");
    a.severity = optString(json, "severity");
    a.dateDiagnosed = optDateTime(json, "date_diagnosed");
    a.diagnosingProvider = optProvider(json, "diagnosing_provider");
    a.active = requiredFlag(json, "active");
  });
  return a;
}

Json PatientAllergy::toJson() const {
  return Json{{"id", orNull(id)},
              {"allergy_id", orNull(allergyId)},
              {"allergy_name", orNull(allergyName)},
              {"reaction", orNull(reaction)},
              {"severity", orNull(severity)},
              {"date_diagnosed", dateTimeJson(dateDiagnosed)},
              {"diagnosing_provider", jsonx::optRecordJson(diagnosingProvider)},
              {"active", orNull(active)}};
}

// Works like the allergy reader without reaction and severity: the three identifying texts come
// first and the flag last, so an unset flag can mean that the read broke off earlier.
PatientCondition PatientCondition::fromJson(const Json& json) {
  PatientCondition c;
  readPartially("PatientCondition", [&] {
    c.id = required(json, "id");
    c.conditionId = required(json, "condition_id");
    c.conditionName = required(json, "condition_name");
    c.dateDiagnosed = optDateTime(json, "date_diagnosed");
    c.diagnosingProvider = optProvider(json, "diagnosing_provider");
    c.active = requiredFlag(json, "active");
  });
  return c;
}

Json PatientCondition::toJson() const {
  return Json{{"id", orNull(id)},
              {"condition_id", orNull(conditionId)},
              {"condition_name", orNull(conditionName)},
              {"date_diagnosed", dateTimeJson(dateDiagnosed)},
              {"diagnosing_provider", jsonx::optRecordJson(diagnosingProvider)},
              {"active", orNull(active)}};
}

// Only the three leading texts are required. Once they are read, absent dosage, refills or
// prescriber simply stay unset; there is no active flag in this record.
PatientMedication PatientMedication::fromJson(const Json& json) {
  PatientMedication m;
  readPartially("PatientMedication", [&] {
    m.id = required(json, "id");
    m.medicationId = required(json, "medication_id");
    m.medicationName = required(json, "medication_name");
    m.dosage = optString(json, "dosage");
    m.frequency = optString(json, "frequency");
    m.datePrescribed = optDateTime(json, "date_prescribed");
    m.refillsRemaining = optInt(json, "refills_remaining");
    m.prescriber = optProvider(json, "prescribing_provider");
  });
  return m;
}

Json PatientMedication::toJson() const {
  return Json{{"id", orNull(id)},
              {"medication_id", orNull(medicationId)},
              {"medication_name", orNull(medicationName)},
              {"dosage", orNull(dosage)},
              {"frequency", orNull(frequency)},
              {"date_prescribed", dateTimeJson(datePrescribed)},
              {"refills_remaining", orNull(refillsRemaining)},
              {"prescribing_provider", jsonx::optRecordJson(prescriber)}};
}

// The name, phones and emails are read by readers that catch their own failures, so a phone
// without its number is still appended, partly filled, and the relation goes on.
PatientRelation PatientRelation::fromJson(const Json& json) {
  PatientRelation r;
  readPartially("PatientRelation", [&] {
    r.id = required(json, "id");
    r.patientId = required(json, "patient_id");
    if (const Json* name = jsonx::optObject(json, "name")) r.name = PatientName::fromJson(*name);
    r.relationship = optString(json, "relationship");
    // Elements are appended one by one so that a failure keeps the ones before it.
    if (const Json* phones = jsonx::optArray(json, "phone")) {
      for (const Json& e : *phones) {
        // A non-object element throws out of both loops to readPartially. With phones {object,
        // text, object} the relation keeps one phone, and its emails are never read because they
        // come later.
        jsonx::requireObject(e, "phone");
        r.phoneNumbers.push_back(PatientPhoneNumber::fromJson(e));
      }
    }
    if (const Json* emails = jsonx::optArray(json, "email")) {
      for (const Json& e : *emails) {
        jsonx::requireObject(e, "email");
        r.emailAddresses.push_back(PatientEmailAddress::fromJson(e));
      }
    }
  });
  return r;
}

// The lists are written as "phone_numbers" and "email_addresses", while the reader takes them from
// "phone" and "email".
Json PatientRelation::toJson() const {
  return Json{{"id", orNull(id)},
              {"patient_id", orNull(patientId)},
              {"name", jsonx::optRecordJson(name)},
              {"relationship", orNull(relationship)},
              {"phone_numbers", jsonx::recordListJson(phoneNumbers)},
              {"email_addresses", jsonx::recordListJson(emailAddresses)}};
}
