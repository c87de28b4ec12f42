/*
 * Turns the directory service's doctor JSON into records, writes records back to JSON, and answers
 * the sorting, lookup and display questions asked of a doctor. A doctor arrives in one of two
 * shapes: the search reader takes flat fields from the top level, while the detail reader builds
 * the locations, flags, attributes and education and derives the flat fields from them. Both
 * readers fill the search base first and trace the soonest date last. Two constant tables tie flag
 * members to their names, so reading, writing and the age questions all walk the same lists.
 */
#include "models/doctor.h"

#include "models/record_sorting.h"
#include "models/search_options.h"
#include "utilities/app_log.h"
#include "utilities/json_records.h"

using jsonx::optBool;
using jsonx::optString;
using jsonx::orNull;

namespace {

// "on_my_careteam" counts only as the number 1; true (a boolean) does not.
bool readCareTeamMark(const Json& json) {
  // A missing key, text or any other number gives false, so a doctor is marked only on an explicit
  // 1.
  const Json* value = jsonx::find(json, "on_my_careteam");
  return value && value->is_number() && *value == 1;
}

// Both doctor readers call this once their fields are filled. It logs nothing when there is no
// soonest date.
void traceSoonest(const std::optional<DateTime>& soonest) {
  if (soonest) clog.trace("PST: " + toPST(*soonest).toIso8601String());
}

// Zero means "not decided here", whether the parts are equal or one is missing, so the caller can
// go on to the next part.
int compareParts(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  if (!a || !b) return 0;
  return compareCodeUnits(*a, *b);
}

}  // namespace

DoctorName DoctorName::fromJson(const Json& json) {
  DoctorName n;
  n.wholeName = optString(json, "whole_name");
  n.firstName = optString(json, "first_name");
  n.middleName = optString(json, "middle_name");
  n.lastName = optString(json, "last_name");
  n.suffix = optString(json, "suffix");
  n.credentialsAbbr = optString(json, "credentials_abbr");
  return n;
}

Json DoctorName::toJson() const {
  Json out = Json::object();
  out["whole_name"] = orNull(wholeName);
  out["first_name"] = orNull(firstName);
  out["middle_name"] = orNull(middleName);
  out["last_name"] = orNull(lastName);
  out["suffix"] = orNull(suffix);
  out["credentials_abbr"] = orNull(credentialsAbbr);
  return out;
}

// Each step returns only on a nonzero result and otherwise falls through. Two doctors with the
// same last name are decided by first name, and if one of them has no first name, by middle name.
// Suffix and credentials play no part.
int DoctorName::compareTo(const DoctorName& other) const {
  if (int c = compareParts(lastName, other.lastName)) return c;
  if (int c = compareParts(firstName, other.firstName)) return c;
  if (int c = compareParts(middleName, other.middleName)) return c;
  return compareParts(wholeName, other.wholeName);
}

DoctorContactInfo DoctorContactInfo::fromJson(const Json& json) {
  DoctorContactInfo c;
  c.phoneNumber = optString(json, "phone_number");
  c.phoneNumberAlt = optString(json, "phone_number_alt");
  c.phoneNumberAltType = optString(json, "phone_number_alt_type");
  c.providerPhoneNumber = optString(json, "provider_phone_number");
  c.faxNumber = optString(json, "fax_number");
  c.emailAddress = optString(json, "email_address");
  return c;
}

Json DoctorContactInfo::toJson() const {
  Json out = Json::object();
  out["phone_number"] = orNull(phoneNumber);
  out["phone_number_alt"] = orNull(phoneNumberAlt);
  out["phone_number_alt_type"] = orNull(phoneNumberAltType);
  out["provider_phone_number"] = orNull(providerPhoneNumber);
  out["fax_number"] = orNull(faxNumber);
  out["email_address"] = orNull(emailAddress);
  return out;
}

