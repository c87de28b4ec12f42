/*
 * Converts the small records shared by the larger models to and from JSON, and writes addresses as
 * text. Each fromJson starts from an empty record and fills it key by key, so a field without a
 * value stays absent. Each toJson writes an absent field as null, except for the location id and
 * count of an address, which may be left out. The two address texts share one helper that skips
 * empty parts and places the separators.
 */
#include "models/common_models.h"

#include "utilities/json_records.h"

using jsonx::optInt;
using jsonx::optReal;
using jsonx::optString;
using jsonx::orNull;

ProviderURLs ProviderURLs::fromJson(const Json& json) {
  ProviderURLs urls;
  urls.websiteUrl = optString(json, "website_url");
  urls.photoProfileUrl = optString(json, "photo_profile_url");
  urls.videoProfileUrl = optString(json, "video_profile_url");
  urls.pageUrl = optString(json, "page_url");
  return urls;
}

Json ProviderURLs::toJson() const {
  Json out = Json::object();
  out["website_url"] = orNull(websiteUrl);
  out["photo_profile_url"] = orNull(photoProfileUrl);
  out["video_profile_url"] = orNull(videoProfileUrl);
  out["page_url"] = orNull(pageUrl);
  return out;
}

// Average and count are read independently, so one can be present without the other.
StarRating StarRating::fromJson(const Json& json) {
  StarRating rating;
  rating.average = optReal(json, "average");
  rating.count = optInt(json, "count");
  return rating;
}

Json StarRating::toJson() const {
  Json out = Json::object();
  out["average"] = orNull(average);
  out["count"] = orNull(count);
  return out;
}

Address Address::fromJson(const Json& json) {
  Address a;
  a.locationName = optString(json, "location_name");
  // The second key is tried only when the first gave no value; an empty text counts as a value
  // here. The source key is not remembered: a record read from "name" is written back under
  // "location_name".
  if (!a.locationName) a.locationName = optString(json, "name");
  a.address = optString(json, "address");
  a.addressLine1 = optString(json, "address_line1");
  a.addressLine2 = optString(json, "address_line2");
  a.city = optString(json, "city");
  a.stateCode = optString(json, "state_code");
  a.zipCode = optString(json, "zip_code");
  a.locationDirections = optString(json, "location_directions");
  a.locationId = optString(json, "location_id");
  a.totalLocationCount = optInt(json, "total_location_count");
  return a;
}

Json Address::toJson() const {
  Json out = Json::object();
  out["location_name"] = orNull(locationName);
  out["address"] = orNull(address);
  out["address_line1"] = orNull(addressLine1);
  out["address_line2"] = orNull(addressLine2);
  out["city"] = orNull(city);
  out["state_code"] = orNull(stateCode);
  out["zip_code"] = orNull(zipCode);
  out["location_directions"] = orNull(locationDirections);
  // The id decides for both keys. Without it a count that was read is not written, so it is lost
  // on a round trip; with it a missing count appears as null.
  if (locationId) {
    out["location_id"] = *locationId;
    out["total_location_count"] = orNull(totalLocationCount);
  }
  return out;
}

namespace {

bool filled(const std::optional<std::string>& value) { return value && !value->empty(); }

// Appends `part` after `separator`; the separator only when text precedes it.
void appendPart(std::string& out, const std::optional<std::string>& part,
                std::string_view separator) {
  if (!filled(part)) return;
  if (!out.empty()) out.append(separator);
  out.append(*part);
}

}  // namespace

// Gives "1 Elm St, Springfield, CA 90001", with a blank before the zip. The combined `address`
// field and the location name are not used, so a record holding only those gives an empty text.
std::string Address::toString() const {
  std::string out;
  appendPart(out, addressLine1, ", ");
  appendPart(out, addressLine2, ", ");
  appendPart(out, city, ", ");
  appendPart(out, stateCode, ", ");
  appendPart(out, zipCode, " ");
  return out;
}

// Each separator belongs to the part after it. Normally city, state and zip share the last line;
// without a city the state joins the line before it, as in "1 Elm St, CA 90001". A missing
// location name leaves no blank first line.
std::string Address::toStringMultiline(bool includeLocationName) const {
  std::string out;
  if (includeLocationName) appendPart(out, locationName, "\n");
  appendPart(out, addressLine1, "\n");
  appendPart(out, addressLine2, "\n");
  appendPart(out, city, "\n");
  appendPart(out, stateCode, ", ");
  appendPart(out, zipCode, " ");
  return out;
}

