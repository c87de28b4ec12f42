/*
 * Converts a directory location, and the records nested in it, between JSON and C++ values. The
 * search form and the detail form both go through Location::read, which fills the inherited search
 * fields first, then the location's own fields, and tidies the type names last, once the names and
 * the keyword are in place. Nested records are built by their own fromJson, called directly or
 * handed to a jsonx helper as the element reader. Writing mirrors this: Location::toJson starts
 * from the search base's object and adds the nested toJson results to it.
 */
#include "models/location.h"

#include <algorithm>

#include "models/record_sorting.h"
#include "utilities/extensions.h"
#include "utilities/json_records.h"

using jsonx::optBool;
using jsonx::optString;
using jsonx::orNull;

namespace {

// The health system's own medical group is implied and dropped when other types exist.
constexpr const char* kMedicalGroup = "Vannicor Medical Group";

// Edits the list in place. The size test keeps the group name when it is the sole entry, so
// cleaning never empties a list: the group plus "Urgent Care" becomes just "Urgent Care", while
// the group alone stays. Only the first match is removed, so a list holding the group name twice
// keeps one of them.
void cleanTypeNames(std::vector<std::string>& names, const std::optional<std::string>& keyword) {
  if (names.empty()) return;
  if (names.size() > 1) {
    auto it = std::find(names.begin(), names.end(), kMedicalGroup);
    // Erasing end() is undefined behaviour, so an absent group name must be ruled out first.
    if (it != names.end()) names.erase(it);
  }
  // Ranking follows the removal so that the dropped name takes no part in it. The keyword may be
  // unset, as it is when fromDetailJson starts the read.
  sortByKeywordRelevance(names, keyword);
}

}  // namespace

// Flags stay optional, so an unset flag can be told from an explicit false. Location::hasChips
// folds the two together with value_or(false).
LocationFlags LocationFlags::fromJson(const Json& json) {
  LocationFlags f;
  f.hasVideoProfile = optBool(json, "has_video_profile");
  f.acceptWalkIns = optBool(json, "accept_walk_ins");
  f.onsiteImaging = optBool(json, "onsite_imaging");
  f.onsiteLabDraws = optBool(json, "onsite_lab_draws");
  f.usesHealthSystemsEMR = optBool(json, "uses_health_systems_emr");
  f.disabled = optBool(json, "disabled");
  return f;
}

// Assigns all six keys whether or not the flags are set, so the shape of the object does not
// depend on the data.
Json LocationFlags::toJson() const {
  Json out = Json::object();
  out["has_video_profile"] = orNull(hasVideoProfile);
  out["accept_walk_ins"] = orNull(acceptWalkIns);
  out["onsite_imaging"] = orNull(onsiteImaging);
  out["onsite_lab_draws"] = orNull(onsiteLabDraws);
  out["uses_health_systems_emr"] = orNull(usesHealthSystemsEMR);
  out["disabled"] = orNull(disabled);
  return out;
}

// The display text and the booleans are read independently; nothing here derives one from the
// other, so hours can be present while now is unset.
LocationOpenWhen LocationOpenWhen::fromJson(const Json& json) {
  LocationOpenWhen o;
  o.hours = optString(json, "hours");
  o.now = optBool(json, "now");
  o.todayBefore8 = optBool(json, "today_before_8");
  o.todayAfter5 = optBool(json, "today_after_5");
  o.before8 = optBool(json, "before_8");
  o.after5 = optBool(json, "after_5");
  o.weekends = optBool(json, "weekends");
  return o;
}

Json LocationOpenWhen::toJson() const {
  Json out = Json::object();
  out["hours"] = orNull(hours);
  out["now"] = orNull(now);
  out["today_before_8"] = orNull(todayBefore8);
  out["today_after_5"] = orNull(todayAfter5);
  out["before_8"] = orNull(before8);
  out["after_5"] = orNull(after5);
  out["weekends"] = orNull(weekends);
  return out;
}

// The whole record is optional in Location, and each text inside it is optional too, so callers
// have two levels of absence to test.
LocationAttributes LocationAttributes::fromJson(const Json& json) {
  LocationAttributes a;
  a.bioHtml = optString(json, "bio_html");
  a.contentType = optString(json, "content_type");
  a.locationOrPharmacy = optString(json, "location_or_pharmacy");
  return a;
}

Json LocationAttributes::toJson() const {
  Json out = Json::object();
  out["bio_html"] = orNull(bioHtml);
  out["content_type"] = orNull(contentType);
  out["location_or_pharmacy"] = orNull(locationOrPharmacy);
  return out;
}

