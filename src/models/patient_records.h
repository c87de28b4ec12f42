#pragma once

// The records of a patient's lists: name, contact data, insurances, providers, allergies,
// conditions, medications, relations. Each reader keeps what it read before a failing key
// ("Error parsing {Record}"), so every text field may be absent, required ones included.
// Insurances are the exception: a failing insurance stops the whole list.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "utilities/date_time.h"
#include "utilities/json_access.h"


class PatientName {
 public:
  std::optional<std::string> wholeName;
  std::optional<std::string> firstName;
  std::optional<std::string> middleName;
  std::optional<std::string> lastName;
  std::optional<std::string> suffix;
  std::optional<std::string> credentialsAbbr;

  static PatientName fromJson(const Json& json);
  Json toJson() const;
};

class PatientPhoneNumber {
 public:
  std::optional<std::string> id;
  std::optional<std::string> phoneNumber;  // required
  std::optional<std::string> type;

  static PatientPhoneNumber fromJson(const Json& json);
  Json toJson() const;
};

class PatientEmailAddress {
 public:
  std::optional<std::string> id;            // required
  std::optional<std::string> emailAddress;  // required
  std::optional<std::string> type;

  static PatientEmailAddress fromJson(const Json& json);
  Json toJson() const;
};

class PatientAddress {
 public:
  std::optional<std::string> id;        // required
  std::optional<std::string> address1;  // required
  std::optional<std::string> address2;
  std::optional<std::string> city;   // required
  std::optional<std::string> state;  // required
  std::optional<std::string> zip;    // required
  std::optional<std::string> type;

  static PatientAddress fromJson(const Json& json);
  Json toJson() const;
};

// Read whole or not at all: the list reader handles a failure.
class PatientInsurance {
 public:
  std::string id;
  std::string insuranceId;
  std::string insuranceName;
  std::optional<std::string> type;
  std::optional<std::string> groupNumber;
  std::optional<std::string> memberId;
  std::optional<DateTime> effectiveDate;
  std::optional<DateTime> expirationDate;
  bool active = false;

  static PatientInsurance fromJson(const Json& json);  // throws
  Json toJson() const;
};

// The clinician named in an allergy, condition or medication.
class PatientProvider {
 public:
  std::optional<std::string> id;  // required
  std::optional<std::string> providerId;
  std::optional<std::string> epicProviderId;
  std::optional<std::string> npi;
  std::optional<std::string> providerName;  // required
  std::optional<std::string> type;

  static PatientProvider fromJson(const Json& json);
  Json toJson() const;
  // "Provider ID: {providerId}, Provider Name: {providerName}"
  std::string toString() const;
};

class PatientAllergy {
 public:
  std::optional<std::string> id;           // required
  std::optional<std::string> allergyId;    // required
  std::optional<std::string> allergyName;  // required
  std::optional<std::string> reaction;
  std::optional<std::string> severity;
  std::optional<DateTime> dateDiagnosed;
  std::optional<PatientProvider> diagnosingProvider;
  std::optional<bool> active;  // required

  static PatientAllergy fromJson(const Json& json);
  Json toJson() const;
};

class PatientCondition {
 public:
  std::optional<std::string> id;             // required
  std::optional<std::string> conditionId;    // required
  std::optional<std::string> conditionName;  // required
  std::optional<DateTime> dateDiagnosed;
  std::optional<PatientProvider> diagnosingProvider;
  std::optional<bool> active;  // required

  static PatientCondition fromJson(const Json& json);
  Json toJson() const;
};

class PatientMedication {
 public:
  std::optional<std::string> id;              // required
  std::optional<std::string> medicationId;    // required
  std::optional<std::string> medicationName;  // required
  std::optional<std::string> dosage;
  std::optional<std::string> frequency;
  std::optional<DateTime> datePrescribed;
  std::optional<std::int64_t> refillsRemaining;
  std::optional<PatientProvider> prescriber;

  static PatientMedication fromJson(const Json& json);
  Json toJson() const;
};

// A next of kin or an emergency contact. Its lists keep the order received.
class PatientRelation {
 public:
  std::optional<std::string> id;         // required
  std::optional<std::string> patientId;  // required
  std::optional<PatientName> name;
  std::optional<std::string> relationship;
  std::vector<PatientPhoneNumber> phoneNumbers;
  std::vector<PatientEmailAddress> emailAddresses;

  static PatientRelation fromJson(const Json& json);
  Json toJson() const;
};
