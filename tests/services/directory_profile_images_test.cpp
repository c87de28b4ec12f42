// Default profile pictures and the in-network logo: loading from the assets, the log
// lines, and the fallback when a picture is missing.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "services/default_profile_images.h"
#include "services/web_context.h"
#include "support/test_support.h"

using namespace testing_support;

namespace {

// The repository root, where "assets/svg/..." lives.
QString sourceRoot() { return QDir(QStringLiteral(PS_TEST_DATA_DIR "/../../..")).absolutePath() + '/'; }

// Sets nothing but the type, which is what chooses between the doctor and the location picture.
SearchBase record(SearchObjectType type) { return SearchBase(type); }

}  // namespace

// These tests share one global set of default pictures and one asset root. A test that needs
// picture content first sets the root, then runs the load, and only then asks for a picture; the
// paths and printed forms can be checked without loading.
class DirectoryProfileImagesTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    isolateContext();
    // The accessor returns a reference to the shared set, so this assignment empties it for
    // everyone. Otherwise pictures loaded by an earlier test would still be there when the
    // missing-picture test expects squareDoctor to have none.
    defaultProfileImages() = DefaultProfileImages();
  }
  // Runs after a failed test as well, so a root set by one test, such as a temporary directory
  // that is already deleted, doesn't reach the next.
  void cleanup() { setAssetRootForTests(QString()); }

  void assetPathsAndPrintedForm() {
    DefaultProfileImages& images = defaultProfileImages();
    QCOMPARE(images.squareDoctor.assetPath(), std::string("assets/svg/profile-square-doctor.svg"));
    QCOMPARE(images.squareLocation.assetPath(),
             std::string("assets/svg/profile-square-location.svg"));
    QCOMPARE(images.circularDoctor.assetPath(), std::string("assets/svg/profile-circle-doctor.svg"));
    QCOMPARE(images.circularLocation.assetPath(),
             std::string("assets/svg/profile-circle-location.svg"));
    QCOMPARE(images.circularLocation.toString(),
             std::string("DefaultProfileImage{objectType: SearchObjectType.location, "
                         "profileImageType: ProfileImageType.circle, "
                         "assetPath: assets/svg/profile-circle-location.svg}"));
    // Compares addresses, not contents: the lookup must hand out the stored picture itself, so
    // that a later load is seen through the same reference. Here it gives the square ones.
    QCOMPARE(&images.getDefaultProfileImage(SearchObjectType::doctor), &images.squareDoctor);
    QCOMPARE(&images.getDefaultProfileImage(SearchObjectType::location), &images.squareLocation);
  }

  void loadsTheFourPictures() {
    setAssetRootForTests(sourceRoot());
    LogCapture log;
    runTask(defaultProfileImages().loadDefaultProfileImages());
    QCOMPARE(log.count("Loading default profile images..."), 1);
    QCOMPARE(log.count("Default profile images loaded successfully."), 1);
    QCOMPARE(log.count("Error"), 0);
    DefaultProfileImages& images = defaultProfileImages();
    // Goes through pointers to look at the shared pictures in place, without copying them.
    for (auto* image : {&images.squareDoctor, &images.squareLocation, &images.circularDoctor,
                        &images.circularLocation}) {
      // A picture has no svg until it is loaded, so this check must come before the two that read
      // through it.
      QVERIFY(image->svg);
      QVERIFY(image->svg->content.contains("<svg"));
      QCOMPARE(image->svg->size, QSize(297, 297));
    }
    SvgImage doctor = defaultProfileSvg(record(SearchObjectType::doctor));
    QCOMPARE(doctor.assetPath, std::string("assets/svg/profile-square-doctor.svg"));
    SvgImage location = defaultProfileSvg(record(SearchObjectType::location));
    QCOMPARE(location.assetPath, std::string("assets/svg/profile-square-location.svg"));
    QVERIFY(healthSystemInNetworkSvg().content.contains("<svg"));
  }

  void missingPicturesAreLoggedAndFallBackToTheDoctorTab() {
    QTemporaryDir root;
    // QFile::copy doesn't create directories, so the target path has to exist first.
    QVERIFY(QDir(root.path()).mkpath("assets/svg"));
    // The fallback picture is read from the same root as the others, so it has to be copied in
    // too.
    QVERIFY(QFile::copy(sourceRoot() + "assets/svg/tab-doctor.svg",
                        root.path() + "/assets/svg/tab-doctor.svg"));
    QVERIFY(QFile::copy(sourceRoot() + "assets/svg/profile-square-location.svg",
                        root.path() + "/assets/svg/profile-square-location.svg"));
    setAssetRootForTests(root.path() + '/');
    LogCapture log;
    runTask(defaultProfileImages().loadDefaultProfileImages());
    // Of the four pictures only the square location exists here. Both doctor shapes fail, giving 2
    // lines, and the circular location gives 1.
    QCOMPARE(log.count("Error loading SVG content for SearchObjectType.doctor: "), 2);
    QCOMPARE(log.count("Error loading SVG content for SearchObjectType.location: "), 1);
    // A missing picture doesn't stop the load: the remaining ones are still tried and the closing
    // line is still logged.
    QCOMPARE(log.count("Default profile images loaded successfully."), 1);
    QVERIFY(!defaultProfileImages().squareDoctor.svg);
    QVERIFY(defaultProfileImages().squareLocation.svg);

    // The shape set here shows up in the error line checked below.
    webContext().profileImageType = ProfileImageType::circle;
    SvgImage fallback = defaultProfileSvg(record(SearchObjectType::doctor));
    QCOMPARE(fallback.assetPath, std::string("assets/svg/tab-doctor.svg"));
    QVERIFY(fallback.content.contains("<svg"));
    QCOMPARE(log.count("Error SearchBase.defaultProfileSvg - shape: ProfileImageType.circle  error: "),
             1);
    // The location picture did load, so this record gets its own square picture and not the doctor
    // tab, even with the circle shape set.
    QCOMPARE(defaultProfileSvg(record(SearchObjectType::location)).assetPath,
             std::string("assets/svg/profile-square-location.svg"));
  }

  void photoAddressDecides() {
    setAssetRootForTests(sourceRoot());
    runTask(defaultProfileImages().loadDefaultProfileImages());
    SearchBase withPhoto(SearchObjectType::doctor);
    withPhoto.urls.photoProfileUrl = "https://example.org/p.jpg";
    // What counts is whether an address is present, not what it says: with one, networkUrl is
    // filled; without one, as for the location below, it stays empty and the loaded default
    // picture is used.
    QCOMPARE(profileImage(withPhoto).networkUrl, std::optional<std::string>("https://example.org/p.jpg"));
    // An empty address still goes to the network loader.
    withPhoto.urls.photoProfileUrl = "";
    QCOMPARE(profileImage(withPhoto).networkUrl, std::optional<std::string>(""));
    ProfileImage fallback = profileImage(SearchBase(SearchObjectType::location));
    QVERIFY(!fallback.networkUrl);
    QCOMPARE(fallback.svg.assetPath, std::string("assets/svg/profile-square-location.svg"));
  }

  // The same texts appear inside the printed picture form and the fallback's error line, so
  // changing them breaks those checks too.
  void printedShapes() {
    QCOMPARE(toString(ProfileImageType::square), std::string("ProfileImageType.square"));
    QCOMPARE(toString(ProfileImageType::circle), std::string("ProfileImageType.circle"));
  }
};

QTEST_GUILESS_MAIN(DirectoryProfileImagesTest)
#include "directory_profile_images_test.moc"
