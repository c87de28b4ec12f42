/*
 * Loads default profile pictures from the assets and picks what to show for a record. Start with
 * loadDefaultProfileImagesOnce(), which fills the shared set; defaultProfileSvg() then copies a
 * picture out of it. Loading failures are logged and not passed on, so lookups must cope with a
 * picture that is absent, and they do so by falling back in steps.
 */
#include "services/default_profile_images.h"

#include <QFile>
#include <stdexcept>

#include "utilities/app_log.h"

namespace {

// Joined to asset paths with no separator, so a replacement root must end in "/".
QString& assetRoot() {
  static QString root = QStringLiteral(":/");
  return root;
}

// The word is used both in log text and in asset file names, so changing it changes which file is
// read.
std::string shapeName(ProfileImageType type) {
  return type == ProfileImageType::circle ? "circle" : "square";
}

std::string objectName(SearchObjectType type) {
  return type == SearchObjectType::doctor ? "doctor" : "location";
}

// Leaves the size at its default; a missing asset throws out of readAsset() to the caller.
SvgImage loadSvg(const std::string& assetPath) {
  SvgImage image;
  image.assetPath = assetPath;
  image.content = readAsset(assetPath);
  return image;
}

}  // namespace

std::string toString(ProfileImageType type) { return "ProfileImageType." + shapeName(type); }

QByteArray readAsset(const std::string& assetPath) {
  QFile file(assetRoot() + QString::fromStdString(assetPath));
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error("Unable to load asset: " + assetPath);
  }
  return file.readAll();
}

void setAssetRootForTests(const QString& root) {
  assetRoot() = root.isEmpty() ? QStringLiteral(":/") : root;
}

// For a circle and a location this gives "assets/svg/profile-circle-location.svg".
std::string DefaultProfileImage::assetPath() const {
  return "assets/svg/profile-" + shapeName(profileImageType) + "-" + objectName(objectType) +
         ".svg";
}

// The leading :: is required, because inside the class this method hides the free toString()
// functions.
std::string DefaultProfileImage::toString() const {
  return "DefaultProfileImage{objectType: " + ::toString(objectType) +
         ", profileImageType: " + ::toString(profileImageType) + ", assetPath: " + assetPath() +
         "}";
}

QCoro::Task<void> DefaultProfileImage::loadSvgContent() {
  try {
    // The assignment happens only after a successful read, so a failure leaves svg as it was.
    svg = loadSvg(assetPath());
  } catch (const std::exception& error) {
    clog.error("Error loading SVG content for " + ::toString(objectType) + ": " + error.what());
  }
  co_return;
}

QCoro::Task<void> DefaultProfileImages::loadDefaultProfileImages() {
  try {
    clog.info("Loading default profile images...");
    // Each call catches its own read errors, so one missing picture does not keep the others from
    // loading.
    co_await squareDoctor.loadSvgContent();
    co_await squareLocation.loadSvgContent();
    co_await circularDoctor.loadSvgContent();
    co_await circularLocation.loadSvgContent();
    clog.info("Default profile images loaded successfully.");
  } catch (const std::exception& error) {
    clog.error("Error loading default profile images: " + std::string(error.what()));
  }
}

DefaultProfileImage& DefaultProfileImages::getDefaultProfileImage(SearchObjectType objectType) {
  try {
    switch (objectType) {
      case SearchObjectType::doctor: return squareDoctor;
      case SearchObjectType::location: return squareLocation;
    }
    // Reached only by a value outside the enum. The exception thrown here is caught just below and
    // rethrown with the kind and shape added.
    const std::string unknown =
        "Unknown SearchObjectType: " + std::to_string(static_cast<int>(objectType));
    clog.error(unknown);
    throw std::runtime_error(unknown);
  } catch (const std::exception& error) {
    clog.error("Error in DefaultProfileImage.getDefaultProfileImage: " +
               std::string(error.what()));
    throw std::runtime_error("Error DefaultProfileImage.getDefaultProfileImage for " +
                             std::to_string(static_cast<int>(objectType)) + " with " +
                             toString(ProfileImageType::square) + " type: " + error.what());
  }
}

QCoro::Task<void> loadDefaultProfileImagesOnce() {
  static bool started = false;
  if (started) co_return;
  // Set before the load begins, so a second caller returns at once, even if the first load is
  // unfinished, and a failed load is not tried again.
  started = true;
  try {
    co_await defaultProfileImages().loadDefaultProfileImages();
  } catch (const std::exception& e) {
    clog.exceptionError(std::string("Error initializing web context: ") + e.what(), e);
  }
}

DefaultProfileImages& defaultProfileImages() {
  static DefaultProfileImages images;
  return images;
}

// Tries the loaded square picture, then the doctor tab picture, and finally returns an image with
// a path and size but no content. It does not throw for a missing asset.
SvgImage defaultProfileSvg(const SearchBase& record) {
  try {
    DefaultProfileImage& image = defaultProfileImages().getDefaultProfileImage(record.objectType);
    if (image.svg) return *image.svg;
    // Thrown to reach the handler below, which logs it and lets control go on to the tab picture.
    throw std::runtime_error(image.toString() + " is not loaded");
  } catch (const std::exception& error) {
    clog.error("Error SearchBase.defaultProfileSvg - shape: " +
               toString(webContext().profileImageType) + "  error: " + error.what());
  }
  try {
    // Read from the assets at each call, as this picture is not kept in the shared set.
    return loadSvg("assets/svg/tab-doctor.svg");
  } catch (const std::exception& error) {
    clog.error("Error SearchBase.defaultProfileSvg - shape: " +
               toString(webContext().profileImageType) + "  error: " + error.what());
    return SvgImage{"assets/svg/tab-doctor.svg", {}, {297, 297}};
  }
}

ProfileImage profileImage(const SearchBase& record) {
  ProfileImage out;
  // Only the presence of the address is tested. When there is one, svg stays empty and no default
  // picture is looked up.
  if (record.urls.photoProfileUrl) {
    out.networkUrl = record.urls.proxyPhotoProfileURL();
  } else {
    out.svg = defaultProfileSvg(record);
  }
  return out;
}

const SvgImage& healthSystemInNetworkSvg() {
  // The initializer runs once, so a failed read is remembered as well: the image without content
  // is returned for the rest of the run.
  static const SvgImage logo = [] {
    try {
      return loadSvg("assets/svg/quorrenlogo.svg");
    } catch (const std::exception& error) {
      clog.error("Error loading the in-network logo: " + std::string(error.what()));
      return SvgImage{"assets/svg/quorrenlogo.svg", {}, {297, 297}};
    }
  }();
  return logo;
}
