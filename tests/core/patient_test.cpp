/*
 * Feeds JSON bodies to Patient::fromJson and to the readers of its lists, and checks what is kept,
 * sorted, logged, thrown and written back. Failures come in two styles: a list wrapper logs the
 * problem and returns what it has read so far, while the patient itself logs and throws. Tests
 * start from basePatient or a minimal body with patient_id and user_name and then alter it. Those
 * that count log messages create a Logs before parsing, because the logger's sink is shared.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "models/patient.h"
#include "utilities/app_log.h"

namespace {

// Holds the logger's sink while it lives and gives it back on destruction. The sink refers to this
// object, so it must stay in place and not overlap with another one.
struct Logs {
  std::vector<std::string> lines;
  Logs() {
    clog.setSink([this](std::string_view l) { lines.emplace_back(l); });
  }
  ~Logs() { clog.resetSink(); }
  int count(const std::string& text) const {
    int n = 0;
    // The comparison adds 0 or 1, so an entry counts once however often it contains the text.
    for (const auto& l : lines) n += l.find(text) != std::string::npos;
    return n;
  }
};

// Carries the full set of flags; a member with only a provider_id fails its reader, as the wrapper
// failure table shows.
Json careTeamDoctor(const std::string& id, const std::string& name) {
  return Json{{"provider_id", id},          {"name", name},
              {"accept_new_patients", true}, {"open_scheduling", true},
              {"video_visits", false},       {"is_pcp", true},
              {"is_specialist", false}};
}

// The record id and the provider id differ on purpose of comparison: "pp-D-1" against "D-1" shows
// which of the two a provider list has collected.
Json provider(const std::string& providerId) {
  return Json{{"id", "pp-" + providerId}, {"provider_id", providerId}, {"provider_name", "Dr " + providerId}};
}

Json basePatient() {
  // Phones, addresses and insurances are each listed in reverse of their sorted order, so a
  // missing sort is visible. Medications is an empty array and allergies is null, two forms of
  // having no entries.
  return Json::parse(R"({
    "patient_id": "P-1", "user_name": "maria.garcia@example.com",
    "name": {"whole_name": "Maria Garcia", "first_name": "Maria", "last_name": "Garcia"},
    "dob": "1984-06-02", "ssn": "123-45-6789", "gender": "F",
    "phone": [{"id": "1", "phone_number": "555-0102", "phone_type": "home"},
              {"id": "2", "phone_number": "555-0101", "phone_type": "mobile"}],
    "email": [{"id": "e1", "email_address": "maria.garcia@example.com"}],
    "address": [{"id": "a1", "address_line_1": "b Street", "city": "Long Beach", "state": "CA", "zip": "90802"},
                {"id": "a2", "address_line_1": "A Street", "city": "Long Beach", "state": "CA", "zip": "90803"}],
    "insurance": [{"id": "i1", "insurance_id": "I-9", "insurance_name": "Zeta Health", "active": true},
                  {"id": "i2", "insurance_id": "I-3", "insurance_name": "Acme Care", "active": false,
                   "effective_date": "2024-01-01T00:00:00Z"}],
    "medications": [], "allergies": null
  })");
}

TEST(Patient, BodyWithoutPatientMemberIsThePatientItself) {
  // With no "patient" member in the body, the reader takes the whole object as the patient.
  Patient p = Patient::fromJson(basePatient());
  EXPECT_EQ(p.patientId, "P-1");
  EXPECT_EQ(p.userName, "maria.garcia@example.com");
  EXPECT_EQ(p.wholeName(), "Maria Garcia");
  ASSERT_TRUE(p.dob.has_value());
  // A date without a time reads as midnight and gets no zone suffix.
  EXPECT_EQ(p.dob->toIso8601String(), "1984-06-02T00:00:00.000");
  EXPECT_FALSE(p.allergies.isNotEmpty());
}

TEST(Patient, NextOfKinAndEmergencyContactsComeFromTheOuterObject) {
  Json inner = basePatient();
  // A decoy: once the patient is nested, its own "nok" must be passed over in favor of the one
  // beside it, so only n1 may arrive.
  inner["nok"] = Json::array({{{"id", "ignored"}, {"patient_id", "P-1"}}});
  Json body{{"patient", inner},
            {"nok", Json::array({{{"id", "n1"}, {"patient_id", "P-1"},
                                  {"name", {{"whole_name", "Luis Garcia"}}},
                                  {"relationship", "Spouse"}}})},
            {"emergency_contacts", Json::array({{{"id", "c1"}, {"patient_id", "P-1"},
                                                 {"name", {{"whole_name", "Ana Ruiz"}}}}})}};
  Patient p = Patient::fromJson(body);
  EXPECT_EQ(p.patientId, "P-1");
  ASSERT_EQ(p.nok.relations.size(), 1u);
  EXPECT_EQ(p.nok.relations[0].id, "n1");
  ASSERT_EQ(p.emergencyContacts.relations.size(), 1u);
  EXPECT_EQ(*p.emergencyContacts.relations[0].name->wholeName, "Ana Ruiz");
}

TEST(Patient, ListsSortByCodeUnits) {
  Patient p = Patient::fromJson(basePatient());
  ASSERT_EQ(p.phoneNumbers.phoneNumbers.size(), 2u);
  // The order goes by the number, not the id: id 2 holds 555-0101 and comes first.
  EXPECT_EQ(p.phoneNumbers.phoneNumbers[0].phoneNumber, "555-0101");
  EXPECT_EQ(p.phoneNumbers.phoneNumbers[1].phoneNumber, "555-0102");
  // Capital letters sort before small ones.
  EXPECT_EQ(p.addresses.addresses[0].address1, "A Street");
  EXPECT_EQ(p.addresses.addresses[1].address1, "b Street");
  EXPECT_EQ(p.insurances.insurances[0].insuranceName, "Acme Care");
  EXPECT_EQ(p.insurances.insurances[1].insuranceName, "Zeta Health");
}

TEST(Patient, AbsentListsGiveEmptyWrappers) {
  Json body = basePatient();
  // Only the phone list has to be removed; the base body has no care team or appointments to begin
  // with.
  body.erase("phone");
  Patient p = Patient::fromJson(body);
  EXPECT_FALSE(p.phoneNumbers.isNotEmpty());
  EXPECT_FALSE(p.hasCareTeam());
  EXPECT_FALSE(p.hasAppointments());
}

TEST(Patient, NameTests) {
  struct Case {
    const char* label;
    Json name;  // null: no name
    bool hasName;
    std::string wholeName;
  };
  // Only a non-empty whole_name counts as a name. A first name alone isn't used to build one, and
  // the fixed text stands in for it.
  const std::vector<Case> cases = {
      {"whole name", {{"whole_name", "Sam Lee"}}, true, "Sam Lee"},
      {"empty whole name", {{"whole_name", ""}}, false, "Cannot determine name"},
      {"no whole name", {{"first_name", "Sam"}}, false, "Cannot determine name"},
      {"no name", nullptr, false, "Cannot determine name"},
  };
  for (const auto& c : cases) {
    // In the last row this writes an explicit null under "name" rather than leaving the key out.
    Json body{{"patient_id", "P"}, {"user_name", "u"}, {"name", c.name}};
    Patient p = Patient::fromJson(body);
    EXPECT_EQ(p.hasName(), c.hasName) << c.label;
    EXPECT_EQ(p.wholeName(), c.wholeName) << c.label;
  }
}

TEST(Patient, Demographics) {
  const Json insurance = Json::array(
      {{{"id", "i"}, {"insurance_id", "I"}, {"insurance_name", "Acme"}, {"active", true}}});
  struct Case {
    bool name, dob, insurance, expected;
  };
  // Demographics need a name plus at least one of birth date and insurance: either one is enough
  // beside the name, the name alone isn't, and both without a name aren't.
  for (const auto& c : std::vector<Case>{{true, false, true, true},
                                         {true, true, false, true},
                                         {true, false, false, false},
                                         {false, true, true, false}}) {
    Json body{{"patient_id", "P"}, {"user_name", "u"}};
    if (c.name) body["name"] = {{"whole_name", "X"}};
    if (c.dob) body["dob"] = "1990-01-01";
    if (c.insurance) body["insurance"] = insurance;
    Patient p = Patient::fromJson(body);
    EXPECT_EQ(p.hasDemographics(), c.expected)
        << "name " << c.name << " dob " << c.dob << " insurance " << c.insurance;
    EXPECT_EQ(p.hasInsurances(), c.insurance);
  }
}

TEST(Patient, DistinctProviderIdsKeepFirstPlaceAcrossSources) {
  Json body{{"patient_id", "P"}, {"user_name", "u"}};
  // Zed Young (D-2) is listed first, but sorting by name moves Amy Adams (D-1) ahead, and the
  // provider ids follow the sorted order.
  body["care_team"] = Json::array({careTeamDoctor("D-2", "Zed Young"), careTeamDoctor("D-1", "Amy Adams")});
  body["conditions"] = Json::array(
      {{{"id", "c1"}, {"condition_id", "C1"}, {"condition_name", "Asthma"}, {"active", true},
        {"diagnosing_provider", provider("D-1")}},
       {{"id", "c2"}, {"condition_id", "C2"}, {"condition_name", "Back pain"}, {"active", true},
        {"diagnosing_provider", provider("D-1")}},
       {{"id", "c3"}, {"condition_id", "C3"}, {"condition_name", "Cough"}, {"active", false},
        {"diagnosing_provider", provider("D-7")}}});
  body["allergies"] = Json::array({{{"id", "a"}, {"allergy_id", "A"}, {"allergy_name", "Pollen"},
                                    {"active", true}, {"diagnosing_provider", provider("D-8")}}});
  body["medications"] = Json::array({{{"id", "m"}, {"medication_id", "M"},
                                      {"medication_name", "Ibuprofen"},
                                      {"prescribing_provider", provider("D-7")}}});
  Patient p = Patient::fromJson(body);
  // Care team sorted by name (Amy Adams first), then conditions, allergies, medications.
  EXPECT_EQ(p.careTeam.distinctProviderIds(), (std::vector<std::string>{"D-1", "D-2"}));
  // D-1 diagnoses two conditions and is listed once. D-7 comes from an inactive condition, so
  // inactive entries count too.
  EXPECT_EQ(p.conditions.distinctProviderIds(), (std::vector<std::string>{"D-1", "D-7"}));
  // D-7 occurs again under medications but keeps the place it got from the conditions, ahead of
  // D-8 from the allergies.
  EXPECT_EQ(p.distinctProviderIds(), (std::vector<std::string>{"D-1", "D-2", "D-7", "D-8"}));
  // The input has no such key; the reader fills it in itself.
  EXPECT_EQ(p.careTeam.careTeam[0].searchKeyword.value_or(""), "careTeam");
}

TEST(Patient, InsuranceFailureStopsTheListUnsorted) {
  Logs logs;
  Json body{{"patient_id", "P"}, {"user_name", "u"}};
  // The third record stops the reading, so Alpha is never reached. Zeta stays ahead of Beta
  // because the sort is skipped as well.
  body["insurance"] = Json::array(
      {{{"id", "1"}, {"insurance_id", "I1"}, {"insurance_name", "Zeta"}, {"active", true}},
       {{"id", "2"}, {"insurance_id", "I2"}, {"insurance_name", "Beta"}, {"active", true}},
       {{"id", "3"}, {"insurance_id", "I3"}, {"insurance_name", "Acme"}},  // no "active"
       {{"id", "4"}, {"insurance_id", "I4"}, {"insurance_name", "Alpha"}, {"active", true}}});
  Patient p = Patient::fromJson(body);
  ASSERT_EQ(p.insurances.insurances.size(), 2u);
  EXPECT_EQ(p.insurances.insurances[0].insuranceName, "Zeta");
  EXPECT_EQ(p.insurances.insurances[1].insuranceName, "Beta");
  EXPECT_EQ(logs.count("Error parsing PatientInsurances"), 1);
  // The escape character that follows the message ends the match there; without it the singular
  // name would also match the plural entry counted above. Zero means the failing record writes no
  // entry of its own.
  EXPECT_EQ(logs.count("Error parsing PatientInsurance\x1b"), 0);
}

TEST(Patient, PartialRecordKeepsWhatWasReadAndIsAppended) {
  Logs logs;
  // Unlike an insurance, an address that fails is still added with the fields read before the
  // failure, and the list goes on and is sorted.
  Json list = Json::array(
      {{{"id", "a1"}, {"address_line_1", "B Street"}, {"state", "CA"}},  // no city
       {{"id", "a2"}, {"address_line_1", "A Street"}, {"city", "X"}, {"state", "CA"}, {"zip", "1"}}});
  PatientAddresses addresses = PatientAddresses::fromJson(list);
  ASSERT_EQ(addresses.addresses.size(), 2u);
  // The text is also the start of "PatientAddresses", so a count of 1 shows that the wrapper
  // logged no failure in addition.
  EXPECT_EQ(logs.count("Error parsing PatientAddress"), 1);
  const PatientAddress& partial = addresses.addresses[1];  // sorted after A Street
  EXPECT_EQ(partial.id, "a1");
  EXPECT_EQ(partial.address1, "B Street");
  EXPECT_FALSE(partial.city.has_value());
  EXPECT_FALSE(partial.state.has_value()) << "keys after the failing one stay empty";
  // Fields left empty are written as null, not dropped, and that includes "state", which the input
  // did contain.
  Json written = partial.toJson();
  EXPECT_TRUE(written["city"].is_null());
  EXPECT_TRUE(written["state"].is_null());
}

TEST(Patient, WrapperFailuresAreLoggedAndKeepWhatWasAppended) {
  struct Case {
    const char* label;
    // Hides the wrapper's type, so each row only reports how many elements were kept.
    std::function<std::size_t(const Json&)> read;
    Json list;
    std::size_t kept;
    const char* message;
  };
  // The first two rows fail in the sort, after both elements were added, so both remain. The last
  // two fail while reading an element, so only those before it remain: the valid "Cats" after
  // "oops" is lost.
  const std::vector<Case> cases = {
      {"phone without number: sort fails",
       [](const Json& l) { return PatientPhoneNumbers::fromJson(l).phoneNumbers.size(); },
       Json::array({{{"phone_number", "2"}}, {{"id", "x"}}}), 2, "Error parsing PatientPhoneNumbers"},
      {"relation without name: sort fails",
       [](const Json& l) { return PatientRelations::fromJson(l).relations.size(); },
       Json::array({{{"id", "r"}, {"patient_id", "P"}, {"name", {{"whole_name", "B"}}}},
                    {{"id", "s"}, {"patient_id", "P"}}}),
       2, "Error parsing PatientRelations"},
      {"element not an object stops the list",
       [](const Json& l) { return PatientAllergies::fromJson(l).allergies.size(); },
       Json::array({{{"id", "a"}, {"allergy_id", "A"}, {"allergy_name", "Dust"}, {"active", true}},
                    "oops",
                    {{"id", "b"}, {"allergy_id", "B"}, {"allergy_name", "Cats"}, {"active", true}}}),
       1, "Error parsing PatientAllergies"},
      {"care team member that fails its reader",
       [](const Json& l) { return PatientCareTeam::fromJson(l).careTeam.size(); },
       Json::array({careTeamDoctor("D-1", "A"), {{"provider_id", "D-2"}}}), 1,
       "Error parsing PatientCareTeam"},
  };
  for (const auto& c : cases) {
    // Created anew for each row, so the count can't include messages from an earlier one.
    Logs logs;
    EXPECT_EQ(c.read(c.list), c.kept) << c.label;
    EXPECT_EQ(logs.count(c.message), 1) << c.label;
  }
}

TEST(Patient, FailuresOfThePatientAreLoggedAndRaised) {
  struct Case {
    const char* label;
    std::function<void(Json&)> spoil;
  };
  // An object in place of the phone list fails the whole patient, whereas a bad element inside a
  // list only cuts that list short.
  const std::vector<Case> cases = {
      {"no patient_id", [](Json& b) { b.erase("patient_id"); }},
      {"user_name not text", [](Json& b) { b["user_name"] = 5; }},
      {"list key holding an object", [](Json& b) { b["phone"] = Json::object(); }},
      {"bad dob", [](Json& b) { b["dob"] = "02/06/1984"; }},
      {"not an object", [](Json& b) { b = Json::array(); }},
  };
  for (const auto& c : cases) {
    // Each row spoils its own copy of a valid body, so the one change is the cause of the failure.
    Json body = basePatient();
    c.spoil(body);
    Logs logs;
    // The exception type is left open, because the rows break the reading in different ways.
    EXPECT_ANY_THROW(Patient::fromJson(body)) << c.label;
    EXPECT_EQ(logs.count("Error loading patient from JSON"), 1) << c.label;
  }
}

TEST(Patient, ToJsonIsFlatWithTheWritersKeys) {
  Json body = basePatient();
  // The input uses "phone" and "email", and the relation must come out with the same longer keys
  // as the patient.
  body["nok"] = Json::array({{{"id", "n1"}, {"patient_id", "P-1"}, {"name", {{"whole_name", "L"}}},
                              {"phone", Json::array({{{"phone_number", "555-9"}}})},
                              {"email", Json::array({{{"id", "e"}, {"email_address", "l@x"}}})}}});
  Json written = Patient::fromJson(body).toJson();
  std::vector<std::string> keys;
  for (auto it = written.begin(); it != written.end(); ++it) keys.push_back(it.key());
  // Compared as a sequence, so the order of the keys matters too. Lists the body lacks, such as
  // the care team and appointments, still get their key, and there is no outer "patient" object.
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "patient_id", "user_name", "name", "dob", "ssn", "gender", "phone_numbers",
                      "email_addresses", "addresses", "insurances", "medications", "allergies",
                      "conditions", "nok", "emergency_contacts", "care_team", "appointments"}));
  // Index 0 is the smaller number because the lists were sorted on reading.
  EXPECT_EQ(written["phone_numbers"][0]["phone_number"], "555-0101");
  // After sorting, index 0 is Acme Care, the entry with a date. The written form gains
  // milliseconds and keeps the Z.
  EXPECT_EQ(written["insurances"][0]["effective_date"], "2024-01-01T00:00:00.000Z");
  const Json& relation = written["nok"][0];
  EXPECT_TRUE(relation.contains("phone_numbers"));
  EXPECT_TRUE(relation.contains("email_addresses"));
  EXPECT_FALSE(relation.contains("phone"));
  EXPECT_EQ(relation["phone_numbers"][0]["phone_number"], "555-9");
}

TEST(Patient, TextFormsMaskTheSsn) {
  Patient p = Patient::fromJson(basePatient());
  // Only the last four digits of the number may appear. The birth date is shown with a blank where
  // the ISO form has a T.
  EXPECT_EQ(p.toString(),
            "Patient ID: P-1, User Name: maria.garcia@example.com, Name: Maria Garcia, "
            "DOB: 1984-06-02 00:00:00.000, SSN: ***-**-6789");
  PatientProvider provider = PatientProvider::fromJson(Json{{"id", "1"}, {"provider_name", "Dr A"}});
  // A missing provider id prints as the word null; the record's own id "1" isn't used in its
  // place.
  EXPECT_EQ(provider.toString(), "Provider ID: null, Provider Name: Dr A");
}

}  // namespace