namespace {

// Key and member of every flag, in the written order.
using FlagMember = std::optional<bool> DoctorLocationFlags::*;
// Pairs a JSON key with a pointer to member, so one loop can reach a different flag on each pass.
struct FlagKey {
  const char* key;
  FlagMember member;
};
// Both fromJson and toJson of the flags run over this table, which keeps the key read and the key
// written the same. A new flag needs a row here as well as a member, or it is neither read nor
// written.
constexpr FlagKey kFlagKeys[] = {
    {"accept_new_patients", &DoctorLocationFlags::acceptNewPatients},
    {"open_scheduling", &DoctorLocationFlags::openScheduling},
    {"direct_scheduling", &DoctorLocationFlags::directScheduling},
    {"video_visits", &DoctorLocationFlags::videoVisits},
    {"tytocare_visits", &DoctorLocationFlags::tytocareVisits},
    {"is_pcp", &DoctorLocationFlags::isPcp},
    {"is_specialist", &DoctorLocationFlags::isSpecialist},
    {"uses_health_systems_emr", &DoctorLocationFlags::usesHealthSystemsEmr},
    {"has_video_profile", &DoctorLocationFlags::hasVideoProfile},
    {"accept_walk_ins", &DoctorLocationFlags::acceptWalkIns},
    {"onsite_imaging", &DoctorLocationFlags::onsiteImaging},
    {"onsite_lab_draws", &DoctorLocationFlags::onsiteLabDraws},
    {"sees_newborns", &DoctorLocationFlags::seesNewborns},
    {"sees_infants_toddlers", &DoctorLocationFlags::seesInfantsToddlers},
    {"sees_children", &DoctorLocationFlags::seesChildren},
    {"sees_adolescents", &DoctorLocationFlags::seesAdolescents},
    {"sees_adults", &DoctorLocationFlags::seesAdults},
    {"sees_geriatrics", &DoctorLocationFlags::seesGeriatrics},
};

// The six "sees" members with their search property names, in order.
struct AgeMember {
  // The name under which the search options describe this age group. It differs from the JSON key
  // of the same flag: "seesNewborns" here, "sees_newborns" in the table above.
  const char* property;
  FlagMember member;
};
// The row order is the order in which agesTreated lists its descriptions. hasAgesTreated uses the
// same rows, so it is true exactly when that list would not be empty.
constexpr AgeMember kAgeMembers[] = {
    {"seesNewborns", &DoctorLocationFlags::seesNewborns},
    {"seesInfantsToddlers", &DoctorLocationFlags::seesInfantsToddlers},
    {"seesChildren", &DoctorLocationFlags::seesChildren},
    {"seesAdolescents", &DoctorLocationFlags::seesAdolescents},
    {"seesAdults", &DoctorLocationFlags::seesAdults},
    {"seesGeriatrics", &DoctorLocationFlags::seesGeriatrics},
};

}  // namespace

DoctorLocationFlags DoctorLocationFlags::fromJson(const Json& json) {
  DoctorLocationFlags flags;
  // The members stay optional, so a flag the service did not state can still be told from one it
  // set to false. Callers that need a plain answer apply value_or(false) themselves.
  for (const auto& [key, member] : kFlagKeys) flags.*member = optBool(json, key);
  return flags;
}

Json DoctorLocationFlags::toJson() const {
  Json out = Json::object();
  // Each row is written whether or not its member holds a value, so the set of keys in the output
  // is the same for every location.
  for (const auto& [key, member] : kFlagKeys) out[key] = orNull(this->*member);
  return out;
}

bool DoctorLocationFlags::hasAgesTreated() const {
  for (const auto& age : kAgeMembers) {
    // An unstated age flag counts as not treated.
    if ((this->*age.member).value_or(false)) return true;
  }
  return false;
}

DoctorLocationServiceHours DoctorLocationServiceHours::fromJson(const Json& json) {
  DoctorLocationServiceHours h;
  h.serviceTypeName = optString(json, "service_type_name");
  h.isOpenHours = optBool(json, "is_open_hours");
  h.description = optString(json, "description");
  return h;
}

Json DoctorLocationServiceHours::toJson() const {
  Json out = Json::object();
  out["service_type_name"] = orNull(serviceTypeName);
  out["is_open_hours"] = orNull(isOpenHours);
  out["description"] = orNull(description);
  return out;
}

