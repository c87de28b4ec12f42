#pragma once

// The pictures that stand in for a record without a photo, the in-network logo, and the
// choice between a record's photo and its default picture. SVG content is read from the
// application's assets here; the widgets render it.

#include <QByteArray>
#include <QSize>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>

#include "models/search_base.h"
#include "services/web_context.h"

std::string toString(ProfileImageType type);  // "ProfileImageType.square"

// An SVG asset as read, with the nominal size it is drawn at.
struct SvgImage {
  std::string assetPath;  // "assets/svg/..."
  QByteArray content;
  QSize size{297, 297};
};

// Reads "assets/svg/..." from the compiled-in assets (":/assets/svg/...").
// Throws std::runtime_error when the asset is missing.
QByteArray readAsset(const std::string& assetPath);
// Tests read the assets from the source tree instead; an empty root restores ":/".
void setAssetRootForTests(const QString& root);

class DefaultProfileImage {
 public:
  DefaultProfileImage(SearchObjectType objectType, ProfileImageType profileImageType)
      : objectType(objectType), profileImageType(profileImageType) {}

  SearchObjectType objectType;
  ProfileImageType profileImageType;
  std::optional<SvgImage> svg;  // none until loaded

  // "assets/svg/profile-square-doctor.svg" and the like.
  std::string assetPath() const;
  std::string toString() const;
  // A missing asset is logged and leaves `svg` none.
  QCoro::Task<void> loadSvgContent();
};

class DefaultProfileImages {
 public:
  DefaultProfileImage squareDoctor{SearchObjectType::doctor, ProfileImageType::square};
  DefaultProfileImage squareLocation{SearchObjectType::location, ProfileImageType::square};
  DefaultProfileImage circularDoctor{SearchObjectType::doctor, ProfileImageType::circle};
  DefaultProfileImage circularLocation{SearchObjectType::location, ProfileImageType::circle};

  // Loads the four pictures; failures are logged, never raised.
  QCoro::Task<void> loadDefaultProfileImages();
  // The square picture of the kind.
  DefaultProfileImage& getDefaultProfileImage(SearchObjectType objectType);
};

// The one set of the process, created on first use.
DefaultProfileImages& defaultProfileImages();
// Loads the set the first time it is called (start-up calls it after the first frame, the
// Login button before signing in); a failure is logged as "Error initializing web context".
QCoro::Task<void> loadDefaultProfileImagesOnce();

// The record's default picture; when it is not loaded, the doctor tab picture (logged).
SvgImage defaultProfileSvg(const SearchBase& record);

// What to show for a record: its photo from the network when it has a photo address
// (even an empty one), else its default picture.
struct ProfileImage {
  std::optional<std::string> networkUrl;
  SvgImage svg;  // used when there is no network address
};
ProfileImage profileImage(const SearchBase& record);

// The health system's logo, the in-network mark (loaded once).
const SvgImage& healthSystemInNetworkSvg();
