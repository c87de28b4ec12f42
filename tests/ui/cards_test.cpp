// Provider cards and links: card sizes, spoken sentences, contact lists, the links the
// taps open and what a failed launch shows; screenshots of every card in both themes.

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtTest>
#include <cmath>

#include "app/screen_router.h"
#include "screens/appointments/appointment_history_list.h"
#include "screens/search/search_results_view.h"
#include "services/search_answer.h"
#include "viewmodels/appointment_history_model.h"
#include "viewmodels/search_results_model.h"
#include "platform/platform_interfaces.h"
#include "services/default_profile_images.h"
#include "services/http_client.h"
#include "shell/card_navigation.h"
#include "shell/navigator.h"
#include "support/scripted_server.h"
#include "support/test_support.h"
#include "ui/ui_test_helpers.h"
#include "widgets/card_size.h"
#include "widgets/contacts.h"
#include "widgets/links.h"
#include "widgets/network_image.h"
#include "widgets/provider_cards.h"
#include "widgets/tap_area.h"

using testing_support::LogCapture;

// Lets a ScriptedReply be stored in a QVariant, which addColumn and QFETCH need to carry one in a
// data row. It has to stand at global scope, ahead of the first use.
Q_DECLARE_METATYPE(ScriptedReply)

namespace {

// Encodes a solid red picture of the given size in memory, so the tests need no picture files.
QByteArray pngBytes(QSize size) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImage image(size, QImage::Format_ARGB32);
  // A new QImage holds uninitialised pixels; the fill makes the encoded bytes the same on every
  // run.
  image.fill(Qt::red);
  image.save(&buffer, "PNG");
  return png;
}

