/*
 * Gives the directory's enumerations their text form, and reads and writes the fields its records
 * share. One reader, readSearchBase, does the work both for a bare base record through fromJson
 * and for derived records. Reading also sorts the lists, so writing a record back gives the sorted
 * order, not the order received.
 */
#include "models/search_base.h"

#include "models/record_sorting.h"
#include "utilities/json_records.h"

std::string toString(SearchObjectType type) {
  return type == SearchObjectType::doctor ? "SearchObjectType.doctor"
                                          : "SearchObjectType.location";
}

std::string toString(ContactType type) {
  return type == ContactType::email ? "ContactType.email" : "ContactType.phone";
}

std::string toString(PhoneNumberTypeLocation where) {
  switch (where) {
    case PhoneNumberTypeLocation::top: return "PhoneNumberTypeLocation.top";
    case PhoneNumberTypeLocation::right: return "PhoneNumberTypeLocation.right";
    case PhoneNumberTypeLocation::bottom: return "PhoneNumberTypeLocation.bottom";
  }
  return "PhoneNumberTypeLocation.unknown";
}

SearchBase SearchBase::fromJson(SearchObjectType objectType,
                                std::optional<std::string> searchKeyword, const Json& json) {
  SearchBase base;
  base.readSearchBase(objectType, std::move(searchKeyword), json);
  return base;
}

void SearchBase::readSearchBase(SearchObjectType type, std::optional<std::string> keyword,
                                const Json& json) {
  // Comes before the first assignment, so a failure here leaves the record untouched.
  jsonx::requireObject(json, "record");
  objectType = type;
  searchKeyword = std::move(keyword);
  npi = jsonx::optString(json, "npi");
  // A missing distance reads as 0.0 and is written back as 0.0, so it cannot be told from a true
  // zero.
  distanceMiles = jsonx::optReal(json, "distance").value_or(0.0);
  urls = jsonx::recordOrEmpty(json, "urls", ProviderURLs::fromJson);
  rating = jsonx::recordOrEmpty(json, "rating", StarRating::fromJson);
  languages = jsonx::stringList(json, "languages");
  insurances = jsonx::stringList(json, "insurances");
  specialties = jsonx::stringList(json, "specialties");
  sortByCodeUnits(languages);
  sortByCodeUnits(insurances);
  // With keyword "skin", "Skin Care" scores 9 - 100 = -91 and precedes "Surgery" at 7; without a
  // keyword the shortest name comes first.
  sortByKeywordRelevance(specialties, searchKeyword);
}

// The object type is not written either, so whoever reads the record back must supply it along
// with the keyword.
Json SearchBase::toJson() const {
  Json out = Json::object();
  out["npi"] = jsonx::orNull(npi);
  out["distance"] = distanceMiles;
  out["urls"] = urls.toJson();
  out["specialties"] = jsonx::stringListJson(specialties);
  out["languages"] = jsonx::stringListJson(languages);
  out["insurances"] = jsonx::stringListJson(insurances);
  out["rating"] = jsonx::optRecordJson(rating);
  return out;
}

std::string SearchBase::specialtiesString() const {
  std::string out;
  for (std::size_t i = 0; i < specialties.size(); ++i) {
    if (i > 0) out += ", ";
    out += specialties[i];
  }
  return out;
}
