/*
 * Builds the detail request for one doctor or location and reads the body that comes back. The
 * detailLookup overloads reduce four record types to one set of texts, from which logText makes
 * the log words. fromJson picks the record to read by the body's id_type, then keeps the request
 * parameters and the body itself next to it.
 */
#include "models/search_detail_response.h"

#include "utilities/json_records.h"
#include "utilities/uri_encoding.h"

std::string DetailLookup::logText() const {
  return "Selected " + kind + "(" + group + "): " + id + ": " + name;
}

DetailLookup detailLookup(const Doctor& doctor) {
  return {"Doctor", "Doctor", doctor.providerId, doctor.wholeName};
}

DetailLookup detailLookup(const Location& location) {
  return {"Location", "Location", location.locationId, location.name};
}

// Kind and group differ here: id 7 with the name Main logs "Selected DoctorLocation(Location): 7:
// Main". A missing id becomes an empty text.
DetailLookup detailLookup(const DoctorLocation& location) {
  return {"DoctorLocation", "Location", location.locationId.value_or(std::string()),
          location.locationName()};
}

DetailLookup detailLookup(const LocationProvider& provider) {
  return {"LocationProvider", "Location", provider.providerId.value_or(std::string()),
          provider.name.wholeName.value_or(std::string())};
}

std::string SearchDetailServiceParameters::searchDetailURL(std::string_view baseUrl) const {
  // The base is joined as given, so a trailing slash would be doubled before "api".
  std::string url(baseUrl);
  url += "/api/v1/provider-search/detail?ID=" + encodeUriComponent(id);
  url += "&longitude=" + jsonx::shortestNumber(longitude);
  url += "&latitude=" + jsonx::shortestNumber(latitude);
  url += includeMetadata ? "&include_metadata=true" : "&include_metadata=false";
  return url;
}

SearchDetailServiceResponse::SearchDetailServiceResponse(std::optional<std::string> id,
                                                         SearchDetailServiceParameters parameters,
                                                         Json responseData)
    : responseData(std::move(responseData)), id(std::move(id)), parameters(std::move(parameters)) {}

SearchDetailServiceResponse SearchDetailServiceResponse::fromJson(
    const Json& json, const SearchDetailServiceParameters& parameters) {
  // The copy selects the rvalue overload and leaves the caller's document whole.
  return fromJson(Json(json), parameters);
}

SearchDetailServiceResponse SearchDetailServiceResponse::fromJson(
    Json&& json, const SearchDetailServiceParameters& parameters) {
  jsonx::requireObject(json, "detail response");
  SearchDetailServiceResponse response;
  response.idType = jsonx::optString(json, "id_type");
  // "detail" is read only for a known id_type; with another or none, both records stay empty.
  if (response.idType == "doctor" || response.idType == "provider") {
    response.doctor = Doctor::fromDetailJson(jsonx::reqObject(json, "detail"));
  } else if (response.idType == "location") {
    response.location = Location::fromDetailJson(jsonx::reqObject(json, "detail"));
  }
  response.id = jsonx::optString(json, "ID");
  response.duration = jsonx::optString(json, "duration");
  response.parameters = parameters;
  // Moved last, because the reads above still need json.
  response.responseData = std::move(json);
  return response;
}