DoctorAttributes DoctorAttributes::fromJson(const Json& json) {
  DoctorAttributes a;
  a.bioHtml = optString(json, "bio_html");
  a.areasOfInterest = optString(json, "areas_of_interest");
  a.gender = optString(json, "gender");
  a.medicareNumber = optString(json, "medicare_number");
  a.medicaidNumber = optString(json, "medicaid_number");
  a.phoneNumber = optString(json, "phone_number");
  a.city = optString(json, "city");
  return a;
}

Json DoctorAttributes::toJson() const {
  Json out = Json::object();
  out["bio_html"] = orNull(bioHtml);
  out["areas_of_interest"] = orNull(areasOfInterest);
  out["gender"] = orNull(gender);
  out["medicare_number"] = orNull(medicareNumber);
  out["medicaid_number"] = orNull(medicaidNumber);
  out["phone_number"] = orNull(phoneNumber);
  out["city"] = orNull(city);
  return out;
}

DoctorEducation DoctorEducation::fromJson(const Json& json) {
  DoctorEducation e;
  e.educationType = optString(json, "education_type");
  e.schoolName = optString(json, "school_name");
  e.yearGraduated = jsonx::optInt(json, "year_graduated");
  return e;
}

Json DoctorEducation::toJson() const {
  Json out = Json::object();
  out["education_type"] = orNull(educationType);
  out["school_name"] = orNull(schoolName);
  out["year_graduated"] = orNull(yearGraduated);
  return out;
}

// The type is matched by a contained word in any letter case, so "Residency Program" and
// "RESIDENCY" give the same icon. Residency is tested first and wins when a text holds both words.
// A missing type becomes empty text, matches neither word and ends at the school icon.
EducationIcon DoctorEducation::icon() const {
  const std::string type = educationType.value_or(std::string());
  if (containsIgnoringCase(type, "residency")) return EducationIcon::healthAndSafety;
  if (containsIgnoringCase(type, "fellowship")) return EducationIcon::medicalServices;
  return EducationIcon::school;
}

// A location is read only as part of a doctor's detail, so it has no search keyword to pass to the
// base.
DoctorLocation DoctorLocation::fromJson(const Json& json) {
  DoctorLocation l;
  l.readSearchBase(SearchObjectType::location, std::nullopt, json);
  l.locationId = optString(json, "location_id");
  l.epicDepartmentId = optString(json, "epic_department_id");
  l.address = jsonx::recordOrEmpty(json, "address", Address::fromJson);
  l.contactInfo = jsonx::recordOrEmpty(json, "contact_info", LocationContactInfo::fromJson);
  // Coordinates are fetched as a required object, unlike the address, contact and flags records
  // around them, which fall back to an empty record.
  l.coordinates = LocationCoordinates::fromJson(jsonx::reqObject(json, "coordinates"));
  l.flags = jsonx::recordOrEmpty(json, "flags", DoctorLocationFlags::fromJson);
  l.reserveMySpot = jsonx::recordOrEmpty(json, "reserve_my_spot", LocationReserveMySpot::fromJson);
  l.serviceNames = jsonx::stringList(json, "service_names");
  l.locationTypeNames = jsonx::stringList(json, "location_type_names");
  // Kept optional rather than defaulted, so a location without a geo point stays distinct from one
  // whose point has no fields.
  l.geoLocation = jsonx::optRecord(json, "geo_location", MongoGeoLocation::fromJson);
  l.serviceHours = jsonx::recordList(json, "service_hours", DoctorLocationServiceHours::fromJson);
  return l;
}

// The base supplies the starting object and the location's own keys are set on top, so a key used
// by both ends up with the location's value.
Json DoctorLocation::toJson() const {
  Json out = SearchBase::toJson();
  out["location_id"] = orNull(locationId);
  out["epic_department_id"] = orNull(epicDepartmentId);
  out["address"] = address.toJson();
  out["contact_info"] = contactInfo.toJson();
  out["coordinates"] = coordinates.toJson();
  out["flags"] = flags.toJson();
  out["reserve_my_spot"] = reserveMySpot.toJson();
  out["service_names"] = jsonx::stringListJson(serviceNames);
  out["location_type_names"] = jsonx::stringListJson(locationTypeNames);
  out["geo_location"] = jsonx::optRecordJson(geoLocation);
  out["service_hours"] = jsonx::recordListJson(serviceHours);
  return out;
}