// link_types is one string despite its plural key, so it goes through optString and not a list
// reader. sequence is the only number in the record.
LocationLink LocationLink::fromJson(const Json& json) {
  LocationLink l;
  l.name = optString(json, "name");
  l.websiteUrl = optString(json, "website_url");
  l.linkType = optString(json, "link_type");
  l.linkTypes = optString(json, "link_types");
  l.linkProviderId = optString(json, "link_provider_id");
  l.linkLocationId = optString(json, "link_location_id");
  l.linkServiceId = optString(json, "link_service_id");
  l.sequence = jsonx::optInt(json, "sequence");
  return l;
}

Json LocationLink::toJson() const {
  Json out = Json::object();
  out["name"] = orNull(name);
  out["website_url"] = orNull(websiteUrl);
  out["link_type"] = orNull(linkType);
  out["link_types"] = orNull(linkTypes);
  out["link_provider_id"] = orNull(linkProviderId);
  out["link_location_id"] = orNull(linkLocationId);
  out["link_service_id"] = orNull(linkServiceId);
  out["sequence"] = orNull(sequence);
  return out;
}

// The address is a single string here, unlike Location::address, which is a structured Address
// with its own reader.
LocationPointer LocationPointer::fromJson(const Json& json) {
  LocationPointer p;
  p.locationId = optString(json, "location_id");
  p.locationName = optString(json, "location_name");
  p.websiteUrl = optString(json, "website_url");
  p.address = optString(json, "address");
  p.geoLocation = jsonx::optRecord(json, "geo_location", MongoGeoLocation::fromJson);
  return p;
}

Json LocationPointer::toJson() const {
  Json out = Json::object();
  out["location_id"] = orNull(locationId);
  out["location_name"] = orNull(locationName);
  out["website_url"] = orNull(websiteUrl);
  out["address"] = orNull(address);
  out["geo_location"] = jsonx::optRecordJson(geoLocation);
  return out;
}

// These records are kept as read. cleanTypeNames touches only Location::locationTypeNames, so the
// group name may still appear here after it has left the list of names.
LocationType LocationType::fromJson(const Json& json) {
  LocationType t;
  t.locationTypeId = optString(json, "location_type_id");
  t.name = optString(json, "name");
  t.locationMedicalGroup = optString(json, "location_medical_group");
  t.category = optString(json, "category");
  t.cacheName = optString(json, "cache_name");
  return t;
}

Json LocationType::toJson() const {
  Json out = Json::object();
  out["location_type_id"] = orNull(locationTypeId);
  out["name"] = orNull(name);
  out["location_medical_group"] = orNull(locationMedicalGroup);
  out["category"] = orNull(category);
  out["cache_name"] = orNull(cacheName);
  return out;
}

// An unset openNow counts as closed in openStateColor() and openIcon(). The description decides
// valid(), which Location::read uses as its filter for the detail form.
LocationProviderLocationHours LocationProviderLocationHours::fromJson(const Json& json) {
  LocationProviderLocationHours h;
  h.serviceTypeName = optString(json, "service_type_name");
  h.isOpenHours = optBool(json, "is_open_hours");
  h.description = optString(json, "description");
  h.openNow = optBool(json, "open_now");
  return h;
}

Json LocationProviderLocationHours::toJson() const {
  Json out = Json::object();
  out["service_type_name"] = orNull(serviceTypeName);
  out["is_open_hours"] = orNull(isOpenHours);
  out["description"] = orNull(description);
  out["open_now"] = orNull(openNow);
  return out;
}

// The inherited part is read as a doctor without a search keyword. The name is a plain member, not
// an optional, so recordOrEmpty supplies one in every case and toJson and toString can use it
// untested.
LocationProvider LocationProvider::fromJson(const Json& json) {
  LocationProvider p;
  p.readSearchBase(SearchObjectType::doctor, std::nullopt, json);
  p.providerId = optString(json, "provider_id");
  p.name = jsonx::recordOrEmpty(json, "name", DoctorName::fromJson);
  p.soonestNewPatient = jsonx::optDateTime(json, "soonest_new_patient");
  return p;
}

// Builds on the base object; assigning a key the base has already written would replace its value.
Json LocationProvider::toJson() const {
  Json out = SearchBase::toJson();
  out["provider_id"] = orNull(providerId);
  out["name"] = name.toJson();
  out["soonest_new_patient"] = jsonx::dateTimeJson(soonestNewPatient);
  return out;
}

// Missing values print as empty text, so the three labels appear for any record; a missing id is
// still padded to the full width.
std::string LocationProvider::toString() const {
  return "id: " + padLeft(providerId.value_or(std::string()), 5) +
         ", name: " + name.wholeName.value_or(std::string()) +
         ", npi: " + npi.value_or(std::string());
}

Location Location::fromJson(std::optional<std::string> searchKeyword, const Json& json) {
  return read(std::move(searchKeyword), json, false);
}

