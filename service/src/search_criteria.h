#pragma once
// The query of a doctor or location search, read from the parameter names that the
// published field mapping gives the client.
#include <httplib.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "search_options.h"

namespace ps {

struct SearchCriteria {
  double lon = -118.18131;
  double lat = 33.78091;
  int maxRows = 100;
  int radiusMiles = 25;
  std::string sortCode;
  std::string outputMode = "for_app_list";
  bool includeMetadata = false;
  std::optional<std::string> keyword, name, locationName, gender;  // gender: "Female"/"Male"
  std::vector<std::string> locationTypes, specialties, services, ailments, insurances, languages;
  std::vector<std::string> affiliations, appointmentTypes, myProviders;
  bool closestOnly = false;
  bool includeLocations = true;
  bool includePharmacies = false;
  std::map<std::string, bool> flags;  // yes/no parameter name -> wanted value
};

// Throws BadRequest for a value of the wrong form.
SearchCriteria parseSearchCriteria(const httplib::Request& req, SearchKind kind);
// The yes/no parameters of each kind, in the order of the field mapping.
const std::vector<std::string>& flagParameters(SearchKind kind);
// Echo of the applied criteria for the answer's "criteria" object.
Json criteriaJson(const SearchCriteria& c, SearchKind kind);

}  // namespace ps