// A missing id is padded from empty text, which keeps the names of several logged locations
// aligned.
std::string DoctorLocation::toString() const {
  return "id: " + padLeft(locationId.value_or(std::string()), 5) + ", name: " + locationName();
}

// Reads the flat search form, where "name" is plain text and the scheduling booleans sit at the
// top level. The flags record, locations, attributes, education and structured name keep their
// empty defaults, so hasAgesTreated and hasLocations are false for a doctor read here.
Doctor Doctor::fromJson(std::optional<std::string> searchKeyword, const Json& json) {
  Doctor d;
  d.readSearchBase(SearchObjectType::doctor, std::move(searchKeyword), json);
  d.providerId = jsonx::reqString(json, "provider_id");
  d.epicProviderId = optString(json, "epic_provider_id");
  d.wholeName = jsonx::reqString(json, "name");
  d.address = jsonx::optRecord(json, "address", Address::fromJson);
  d.onMyCareteam = readCareTeamMark(json);
  // The search form nests the soonest date one object deeper than the detail form does. Without
  // that object the doctor simply has no soonest date.
  if (const Json* soonest = jsonx::optObject(json, "calculated_soonest")) {
    d.soonestNewPatient = jsonx::optDateTime(*soonest, "soonest_new_patient");
  }
  d.contactInfo = jsonx::recordOrEmpty(json, "contact_info", DoctorContactInfo::fromJson);
  d.acceptNewPatients = jsonx::reqBool(json, "accept_new_patients");
  d.openScheduling = jsonx::reqBool(json, "open_scheduling");
  d.videoVisits = jsonx::reqBool(json, "video_visits");
  d.isPCP = jsonx::reqBool(json, "is_pcp");
  d.isSpecialist = jsonx::reqBool(json, "is_specialist");
  // The only one of these booleans read as optional, so a match that leaves it out counts as
  // false.
  d.usesHealthSystemsEmr = optBool(json, "uses_health_systems_emr").value_or(false);
  traceSoonest(d.soonestNewPatient);
  return d;
}

// Reads the detail form, where "name" is an object and the scheduling booleans come from "flags".
// The steps depend on order: wholeName needs the name, location and address need the list, and the
// plain booleans need the flags.
Doctor Doctor::fromDetailJson(const Json& json) {
  Doctor d;
  d.readSearchBase(SearchObjectType::doctor, std::nullopt, json);
  d.providerId = jsonx::reqString(json, "provider_id");
  d.epicProviderId = optString(json, "epic_provider_id");
  d.npi = optString(json, "npi");
  d.name = jsonx::optRecord(json, "name", DoctorName::fromJson);
  // Without a name object, or without a whole name inside it, this becomes empty text, so sorting
  // and logging still have a string to use.
  d.wholeName = d.name ? d.name->wholeName.value_or(std::string()) : std::string();
  d.onMyCareteam = readCareTeamMark(json);
  d.soonestNewPatient = jsonx::optDateTime(json, "soonest_new_patient");
  // The result is dropped; the call stands for the requirement that "locations" be present as an
  // array, before the list is read from it.
  jsonx::reqArray(json, "locations");
  d.locations = jsonx::recordList(json, "locations", DoctorLocation::fromJson);
  // The first practice location stands for the doctor wherever a single place or address is
  // wanted. With an empty list both members stay without a value.
  if (!d.locations.empty()) {
    d.location = d.locations.front();
    d.address = d.locations.front().address;
  }
  d.flags = jsonx::recordOrEmpty(json, "flags", DoctorLocationFlags::fromJson);
  d.contactInfo = jsonx::recordOrEmpty(json, "contact_info", DoctorContactInfo::fromJson);
  // The plain booleans fold "not stated" into false. If "video_visits" is missing, videoVisits is
  // false while flags.videoVisits stays without a value.
  d.acceptNewPatients = d.flags.acceptNewPatients.value_or(false);
  d.openScheduling = d.flags.openScheduling.value_or(false);
  d.videoVisits = d.flags.videoVisits.value_or(false);
  d.isPCP = d.flags.isPcp.value_or(false);
  d.isSpecialist = d.flags.isSpecialist.value_or(false);
  // Taken from the top level, as in the search form, and not from the member of the same name
  // inside flags.
  d.usesHealthSystemsEmr = optBool(json, "uses_health_systems_emr").value_or(false);
  // After this reader attributes holds a record, even if an empty one; in the search form it has
  // no value at all.
  d.attributes = jsonx::recordOrEmpty(json, "attributes", DoctorAttributes::fromJson);
  d.education = jsonx::recordList(json, "education", DoctorEducation::fromJson);
  traceSoonest(d.soonestNewPatient);
  return d;
}