Location Location::fromDetailJson(const Json& json) { return read(std::nullopt, json, true); }

// Shared reader of both forms. The detail argument changes two things only: hours entries are
// filtered and providers are read. The req helpers serve members stored as plain values, such as
// locationId and providerCount, which have no way to say "absent".
Location Location::read(std::optional<std::string> keyword, const Json& json, bool detail) {
  Location l;
  l.readSearchBase(SearchObjectType::location, std::move(keyword), json);
  l.locationId = jsonx::reqString(json, "location_id");
  l.name = jsonx::reqString(json, "name");
  l.address = Address::fromJson(jsonx::reqObject(json, "address"));
  l.coordinates = jsonx::optRecord(json, "coordinates", LocationCoordinates::fromJson);
  l.contactInfo = LocationContactInfo::fromJson(jsonx::reqObject(json, "contact_info"));
  l.reserveMySpot = LocationReserveMySpot::fromJson(jsonx::reqObject(json, "reserve_my_spot"));
  l.attributes = jsonx::optRecord(json, "attributes", LocationAttributes::fromJson);
  l.flags = LocationFlags::fromJson(jsonx::reqObject(json, "flags"));
  l.locationIds = jsonx::recordList(json, "location_ids", ExternalId::fromJson);
  l.openWhen = LocationOpenWhen::fromJson(jsonx::reqObject(json, "open_when"));
  l.providerLocationHoursId = optString(json, "provider_location_hours_id");
  l.providerLocationHours =
      jsonx::recordList(json, "provider_location_hours", LocationProviderLocationHours::fromJson);
  if (detail) {
    // Of three entries with the descriptions "8-5", empty and missing, only the first survives, so
    // hasHours() is true in the detail form only when there is text to show. The search form keeps
    // all three.
    std::erase_if(l.providerLocationHours, [](const auto& hours) { return !hours.valid(); });
  }
  l.ailmentsTreated = jsonx::stringList(json, "ailments_treated");
  l.services = jsonx::recordList(json, "services", ServicePointer::fromJson);
  l.serviceNames = jsonx::stringList(json, "service_names");
  l.locationTypes = jsonx::recordList(json, "location_types", LocationType::fromJson);
  l.locationTypeNames = jsonx::stringList(json, "location_type_names");
  l.associatedLocations = jsonx::recordList(json, "associated_locations", LocationPointer::fromJson);
  l.links = jsonx::recordList(json, "links", LocationLink::fromJson);
  // In the search form the list stays empty and hasProviders() is false, whatever the JSON holds.
  if (detail) l.providers = jsonx::recordList(json, "providers", LocationProvider::fromJson);
  l.geoLocation = jsonx::optRecord(json, "geo_location", MongoGeoLocation::fromJson);
  l.providerCount = jsonx::reqInt(json, "provider_count");
  // Uses the keyword stored in the record, because the parameter was moved from at the top. It
  // must also come after locationTypeNames is filled.
  cleanTypeNames(l.locationTypeNames, l.searchKeyword);
  return l;
}

// Nested records write themselves. locationId, name and providerCount are plain values and are
// assigned directly, whereas optional ones pass through orNull or optRecordJson.
Json Location::toJson() const {
  Json out = SearchBase::toJson();
  out["location_id"] = locationId;
  out["name"] = name;
  out["address"] = address.toJson();
  out["coordinates"] = jsonx::optRecordJson(coordinates);
  out["contact_info"] = contactInfo.toJson();
  out["reserve_my_spot"] = reserveMySpot.toJson();
  out["flags"] = flags.toJson();
  out["location_ids"] = jsonx::recordListJson(locationIds);
  out["open_when"] = openWhen.toJson();
  out["provider_location_hours_id"] = orNull(providerLocationHoursId);
  out["provider_location_hours"] = jsonx::recordListJson(providerLocationHours);
  out["ailments_treated"] = jsonx::stringListJson(ailmentsTreated);
  out["services"] = jsonx::recordListJson(services);
  out["service_names"] = jsonx::stringListJson(serviceNames);
  out["location_types"] = jsonx::recordListJson(locationTypes);
  out["location_type_names"] = jsonx::stringListJson(locationTypeNames);
  out["associated_locations"] = jsonx::recordListJson(associatedLocations);
  out["links"] = jsonx::recordListJson(links);
  out["providers"] = jsonx::recordListJson(providers);
  out["geo_location"] = jsonx::optRecordJson(geoLocation);
  out["provider_count"] = providerCount;
  return out;
}

// Works on the stored name at each call and leaves it unchanged, so toJson still writes the
// unwrapped form.
std::string Location::locationNameWrapped() const { return cleanAddress(name); }
