#pragma once

// Small records that several directory records embed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "utilities/json_access.h"

class ProviderURLs {
 public:
  std::optional<std::string> websiteUrl;
  std::optional<std::string> photoProfileUrl;
  std::optional<std::string> videoProfileUrl;
  std::optional<std::string> pageUrl;

  static ProviderURLs fromJson(const Json& json);
  Json toJson() const;
  // The photo address, or empty text when there is none.
  std::string proxyPhotoProfileURL() const { return photoProfileUrl.value_or(std::string()); }
};

class StarRating {
 public:
  std::optional<double> average;
  std::optional<std::int64_t> count;

  static StarRating fromJson(const Json& json);
  Json toJson() const;
};

class Address {
 public:
  std::optional<std::string> locationName;
  std::optional<std::string> address;  // one-line form as the service sends it
  std::optional<std::string> addressLine1;
  std::optional<std::string> addressLine2;
  std::optional<std::string> city;
  std::optional<std::string> stateCode;
  std::optional<std::string> zipCode;
  std::optional<std::string> locationDirections;
  std::optional<std::string> locationId;
  std::optional<std::int64_t> totalLocationCount;

  // "location_name", falling back to "name".
  static Address fromJson(const Json& json);
  // Eight keys; "location_id" and "total_location_count" only when `locationId` is present.
  Json toJson() const;
  // 100 Main St, Suite 2, Springfield, CA 90000
  std::string toString() const;
  // Name (optional), lines, city on their own lines, then ", state" and " zip".
  std::string toStringMultiline(bool includeLocationName) const;
  bool hasData() const;
};

class ExternalId {
 public:
  std::optional<std::string> externalIdType;
  std::optional<std::string> externalId;

  static ExternalId fromJson(const Json& json);
  Json toJson() const;
};

class ServicePointer {
 public:
  std::optional<std::string> serviceId;
  std::optional<std::string> serviceTypeCode;
  std::optional<std::string> name;
  std::optional<std::string> websiteUrl;

  static ServicePointer fromJson(const Json& json);
  Json toJson() const;
};

// A geo point in the service's document-store form.
class MongoGeoLocation {
 public:
  std::optional<std::string> type;
  std::optional<std::vector<double>> coordinates;

  static MongoGeoLocation fromJson(const Json& json);
  Json toJson() const;
};

class LocationCoordinates {
 public:
  std::optional<double> longitude;
  std::optional<double> latitude;

  static LocationCoordinates fromJson(const Json& json);
  Json toJson() const;
};

class LocationContactInfo {
 public:
  std::optional<std::string> phoneNumber;
  std::optional<std::string> locationPhoneNumber;
  std::optional<std::string> officePhoneNumber;
  std::optional<std::string> apptPhoneNumber;
  std::optional<std::string> faxNumber;
  std::optional<std::string> emailAddress;

  static LocationContactInfo fromJson(const Json& json);
  Json toJson() const;
};

// Online check-in ("hold my place") of walk-in locations.
class LocationReserveMySpot {
 public:
  std::optional<bool> holdMyPlace;
  std::optional<std::string> clockwiseId;

  static LocationReserveMySpot fromJson(const Json& json);
  Json toJson() const;
};