// Writes a reduced form: of the locations only the first goes out, and the flags record, address,
// education, structured name and epic provider id are left out. The care-team mark is written as a
// boolean, which readCareTeamMark does not count.
Json Doctor::toJson() const {
  Json out = SearchBase::toJson();
  out["provider_id"] = providerId;
  out["whole_name"] = wholeName;
  out["on_my_careteam"] = onMyCareteam;
  out["soonest_new_patient"] = jsonx::dateTimeJson(soonestNewPatient);
  out["location"] = jsonx::optRecordJson(location);
  out["contact_info"] = contactInfo.toJson();
  out["accept_new_patients"] = acceptNewPatients;
  out["open_scheduling"] = openScheduling;
  out["video_visits"] = videoVisits;
  out["is_pcp"] = isPCP;
  out["is_specialist"] = isSpecialist;
  out["attributes"] = jsonx::optRecordJson(attributes);
  return out;
}

std::string Doctor::toString() const {
  return "id: " + padLeft(providerId, 5) + ", name: " + wholeName;
}

// The structured comparison needs a name object on both sides. If either doctor came from the
// search form, whole names are compared as plain text instead, so a first name at the front then
// decides the order.
int Doctor::nameCompareTo(const Doctor& other) const {
  int result = (name && other.name) ? name->compareTo(*other.name)
                                    : compareCodeUnits(wholeName, other.wholeName);
  if (result != 0) return result;
  // Reached only for equal names. With 12 miles here and 3 miles in other, 3 < 12 gives -1 and
  // this doctor comes first.
  if (other.distanceMiles < distanceMiles) return -1;
  if (other.distanceMiles > distanceMiles) return 1;
  return 0;
}

// The result does not depend on zone: any value passed gives the same Pacific text. An instant of
// 17:30 UTC in January reads 9:30 AM.
std::string Doctor::soonestAvailable(const std::string& zone) const {
  (void)zone;  // Pacific Standard Time is the only scheduling zone
  if (!soonestNewPatient) return std::string();
  return formatDate(toPST(*soonestNewPatient), "EEEE M/d h:mm a");
}

// The loop runs to the end on purpose of its result: a later location with the same id replaces an
// earlier find. Locations without an id are passed over, even when the id asked for is empty. The
// pointer refers into the doctor's own list, and the caller gets a copy.
std::optional<DoctorLocation> Doctor::findLocation(const std::string& locationId) const {
  const DoctorLocation* found = nullptr;
  for (const auto& candidate : locations) {
    if (candidate.locationId && *candidate.locationId == locationId) found = &candidate;
  }
  if (!found) {
    clog.warning("Location not found: " + locationId);
    return std::nullopt;
  }
  return *found;
}

// Lists the ages in table order, using the wording of the given search options.
std::vector<std::string> Doctor::agesTreated(const SearchOptionsForType& doctorOptions) const {
  std::vector<std::string> out;
  const auto descriptions = doctorOptions.fieldDescription();
  for (const auto& age : kAgeMembers) {
    if (!(flags.*age.member).value_or(false)) continue;
    // An age group the options do not describe is still listed, under its property name such as
    // "seesAdults", so no treated age is dropped.
    const std::string* description = descriptions.find(age.property);
    out.push_back(description ? *description : std::string(age.property));
  }
  return out;
}
