// Provider cards and links: card sizes, spoken sentences, contact lists, the links the
// taps open and what a failed launch shows; screenshots of every card in both themes.

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtTest>
#include <cmath>

#include "app/screen_router.h"
#include "platform/platform_interfaces.h"
#include "services/default_profile_images.h"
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

namespace {

// The name varies because some cards speak it. The https directions link is one that
// ClickableAddress accepts; addressLinks replaces it with links that are refused.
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

// The values are picked for the expected texts: 2.345 miles is spoken as 2.3, and the soonest date
// makes the card build its "soonestAvailable" child. Tests copy this doctor and change the flags
// they are about.
Doctor sampleDoctor() {
  Doctor d;
  d.providerId = "1001";
  d.wholeName = "Ana Lopez, MD";
  d.distanceMiles = 2.345;
  d.specialties = {"Cardiology", "Internal Medicine"};
  // The optional has to be filled before the average can be written through it.
  d.rating = StarRating{};
  d.rating->average = 4.5;
  d.onMyCareteam = true;
  d.acceptNewPatients = true;
  d.videoVisits = true;
  d.address = sampleAddress("Heart Center");
  d.soonestNewPatient = DateTime::utc(2025, 1, 6, 17, 30);
  return d;
}

// Distance 0 is the edge case: it is still spoken as "0.0 miles away", but shows no distance text.
// Walk-ins and lab draws are on, so a test of the offers has to set every flag itself.
Location sampleLocation() {
  Location l;
  l.locationId = "L-77";
  l.name = "Atlantic Urgent Care";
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

}  // namespace

// QtTest runs the private slots in the order they are declared. A slot ending in _data supplies
// rows for the slot of the same name, which runs once per row and reads the columns with QFETCH by
// their exact names and types.
class CardsTest : public QObject {
  Q_OBJECT
 private slots:
  // Isolation comes first because it clears the settings and resets the shared context the other
  // steps may use. runTask blocks until the default pictures are loaded, so a failed load throws
  // here and not in the middle of a card test.
  void initTestCase() {
    testing_support::isolateContext();
    installScreenRouter();
    loadAppFonts();
    testing_support::runTask(defaultProfileImages().loadDefaultProfileImages());
  }

  // Runs before each test and each data row. A new launcher starts with empty lists and default
  // results, so the counts below begin at zero and a launch made to fail in one row does not
  // affect the next.
  void init() {
    launcher_ = std::make_shared<RecordingUrlLauncher>();
    UrlLauncher::setInstance(launcher_);
  }

  // The upper limits belong to the smaller size: 480 is still narrow and 480.5 is not, 850 is wide
  // and 851 is ultraWide. The condensed avatars fit 70 + (width - 480) * 0.875, so 520 gives 105
  // and 560 gives 140. The ultraWide ones fit 70 + (width - 850) * 0.28, so 975 gives 105; 1200
  // would give 168 but stops at 140.
  void cardSizes_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("size");
    QTest::addColumn<double>("avatar");
    using S = AppointmentCardSize;
    QTest::newRow("480") << 480.0 << int(S::narrow) << 0.0;
    QTest::newRow("480.5") << 480.5 << int(S::normalCondensed) << 70.4375;
    QTest::newRow("520") << 520.0 << int(S::normalCondensed) << 105.0;
    QTest::newRow("560") << 560.0 << int(S::normalCondensed) << 140.0;
    QTest::newRow("850") << 850.0 << int(S::wide) << 120.0;
    QTest::newRow("851") << 851.0 << int(S::ultraWide) << 70.28;
    QTest::newRow("975") << 975.0 << int(S::ultraWide) << 105.0;
    QTest::newRow("1200") << 1200.0 << int(S::ultraWide) << 140.0;
  }

  void cardSizes() {
    QFETCH(double, width);
    QFETCH(int, size);
    QFETCH(double, avatar);
    // With no size given, the card takes its size from the width alone.
    const CardSize card(std::nullopt, width);
    QCOMPARE(int(card.size), size);
    // Avatar sizes come from fractional arithmetic, so they are compared within a tolerance; a
    // failure prints the size that was found.
    QVERIFY2(std::abs(card.avatarSize() - avatar) < 1e-9, std::to_string(card.avatarSize()).c_str());
  }

