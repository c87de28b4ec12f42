#pragma once

// A location of the directory (clinic, urgent care, imaging, lab, pharmacy) in its
// search form and its detail form, with the records only locations embed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "models/common_models.h"
#include "models/doctor.h"
#include "models/search_base.h"
#include "utilities/app_config.h"
#include "utilities/date_time.h"
#include "utilities/json_access.h"

class LocationFlags {
 public:
  std::optional<bool> hasVideoProfile;
  std::optional<bool> acceptWalkIns;
  std::optional<bool> onsiteImaging;
  std::optional<bool> onsiteLabDraws;
  std::optional<bool> usesHealthSystemsEMR;
  std::optional<bool> disabled;

  static LocationFlags fromJson(const Json& json);
  Json toJson() const;
};

// Opening-time indicators.
class LocationOpenWhen {
 public:
  std::optional<std::string> hours;  // today's hours as display text
  std::optional<bool> now;
  std::optional<bool> todayBefore8;
  std::optional<bool> todayAfter5;
  std::optional<bool> before8;
  std::optional<bool> after5;
  std::optional<bool> weekends;

  static LocationOpenWhen fromJson(const Json& json);
  Json toJson() const;
};

class LocationAttributes {
 public:
  std::optional<std::string> bioHtml;
  std::optional<std::string> contentType;
  std::optional<std::string> locationOrPharmacy;

  static LocationAttributes fromJson(const Json& json);
  Json toJson() const;
};

class LocationLink {
 public:
  std::optional<std::string> name;
  std::optional<std::string> websiteUrl;
  std::optional<std::string> linkType;
  std::optional<std::string> linkTypes;  // a single text
  std::optional<std::string> linkProviderId;
  std::optional<std::string> linkLocationId;
  std::optional<std::string> linkServiceId;
  std::optional<std::int64_t> sequence;

  static LocationLink fromJson(const Json& json);
  Json toJson() const;
};

// A reference to another location.
class LocationPointer {
 public:
  std::optional<std::string> locationId;
  std::optional<std::string> locationName;
  std::optional<std::string> websiteUrl;
  std::optional<std::string> address;  // one line of text
  std::optional<MongoGeoLocation> geoLocation;

  static LocationPointer fromJson(const Json& json);
  Json toJson() const;
};

class LocationType {
 public:
  std::optional<std::string> locationTypeId;
  std::optional<std::string> name;
  std::optional<std::string> locationMedicalGroup;
  std::optional<std::string> category;
  std::optional<std::string> cacheName;

  static LocationType fromJson(const Json& json);
  Json toJson() const;
};

// The icon of an hours entry's open state; the widgets pick the glyphs.
enum class OpenStateIcon { checkCircle, cancel };

class LocationProviderLocationHours {
 public:
  std::optional<std::string> serviceTypeName;
  std::optional<bool> isOpenHours;
  std::optional<std::string> description;
  std::optional<bool> openNow;

  static constexpr Argb openColor = 0xFF66BB6A;    // green 400
  static constexpr Argb closedColor = 0xFFEF9A9A;  // red 200

  static LocationProviderLocationHours fromJson(const Json& json);
  Json toJson() const;

  bool valid() const { return description && !description->empty(); }
  std::string serviceType() const { return serviceTypeName.value_or("Hours"); }
  Argb openStateColor() const { return openNow.value_or(false) ? openColor : closedColor; }
  OpenStateIcon openIcon() const {
    return openNow.value_or(false) ? OpenStateIcon::checkCircle : OpenStateIcon::cancel;
  }
};

// A doctor listed at a location.
class LocationProvider : public SearchBase {
 public:
  std::optional<std::string> providerId;
  DoctorName name;
  std::optional<DateTime> soonestNewPatient;

  LocationProvider() : SearchBase(SearchObjectType::doctor) {}

  static LocationProvider fromJson(const Json& json);
  Json toJson() const;
  // "id: " + id padded to 5 + ", name: " + whole name + ", npi: " + npi.
  std::string toString() const;
};

class Location : public SearchBase {
 public:
  std::string locationId;
  std::string name;
  Address address;
  LocationContactInfo contactInfo;
  LocationReserveMySpot reserveMySpot;
  LocationFlags flags;
  LocationOpenWhen openWhen;
  std::vector<LocationProviderLocationHours> providerLocationHours;
  std::vector<std::string> locationTypeNames;
  std::int64_t providerCount = 0;
  std::vector<ExternalId> locationIds;
  std::optional<std::string> providerLocationHoursId;
  std::optional<LocationCoordinates> coordinates;
  std::optional<LocationAttributes> attributes;
  std::vector<std::string> ailmentsTreated;
  std::vector<ServicePointer> services;
  std::vector<std::string> serviceNames;
  std::vector<LocationType> locationTypes;
  std::vector<LocationPointer> associatedLocations;
  std::vector<LocationLink> links;
  std::vector<LocationProvider> providers;  // detail form only
  std::optional<MongoGeoLocation> geoLocation;

  // An empty placeholder (an appointment without a location).
  Location() : SearchBase(SearchObjectType::location) {}

  // Search form (search matches, appointments).
  static Location fromJson(std::optional<std::string> searchKeyword, const Json& json);
  // Detail form: no keyword, only hours entries with a description, and the providers.
  static Location fromDetailJson(const Json& json);
  Json toJson() const;

  bool hasProviders() const { return !providers.empty(); }
  bool hasServices() const { return !services.empty(); }
  bool hasHours() const { return !providerLocationHours.empty(); }
  bool hasReservations() const {
    return reserveMySpot.holdMyPlace.value_or(false) ||
           (reserveMySpot.clockwiseId && !reserveMySpot.clockwiseId->empty());
  }
  bool hasChips() const {
    return openWhen.now.value_or(false) || flags.acceptWalkIns.value_or(false) ||
           flags.onsiteImaging.value_or(false) || flags.onsiteLabDraws.value_or(false) ||
           hasReservations();
  }
  // The name with " - " separators turned into line breaks.
  std::string locationNameWrapped() const;

 private:
  static Location read(std::optional<std::string> keyword, const Json& json, bool detail);
};