// The start of a PNG whose header claims `width` x `height` pixels.
QByteArray pngHeaderClaiming(quint32 width, quint32 height) {
  // Starts from a valid one-pixel file, so the signature, chunk order and lengths are right and
  // the claimed size is the only thing that does not fit the data.
  QByteArray png = pngBytes({1, 1});
  // The IHDR width and height follow the signature (8), length (4) and type (4).
  for (int i = 0; i < 4; ++i) {
    // PNG stores numbers with the high byte first. 60000 is 0x0000EA60, so bytes 16 to 19 become
    // 00 00 EA 60; the height follows at 20 to 23.
    png[16 + i] = char((width >> (24 - 8 * i)) & 0xff);
    png[20 + i] = char((height >> (24 - 8 * i)) & 0xff);
  }
  // The chunk's CRC-32 (over its type and data) made right again, so only the size is odd.
  quint32 crc = 0xffffffffu;
  // Covers 17 bytes, offsets 12 to 28: the four of the type and the thirteen of the IHDR data. The
  // length field before them is not part of the checksum.
  for (int i = 12; i < 12 + 4 + 13; ++i) {
    // The cast matters where char is signed: a byte such as 0xEA would otherwise widen to
    // 0xFFFFFFEA and upset the upper 24 bits.
    crc ^= static_cast<quint8>(png[i]);
    // Subtracting the low bit from zero gives all ones when it is set and zero when it is not, so
    // the polynomial is mixed in only for a set bit, without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  // CRC-32 ends with an inversion of all bits; without it the stored sum would not match what a
  // PNG reader works out.
  crc ^= 0xffffffffu;
  // The sum sits right after the data, at offsets 29 to 32, again with the high byte first.
  for (int i = 0; i < 4; ++i) png[29 + i] = char((crc >> (24 - 8 * i)) & 0xff);
  return png;
}

// The photo limits changed for one test, and a cache emptied before and after it.
class LimitsScope {
 public:
  // Takes any callable that edits a Limits by reference. It works on a copy of the current limits,
  // so a test states only the values it cares about and the rest stay as they were.
  template <typename Change>
  explicit LimitsScope(Change change) : saved_(NetworkImageCache::instance().limits()) {
    NetworkImageCache::Limits limits = saved_;
    change(limits);
    // The cache is one shared instance, so photos and failures from earlier tests are dropped
    // before the new limits start to count.
    NetworkImageCache::instance().clear();
    NetworkImageCache::instance().setLimits(limits);
  }
  // Also runs when a failed QVERIFY returns early from the test, so changed limits do not reach
  // the next one. Declare the scope before the server and the views: locals die in reverse order,
  // and the cache is then emptied after they are gone.
  ~LimitsScope() {
    NetworkImageCache::instance().clear();
    NetworkImageCache::instance().setLimits(saved_);
  }

 private:
  NetworkImageCache::Limits saved_;
};

// Only the place name varies. The one-line address and its parts describe the same street, and the
// expected sentences below quote the one-line form, so changing it here means changing them too.
Address sampleAddress(const std::string& name) {
  Address a;
  a.locationName = name;
  a.address = "2801 Atlantic Ave, Long Beach, CA 90806";
  a.addressLine1 = "2801 Atlantic Ave";
  a.city = "Long Beach";
  a.stateCode = "CA";
  a.zipCode = "90806";
  a.locationDirections = "https://maps.example.org/?q=2801+Atlantic+Ave";
  return a;
}

// Many expected texts below rest on these values, for example 2.345 miles spoken as 2.3. A test
// that needs something else changes its own copy.
Doctor sampleDoctor() {
  Doctor d;
  d.providerId = "1001";
  d.wholeName = "Ana Lopez, MD";
  d.distanceMiles = 2.345;
  d.specialties = {"Cardiology", "Internal Medicine"};
  // The rating is optional and must hold a value before its average can be set through the arrow.
  d.rating = StarRating{};
  d.rating->average = 4.5;
  d.onMyCareteam = true;
  d.acceptNewPatients = true;
  d.videoVisits = true;
  d.address = sampleAddress("Heart Center");
  // 17:30 UTC in January is 9:30 AM Pacific, eight hours behind; the spoken details expect that
  // local time.
  d.soonestNewPatient = DateTime::utc(2025, 1, 6, 17, 30);
  return d;
}

Location sampleLocation() {
  Location l;
  l.locationId = "L-77";
  l.name = "Atlantic Urgent Care";
  // Zero is chosen on purpose: the spoken sentence still says 0.0 miles, while the visible
  // distance text is empty.
  l.distanceMiles = 0;
  l.address = sampleAddress("Atlantic Urgent Care");
  l.openWhen.now = true;
  l.openWhen.hours = "8:00 AM - 8:00 PM";
  l.flags.acceptWalkIns = true;
  l.flags.onsiteLabDraws = true;
  l.rating = StarRating{};
  l.rating->average = 3.0;
  return l;
}

// The directory's doctor answer of the reference service's sample data.
QByteArray searchFixture() {
  // The macro is a string literal that joins with the next one at compile time; cleanPath then
  // folds the parent steps out of the path.
  QFile file(QDir::cleanPath(QStringLiteral(PS_TEST_DATA_DIR "/../../services/data/") +
                             QStringLiteral("directory_doctor_search.json")));
  // Ends the whole run. QVERIFY cannot be used here, as it returns without a value and this
  // function has to return bytes.
  if (!file.open(QIODevice::ReadOnly)) qFatal("missing directory_doctor_search.json");
  return file.readAll();
}

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row and reads its columns with QFETCH. The column names
// in both must match exactly.
class CardsTest : public QObject {
  Q_OBJECT
 private slots:
  // Runs once before the first test, so whatever is set up here is shared by all of them. State
  // that a test changes belongs in init().
  void initTestCase() {
    testing_support::isolateContext();
    installScreenRouter();
    loadAppFonts();
    testing_support::runTask(defaultProfileImages().loadDefaultProfileImages());
  }

  // Runs before each test and again before each data row. A new recorder each time means the
  // counts of checked and launched links start from zero, and results set by an earlier row are
  // gone.
  void init() {
    launcher_ = std::make_shared<RecordingUrlLauncher>();
    UrlLauncher::setInstance(launcher_);
  }

  // The rows sit on and just past the upper bounds, which belong to the smaller size: 480 is still
  // narrow, 480.5 is not.
  void cardSizes_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("size");
    QTest::addColumn<double>("avatar");
    using S = AppointmentCardSize;
    QTest::newRow("480") << 480.0 << int(S::narrow) << 0.0;
    // From 480 to 560 the avatar grows evenly from 70 to 140, or 0.875 for each unit of width: 70
    // + 0.5 * 0.875 = 70.4375, and 70 + 40 * 0.875 = 105 at 520.
    QTest::newRow("480.5") << 480.5 << int(S::normalCondensed) << 70.4375;
    QTest::newRow("520") << 520.0 << int(S::normalCondensed) << 105.0;
    QTest::newRow("560") << 560.0 << int(S::normalCondensed) << 140.0;
    QTest::newRow("850") << 850.0 << int(S::wide) << 120.0;
    // Past 850 the avatar starts again from 70 and grows by 0.28 for each unit: 70.28 at 851 and
    // 105 at 975. At 1200 that would give 168, so the row expects the ceiling of 140.
    QTest::newRow("851") << 851.0 << int(S::ultraWide) << 70.28;
    QTest::newRow("975") << 975.0 << int(S::ultraWide) << 105.0;
    QTest::newRow("1200") << 1200.0 << int(S::ultraWide) << 140.0;
  }

  void cardSizes() {
    QFETCH(double, width);
    QFETCH(int, size);
    QFETCH(double, avatar);
    const CardSize card(std::nullopt, width);
    QCOMPARE(int(card.size), size);
    // Compared with a tolerance, since values such as 70.28 have no exact binary form and the
    // result of the sum may differ in its last bits.
    QVERIFY2(std::abs(card.avatarSize() - avatar) < 1e-9, std::to_string(card.avatarSize()).c_str());
  }

  void cardSizeGivenAndText() {
    // A size that is given wins over the width: 900 alone would come out as ultraWide. The
    // dashboard size has no avatar.
    const CardSize dashboard(AppointmentCardSize::dashboard, 900);
    QVERIFY(dashboard.size == AppointmentCardSize::dashboard);
    QCOMPARE(dashboard.avatarSize(), 0.0);
    // Pins the whole text, including one decimal for whole widths, the order of the sizes and
    // Infinity for the size without an upper bound. The dashboard size is not listed, since no
    // width leads to it.
    QCOMPARE(QString::fromStdString(CardSize(std::nullopt, 520).toString()),
             QStringLiteral("CardSize: AppointmentCardSize.normalCondensed, width: 520.0, maxSizes: "
                            "{AppointmentCardSize.narrow: 480.0, AppointmentCardSize.normalCondensed: "
                            "560.0, AppointmentCardSize.normal: 700.0, AppointmentCardSize.wide: "
                            "850.0, AppointmentCardSize.ultraWide: Infinity}"));
  }

  // The offers are joined in a fixed order, new patients, online, video, and a doctor without
  // offers gives an empty text rather than a sentence with nothing after the verb.
  void doctorSentences_data() {
    QTest::addColumn<bool>("newPatients");
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("video");
    QTest::addColumn<QString>("offers");
    QTest::newRow("none") << false << false << false << "";
    QTest::newRow("video only") << false << false << true << "Doctor Ana Lopez, MD offers video visits";
    QTest::newRow("all") << true << true << true
                         << "Doctor Ana Lopez, MD offers new patient scheduling, online "
                            "scheduling, video visits";
  }

  void doctorSentences() {
    QFETCH(bool, newPatients);
    QFETCH(bool, online);
    QFETCH(bool, video);
    QFETCH(QString, offers);
    Doctor d = sampleDoctor();
    d.acceptNewPatients = newPatients;
    d.openScheduling = online;
    d.videoVisits = video;
    QCOMPARE(QString::fromStdString(DoctorCard::semanticsLabelOffers(d)), offers);
    // The name and distance sentence does not depend on the offers, so the same text is expected
    // in each row.
    QCOMPARE(QString::fromStdString(DoctorCard::semanticsLabelString(d)),
             QStringLiteral("Doctor Ana Lopez, MD, 2.3 miles away"));
  }

  // Being open and having offers are separate parts of one sentence. The rows cover each part
  // alone, both joined with "and offers", and neither, which gives an empty text.
  void locationSentences_data() {
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("walkIns");
    QTest::addColumn<bool>("reservations");
    QTest::addColumn<bool>("lab");
    QTest::addColumn<QString>("offers");
    QTest::newRow("open only") << true << false << false << false
                               << "Location Atlantic Urgent Care is open now";
    QTest::newRow("reservations only") << false << false << true << false
                                       << "Location Atlantic Urgent Care offers appointment reservations";
    QTest::newRow("open, walk-ins, lab") << true << true << false << true
                                         << "Location Atlantic Urgent Care is open now, and offers "
                                            "walk-ins, onsite lab draws";
    QTest::newRow("nothing") << false << false << false << false << "";
  }

  void locationSentences() {
    QFETCH(bool, open);
    QFETCH(bool, walkIns);
    QFETCH(bool, reservations);
    QFETCH(bool, lab);
    QFETCH(QString, offers);
    Location l = sampleLocation();
    l.openWhen.now = open;
    l.flags.acceptWalkIns = walkIns;
    // Reservations are read from reserveMySpot, unlike the walk-ins and lab draws, which are among
    // the flags.
    l.reserveMySpot.holdMyPlace = reservations;
    l.flags.onsiteLabDraws = lab;
    QCOMPARE(QString::fromStdString(LocationCard::semanticsLabelOffers(l)), offers);
  }

  void locationWithoutNameAndZeroDistance() {
    Location l = sampleLocation();
    // The name on the location itself stays set, so this shows that the spoken name comes from the
    // address. Without it the word Location stands in, which is why the sentence says it twice.
    l.address.locationName.reset();
    QCOMPARE(QString::fromStdString(LocationCard::semanticsLabelString(l)),
             QStringLiteral("Location Location, 0.0 miles away"));
    // Zero gives no visible text at all, while the spoken sentence above still says 0.0 miles.
    QCOMPARE(QString::fromStdString(distanceText(0)), QString());
    QCOMPARE(QString::fromStdString(distanceText(12.34)), QStringLiteral("12.3 mi"));
    // Ties round up, as the distance texts of the other clients do.
    QCOMPARE(QString::fromStdString(distanceText(1.25)), QStringLiteral("1.3 mi"));
    // Rounding carries into the whole part: 9.96 becomes 10.0.
    QCOMPARE(QString::fromStdString(distanceText(9.96)), QStringLiteral("10.0 mi"));
    // Only the text of a distance of zero is empty here; a small distance that rounds down to zero
    // is still shown.
    QCOMPARE(QString::fromStdString(distanceText(0.04)), QStringLiteral("0.0 mi"));
    LocationCard card(l);
    // The sample is zero miles away. The distance widget is still part of the card, but its
    // accessible name has to be empty.
    auto* distance = card.findChild<QWidget*>(QStringLiteral("distance"));
    QVERIFY(distance);
    QCOMPARE(distance->accessibleName(), QString());
  }

  // Finds the parts of the card by object name, so those names are part of what the widgets
  // promise: renaming one makes findChild return null here.
  void cardAccessibility() {
    DoctorCard card(sampleDoctor(), "Matches");
    QCOMPARE(card.tapArea()->accessibleName(), QStringLiteral("Doctor Ana Lopez, MD, 2.3 miles away"));
    // A link whose description carries what the card shows after the name.
    QCOMPARE(card.tapArea()->accessibleRole(), QAccessible::Link);
    // The expected text is built from spokenDetails itself, so this checks only that the card adds
    // the tap hint to it; the wording of the details is pinned in doctorSpokenDetails.
    QCOMPARE(card.tapArea()->accessibleDescription(),
             DoctorCard::spokenDetails(card.doctor()) +
                 QStringLiteral(" Tap to view details for Ana Lopez, MD."));
    auto* careTeam = card.findChild<QWidget*>(QStringLiteral("careTeam"));
    QVERIFY(careTeam);
    QCOMPARE(careTeam->accessibleName(),
             QStringLiteral("Doctor Ana Lopez, MD is a provider on my care team."));
    auto* specialties = card.findChild<QWidget*>(QStringLiteral("specialties"));
    QCOMPARE(specialties->accessibleName(),
             QStringLiteral("Doctor Ana Lopez, MD specializes in Cardiology, Internal Medicine"));
    auto* soonest = card.findChild<QWidget*>(QStringLiteral("soonestAvailable"));
    QVERIFY(soonest);
    // Only the fixed start is compared, so the wording of the date that follows can change without
    // touching this check.
    QVERIFY(soonest->accessibleName().startsWith(
        QStringLiteral("Doctor Ana Lopez, MD has soonest available appointment on ")));
    // Looked up by type alone, which finds the address view whatever its object name is.
    auto* address = card.findChild<ClickableAddress*>();
    QCOMPARE(address->accessibleName(), QStringLiteral("Primary address for Ana Lopez, MD"));
    // Its link reads the street it leads to.
    auto* addressLink = address->findChild<TapArea*>(QStringLiteral("addressLink"));
    QVERIFY(addressLink);
    QCOMPARE(addressLink->accessibleRole(), QAccessible::Link);
    QCOMPARE(addressLink->accessibleName(),
             QStringLiteral("Primary address for Ana Lopez, MD: 2801 Atlantic Ave, Long Beach, CA 90806"));
    DoctorLocation place;
    place.locationId = "L-1";
    place.address = sampleAddress("Heart Center");
    place.distanceMiles = 1.25;
    LocationForDoctorCard forDoctor(place, "Ana Lopez, MD");
    // The card of a doctor's location has its own form: no leading word Location, and a full stop
    // at the end. 1.25 miles is spoken as 1.3.
    QCOMPARE(forDoctor.tapArea()->accessibleName(), QStringLiteral("Heart Center, 1.3 miles away."));
  }

  // The parts come in a fixed order: specialties, soonest time, offers, rating, care team. Each is
  // a sentence of its own and is left out whole when its value is missing, so no stray stops or
  // spaces remain. Whole stars lose their decimal: 4.0 is spoken as 4.
  void doctorSpokenDetails_data() {
    QTest::addColumn<bool>("offers");
    QTest::addColumn<bool>("soonest");
    QTest::addColumn<bool>("careTeam");
    QTest::addColumn<double>("rating");  // 0: none
    QTest::addColumn<QString>("spoken");
    QTest::newRow("everything") << true << true << true << 4.5
        << "Cardiology, Internal Medicine. Soonest available appointment Monday, January 6, 2025 "
           "at 9:30 AM Pacific. Offers new patient scheduling, video visits. Rated 4.5 out of 5 "
           "stars. On my care team.";
    QTest::newRow("no offers, no soonest time") << false << false << false << 4.5
        << "Cardiology, Internal Medicine. Rated 4.5 out of 5 stars.";
    QTest::newRow("soonest time, whole stars") << false << true << false << 4.0
        << "Cardiology, Internal Medicine. Soonest available appointment Monday, January 6, 2025 "
           "at 9:30 AM Pacific. Rated 4 out of 5 stars.";
    QTest::newRow("offers, no rating") << true << false << true << 0.0
        << "Cardiology, Internal Medicine. Offers new patient scheduling, video visits. On my "
           "care team.";
  }

  void doctorSpokenDetails() {
    QFETCH(bool, offers);
    QFETCH(bool, soonest);
    QFETCH(bool, careTeam);
    QFETCH(double, rating);
    QFETCH(QString, spoken);
    Doctor d = sampleDoctor();
    // Clears both offers the sample doctor has. Online scheduling is not set by the sample, so it
    // appears in no expected text of this test.
    if (!offers) d.acceptNewPatients = d.videoVisits = false;
    if (!soonest) d.soonestNewPatient.reset();
    d.onMyCareteam = careTeam;
    // Only the average is removed; the rating itself still holds a value. This covers the case of
    // a rating without a number, which must add no sentence.
    if (rating > 0) d.rating->average = rating; else d.rating->average.reset();
    QCOMPARE(DoctorCard::spokenDetails(d), spoken);
    // The card says the same after its name.
    DoctorCard card(d, "Matches");
    // Compares only the start, because the tap hint follows the details in the description.
    QVERIFY(card.tapArea()->accessibleDescription().startsWith(spoken));
  }

  // When the place is closed, the offers open their own sentence and take a capital letter; when
  // it is open, they continue the sentence about being open.
  void locationSpokenDetails_data() {
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("hours");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("open, with hours")
        << true << true
        << "Open hours 8:00 AM - 8:00 PM. Is open now, and offers walk-ins, onsite lab draws. "
           "Rated 3 out of 5 stars. Address 2801 Atlantic Ave, Long Beach, CA 90806.";
    QTest::newRow("closed, no hours")
        << false << false
        << "Offers walk-ins, onsite lab draws. Rated 3 out of 5 stars. Address 2801 Atlantic "
           "Ave, Long Beach, CA 90806.";
  }

  void locationSpokenDetails() {
    QFETCH(bool, open);
    QFETCH(bool, hours);
    QFETCH(QString, spoken);
    Location l = sampleLocation();
    l.openWhen.now = open;
    if (!hours) l.openWhen.hours.reset();
    QCOMPARE(LocationCard::spokenDetails(l), spoken);
  }

  // Up to three contacts are shown in these rows. With four numbers the fax gives way and the
  // location's number falls off the end; with two numbers there is still room for the fax.
  void displayContacts_data() {
    QTest::addColumn<int>("numbers");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("four numbers and a fax: three non-fax")
        << 4 << QStringList{"Primary", "Mobile", "Doctor Office"};
    QTest::newRow("two numbers and a fax: all") << 2 << QStringList{"Primary", "Mobile", "Fax"};
  }

  void displayContacts() {
    QFETCH(int, numbers);
    QFETCH(QStringList, shown);
    DoctorContactInfo doctor;
    doctor.phoneNumber = "(562) 555-0101";
    doctor.phoneNumberAlt = "(562) 555-0102";
    doctor.phoneNumberAltType = "Mobile";
    // The count leaves out the fax, which is there in both rows. The first two numbers are always
    // set, the third is the doctor's office and the fourth comes from the location.
    if (numbers > 2) doctor.providerPhoneNumber = "(562) 555-0103";
    doctor.faxNumber = "(562) 555-0109";
    LocationContactInfo location;
    if (numbers > 3) location.locationPhoneNumber = "(562) 555-0104";
    Contacts contacts(&doctor, &location);
    QStringList labels;
    for (const Contact& c : contacts.displayContacts()) {
      // A phone or fax entry carries its label in numberType and an e-mail entry in emailType, so
      // one expression reads the label of either kind.
      labels << QString::fromStdString(c.numberType.value_or(c.emailType.value_or("")));
    }
    QCOMPARE(labels, shown);
  }

  void contactListRules() {
    DoctorContactInfo doctor;
    doctor.phoneNumber = "562-555-0101";
    LocationContactInfo location;
    location.phoneNumber = "562-555-0101";  // same number: listed once, with the doctor's label
    location.officePhoneNumber = "562-555-0199";
    location.emailAddress = "clinic@example.org";
    Contacts contacts(&doctor, &location, 10);
    // Four filled fields give three entries, as the shared number is merged. The doctor's number
    // comes first and the e-mail address last.
    QCOMPARE(contacts.contacts.size(), std::size_t(3));
    QCOMPARE(contacts.contacts[0].numberType.value_or(""), std::string("Primary"));
    QVERIFY(contacts.contacts[2].type == ContactType::email);
    QCOMPARE(contacts.contacts[2].emailType.value_or(""), std::string("E-Mail"));
    QVERIFY(!contacts.addPhoneContact(std::string("123"), std::nullopt));
    // A contact needs at least a number or an e-mail address, and the view needs at least one
    // source of contacts. Both constructors throw otherwise, so callers have to check for empty
    // data before building either.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             Contact(std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             ClickableContactInfo(nullptr, nullptr, ClickableContactInfo::Options{}));
  }

  void telLinks_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("link");
    // Brackets, spaces, dashes and dots are dropped and +1 is put before the ten digits: (562)
    // 555-0101 becomes 5625550101 and then tel:+15625550101.
    QTest::newRow("formatted ten digits") << "(562) 555-0101" << "tel:+15625550101";
    QTest::newRow("already +1") << "+1 562 555 0101" << "tel:+115625550101";
    QTest::newRow("dots") << "562.555.0101" << "tel:+15625550101";
  }

  void telLinks() {
    QFETCH(QString, stored);
    QFETCH(QString, link);
    QCOMPARE(QString::fromStdString(telLink(stored.toStdString())), link);
  }

  // A launch can fail in two ways: the system says beforehand that it cannot open the link, or it
  // agrees and the launch itself then fails. Both phone rows expect the same message.
  void failedLaunchesShowSnackbar_data() {
    QTest::addColumn<bool>("email");
    QTest::addColumn<bool>("canLaunch");
    QTest::addColumn<QString>("message");
    QTest::newRow("phone refused") << false << false << "Unable to call (562) 555-0101";
    QTest::newRow("phone failed") << false << true << "Unable to call (562) 555-0101";
    QTest::newRow("email failed") << true << true << "Unable to email clinic@example.org";
  }

  void failedLaunchesShowSnackbar() {
    QFETCH(bool, email);
    QFETCH(bool, canLaunch);
    QFETCH(QString, message);
    launcher_->canLaunchResult = canLaunch;
    // False in each row, so canLaunch alone decides which of the two failures is met.
    launcher_->launchResult = false;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    Contact contact = email ? Contact(std::nullopt, std::nullopt, std::string("clinic@example.org"),
                                      std::string("E-Mail"))
                            : Contact(std::string("(562) 555-0101"), std::string("Primary"),
                                      std::nullopt, std::nullopt);
    auto* view = new ClickableContact(contact, nullptr, CrossAxisAlignment::start, 0,
                                      PhoneNumberTypeLocation::right);
    layout->addWidget(view);
    window.resize(400, 200);
    window.show();
    // The click needs the row laid out at its real size, so it comes after the resize and show. It
    // stands for a user's tap and runs the whole path from the row to the launcher.
    QTest::mouseClick(view->row(), Qt::LeftButton);
    // The message is looked for under the window and not under the contact view, so the view needs
    // a window around it in this test.
    auto* bar = window.findChild<QLabel*>(QStringLiteral("snackbar"));
    QVERIFY(bar);
    QCOMPARE(bar->text(), message);
    // The link is checked exactly once per tap, even when the launch fails. The message shows the
    // number as it was stored, while the link carries the cleaned form.
    QCOMPARE(launcher_->checked.size(), 1);
    QCOMPARE(launcher_->checked.first().toString(),
             email ? QStringLiteral("mailto:clinic@example.org") : QStringLiteral("tel:+15625550101"));
  }

  void successfulLaunchOpensTheLink() {
    ClickableContact view(Contact(std::string("562-555-0101"), std::string("Primary"), std::nullopt,
                                  std::nullopt),
                          nullptr, CrossAxisAlignment::start, 0, PhoneNumberTypeLocation::top);
    // Calls open() directly, so neither a window nor a click is needed. The new recorder from
    // init() is left with its own default results.
    view.open();
    QCOMPARE(launcher_->launched.size(), 1);
    QCOMPARE(launcher_->launched.first(), QUrl(QStringLiteral("tel:+15625550101")));
  }

  // Of these links only the https one may reach the launcher. An empty text stands for an address
  // without directions and counts as a failure too.
  void addressLinks_data() {
    QTest::addColumn<QString>("directions");
    QTest::addColumn<bool>("opens");
    QTest::newRow("https") << "https://maps.example.org/?q=x" << true;
    QTest::newRow("file scheme is refused") << "file:///etc/passwd" << false;
    QTest::newRow("javascript scheme is refused") << "javascript:alert(1)" << false;
    QTest::newRow("no link") << "" << false;
  }

  void addressLinks() {
    QFETCH(QString, directions);
    QFETCH(bool, opens);
    LogCapture log;
    Address address = sampleAddress("Heart Center");
    address.locationDirections = directions.toStdString();
    ClickableAddress link(address, ClickableAddressOptions{}, "Address for Heart Center");
    // The spy has to be connected before the link is opened, or the signal would go unseen.
    QSignalSpy failed(&link, &ClickableAddress::launchFailed);
    QCOMPARE(link.openDirections(), opens);
    QCOMPARE(launcher_->launched.size(), opens ? 1 : 0);
    QCOMPARE(failed.size(), opens ? 0 : 1);
    if (!opens) {
      // The signal and the log carry the same text, with the link exactly as it was stored. For
      // the empty link this is the lead alone, with its trailing space.
      QCOMPARE(failed.first().first().toString(), QStringLiteral("Could not launch ") + directions);
      QVERIFY(log.contains(("Could not launch " + directions).toStdString()));
    }
  }

  // The label goes above the number in a window 400 wide and beside it at 600. The contact view is
  // shown inside a window because the window's width decides this.
  void contactLabelPositionFollowsWindowWidth() {
    DoctorContactInfo doctor;
    doctor.phoneNumber = "562-555-0101";
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* info = new ClickableContactInfo(&doctor, nullptr, ClickableContactInfo::Options{});
    layout->addWidget(info);
    window.resize(400, 300);
    window.show();
    QVERIFY(info->labelPosition() == PhoneNumberTypeLocation::top);
    window.resize(600, 300);
    // Polls while events run, since the new width may reach the view only after resize() has
    // returned.
    QTRY_VERIFY(info->labelPosition() == PhoneNumberTypeLocation::right);
  }

  // Follows a tap from the card through its activated signal to the pushed detail page. The card
  // sits on a page of the navigator, as openDetailOnActivation is given nothing but the card.
  void tappingACardOpensTheDetailPage() {
    LogCapture log;
    Navigator navigator;
    navigator.push(new QLabel(QStringLiteral("first")), QStringLiteral("AppLogin"));
    auto* card = new DoctorCard(sampleDoctor(), "Matches");
    QSignalSpy activated(card, &DoctorCard::activated);
    openDetailOnActivation(card);
    navigator.push(card, QStringLiteral("SearchMatches"));
    navigator.resize(500, 400);
    navigator.show();
    // Without a point the click would land in the centre of the tap area. A spot near the corner
    // is chosen because the card also holds the address, a link of its own.
    QTest::mouseClick(card->tapArea(), Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(activated.size(), 1);
    // The second argument of the signal is the origin that was given to the card when it was
    // built.
    QCOMPARE(activated.first().at(1).value<std::string>(), std::string("Matches"));
    QCOMPARE(navigator.topName(), QStringLiteral("SearchDetail"));
    QVERIFY(log.contains("Selected doctor: 1001: Ana Lopez, MD"));
    QVERIFY(log.contains("Selected Doctor(Doctor): 1001: Ana Lopez, MD"));
  }

  void networkImagesLoadOnceAndFallBack() {
    // Photos and failures from other tests would change both the request counts and what is shown,
    // so they are dropped first.
    NetworkImageCache::instance().clear();
    ScriptedServer server;
    QVERIFY(server.listen());
    server.script("/photo.png", {ScriptedReply{200, pngBytes({4, 4}), "image/png"}});
    server.script("/missing.png", {ScriptedReply{404, "missing", "text/plain"}});
    const QString photoUrl = server.baseUrl() + QStringLiteral("/photo.png");
    AvatarImage photo{photoUrl.toStdString(), {}, {}};
    ImageView first(photo);
    // Nothing is fetched for a picture that is not painted.
    QTest::qWait(50);
    QCOMPARE(server.requestsTo("/photo.png").size(), 0);
    // Renders the view without showing a window. Painting is what asks for the photo, so a grab
    // takes the place of being seen in these tests.
    first.grab();
    QVERIFY(!first.showsPhoto());  // the default picture until loaded
    QTRY_VERIFY(first.showsPhoto());
    // A second view of the same link shows the photo straight after its first paint, with no wait
    // in between. That and the single request show that the cache is shared between views.
    ImageView second(photo);
    second.grab();
    QVERIFY(second.showsPhoto());  // from memory
    QCOMPARE(server.requestsTo("/photo.png").size(), 1);
    const QString missingUrl = server.baseUrl() + QStringLiteral("/missing.png");
    ImageView missing(AvatarImage{missingUrl.toStdString(), {}, {}});
    missing.grab();
    // An error status ends as a remembered failure, and the view stays on the default picture.
    QTRY_VERIFY(NetworkImageCache::instance().hasFailed(missingUrl));
    QVERIFY(!missing.showsPhoto());
    // Only web addresses are fetched.
    ImageView local(AvatarImage{std::string("file:///etc/hostname"), {}, {}});
    local.grab();
    // Checked without waiting, as a link of this kind is turned down at once and not after a
    // download attempt.
    QVERIFY(NetworkImageCache::instance().hasFailed(QStringLiteral("file:///etc/hostname")));
    QVERIFY(!local.showsPhoto());
  }

  void networkImageDownloadsAreCapped_data() {
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QString>("logged");
    QTest::newRow("small photo") << ScriptedReply{200, pngBytes({8, 8}), "image/png"} << true
                                 << QString();
    // The zeros come after the end of a valid picture, which a decoder may well accept, so only
    // the size can turn it down: 71,680 extra bytes against a cap of 65,536.
    QTest::newRow("declared above the cap")
        << ScriptedReply{200, pngBytes({8, 8}) + QByteArray(70 * 1024, '\0'), "image/png"}
        << false << QStringLiteral("larger than 65536 bytes");
    // The cap counts the bytes after decompression: a small body that inflates is stopped.
    ScriptedReply inflating{200, qCompress(QByteArray(4 * 1024 * 1024, '\0')).mid(4), "image/png"};
    // HTTP deflate means a zlib stream. qCompress puts four bytes of length before such a stream,
    // and mid(4) above removes them. The 4 MiB of zeros shrink to a few KiB, far below the cap
    // until they are unpacked.
    inflating.headers = {{"Content-Encoding", "deflate"}};
    QTest::newRow("inflates above the cap")
        << inflating << false << QStringLiteral("larger than 65536 bytes");
    // A trickle keeps the idle time-out from firing; the total-time cap ends it.
    ScriptedReply trickle{200, pngBytes({8, 8}), "image/png"};
    // The delay must make the whole body take longer than the 600 ms that the test allows, or the
    // row would load its photo.
    trickle.trickleMs = 100;
    QTest::newRow("trickles past the total time")
        << trickle << false << QStringLiteral("no complete answer in time");
    // The status and the declared type both say picture, so the bytes themselves have to decide.
    QTest::newRow("not a picture") << ScriptedReply{200, "<html>hello</html>", "image/png"} << false
                                   << QStringLiteral("not a picture");
    // The file is tiny and its checksum is right, so neither the byte cap nor a damaged chunk
    // explains the refusal. Decoded at four bytes a pixel it would take 14.4 GB.
    QTest::newRow("claims a huge size")
        << ScriptedReply{200, pngHeaderClaiming(60000, 60000), "image/png"} << false
        << QStringLiteral("not a picture");
  }

  // Runs each reply through a view under small limits, then checks the outcome, the logged reason
  // and the time it took. The 64 KiB set here is the 65536 named in the expected log texts.
  void networkImageDownloadsAreCapped() {
    QFETCH(ScriptedReply, reply);
    QFETCH(bool, loads);
    QFETCH(QString, logged);
    LogCapture log;
    LimitsScope limits([](NetworkImageCache::Limits& l) {
      l.maxBytes = 64 * 1024;
      l.totalTimeMs = 600;
    });
    ScriptedServer server;
    QVERIFY(server.listen());
    server.script("/p.png", {reply});
    const QString url = server.baseUrl() + QStringLiteral("/p.png");
    ImageView view(AvatarImage{url.toStdString(), {}, {}});
    QElapsedTimer clock;
    clock.start();
    view.grab();
    // Each download is expected to end either in the cache or among the failures, so the wait
    // covers both and the checks below tell them apart.
    QTRY_VERIFY_WITH_TIMEOUT(NetworkImageCache::instance().contains(url) ||
                                 NetworkImageCache::instance().hasFailed(url),
                             5000);
    QCOMPARE(view.showsPhoto(), loads);
    QCOMPARE(NetworkImageCache::instance().hasFailed(url), !loads);
    if (!logged.isEmpty()) {
      QVERIFY2(log.contains("Image not loaded (" + logged.toStdString()), qPrintable(logged));
    }
    // Mostly for the trickling row: the total time of 600 ms has to end it, with plenty of slack
    // for a slow machine.
    QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));
  }

  // Fills all the photo downloads with slow answers and then sends a service request. It must be
  // answered while they are still running, which shows that photos cannot hold up the app's own
  // data.
  void serviceRequestsPassPhotosThatTrickle() {
    LimitsScope limits([](NetworkImageCache::Limits& l) { l.concurrent = 3; });
    ScriptedServer server;
    QVERIFY(server.listen());
    ScriptedReply trickle{200, pngBytes({8, 8}), "image/png"};
    trickle.trickleMs = 200;  // far longer than the test waits
    // Widgets can be neither copied nor moved, so the vector holds pointers. The views live until
    // the end of the test, which keeps all twelve wishes standing.
    std::vector<std::unique_ptr<ImageView>> views;
    for (int i = 0; i < 12; ++i) {
      const QByteArray path = "/photo" + QByteArray::number(i) + ".png";
      server.script(path, {trickle});
      views.push_back(std::make_unique<ImageView>(
          AvatarImage{(server.baseUrl() + QString::fromLatin1(path)).toStdString(), {}, {}}));
      // The views are painted one after another without a wait, from photo 0 to photo 11, so photo
      // 11 is the newest wish when the order is checked below.
      views.back()->grab();
    }
    server.script("/api/ping", {ScriptedReply{200, R"({"ok":true})"}});
    QTRY_COMPARE(NetworkImageCache::instance().activeDownloads(), 3);
    // Leaves time for a fourth request to show up at the server if the limit did not hold.
    QTest::qWait(300);
    // A few at a time: the rest wait for a free download.
    int photoRequests = 0;
    // Counts what the server received, which checks the limit from the other side than the cache's
    // own activeDownloads.
    for (const RecordedRequest& request : server.requests()) {
      photoRequests += request.path.startsWith("/photo") ? 1 : 0;
    }
    QCOMPARE(photoRequests, 3);
    // The service's own request does not wait behind them.
    QElapsedTimer clock;
    clock.start();
    HttpClient client;
    const HttpResponse answer =
        testing_support::runTask(client.get(server.baseUrl() + QStringLiteral("/api/ping")), 3000);
    QCOMPARE(answer.status, 200);
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    // The newest wish goes first: the last painted view is among the first fetched.
    QVERIFY(!server.requestsTo("/photo11.png").isEmpty());
    // Empties the cache while the views and the server still exist; the scope's own clear comes
    // only after both are gone.
    NetworkImageCache::instance().clear();
  }

  // The lists that build or paint only what is in view ask ahead for the photos of the
  // cards a view height below, so they are there as those scroll in; nothing further down.
  void photosAreAskedAheadOfTheView_data() {
    QTest::addColumn<bool>("searchResults");
    QTest::newRow("appointment list") << false;
    QTest::newRow("search results") << true;
  }

  // Puts 60 records, each with its own photo, into one of the two lists and sorts the rows by how
  // far below the view they start. A row within one view height below must be fetched unpainted;
  // rows from three heights on must not be. Those between are left unchecked, as the test sets no
  // exact limit.
  void photosAreAskedAheadOfTheView() {
    QFETCH(bool, searchResults);
    // Changes no limit; the scope is here only to empty the cache before and after.
    LimitsScope limits([](NetworkImageCache::Limits&) {});
    ScriptedServer server;
    QVERIFY(server.listen());
    // There must be enough rows for some to start three view heights down, or the check of below
    // and far fails.
    constexpr int kRecords = 60;
    // A path for each record lets the server's list of requests tell which row was asked for.
    const auto pathOf = [](int i) { return "/ahead" + QByteArray::number(i) + ".png"; };
    for (int i = 0; i < kRecords; ++i) {
      server.script(pathOf(i), {ScriptedReply{200, pngBytes({8, 8}), "image/png"}});
    }
    const auto urlOf = [&](int i) { return server.baseUrl() + QString::fromLatin1(pathOf(i)); };

    // Each row's photo (of the record it shows) and its top in the view.
    std::vector<QString> rowPhoto;
    // The two lists place their rows in different ways, so each branch supplies its own way to
    // find a row's top, always in viewport coordinates.
    std::function<int(int)> rowTop;
    std::unique_ptr<QWidget> window;
    QWidget* viewport = nullptr;
    AppointmentHistoryModel appointments;
    SearchResultsModel matches;
    if (searchResults) {
      Json body = Json::parse(searchFixture().toStdString());
      Json list = Json::array();
      for (int i = 0; i < kRecords; ++i) {
        // Repeats the first three matches of the sample answer in turn, then gives each copy its
        // own id and photo link so that no two records share either.
        Json match = body["matches"][static_cast<std::size_t>(i % 3)];
        match["provider_id"] = "P" + std::to_string(i);
        match["urls"]["photo_profile_url"] = urlOf(i).toStdString();
        list.push_back(std::move(match));
      }
      // Replaced only after the loop, which still reads the original matches.
      body["matches"] = std::move(list);
      matches.setAnswer(SearchAnswer::read(std::nullopt, SearchResponseType::doctors, std::move(body)));
      auto* view = new SearchResultsView(&matches);
      window.reset(view);
      viewport = view->viewport();
      for (int row = 0; row < kRecords; ++row) {
        // The links are read back from the model by row, so the test does not depend on the order
        // in which the model puts the records.
        const Doctor* doctor = matches.doctorAt(row);
        QVERIFY(doctor && doctor->urls.photoProfileUrl);
        rowPhoto.push_back(QString::fromStdString(*doctor->urls.photoProfileUrl));
      }
      rowTop = [view, &matches](int row) { return view->visualRect(matches.index(row, 0)).top(); };
    } else {
      std::vector<PatientAppointment> list;
      for (int i = 0; i < kRecords; ++i) {
        PatientAppointment a;
        a.appointmentId = "A" + std::to_string(i);
        a.providerId = std::to_string(1000 + i);
        a.providerName = "Doctor Number " + std::to_string(i) + ", MD";
        // Each visit lies in the past and a day before the one above it, from 30 to 89 days ago,
        // so no two share a day.
        a.appointmentDateTime = DateTime::now().addDays(-30 - i);
        a.appointmentType = "Office Visit";
        a.appointmentStatus = "Completed";
        a.doctor.urls.photoProfileUrl = urlOf(i).toStdString();
        list.push_back(std::move(a));
      }
      appointments.setAppointments(std::move(list));
      auto* area = new QScrollArea;
      area->setWidgetResizable(true);
      auto* history = new AppointmentHistoryList(appointments, "History", 600, false);
      area->setWidget(history);
      window.reset(area);
      viewport = area->viewport();
      for (int row = 0; row < appointments.rowCount(); ++row) {
        // The model also has rows that are not appointments. Skipping them makes rowPhoto count
        // appointments only, and the same count is later passed to slotAt.
        if (appointments.kindAt(row) != AppointmentHistoryModel::ItemKind::appointment) continue;
        const PatientAppointment& a = appointments.appointmentAt(row);
        rowPhoto.push_back(QString::fromStdString(*a.doctor.urls.photoProfileUrl));
      }
      rowTop = [history, viewport](int slot) {
        // The slot sits inside the scrolled widget, so its position is translated to the viewport
        // before it can be compared with the view's height.
        return history->slotAt(slot)->mapTo(viewport, QPoint(0, 0)).y();
      };
    }
    // Every record must have a row with a photo; otherwise the indexes used below would not line
    // up.
    QCOMPARE(static_cast<int>(rowPhoto.size()), kRecords);
    window->resize(600, 480);
    window->show();
    // Painting starts the fetching, and it is only certain to happen once the window is really on
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const auto asked = [&](int row) {
      // Judges by what reached the server, so a photo that was merely noted as wanted does not
      // count as asked for.
      return !server.requestsTo(QUrl(rowPhoto[static_cast<std::size_t>(row)]).path().toLatin1()).isEmpty();
    };
    // The first row is painted, so its photo is fetched.
    QTRY_VERIFY_WITH_TIMEOUT(asked(0), 10000);
    QTest::qWait(300);
    const int height = viewport->height();
    int below = -1;
    int far = -1;
    for (int row = 0; row < kRecords; ++row) {
      const int top = rowTop(row);
      // With a viewport 480 high, this takes the first row whose top lies from 480 to 959. Such a
      // row is wholly out of sight but within one view height.
      if (below < 0 && top >= height && top < 2 * height) below = row;
      // Rows run downwards, so every row after the first one found here is at least as far away
      // and the search can stop.
      if (top >= 3 * height) {
        far = row;
        break;
      }
    }
    // Both start at -1, so this fails with the two numbers when either kind of row was not found,
    // and it also rules out row 0, which is in view.
    QVERIFY2(below > 0 && far > below, qPrintable(QStringLiteral("%1 %2").arg(below).arg(far)));
    // Just below the view: asked for and kept, although nothing painted it.
    QTRY_VERIFY_WITH_TIMEOUT(asked(below), 10000);
    QTRY_VERIFY(NetworkImageCache::instance().contains(rowPhoto[static_cast<std::size_t>(below)]));
    // Time for late requests to arrive, since the loop below has to prove that something did not
    // happen.
    QTest::qWait(300);
    for (int row = far; row < kRecords; ++row) {
      QVERIFY2(!asked(row), qPrintable(rowPhoto[static_cast<std::size_t>(row)]));
    }
  }

  void networkImageCacheKeepsTheRecentlyShownWithinItsBound() {
    // Three 40x40 photos of 6,400 bytes each, decoded from a 1000x1000 original scaled down
    // to 40; the bound holds two.
    LimitsScope limits([](NetworkImageCache::Limits& l) {
      l.maxSide = 40;
      // The bound is 12,900 bytes: two photos take 12,800 and fit, while a third would make
      // 19,200.
      l.cacheBytes = 2 * 40 * 40 * 4 + 100;
    });
    ScriptedServer server;
    QVERIFY(server.listen());
    // Unscaled, one of these would take 4,000,000 bytes in memory, far over the bound, so the
    // photos fit only because they are scaled down before they are kept.
    const QByteArray big = pngBytes({1000, 1000});
    std::vector<QString> urls;
    for (const char* name : {"/a.png", "/b.png", "/c.png"}) {
      server.script(name, {ScriptedReply{200, big, "image/png"}});
      urls.push_back(server.baseUrl() + QString::fromLatin1(name));
    }
    ImageView a(AvatarImage{urls[0].toStdString(), {}, {}});
    ImageView b(AvatarImage{urls[1].toStdString(), {}, {}});
    ImageView c(AvatarImage{urls[2].toStdString(), {}, {}});
    // Each photo is waited for before the next is painted, which fixes the order in which they
    // were last shown.
    a.grab();
    QTRY_VERIFY(a.showsPhoto());
    b.grab();
    QTRY_VERIFY(b.showsPhoto());
    // The photo is already in memory, so request() hands it back at once; an empty result would
    // mean it is not there.
    const std::optional<QPixmap> scaled = NetworkImageCache::instance().request(urls[0]);
    QVERIFY(scaled);
    QCOMPARE(scaled->size(), QSize(40, 40));
    a.grab();  // a is shown again: b is now the least recently shown
    // The third photo takes the cache over its bound, so the least recently shown one, b, has to
    // go.
    c.grab();
    QTRY_VERIFY(c.showsPhoto());
    QVERIFY(a.showsPhoto());
    // Nothing has repainted b, yet it no longer shows its photo: the view goes by what the cache
    // holds.
    QVERIFY(!b.showsPhoto());
    QVERIFY(NetworkImageCache::instance().cachedBytes() <= NetworkImageCache::instance().limits().cacheBytes);
    // Shown again, the dropped one is fetched again.
    b.grab();
    QTRY_VERIFY(b.showsPhoto());
    // Two requests show that b really left memory. The single one for a shows that its second
    // paint was served from there.
    QCOMPARE(server.requestsTo("/b.png").size(), 2);
    QCOMPARE(server.requestsTo("/a.png").size(), 1);
  }

  // The theme goes through the table as an int and is cast back in the test, so the enum needs no
  // metatype of its own.
  void screenshots_data() {
    QTest::addColumn<int>("theme");
    QTest::newRow("light") << int(ColorTheme::light);
    QTest::newRow("dark") << int(ColorTheme::dark);
  }

  void screenshots() {
    QFETCH(int, theme);
    // Switched before any card is built, so that the cards are created in the theme being
    // pictured. Nothing here switches it back.
    switchTheme(static_cast<ColorTheme>(theme));
    LocationProvider provider;
    provider.providerId = "1002";
    provider.name.wholeName = "Ben Okafor, DO";
    provider.specialties = {"Family Medicine"};
    DoctorLocation place;
    place.locationId = "L-1";
    place.address = sampleAddress("Heart Center");
    place.distanceMiles = 1.25;
    // A second doctor card that differs in its flags: off the care team, with the EMR flag and
    // online scheduling on.
    Doctor plain = sampleDoctor();
    plain.onMyCareteam = false;
    plain.usesHealthSystemsEmr = true;
    plain.openScheduling = true;
    // The cards start without a parent. Adding one to a page's layout hands it to that page, which
    // deletes it at the end of its turn in the loop, so a card must not be used after that.
    const std::vector<std::pair<QString, QWidget*>> cards{
        {QStringLiteral("doctor_card"), new DoctorCard(sampleDoctor(), "Home")},
        {QStringLiteral("doctor_card_emr"), new DoctorCard(plain, "Matches")},
        {QStringLiteral("location_card"), new LocationCard(sampleLocation())},
        {QStringLiteral("doctor_at_location_card"),
         new DoctorAtLocationCard(provider, "Atlantic Urgent Care")},
        {QStringLiteral("location_for_doctor_card"),
         new LocationForDoctorCard(place, "Ana Lopez, MD")},
    };
    for (const auto& [name, card] : cards) {
      QWidget page;
      fillBackground(&page, AppConfig::colors().screenBackground);
      auto* layout = new QVBoxLayout(&page);
      layout->addWidget(card);
      // The stretch takes up spare height, so the card is not pulled taller than it wants to be.
      layout->addStretch(1);
      page.resize(520, card->sizeHint().height() + 24);
      page.show();
      // Lets the pending layout and paint events run, so the picture shows the settled page.
      QCoreApplication::processEvents();
      // Showing the page may give focus to one of its links, and a focus mark would then appear in
      // the picture.
      if (QWidget* focused = page.focusWidget()) focused->clearFocus();
      // A card whose contents failed to lay out would collapse; this catches it even when no
      // picture is saved.
      QVERIFY(card->height() > 40);
      const QString path = ui_test::saveScreenshot(&page, name + QStringLiteral("_") + ui_test::themeName());
      // An empty path means that no picture was written, which is not a failure; a path that is
      // returned must lead to a file.
      if (!path.isEmpty()) QVERIFY(QFileInfo::exists(path));
    }
  }

 private:
  // Shared with UrlLauncher, so a test can set the results beforehand and read what was recorded
  // afterwards. init() replaces it for each test and row.
  std::shared_ptr<RecordingUrlLauncher> launcher_;
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because a Q_OBJECT class defined in a source file needs its generated code in the same unit.
QTEST_MAIN(CardsTest)
#include "cards_test.moc"