  void cardSizeGivenAndText() {
    // A given size wins over the width: 900 on its own would be ultraWide. The dashboard size has
    // no avatar.
    const CardSize dashboard(AppointmentCardSize::dashboard, 900);
    QVERIFY(dashboard.size == AppointmentCardSize::dashboard);
    QCOMPARE(dashboard.avatarSize(), 0.0);
    // The text lists the limits from the smallest size up, and the last one has no upper bound.
    // 520 lies between 480 and 560, hence normalCondensed.
    QCOMPARE(QString::fromStdString(CardSize(std::nullopt, 520).toString()),
             QStringLiteral("CardSize: AppointmentCardSize.normalCondensed, width: 520.0, maxSizes: "
                            "{AppointmentCardSize.narrow: 480.0, AppointmentCardSize.normalCondensed: "
                            "560.0, AppointmentCardSize.normal: 700.0, AppointmentCardSize.wide: "
                            "850.0, AppointmentCardSize.ultraWide: Infinity}"));
  }

  void doctorSentences_data() {
    QTest::addColumn<bool>("newPatients");
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("video");
    QTest::addColumn<QString>("offers");
    // With nothing to offer there is no sentence at all, not one with an empty list.
    QTest::newRow("none") << false << false << false << "";
    QTest::newRow("video only") << false << false << true << "Doctor Ana Lopez, MD offers video visits";
    // The order of the offers is fixed: new patients, online scheduling, video visits.
    QTest::newRow("all") << true << true << true
                         << "Doctor Ana Lopez, MD offers new patient scheduling, online "
                            "scheduling, video visits";
  }

  void doctorSentences() {
    QFETCH(bool, newPatients);
    QFETCH(bool, online);
    QFETCH(bool, video);
    QFETCH(QString, offers);
    // The sample already accepts new patients and offers video visits, so all three flags are
    // overwritten to make the row the sole source of the sentence.
    Doctor d = sampleDoctor();
    d.acceptNewPatients = newPatients;
    d.openScheduling = online;
    d.videoVisits = video;
    QCOMPARE(QString::fromStdString(DoctorCard::semanticsLabelOffers(d)), offers);
    // The main sentence does not depend on the flags, so it is the same in each row.
    QCOMPARE(QString::fromStdString(DoctorCard::semanticsLabelString(d)),
             QStringLiteral("Doctor Ana Lopez, MD, 2.3 miles away"));
  }

