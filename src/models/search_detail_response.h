#pragma once

// The detail lookup of one doctor or location: its parameters and its answer.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/doctor.h"
#include "models/location.h"
#include "models/default_point.h"
#include "utilities/json_access.h"

// What opening a record's detail looks up: the kind and group of the log words, the lookup
// id and the display name.
struct DetailLookup {
  std::string kind;   // Doctor, Location, DoctorLocation, LocationProvider
  std::string group;  // Doctor or Location
  std::string id;
  std::string name;

  // "Selected {kind}({group}): {id}: {name}"
  std::string logText() const;
};

DetailLookup detailLookup(const Doctor& doctor);
DetailLookup detailLookup(const Location& location);
DetailLookup detailLookup(const DoctorLocation& location);
DetailLookup detailLookup(const LocationProvider& provider);

class SearchDetailServiceParameters {
 public:
  double longitude = DefaultPoint::longitude;
  double latitude = DefaultPoint::latitude;
  std::optional<std::vector<std::string>> myProviders;  // never sent
  std::string id;
  bool includeMetadata = true;

  SearchDetailServiceParameters() = default;
  SearchDetailServiceParameters(double longitude, double latitude, std::string id,
                                bool includeMetadata)
      : longitude(longitude), latitude(latitude), id(std::move(id)),
        includeMetadata(includeMetadata) {}

  // baseUrl + "/api/v1/provider-search/detail?ID=..&longitude=..&latitude=..&include_metadata=..";
  // the id is percent-encoded so that it stays one parameter.
  std::string searchDetailURL(std::string_view baseUrl) const;
};

class SearchDetailServiceResponse {
 public:
  std::optional<Doctor> doctor;
  std::optional<Location> location;
  Json responseData = Json::object();  // the whole body, for the JSON viewer
  std::optional<std::string> id;
  std::optional<std::string> idType;  // "doctor", "provider" or "location"
  std::optional<std::string> duration;
  SearchDetailServiceParameters parameters;

  SearchDetailServiceResponse() = default;
  // The empty response: neither record.
  SearchDetailServiceResponse(std::optional<std::string> id,
                              SearchDetailServiceParameters parameters, Json responseData);

  static SearchDetailServiceResponse fromJson(const Json& json,
                                              const SearchDetailServiceParameters& parameters);
  static SearchDetailServiceResponse fromJson(Json&& json,
                                              const SearchDetailServiceParameters& parameters);
};
