#pragma once

// The base of every directory record (doctors, a doctor's locations, locations, the
// providers of a location) and the enumerations the directory shares.

#include <optional>
#include <string>
#include <vector>

#include "models/common_models.h"
#include "utilities/json_access.h"

enum class SearchObjectType { doctor, location };
std::string toString(SearchObjectType type);  // "SearchObjectType.doctor"

// Kind of a contact entry and where a phone entry's label goes.
enum class ContactType { email, phone };
enum class PhoneNumberTypeLocation { top, right, bottom };
std::string toString(ContactType type);              // "ContactType.phone"
std::string toString(PhoneNumberTypeLocation where);  // "PhoneNumberTypeLocation.top"

class SearchBase {
 public:
  std::optional<std::string> npi;
  double distanceMiles = 0.0;
  ProviderURLs urls;
  std::vector<std::string> specialties;
  std::optional<StarRating> rating;  // always present after fromJson
  std::vector<std::string> languages;
  std::vector<std::string> insurances;
  std::optional<std::string> searchKeyword;  // not part of the JSON
  SearchObjectType objectType = SearchObjectType::doctor;

  SearchBase() = default;
  explicit SearchBase(SearchObjectType type) : objectType(type) {}

  static SearchBase fromJson(SearchObjectType objectType, std::optional<std::string> searchKeyword,
                             const Json& json);
  // "npi", "distance", "urls", "specialties", "languages", "insurances", "rating".
  Json toJson() const;

  std::string specialtiesString() const;  // joined with ", "
  bool hasSpecialties() const { return !specialties.empty(); }
  bool hasInsurances() const { return !insurances.empty(); }

 protected:
  // Reads the shared keys into this record and sorts its lists; derived readers call it
  // before reading their own keys.
  void readSearchBase(SearchObjectType type, std::optional<std::string> keyword,
                      const Json& json);
};