  // "is open now" and "offers" are separate parts, joined by ", and" when both apply. Either can
  // stand alone, and with neither the sentence is empty.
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
    l.reserveMySpot.holdMyPlace = reservations;
    l.flags.onsiteLabDraws = lab;
    QCOMPARE(QString::fromStdString(LocationCard::semanticsLabelOffers(l)), offers);
  }

  void locationWithoutNameAndZeroDistance() {
    Location l = sampleLocation();
    // Only the name inside the address is removed; l.name is still set. The spoken sentence
    // therefore takes its name from the address and falls back to the word "Location".
    l.address.locationName.reset();
    QCOMPARE(QString::fromStdString(LocationCard::semanticsLabelString(l)),
             QStringLiteral("Location Location, 0.0 miles away"));
    // Exactly zero gives no text, while a small distance such as 0.04 is rounded and shown as "0.0
    // mi".
    QCOMPARE(QString::fromStdString(distanceText(0)), QString());
    QCOMPARE(QString::fromStdString(distanceText(12.34)), QStringLiteral("12.3 mi"));
    // Ties round up, as the distance texts of the other clients do.
    QCOMPARE(QString::fromStdString(distanceText(1.25)), QStringLiteral("1.3 mi"));
    // Rounding may carry into a new digit: 9.96 becomes 10.0.
    QCOMPARE(QString::fromStdString(distanceText(9.96)), QStringLiteral("10.0 mi"));
    QCOMPARE(QString::fromStdString(distanceText(0.04)), QStringLiteral("0.0 mi"));
    LocationCard card(l);
    // At distance zero the widget still exists, but it has no accessible name, so a screen reader
    // gets no empty distance from it.
    auto* distance = card.findChild<QWidget*>(QStringLiteral("distance"));
    QVERIFY(distance);
    QCOMPARE(distance->accessibleName(), QString());
  }

  // Checks what a screen reader gets from the card and its parts. Children are looked up by object
  // name, so renaming one in the card breaks the lookup here even if the card looks the same.
  void cardAccessibility() {
    DoctorCard card(sampleDoctor(), "Matches");
    QCOMPARE(card.tapArea()->accessibleName(), QStringLiteral("Doctor Ana Lopez, MD, 2.3 miles away"));
    QCOMPARE(card.tapArea()->accessibleDescription(),
             QStringLiteral("Tap to view details for Ana Lopez, MD."));
    auto* careTeam = card.findChild<QWidget*>(QStringLiteral("careTeam"));
    QVERIFY(careTeam);
    QCOMPARE(careTeam->accessibleName(),
             QStringLiteral("Doctor Ana Lopez, MD is a provider on my care team."));
    auto* specialties = card.findChild<QWidget*>(QStringLiteral("specialties"));
    QCOMPARE(specialties->accessibleName(),
             QStringLiteral("Doctor Ana Lopez, MD specializes in Cardiology, Internal Medicine"));
    auto* soonest = card.findChild<QWidget*>(QStringLiteral("soonestAvailable"));
    QVERIFY(soonest);
    // Only the fixed opening is compared; the wording of the date after it is left open.
    QVERIFY(soonest->accessibleName().startsWith(
        QStringLiteral("Doctor Ana Lopez, MD has soonest available appointment on ")));
    auto* address = card.findChild<ClickableAddress*>();
    QCOMPARE(address->accessibleName(), QStringLiteral("Primary address for Ana Lopez, MD"));
    DoctorLocation place;
    place.locationId = "L-1";
    place.address = sampleAddress("Heart Center");
    place.distanceMiles = 1.25;
    // This sentence starts with the place and ends in a full stop, unlike the doctor's. The 1.25
    // miles are rounded up to 1.3, as in the visible distance text.
    LocationForDoctorCard forDoctor(place, "Ana Lopez, MD");
    QCOMPARE(forDoctor.tapArea()->accessibleName(), QStringLiteral("Heart Center, 1.3 miles away."));
  }

  // At most three contacts are shown here. Four numbers and a fax are too many, so the fax is
  // dropped first and then the fourth number. Two numbers and a fax make exactly three, so the fax
  // stays.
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
    // The row's count switches on the later numbers in turn: above 2 the provider's number is
    // added, above 3 the location's. The first two and the fax are present in both rows.
    if (numbers > 2) doctor.providerPhoneNumber = "(562) 555-0103";
    doctor.faxNumber = "(562) 555-0109";
    LocationContactInfo location;
    if (numbers > 3) location.locationPhoneNumber = "(562) 555-0104";
    Contacts contacts(&doctor, &location);
    QStringList labels;
    for (const Contact& c : contacts.displayContacts()) {
      // A phone or fax entry carries a number type and an e-mail entry an e-mail type, so the
      // first one present is the label.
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
    // Four values go in and three come out: the shared number once, the office number and the
    // e-mail address. The doctor's entry comes first, which is why its label is the one kept.
    QCOMPARE(contacts.contacts.size(), std::size_t(3));
    QCOMPARE(contacts.contacts[0].numberType.value_or(""), std::string("Primary"));
    QVERIFY(contacts.contacts[2].type == ContactType::email);
    QCOMPARE(contacts.contacts[2].emailType.value_or(""), std::string("E-Mail"));
    // A number that is too short is turned down with false and adds nothing; an object with no
    // contact data at all throws instead.
    QVERIFY(!contacts.addPhoneContact(std::string("123"), std::nullopt));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             Contact(std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             ClickableContactInfo(nullptr, nullptr, ClickableContactInfo::Options{}));
  }

  void telLinks_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("link");
    // Punctuation is removed and +1 put in front of the ten digits: (562) 555-0101 becomes
    // tel:+15625550101.
    QTest::newRow("formatted ten digits") << "(562) 555-0101" << "tel:+15625550101";
    QTest::newRow("already +1") << "+1 562 555 0101" << "tel:+115625550101";
    QTest::newRow("dots") << "562.555.0101" << "tel:+15625550101";
  }

  void telLinks() {
    QFETCH(QString, stored);
    QFETCH(QString, link);
    QCOMPARE(QString::fromStdString(telLink(stored.toStdString())), link);
  }

  // "Refused" means the launcher says beforehand that it cannot open the link; "failed" means it
  // agrees and the launch then returns false. The user sees the same kind of message for both.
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
    // Set on the launcher that init made for this row, before the click asks it.
    launcher_->canLaunchResult = canLaunch;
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
    // A real click on the row, so the path from the tap to the message is covered. The message is
    // looked up in the window because it is not part of the contact view itself.
    QTest::mouseClick(view->row(), Qt::LeftButton);
    auto* bar = window.findChild<QLabel*>(QStringLiteral("snackbar"));
    QVERIFY(bar);
    QCOMPARE(bar->text(), message);
    // The launcher is asked once whether it can open the link, in the refused row too. The link
    // holds the plain digits, while the message shows the number as it was stored.
    QCOMPARE(launcher_->checked.size(), 1);
    QCOMPARE(launcher_->checked.first().toString(),
             email ? QStringLiteral("mailto:clinic@example.org") : QStringLiteral("tel:+15625550101"));
  }

  void successfulLaunchOpensTheLink() {
    ClickableContact view(Contact(std::string("562-555-0101"), std::string("Primary"), std::nullopt,
                                  std::nullopt),
                          nullptr, CrossAxisAlignment::start, 0, PhoneNumberTypeLocation::top);
    // Opens the link directly, with no window or click. The launcher's results are left at their
    // defaults, which let the launch succeed.
    view.open();
    QCOMPARE(launcher_->launched.size(), 1);
    QCOMPARE(launcher_->launched.first(), QUrl(QStringLiteral("tel:+15625550101")));
  }

  // The scheme decides whether a link is opened. An empty link is refused in the same way as file:
  // and javascript: links.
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
    // Created before the link is opened, so the entry written during the call is collected.
    LogCapture log;
    Address address = sampleAddress("Heart Center");
    address.locationDirections = directions.toStdString();
    ClickableAddress link(address, ClickableAddressOptions{}, "Address for Heart Center");
    QSignalSpy failed(&link, &ClickableAddress::launchFailed);
    QCOMPARE(link.openDirections(), opens);
    // A refused link never reaches the launcher: its list stays empty, and the failure is reported
    // by one signal instead.
    QCOMPARE(launcher_->launched.size(), opens ? 1 : 0);
    QCOMPARE(failed.size(), opens ? 0 : 1);
    if (!opens) {
      // The signal carries the same text as the log entry. For the empty link it is just "Could
      // not launch " with nothing after it.
      QCOMPARE(failed.first().first().toString(), QStringLiteral("Could not launch ") + directions);
      QVERIFY(log.contains(("Could not launch " + directions).toStdString()));
    }
  }

  void contactLabelPositionFollowsWindowWidth() {
    DoctorContactInfo doctor;
    doctor.phoneNumber = "562-555-0101";
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* info = new ClickableContactInfo(&doctor, nullptr, ClickableContactInfo::Options{});
    layout->addWidget(info);
    window.resize(400, 300);
    window.show();
    // A narrow window puts the label above the number, a wider one to its right; the change lies
    // somewhere between 400 and 600.
    QVERIFY(info->labelPosition() == PhoneNumberTypeLocation::top);
    window.resize(600, 300);
    // The new position may only arrive with later events after the resize, so this polls instead
    // of checking at once.
    QTRY_VERIFY(info->labelPosition() == PhoneNumberTypeLocation::right);
  }

  void tappingACardOpensTheDetailPage() {
    LogCapture log;
    Navigator navigator;
    navigator.push(new QLabel(QStringLiteral("first")), QStringLiteral("AppLogin"));
    auto* card = new DoctorCard(sampleDoctor(), "Matches");
    // Connected before the navigation handler. Qt calls handlers in the order they were connected,
    // so the signal is recorded before the page changes.
    QSignalSpy activated(card, &DoctorCard::activated);
    openDetailOnActivation(card);
    navigator.push(card, QStringLiteral("SearchMatches"));
    navigator.resize(500, 400);
    navigator.show();
    QTest::mouseClick(card->tapArea(), Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(activated.size(), 1);
    // The second argument is the origin given to the card's constructor, passed on unchanged.
    QCOMPARE(activated.first().at(1).value<std::string>(), std::string("Matches"));
    QCOMPARE(navigator.topName(), QStringLiteral("SearchDetail"));
    QVERIFY(log.contains("Selected doctor: 1001: Ana Lopez, MD"));
    QVERIFY(log.contains("Selected Doctor(Doctor): 1001: Ana Lopez, MD"));
  }

  void networkImagesLoadOnceAndFallBack() {
    ScriptedServer server;
    QVERIFY(server.listen());
    // The picture is encoded in memory, so the test needs no image file of its own.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    image.save(&buffer, "PNG");
    // The last scripted reply repeats, so a second request would succeed as well. The request
    // count below is therefore what proves that the picture was fetched once.
    server.script("/photo.png", {ScriptedReply{200, png, "image/png"}});
    server.script("/missing.png", {ScriptedReply{404, "missing", "text/plain"}});
    const QString photoUrl = server.baseUrl() + QStringLiteral("/photo.png");
    AvatarImage photo{photoUrl.toStdString(), {}, {}};
    ImageView first(photo);
    QVERIFY(!first.showsPhoto());  // the default picture until loaded
    QTRY_VERIFY(first.showsPhoto());
    ImageView second(photo);
    // Checked without letting any events run, so a new download could not have finished by now.
    QVERIFY(second.showsPhoto());  // from memory
    QCOMPARE(server.requestsTo("/photo.png").size(), 1);
    const QString missingUrl = server.baseUrl() + QStringLiteral("/missing.png");
    ImageView missing(AvatarImage{missingUrl.toStdString(), {}, {}});
    // The wait is for the recorded failure. Checking showsPhoto alone would pass at once, since
    // the default picture is also there while loading.
    QTRY_VERIFY(NetworkImageCache::instance().hasFailed(missingUrl));
    QVERIFY(!missing.showsPhoto());
    // Only web addresses are fetched.
    ImageView local(AvatarImage{std::string("file:///etc/hostname"), {}, {}});
    // The file address counts as failed straight away, with no wait, because no request is started
    // for it.
    QVERIFY(NetworkImageCache::instance().hasFailed(QStringLiteral("file:///etc/hostname")));
    QVERIFY(!local.showsPhoto());
  }

  void screenshots_data() {
    QTest::addColumn<int>("theme");
    QTest::newRow("light") << int(ColorTheme::light);
    QTest::newRow("dark") << int(ColorTheme::dark);
  }

  void screenshots() {
    QFETCH(int, theme);
    // Switched before the cards are built and the page background is read, so both use the colors
    // of this row.
    switchTheme(static_cast<ColorTheme>(theme));
    LocationProvider provider;
    provider.providerId = "1002";
    provider.name.wholeName = "Ben Okafor, DO";
    provider.specialties = {"Family Medicine"};
    DoctorLocation place;
    place.locationId = "L-1";
    place.address = sampleAddress("Heart Center");
    place.distanceMiles = 1.25;
    // A second variant of the doctor: the care team mark is off, while the health system flag and
    // online scheduling are on.
    Doctor plain = sampleDoctor();
    plain.onMyCareteam = false;
    plain.usesHealthSystemsEmr = true;
    plain.openScheduling = true;
    const std::vector<std::pair<QString, QWidget*>> cards{
        {QStringLiteral("doctor_card"), new DoctorCard(sampleDoctor(), "Home")},
        {QStringLiteral("doctor_card_emr"), new DoctorCard(plain, "Matches")},
        {QStringLiteral("location_card"), new LocationCard(sampleLocation())},
        {QStringLiteral("doctor_at_location_card"),
         new DoctorAtLocationCard(provider, "Atlantic Urgent Care")},
        {QStringLiteral("location_for_doctor_card"),
         new LocationForDoctorCard(place, "Ana Lopez, MD")},
    };
    // Each card is built without a parent and handed to the page's layout, so it is deleted with
    // the page at the end of its round.
    for (const auto& [name, card] : cards) {
      QWidget page;
      fillBackground(&page, AppConfig::colors().screenBackground);
      auto* layout = new QVBoxLayout(&page);
      layout->addWidget(card);
      layout->addStretch(1);
      page.resize(520, card->sizeHint().height() + 24);
      page.show();
      // Lets the layout settle before the height is checked and the page is drawn.
      QCoreApplication::processEvents();
      // A focused child could be drawn with a focus mark, which would make the picture depend on
      // focus.
      if (QWidget* focused = page.focusWidget()) focused->clearFocus();
      QVERIFY(card->height() > 40);
      const QString path = ui_test::saveScreenshot(&page, name + QStringLiteral("_") + ui_test::themeName());
      // An empty path means that no picture was saved; the file is then not looked for.
      if (!path.isEmpty()) QVERIFY(QFileInfo::exists(path));
    }
  }

 private:
  // Shared with UrlLauncher, so the tests can read what the widgets asked for; init replaces both
  // references.
  std::shared_ptr<RecordingUrlLauncher> launcher_;
};

// Creates the application object before the test object, as widgets need it. The moc include below
// is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(CardsTest)
#include "cards_test.moc"