// Location name, second address line, id and count do not count as data, so a record with only a
// name gives false. Directions or the combined `address` alone give true although toString is
// empty for them.
bool Address::hasData() const {
  return filled(address) || filled(addressLine1) || filled(city) || filled(stateCode) ||
         filled(zipCode) || filled(locationDirections);
}

ExternalId ExternalId::fromJson(const Json& json) {
  ExternalId id;
  id.externalIdType = optString(json, "external_id_type");
  id.externalId = optString(json, "external_id");
  return id;
}

Json ExternalId::toJson() const {
  Json out = Json::object();
  out["external_id_type"] = orNull(externalIdType);
  out["external_id"] = orNull(externalId);
  return out;
}

ServicePointer ServicePointer::fromJson(const Json& json) {
  ServicePointer s;
  s.serviceId = optString(json, "service_id");
  s.serviceTypeCode = optString(json, "service_type_code");
  s.name = optString(json, "name");
  s.websiteUrl = optString(json, "website_url");
  return s;
}

Json ServicePointer::toJson() const {
  Json out = Json::object();
  out["service_id"] = orNull(serviceId);
  out["service_type_code"] = orNull(serviceTypeCode);
  out["name"] = orNull(name);
  out["website_url"] = orNull(websiteUrl);
  return out;
}

MongoGeoLocation MongoGeoLocation::fromJson(const Json& json) {
  MongoGeoLocation g;
  g.type = optString(json, "type");
  // The numbers stay a plain list; neither their count nor their order is checked here, so check
  // the size before indexing.
  g.coordinates = jsonx::optRealList(json, "coordinates");
  return g;
}

Json MongoGeoLocation::toJson() const {
  Json out = Json::object();
  out["type"] = orNull(type);
  // Both branches are made Json because a list and nullptr have no common type. An absent list
  // becomes null, while an empty one stays a list.
  out["coordinates"] = coordinates ? Json(*coordinates) : Json(nullptr);
  return out;
}

// Either value can be absent on its own, so test both before using the pair as a point.
LocationCoordinates LocationCoordinates::fromJson(const Json& json) {
  LocationCoordinates c;
  c.longitude = optReal(json, "longitude");
  c.latitude = optReal(json, "latitude");
  return c;
}

Json LocationCoordinates::toJson() const {
  Json out = Json::object();
  out["longitude"] = orNull(longitude);
  out["latitude"] = orNull(latitude);
  return out;
}

// The phone numbers stay separate and unformatted; choosing among them is left to the user of the
// record, as locationPhone does for calendar events.
LocationContactInfo LocationContactInfo::fromJson(const Json& json) {
  LocationContactInfo c;
  c.phoneNumber = optString(json, "phone_number");
  c.locationPhoneNumber = optString(json, "location_phone_number");
  c.officePhoneNumber = optString(json, "office_phone_number");
  c.apptPhoneNumber = optString(json, "appt_phone_number");
  c.faxNumber = optString(json, "fax_number");
  c.emailAddress = optString(json, "email_address");
  return c;
}

Json LocationContactInfo::toJson() const {
  Json out = Json::object();
  out["phone_number"] = orNull(phoneNumber);
  out["location_phone_number"] = orNull(locationPhoneNumber);
  out["office_phone_number"] = orNull(officePhoneNumber);
  out["appt_phone_number"] = orNull(apptPhoneNumber);
  out["fax_number"] = orNull(faxNumber);
  out["email_address"] = orNull(emailAddress);
  return out;
}

LocationReserveMySpot LocationReserveMySpot::fromJson(const Json& json) {
  LocationReserveMySpot r;
  // Three states: true, false and absent. toJson keeps false and null apart, so an unanswered
  // value does not turn into a refusal.
  r.holdMyPlace = jsonx::optBool(json, "hold_my_place");
  r.clockwiseId = optString(json, "clockwise_id");
  return r;
}

Json LocationReserveMySpot::toJson() const {
  Json out = Json::object();
  out["hold_my_place"] = orNull(holdMyPlace);
  out["clockwise_id"] = orNull(clockwiseId);
  return out;
}
