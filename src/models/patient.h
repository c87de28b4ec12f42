#pragma once

// The signed-in patient's record and the sorted list wrappers it holds.

#include <optional>
#include <string>
#include <vector>

#include "models/appointment.h"
#include "models/doctor.h"
#include "models/patient_records.h"
#include "utilities/date_time.h"
#include "utilities/json_access.h"

// Each wrapper reads a list (null gives an empty one), sorts it once, and logs
// "Error parsing {Wrapper}" when an element is not an object or the sort fails, keeping
// what it appended. sort() throws when a record lacks its sort key.

class PatientPhoneNumbers {
 public:
  std::vector<PatientPhoneNumber> phoneNumbers;
  static PatientPhoneNumbers fromJson(const Json& list);
  Json toJson() const;
  void sort();  // by phoneNumber
  bool isNotEmpty() const { return !phoneNumbers.empty(); }
};

class PatientEmailAddresses {
 public:
  std::vector<PatientEmailAddress> emailAddresses;
  static PatientEmailAddresses fromJson(const Json& list);
  Json toJson() const;
  void sort();  // by emailAddress
  bool isNotEmpty() const { return !emailAddresses.empty(); }
};

class PatientAddresses {
 public:
  std::vector<PatientAddress> addresses;
  static PatientAddresses fromJson(const Json& list);
  Json toJson() const;
  void sort();  // by address1
  bool isNotEmpty() const { return !addresses.empty(); }
};

// A failing insurance ends the list there; what was read before stays, unsorted.
class PatientInsurances {
 public:
  std::vector<PatientInsurance> insurances;
  static PatientInsurances fromJson(const Json& list);
  Json toJson() const;
  void sort();  // by insuranceName
  bool isNotEmpty() const { return !insurances.empty(); }
};

class PatientAllergies {
 public:
  std::vector<PatientAllergy> allergies;
  static PatientAllergies fromJson(const Json& list);
  Json toJson() const;
  void sort();  // by allergyName
  bool isNotEmpty() const { return !allergies.empty(); }
  std::vector<std::string> distinctProviderIds() const;
};

class PatientConditions {
 public:
  std::vector<PatientCondition> conditions;
  static PatientConditions fromJson(const Json& list);
  Json toJson() const;
  void sort();  // by conditionName
  bool isNotEmpty() const { return !conditions.empty(); }
  std::vector<std::string> distinctProviderIds() const;
};

class PatientMedications {
 public:
  std::vector<PatientMedication> medications;
  static PatientMedications fromJson(const Json& list);
  Json toJson() const;
  void sort();  // by medicationName
  bool isNotEmpty() const { return !medications.empty(); }
  std::vector<std::string> distinctProviderIds() const;
};

class PatientRelations {
 public:
  std::vector<PatientRelation> relations;
  static PatientRelations fromJson(const Json& list);
  Json toJson() const;
  void sort();  // by the whole name of each relation's name
  bool isNotEmpty() const { return !relations.empty(); }
};

class PatientCareTeam {
 public:
  std::vector<Doctor> careTeam;
  // Each member is read as a search-form doctor with the keyword "careTeam".
  static PatientCareTeam fromJson(const Json& list);
  Json toJson() const;
  void sort();  // by the doctors' name order
  bool isNotEmpty() const { return !careTeam.empty(); }
  std::vector<std::string> distinctProviderIds() const;
};

class Patient {
 public:
  std::string patientId;
  std::string userName;
  std::optional<PatientName> name;
  std::optional<DateTime> dob;
  std::optional<std::string> ssn;
  std::optional<std::string> gender;
  PatientPhoneNumbers phoneNumbers;
  PatientEmailAddresses emailAddresses;
  PatientAddresses addresses;
  PatientInsurances insurances;
  PatientMedications medications;
  PatientAllergies allergies;
  PatientConditions conditions;
  PatientRelations nok;
  PatientRelations emergencyContacts;
  PatientCareTeam careTeam;
  PatientAppointments appointments;

  // Takes the member "patient" as the patient object when present; "nok" and
  // "emergency_contacts" always come from the object passed in. A failure logs
  // "Error loading patient from JSON" and is raised again.
  static Patient fromJson(const Json& json);
  // Flat, with the writer's own keys ("phone_numbers", not "phone").
  Json toJson() const;

  std::string wholeName() const;  // "Cannot determine name" without one
  bool hasName() const;
  bool hasDemographics() const;
  bool hasInsurances() const { return insurances.isNotEmpty(); }
  bool hasCareTeam() const { return careTeam.isNotEmpty(); }
  bool hasAppointments() const { return appointments.hasAppointments(); }
  // Care team, conditions, allergies, medications, appointments; first occurrence kept.
  std::vector<std::string> distinctProviderIds() const;

  // "Patient ID: ..., User Name: ..., Name: ..., DOB: ..., SSN: ..."; the SSN is masked
  // to its last four digits so that the text is safe to log.
  std::string toString() const;
};
