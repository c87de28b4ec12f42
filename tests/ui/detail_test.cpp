// The provider detail screen against the reference service: heading rows, section headers
// and their spoken labels, the way back, the JSON operations, the biography sheet and its
// sanitizer, and the scheduling page with its failure view.

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <functional>

#include "app/screen_router.h"
#include "json_viewer/json_code_editor.h"
#include "json_viewer/json_viewer.h"
#include "json_viewer/keyboard_shortcuts.h"
#include "platform/platform_interfaces.h"
#include "screens/detail/bio_html.h"
#include "screens/detail/biography_sheet.h"
#include "screens/detail/schedule_launch.h"
#include "screens/detail/search_detail.h"
#include "services/default_profile_images.h"
#include "services/http_client.h"
#include "services/search_options_service.h"
#include "services/web_context.h"
#include "shell/navigator.h"
#include "shell/router.h"
#include "shell/task_page.h"
#include "style/fonts.h"
#include "style/theme.h"
#include "support/reference_service.h"
#include "support/test_support.h"
#include "ui/ui_test_helpers.h"
#include "utilities/extensions.h"
#include "widgets/elided_label.h"
#include "widgets/loading_screen.h"
#include "widgets/multi_item_view.h"
#include "widgets/provider_cards.h"
#include "widgets/section_heading.h"
#include "widgets/tap_area.h"
#include "widgets/ui_zoom.h"

using testing_support::LogCapture;

namespace {

// The url is taken by value so that the coroutine owns its copy while it is suspended; a reference
// could outlive the caller's string. The client is a local of the coroutine and therefore lives
// across the await until the response has been read.
QCoro::Task<Json> fetchJson(QString url) {
  HttpClient client;
  HttpResponse response = co_await client.get(url);
  co_return response.json();
}

// Runs the coroutine to its end and hands back the parsed body, which lets the setup below fetch
// its records with plain sequential calls.
Json getJson(const QString& url) { return testing_support::runTask(fetchJson(url)); }

// Reads the name that assistive technology is given for a widget. A null widget, or one without an
// accessibility interface, yields an empty string, so a comparison in a test fails with readable
// text instead of a crash. The interface belongs to Qt and is not deleted here.
QString accessibleName(QWidget* widget) {
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
  return node ? node->text(QAccessible::Name) : QString();
}

// Finds a header by its full object name: "body.doctor.specialties" becomes
// "body.doctor.specialties.sectionHeader.header". A null result means that the screen holds no
// such section.
SectionHeader* header(SearchDetailScreen* screen, const QString& section) {
  for (SectionHeader* h : screen->findChildren<SectionHeader*>()) {
    if (h->objectName() == section + QStringLiteral(".sectionHeader.header")) return h;
  }
  return nullptr;
}

// The text drawn in a section's heading. A missing header, heading or label gives an empty string,
// which schedulingSection uses to show that the section is absent.
QString headerText(SearchDetailScreen* screen, const QString& section) {
  SectionHeader* h = header(screen, section);
  if (!h) return {};
  auto* heading = h->findChild<SectionHeading*>();
  return heading && heading->textLabel() ? heading->textLabel()->text() : QString();
}

// The spoken counterpart of headerText. It asks the heading widget for its accessible name and not
// the label for its text, because the two differ: a heading that shows "2 specialties" is spoken
// as "Specialties for" and the doctor's name.
QString headerSpoken(SearchDetailScreen* screen, const QString& section) {
  SectionHeader* h = header(screen, section);
  if (!h) return {};
  auto* heading = h->findChild<SectionHeading*>();
  return heading ? accessibleName(heading) : QString();
}

}  // namespace

// Qt Test calls initTestCase once, then init, the test and cleanup for each test function and each
// data row. The records fetched at the start are shared by the tests, so a test that alters a
// record works on a copy. The navigator is built anew for each test, while the service address,
// the search options and the theme are process-wide: a test that changes one of them has to put it
// back.
class DetailTest : public QObject {
  Q_OBJECT

 private:
  // A member, so that the service lives as long as the test object: cards, refreshes and schedules
  // send it further requests after the setup.
  ReferenceService service_;
  // Filled in initTestCase and not resized afterwards, which keeps the pointers returned by the
  // find methods valid during the tests.
  std::vector<Json> doctors_;    // detail bodies
  std::vector<Json> locations_;  // detail bodies
  // The test's own handle on the launcher it installs, needed to read back which links were
  // opened.
  std::shared_ptr<RecordingUrlLauncher> launcher_;
  // Null between cleanup and the next init. Replacing it also ends the use of page pointers taken
  // from the earlier one.
  std::unique_ptr<Navigator> navigator_;

  // Returns the first match in the order of the service's answer, or null. The body is parsed
  // again for each candidate, so the predicate works on the same record type that the tests use
  // for their expected values. The pointer refers into doctors_; copy the body before changing it.
  const Json* findDoctor(const std::function<bool(const Doctor&)>& wanted) const {
    for (const Json& body : doctors_) {
      if (wanted(Doctor::fromDetailJson(body["detail"]))) return &body;
    }
    return nullptr;
  }
  // The same search over the location bodies, with the same null result when nothing matches.
  const Json* findLocation(const std::function<bool(const Location&)>& wanted) const {
    for (const Json& body : locations_) {
      if (wanted(Location::fromDetailJson(body["detail"]))) return &body;
    }
    return nullptr;
  }

  // Pushes the screen of a detail body and waits for its real pass.
  SearchDetailScreen* open(const Json& body, const std::string& origin = "Matches") {
    // The coordinates are those of the setup queries, so the parameters agree with the request
    // that produced the body.
    SearchDetailServiceParameters parameters(-118.18131, 33.78091, body.value("ID", ""), true);
    auto* screen = new SearchDetailScreen(
        SearchDetail(SearchDetailServiceResponse::fromJson(body, parameters), origin));
    navigator_->push(screen, PageNames::searchDetail);
    // The screen is built offstage first and then for real, and sizes or children read before the
    // second pass would not be the final ones. A timeout returns null and leaves the failing check
    // to the caller, because QVERIFY returns without a value and cannot be used in a method that
    // has to return one.
    if (!QTest::qWaitFor([screen] { return !screen->offstage(); }, 5000)) return nullptr;
    QTest::qWait(20);  // the committed redraw
    return screen;
  }

  // Starts again with a single home page at the bottom of the stack, so that closing a detail
  // screen has somewhere to land; returnStrip checks for its name. The 900 by 1000 size matters
  // too: measuringLogsAndResize shrinks the window to 800 and expects a difference of exactly 200.
  void resetNavigator() {
    navigator_ = std::make_unique<Navigator>();
    navigator_->resize(900, 1000);
    navigator_->push(new QLabel(QStringLiteral("home")), PageNames::patientDashboard);
    navigator_->show();
  }

 private slots:
  // The order matters. The context is isolated before anything is stored in it, and the base
  // address is set before the search options are requested, so that the request goes to the
  // reference service.
  void initTestCase() {
    testing_support::isolateContext();
    installScreenRouter();
    loadAppFonts();
    testing_support::runTask(defaultProfileImages().loadDefaultProfileImages());
    REQUIRE_REFERENCE_SERVICE(service_);
    serviceBaseUrl = service_.baseUrl().toStdString();
    webContext().setSearchOptions(
        std::make_shared<SearchOptions>(testing_support::runTask(getSearchOptions())));
    const QString base = service_.baseUrl() + QStringLiteral("/api/v1/provider-search/");
    // Shared by the list request and the detail requests, so both describe the same search around
    // the same point.
    const QString near = QStringLiteral("longitude=-118.18131&latitude=33.78091&max_rows=100&max_radius_miles=100");
    // Works in two steps: one request lists the matches of a kind, then one request per match
    // fetches its detail body by id. Bodies are appended in match order, which is the order the
    // find methods search. The id sits under a different key for doctors and locations, hence the
    // idKey argument.
    auto details = [&](const QString& kind, const char* idKey, std::vector<Json>& into) {
      const Json result = getJson(base + kind + QStringLiteral("?") + near);
      for (const Json& match : result["matches"]) {
        const QString id = QString::fromStdString(match[idKey].get<std::string>());
        into.push_back(getJson(base + QStringLiteral("detail?ID=") + id + QStringLiteral("&") + near +
                               QStringLiteral("&include_metadata=true")));
      }
    };
    details(QStringLiteral("doctors"), "provider_id", doctors_);
    details(QStringLiteral("locations"), "location_id", locations_);
    // Guards against a nearly empty answer. A failure here makes Qt Test skip the test functions,
    // which is clearer than many lookups that find nothing.
    QVERIFY(doctors_.size() > 10);
    QVERIFY(locations_.size() > 5);
  }

  // Runs before each test and each data row. A new launcher starts with an empty list of opened
  // links, and the light theme is set again in case the previous test stopped while the dark one
  // was active.
  void init() {
    launcher_ = std::make_shared<RecordingUrlLauncher>();
    UrlLauncher::setInstance(launcher_);
    switchTheme(ColorTheme::light);
    resetNavigator();
  }

  // Runs after failed tests as well, so a test that returns early may leave its pages open. The
  // pages go first, while the launcher is still installed.
  void cleanup() {
    navigator_.reset();
    UrlLauncher::setInstance(nullptr);
  }

  // The sanitizer keeps text structure, lists, emphasis, headings and safe links only.
  void sanitizerTable_data() {
    // Rows hold the exact output. Two outcomes have to be told apart: elements such as script,
    // style, iframe and template vanish together with their content, while a refused link or an
    // unknown element loses its tags and keeps its text.
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("script") << "<p>Hello <script>alert(1)</script>world</p>" << "<p>Hello world</p>";
    QTest::newRow("event and style attributes")
        << "<p onclick=\"steal()\" style=\"color:red\" class=\"x\" id=\"y\">Hi</p>" << "<p>Hi</p>";
    // A refused link is not kept with an empty href: the whole element goes and its text "x"
    // stays.
    QTest::newRow("javascript link") << "<a href=\"javascript:alert(1)\">x</a>" << "x";
    QTest::newRow("javascript link, mixed case and blanks")
        << "<a href=\"  JaVaScRiPt:alert(1)\">x</a>" << "x";
    // The parser turns the character reference into a real tab inside the scheme, so the link has
    // to be judged by its decoded value and not by the source text.
    QTest::newRow("javascript link split by a tab") << "<a href=\"java&#9;script:alert(1)\">x</a>" << "x";
    QTest::newRow("data link") << "<a href=\"data:text/html;base64,PHNjcmlwdD4=\">x</a>" << "x";
    // A relative address has no scheme to check and is treated like a refused one.
    QTest::newRow("relative link") << "<a href=\"/files/secret\">rel</a>" << "rel";
    // The address is decoded while parsing and escaped again on output, so the ampersand must come
    // out as one &amp;amp; and not be escaped twice. Of the three attributes only href remains.
    QTest::newRow("https link, handler dropped")
        << "<a href=\"https://example.org/a?b=1&amp;c=2\" onmouseover=\"x()\" target=\"_blank\">site</a>"
        << "<a href=\"https://example.org/a?b=1&amp;c=2\">site</a>";
    QTest::newRow("tel and mailto")
        << "<a href=\"tel:+15625550100\">call</a> <a href=\"mailto:a@b.org\">mail</a>"
        << "<a href=\"tel:+15625550100\">call</a> <a href=\"mailto:a@b.org\">mail</a>";
    // The input quotes the attribute with single quotes and the output with double quotes. The
    // inner double quotes must become entities; otherwise the first would end the href and the
    // rest would turn into an onclick attribute.
    QTest::newRow("quote inside a link")
        << "<a href='https://x.org/\"onclick=\"a'>q</a>"
        << "<a href=\"https://x.org/&quot;onclick=&quot;a\">q</a>";
    QTest::newRow("iframe") << "<iframe src=\"https://evil.example\">in</iframe><p>after</p>" << "<p>after</p>";
    QTest::newRow("remote image") << "<img src=\"https://tracker.example/x.png\" onerror=\"alert(1)\">text"
                                  << "text";
    // The image goes but the accepted link stays, even though nothing is left inside it.
    QTest::newRow("image inside a link")
        << "<a href=\"https://ok.org\"><img src=\"https://x/y.png\"></a>" << "<a href=\"https://ok.org\"></a>";
    QTest::newRow("style sheet") << "<style>body{display:none}</style><b>bold</b>" << "<b>bold</b>";
    QTest::newRow("form") << "<form action=\"https://x\"><input value=\"pw\"><button>Go</button></form>Bye"
                          << "Bye";
    QTest::newRow("svg with script") << "<svg><script>alert(1)</script></svg>ok" << "ok";
    QTest::newRow("object and embed") << "<object data=\"x.swf\"></object><embed src=\"y\">z" << "z";
    QTest::newRow("comment") << "<!-- <script>x</script> -->ok" << "ok";
    QTest::newRow("template") << "<template><p>hidden</p></template>ok" << "ok";
    // The parser supplies the missing end tags: the second li closes the first, and the end of the
    // input closes em and then p.
    QTest::newRow("broken lists and open tags")
        << "<ul><li>one<li>two</ul><p>open <em>emph"
        << "<ul><li>one</li><li>two</li></ul><p>open <em>emph</em></p>";
    // The first bracket is followed by another one and so is plain text. The img tag then runs up
    // to the first closing bracket and is dropped with its handler. The last bracket is text
    // again, which leaves one escaped bracket of each kind.
    QTest::newRow("stray angle brackets") << "<<img src=x onerror=alert(1)>>" << "&lt;&gt;";
    // Escaped markup is decoded to text by the parser and has to be escaped again on output;
    // written out raw, it would become a real script element.
    QTest::newRow("escaped markup stays text") << "&lt;script&gt;alert(1)&lt;/script&gt;"
                                               << "&lt;script&gt;alert(1)&lt;/script&gt;";
    QTest::newRow("headings and emphasis")
        << "<h2>Title</h2><div><span>a</span><strong>s</strong><i>i</i><br></div>"
        << "<h2>Title</h2><div><span>a</span><strong>s</strong><i>i</i><br></div>";
    QTest::newRow("unknown element unwrapped") << "<blink><font color=red>loud</font></blink>" << "loud";
  }

  // An exact comparison, so a change in spacing, quoting or the order of attributes fails a row
  // too.
  void sanitizerTable() {
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(sanitizeBiographyHtml(input.toStdString())), expected);
  }

  // Covers three limits: text below the nesting limit survives, very deep input returns a
  // shortened result, and the output has a maximum size.
  void sanitizerSurvivesDeepAndLargeInput() {
    std::string deep;
    // 300 levels are well above the 64 accepted below, so elements must be dropped here while the
    // innermost text is kept.
    for (int i = 0; i < 300; ++i) deep += "<div>";
    deep += "core";
    const std::string out = sanitizeBiographyHtml(deep);
    QVERIFY(out.find("core") != std::string::npos);
    // Far deeper nesting is cut by the parser and never overflows the stack.
    std::string deeper;
    // This makes 24,000 open tags in 72,000 bytes. Writing out each one with its end tag would
    // take 168,000 bytes, so a result shorter than the input shows that the nesting was cut.
    for (int i = 0; i < 12000; ++i) deeper += "<b><i>";
    QVERIFY(sanitizeBiographyHtml(deeper + "x").size() < deeper.size());
    // Counts the div start tags in the result of the 300-level input. At least one must remain,
    // which rules out a sanitizer that passes by flattening everything, and at most 64 may.
    std::size_t divs = 0;
    for (std::size_t at = out.find("<div>"); at != std::string::npos; at = out.find("<div>", at + 1)) ++divs;
    QVERIFY(divs > 0 && divs <= 64);
    // 200,000 plain characters contain no markup to remove, so only a size limit can bring the
    // result down to 65,536 bytes.
    const std::string big(200000, 'a');
    QVERIFY(sanitizeBiographyHtml(big).size() <= 64 * 1024);
  }

  // Styles come only from the view's callback, per element.
  void biographyDocumentStylesElements() {
    LogCapture log;
    // The paragraph arrives with its own red colour, for which the callback has no entry. Its
    // style must therefore disappear, while the link gets the colour that the callback returns for
    // it.
    const std::string doc = biographyDocument(
        "<p style=\"color:red\">x <a href=\"https://a.org\">a</a></p><ul><li>l</li></ul>",
        [](const BioElement& element) -> BioStyles {
          if (element.tag == "a") return {{"color", "#123456"}};
          // The wrapper div is added by biographyDocument, not by the input, and is passed to the
          // callback as well. Its class name is how a view recognises it.
          if (element.tag == "div" && element.className == "bioBody") return {{"color", "#abcdef"}};
          return {};
        });
    // An element for which the callback returns nothing gets no style attribute at all, not an
    // empty one, as p, ul and li show.
    QCOMPARE(QString::fromStdString(doc),
             QStringLiteral("<html><body><div class=\"bioBody\" style=\"color: #abcdef\"><p>x <a "
                            "href=\"https://a.org\" style=\"color: #123456\">a</a></p><ul><li>l</li></ul>"
                            "</div></body></html>"));
  }

  // Tries the link decision alone, without the HTML parser that the sanitizer rows go through.
  void linkSchemes_data() {
    QTest::addColumn<QString>("href");
    QTest::addColumn<bool>("safe");
    QTest::newRow("https") << "https://example.org" << true;
    // Upper case is accepted: the scheme is compared without regard to case.
    QTest::newRow("http") << "HTTP://example.org/x" << true;
    QTest::newRow("tel") << "tel:+15625550100" << true;
    QTest::newRow("mailto") << "mailto:x@y.org" << true;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("vbscript") << "vbscript:x" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("data") << "data:text/html,x" << false;
    // An accepted scheme is not enough; something has to follow it.
    QTest::newRow("scheme only") << "https:" << false;
    QTest::newRow("relative") << "example.org" << false;
    // The line break inside the word must not lead to acceptance, whether it is kept or stripped.
    QTest::newRow("newline in scheme") << "java\nscript:x" << false;
  }

  void linkSchemes() {
    QFETCH(QString, href);
    QFETCH(bool, safe);
    QCOMPARE(isSafeBiographyLink(href.toStdString()), safe);
  }

  // Headers and spoken labels of a doctor's sections.
  void doctorSectionHeaders_data() {
    // The first two columns are the counts to look for in the reference data. In the third row a
    // doctor with two specialties is sought and one more is added, so the screen has to show
    // three.
    QTest::addColumn<int>("specialties");
    QTest::addColumn<int>("locations");
    QTest::addColumn<bool>("addSpecialty");  // the reference data has at most two
    QTest::newRow("one specialty, one location") << 1 << 1 << false;
    QTest::newRow("two specialties, two locations") << 2 << 2 << false;
    QTest::newRow("three specialties, three locations") << 2 << 3 << true;
  }

  // Takes a doctor with the wanted counts, opens the screen and derives the expected texts from
  // the same body. An address is required because the height of the section headers is compared
  // with that of the address heading.
  void doctorSectionHeaders() {
    QFETCH(int, specialties);
    QFETCH(int, locations);
    QFETCH(bool, addSpecialty);
    const Json* found = findDoctor([&](const Doctor& d) {
      return static_cast<int>(d.specialties.size()) == specialties &&
             static_cast<int>(d.locations.size()) == locations && d.address;
    });
    QVERIFY2(found, "no such doctor in the reference data");
    Json edited = *found;
    if (addSpecialty) edited["detail"]["specialties"].push_back("Sports Medicine");
    const Json* body = &edited;
    // Raised only after the search. The predicate holds this variable by reference, so raising it
    // earlier would look for a doctor who already has three specialties.
    specialties += addSpecialty ? 1 : 0;
    const Doctor doctor = Doctor::fromDetailJson((*body)["detail"]);
    SearchDetailScreen* screen = open(*body);
    QVERIFY(screen);
    const QString name = QString::fromStdString(doctor.wholeName);
    // A single specialty is shown as a word without a number; from two on the count leads, as in
    // "3 specialties".
    QCOMPARE(headerText(screen, "body.doctor.specialties"),
             specialties == 1 ? QStringLiteral("Specialty") : QStringLiteral("%1 specialties").arg(specialties));
    // Unlike the shown text, the spoken label does not depend on the count and names the doctor
    // instead.
    QCOMPARE(headerSpoken(screen, "body.doctor.specialties"), QStringLiteral("Specialties for ") + name);
    const int count = static_cast<int>(doctor.locations.size());
    // One suffix serves both labels: a count of 1 gives "1 practicing location", a count of 2
    // gives "2 practicing locations".
    const QString plural = count == 1 ? QString() : QStringLiteral("s");
    QCOMPARE(headerText(screen, "body.doctor.locations"),
             QStringLiteral("%1 practicing location%2").arg(count).arg(plural));
    QCOMPARE(headerSpoken(screen, "body.doctor.locations"),
             QStringLiteral("%1, practices at %2 location%3").arg(name).arg(count).arg(plural));
    // These three headings are not fixed texts but come from the field descriptions in the search
    // options. Each is checked only when the doctor has the section, since the header would
    // otherwise be missing.
    const auto descriptions = webContext().searchOptions().doctorOptions.fieldDescription();
    if (doctor.hasInsurances()) {
      QCOMPARE(headerText(screen, "body.doctor.insurances"),
               QString::fromStdString(*descriptions.find("insurances")));
    }
    if (doctor.hasEducation()) {
      QCOMPARE(headerText(screen, "body.doctor.education"),
               QString::fromStdString(*descriptions.find("education")));
    }
    if (doctor.offerScheduling()) {
      QCOMPARE(headerText(screen, "body.doctor.scheduling"),
               QString::fromStdString(*descriptions.find("scheduling")));
    }
    // Every header is pinned at the height of the address heading row.
    auto* addressHeading = screen->findChild<SectionHeading*>(QStringLiteral("body.headingInfo.primaryLocationName"));
    QVERIFY(addressHeading);
    // Needed for the next comparison: without an address row the headers are 0 high, and two zero
    // heights would compare as equal.
    QVERIFY(addressHeading->height() > 0);
    QCOMPARE(header(screen, "body.doctor.specialties")->height(), addressHeading->height());
    // One card per location, named as the cards say.
    QCOMPARE(screen->findChildren<LocationForDoctorCard*>().size(), count);
    // The heading rows.
    auto* title = screen->findChild<ElidedLabel*>(QStringLiteral("appBarTitle"));
    QCOMPARE(title->text(), name);
    auto* address = screen->findChild<QWidget*>(QStringLiteral("headingAddress"));
    QVERIFY(address);
    QCOMPARE(accessibleName(address), QStringLiteral("Address for ") + name);
    auto* idTap = screen->findChild<TapArea*>(QStringLiteral("providerIdTap"));
    // The spoken name carries the prefix "ID", so that the number is not read without context.
    QCOMPARE(accessibleName(idTap), QString::fromStdString("ID " + doctor.providerId));
  }

  void locationSections() {
    // A single provider is wanted because the heading and the card count below are written for
    // one. A location that also has hours is preferred, as it lets the hours checks run; otherwise
    // the first with one provider will do.
    const Json* body = findLocation([](const Location& l) { return l.providers.size() == 1 && l.hasHours(); });
    if (!body) body = findLocation([](const Location& l) { return l.providers.size() == 1; });
    QVERIFY2(body, "no location with one provider");
    const Location location = Location::fromDetailJson((*body)["detail"]);
    SearchDetailScreen* screen = open(*body);
    QVERIFY(screen);
    QCOMPARE(headerText(screen, "body.location.providers"), QStringLiteral("1 Provider at this location"));
    // Hours and services are optional, and the check follows the chosen record instead of
    // requiring them.
    if (location.hasHours()) {
      QCOMPARE(headerText(screen, "body.location.hours"), QStringLiteral("Open Hours"));
      QVERIFY(screen->findChild<QWidget*>(QStringLiteral("hoursLegend")));
    }
    if (location.hasServices()) {
      QCOMPARE(headerText(screen, "body.location.services"), QStringLiteral("Services at this location"));
    }
    QCOMPARE(screen->findChildren<DoctorAtLocationCard*>().size(), 1);
    // The location's section list takes all the body leaves below the heading rows (at
    // least the calculated height): it ends at the body's bottom.
    auto* list = screen->findChild<QWidget*>(QStringLiteral("body.location"));
    QVERIFY(list);
    QVERIFY(screen->bodyHeights().bodyDetailHeight > 0);
    // The calculated height is a minimum and may be fractional, so the widget's whole pixels are
    // compared with it as a double.
    QVERIFY(double(list->height()) >= screen->bodyHeights().bodyDetailHeight);
    auto* bodyBox = screen->bodyHeights().section("body").key->widget();
    QVERIFY(bodyBox);
    // Maps the point just below the list's last pixel into the box of the body. Its y has to equal
    // the height of the box: a smaller value would be a gap at the bottom, a larger one an
    // overflow.
    QCOMPARE(list->mapTo(bodyBox, QPoint(0, list->height())).y(), bodyBox->height());
  }

  // "Return to Matches" closes the page; a provider card of a location opens the doctor
  // with "Return to {location name}".
  void returnStrip() {
    const Json* body = findLocation([](const Location& l) { return l.hasProviders(); });
    QVERIFY(body);
    const Location location = Location::fromDetailJson((*body)["detail"]);
    SearchDetailScreen* screen = open(*body);
    QVERIFY(screen);
    auto* strip = screen->findChild<TapArea*>(QStringLiteral("returnLink"));
    QVERIFY(strip);
    QCOMPARE(accessibleName(strip), QStringLiteral("Return to Matches"));
    // first() needs a card to exist, which the search for a location with providers is there to
    // ensure.
    auto* card = screen->findChildren<DoctorAtLocationCard*>().first();
    card->open();
    // The location's page has this name too, so the name alone proves little; the cast to TaskPage
    // below shows that a new page is on top.
    QCOMPARE(navigator_->topName(), PageNames::searchDetail);
    auto* page = qobject_cast<TaskPage*>(navigator_->top());
    QVERIFY(page);
    // The doctor is loaded from the service. Loading also ends when it fails, hence the separate
    // check that reports the page's own error text.
    QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), 20000);
    QVERIFY2(!page->hasFailed(), qPrintable(page->errorText()));
    // Here the screen is the content of a loading page, whereas open() pushes the screen itself.
    auto* doctorScreen = qobject_cast<SearchDetailScreen*>(page->content());
    QVERIFY(doctorScreen);
    auto* doctorStrip = doctorScreen->findChild<TapArea*>(QStringLiteral("returnLink"));
    QCOMPARE(accessibleName(doctorStrip), QString::fromStdString("Return to " + location.name));
    // Enter on the strip closes the page and shows the location again.
    QTRY_VERIFY(doctorStrip->isVisible());
    doctorStrip->setFocus();
    QTest::keyClick(doctorStrip, Qt::Key_Return);
    // Compares the pointer and not the name: the same screen must come back, not a new one built
    // for the same location.
    QTRY_COMPARE(navigator_->top(), static_cast<QWidget*>(screen));
    // The close button returns to the dashboard.
    screen->findChild<QToolButton*>(QStringLiteral("closeButton"))->click();
    QTRY_COMPARE(navigator_->topName(), PageNames::patientDashboard);
  }

  void distanceAtZeroIsEmpty() {
    // A positive distance is needed so that the first check sees a filled label, which proves that
    // the later empty one is due to the edit.
    Json body = *findDoctor([](const Doctor& d) { return d.distanceMiles > 0 && d.address; });
    SearchDetailScreen* screen = open(body);
    QVERIFY(screen);
    QVERIFY(!screen->findChild<ElidedLabel*>(QStringLiteral("distance"))->text().isEmpty());
    body["detail"]["distance"] = 0.0;
    QVERIFY(screen->applyJson(body));
    // Looked up again after the edit instead of reusing an earlier pointer, since applying a
    // record may rebuild the heading. The shown text is empty at zero, while the spoken name still
    // states the distance.
    auto* distance = screen->findChild<ElidedLabel*>(QStringLiteral("distance"));
    QCOMPARE(distance->text(), QString());
    QVERIFY(accessibleName(distance).endsWith(QStringLiteral("0.0 miles away")));
  }

  // Applying edited JSON replaces the record; the id tap still shows the opened response,
  // the shortcut the edited one.
  void applyThenIdTap() {
    Json body = *findDoctor([](const Doctor& d) { return d.address.has_value(); });
    // Kept for the comparison after the edit, when the screen's own name has already changed.
    const std::string original = body["detail"]["name"]["whole_name"].get<std::string>();
    SearchDetailScreen* screen = open(body);
    QVERIFY(screen);
    Json edited = body;
    edited["detail"]["name"]["whole_name"] = "Edited Name";
    QVERIFY(screen->applyJson(edited));
    QCOMPARE(screen->name(), std::string("Edited Name"));
    QCOMPARE(screen->findChild<ElidedLabel*>(QStringLiteral("appBarTitle"))->text(), QStringLiteral("Edited Name"));
    // The edit replaces the record but not the request parameters, so the id is still the one the
    // screen was opened with.
    QCOMPARE(screen->detailResponse().parameters.id, body["ID"].get<std::string>());
    auto* idTap = screen->findChild<TapArea*>(QStringLiteral("providerIdTap"));
    LogCapture log;
    idTap->setFocus();
    QTest::keyClick(idTap, Qt::Key_Space);
    QCOMPARE(navigator_->topName(), PageNames::jsonViewer);
    auto* viewer = qobject_cast<JsonViewer*>(navigator_->top());
    QVERIFY(viewer);
    QCOMPARE(viewer->viewerTitle, QStringLiteral("Search Detail Response"));
    QCOMPARE(viewer->responseData["detail"]["name"]["whole_name"].get<std::string>(), original);
    // Without an apply callback this viewer only shows the response; an edit could not reach the
    // screen from here.
    QVERIFY(!viewer->applyChanges);
    navigator_->pop();
    // The shortcuts hold the current data of the screen, in contrast to the viewer just closed,
    // which held the response as it was opened.
    QCOMPARE(screen->shortcuts()->data()["detail"]["name"]["whole_name"].get<std::string>(),
             std::string("Edited Name"));
    QCOMPARE(screen->shortcuts()->title, QStringLiteral("Search Detail Response for Edited Name"));
    // An edited response with neither record keeps the shown one.
    Json neither = body;
    // This id_type stands for neither a doctor nor a location, so there is no record to show and
    // the edit has to be refused.
    neither["id_type"] = "service";
    QVERIFY(!screen->applyJson(neither));
    QCOMPARE(screen->name(), std::string("Edited Name"));
    // A malformed record is refused with a message, the screen stays.
    Json broken = body;
    // A string where a list belongs makes the parsing fail. applyJson has to report that as false
    // and not throw, and the name must still be that of the last accepted edit, not that of the
    // opened record.
    broken["detail"]["locations"] = "not a list";
    QVERIFY(!screen->applyJson(broken));
    QCOMPARE(screen->name(), std::string("Edited Name"));
  }

  // A response the screen refuses keeps the viewer in edit mode with the edit and the
  // reason; the screen and the viewer's data stay as they were.
  void refusedEditStaysInTheViewer() {
    const Json& body = *findDoctor([](const Doctor& d) { return d.address.has_value(); });
    SearchDetailScreen* screen = open(body);
    QVERIFY(screen);
    const std::string name = screen->name();
    // Opens the viewer through the shortcuts, which is the way that allows edits to be applied,
    // unlike the id tap.
    JsonViewer* viewer = screen->shortcuts()->showDebugJSON(screen);
    QVERIFY(viewer);
    viewer->editJson();
    Json neither = body;
    neither["id_type"] = "service";
    // The text is produced once and kept, because the editor must later hold exactly the same
    // characters, including the indentation.
    const QString edit = QString::fromStdString(neither.dump(2));
    viewer->editor()->setText(edit);
    // The refusal has to leave three things alone: the edit mode with its text, the viewer's
    // stored data and the screen. Only the message is new.
    QVERIFY(!viewer->saveChanges());
    QVERIFY(viewer->getCurrentMode() == JsonViewEditMode::edit);
    QCOMPARE(viewer->editor()->text(), edit);
    QVERIFY(viewer->saveError()->isVisible());
    QVERIFY(accessibleName(viewer->saveError()).startsWith(QStringLiteral("Could not apply the JSON")));
    QVERIFY(viewer->jsonData() == body);
    QCOMPARE(screen->name(), name);
    // The first pop closes the viewer, the second the detail screen.
    navigator_->pop();
    navigator_->pop();
  }

  void refreshAsksTheServiceAgain() {
    const Json& body = *findDoctor([](const Doctor& d) { return d.address.has_value(); });
    SearchDetailScreen* screen = open(body);
    QVERIFY(screen);
    // Waits for the answer and compares the identity of the record rather than the whole body.
    const Json fresh = testing_support::runTask(screen->refreshData());
    QCOMPARE(fresh["ID"], body["ID"]);
    QCOMPARE(fresh["detail"]["provider_id"], body["detail"]["provider_id"]);
  }

  void schedulingSection_data() {
    QTest::addColumn<int>("kind");  // 0 open scheduling, 1 new patients only, 2 neither
    QTest::newRow("open scheduling") << 0;
    QTest::newRow("only new patients") << 1;
    QTest::newRow("neither") << 2;
  }

  // The three kinds lead to three results: a button that opens the scheduling page, a button that
  // stays on the screen, and no scheduling section.
  void schedulingSection() {
    QFETCH(int, kind);
    const Json* body = findDoctor([kind](const Doctor& d) {
      // The flag is an optional, so this asks whether it is present and not what it holds.
      if (!d.flags.usesHealthSystemsEmr) return false;
      // Open scheduling takes precedence: a doctor who has it counts as kind 0 whether or not new
      // patients are accepted.
      if (kind == 0) return d.openScheduling;
      if (kind == 1) return !d.openScheduling && d.acceptNewPatients;
      return !d.openScheduling && !d.acceptNewPatients;
    });
    // Declared outside the branch because body may point to it until the end of the test.
    Json edited;
    if (!body && kind == 2) {
      // The reference data has no such doctor: take one and withdraw both offers.
      edited = *findDoctor([](const Doctor& d) { return d.flags.usesHealthSystemsEmr.has_value(); });
      edited["detail"]["flags"]["open_scheduling"] = false;
      edited["detail"]["flags"]["accept_new_patients"] = false;
      body = &edited;
    }
    QVERIFY2(body, "no such doctor in the reference data");
    SearchDetailScreen* screen = open(*body);
    QVERIFY(screen);
    auto* button = screen->findChild<QPushButton*>(QStringLiteral("scheduleButton"));
    if (kind == 2) {
      QVERIFY(!button);
      // The button, its row and the header all have to be missing; a header left behind would
      // announce an empty section.
      QVERIFY(!screen->findChild<QWidget*>(QStringLiteral("schedulingRow")));
      QCOMPARE(headerText(screen, "body.doctor.scheduling"), QString());
      return;
    }
    QVERIFY(button);
    if (kind == 1) {
      QCOMPARE(button->text(), QStringLiteral("Call to schedule"));
      LogCapture log;
      // The click is noticed, as the log shows, but does not open another page.
      button->click();
      QVERIFY(log.contains("pressed"));
      QCOMPARE(navigator_->topName(), PageNames::searchDetail);
      return;
    }
    QCOMPARE(button->text(), QStringLiteral("Click to schedule"));
    QCOMPARE(accessibleName(button), QStringLiteral("Click to schedule"));
    LogCapture log;
    // The button is worked by keyboard here, with the focus set first because the key goes to the
    // focused control.
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    QCOMPARE(navigator_->topName(), PageNames::scheduleAppointment);
    auto* page = qobject_cast<ScheduleAppointmentPage*>(navigator_->top());
    QVERIFY(page);
    // Read directly after the key press without a wait in between, while the schedule is still
    // being loaded.
    auto* loading = page->findChild<LoadingScreen*>();
    QCOMPARE(loading->message(), QStringLiteral("Loading scheduling information"));
    QCOMPARE(loading->title(), QStringLiteral("Loading..."));
    QTRY_VERIFY_WITH_TIMEOUT(!page->taskPage()->isLoading(), 20000);
    QVERIFY2(!page->taskPage()->hasFailed(), qPrintable(page->taskPage()->errorText()));
    QVERIFY(page->taskPage()->content());
    QVERIFY(log.contains("Got doctor scheduling for " + body->value("ID", std::string())));
  }

  // A schedule that cannot be loaded: a readable message, a retry that loads it, and Back.
  void scheduleFailureOffersRetry() {
    // A second service with its own arguments: the schedule request is answered with status 500
    // once, and the next one succeeds, as the two halves of this test show. The shared service
    // stays untouched.
    ReferenceService failing;
    REQUIRE_REFERENCE_SERVICE(failing, QStringLiteral("--fail"),
                              QStringLiteral("/api/v1/scheduling/provider-schedule=500:1"));
    // The address is global to the process and is put back at the end for the tests that follow.
    const std::string saved = serviceBaseUrl;
    serviceBaseUrl = failing.baseUrl().toStdString();
    const Doctor doctor = Doctor::fromDetailJson(
        (*findDoctor([](const Doctor& d) { return d.openScheduling; }))["detail"]);
    LogCapture log;
    // Launched from the home page: scheduling needs a page on the navigator and a doctor, not an
    // open detail screen.
    launchScheduling(navigator_->top(), doctor);
    auto* page = qobject_cast<ScheduleAppointmentPage*>(navigator_->top());
    QVERIFY(page);
    QCOMPARE(navigator_->topName(), PageNames::scheduleAppointment);
    QTRY_VERIFY_WITH_TIMEOUT(page->errorView(), 20000);
    QVERIFY(log.contains("Page could not be loaded"));
    auto* text = page->findChild<QLabel*>(QStringLiteral("scheduleErrorText"));
    QCOMPARE(text->text(), QString::fromStdString("The scheduling information for " + doctor.wholeName +
                                                  " could not be loaded."));
    // The reason is shown in a label of its own, apart from the general message with the doctor's
    // name.
    QCOMPARE(page->findChild<QLabel*>(QStringLiteral("scheduleErrorDetail"))->text(),
             QStringLiteral("The service answered with status 500."));
    auto* retry = page->findChild<QPushButton*>(QStringLiteral("scheduleRetry"));
    QCOMPARE(accessibleName(retry), QStringLiteral("Try again"));
    if (qEnvironmentVariableIsSet("PS_SCREENSHOT_DIR")) {
      QTest::qWait(50);
      ui_test::saveScreenshot(navigator_.get(), QStringLiteral("detail_schedule_error_light"));
    }
    retry->click();
    // The task page is tested for null first, because the condition is evaluated repeatedly while
    // the error view is being replaced.
    QTRY_VERIFY_WITH_TIMEOUT(page->taskPage() && !page->taskPage()->isLoading(), 20000);
    QVERIFY(!page->taskPage()->hasFailed());
    QVERIFY(!page->errorView());
    // Back from a failed load returns to the page below.
    serviceBaseUrl = "http://127.0.0.1:1";
    launchScheduling(navigator_->top(), doctor);
    auto* second = qobject_cast<ScheduleAppointmentPage*>(navigator_->top());
    QVERIFY(second);
    QTRY_VERIFY_WITH_TIMEOUT(second->errorView(), 20000);
    // Taken while the failed page is still on the stack, so going back must leave exactly one page
    // fewer.
    const int depth = navigator_->pageCount();
    second->findChild<QPushButton*>(QStringLiteral("scheduleBack"))->click();
    QTRY_COMPARE(navigator_->pageCount(), depth - 1);
    serviceBaseUrl = saved;
  }

  void missingFieldDescriptionShowsRenderError() {
    const Json& body = *findDoctor([](const Doctor& d) { return d.hasInsurances(); });
    auto saved = webContext().hasSearchOptions() ? std::make_shared<SearchOptions>(webContext().searchOptions())
                                                 : nullptr;
    // Changes a copy and leaves the saved options intact, since they are installed again below.
    auto stripped = std::make_shared<SearchOptions>(*saved);
    // With an empty mapping there is no description to find for the insurances heading, which
    // makes building the section fail.
    stripped->doctorOptions.filterMapping = FieldMapping();
    webContext().setSearchOptions(stripped);
    LogCapture log;
    SearchDetailScreen* screen = open(body);
    // Restored before the first check, because a failing QVERIFY returns at once and would leave
    // the stripped options to later tests. open() has waited for the real pass by then, so the
    // screen was built with the stripped ones.
    webContext().setSearchOptions(saved);
    QVERIFY(screen);
    QVERIFY(log.contains("Error building primaryContainer: "));
    // The failure is confined to its container: the screen still exists and shows a label with the
    // message in that place.
    auto* label = screen->findChild<QLabel*>(QStringLiteral("renderError"));
    QVERIFY(label);
    QVERIFY(label->text().startsWith(QStringLiteral("Render error for searchDetail.primaryContainer, message ")));
  }

  // The biography: sanitized, opened from "Read more", closed by Escape or the barrier, its
  // links go only through the launcher.
  void biographySheet() {
    // The doctor already has a biography, and the markup under test is appended to it, so the
    // sheet is tried with real text as well as with the added elements.
    Json body = *findDoctor([](const Doctor& d) { return d.attributes && d.attributes->bioHtml && d.address; });
    body["detail"]["attributes"]["bio_html"] =
        body["detail"]["attributes"]["bio_html"].get<std::string>() +
        "<p onclick=\"x()\">More at <a href=\"https://example.org/dr\">our site</a> or "
        "<a href=\"javascript:alert(1)\">here</a></p><script>alert(2)</script>"
        "<img src=\"https://tracker.example/p.png\">";
    SearchDetailScreen* screen = open(body);
    QVERIFY(screen);
    auto* readMore = screen->findChild<TapArea*>(QStringLiteral("readMore"));
    QVERIFY(readMore);
    QCOMPARE(accessibleName(readMore), QStringLiteral("Read more"));
    LogCapture log;
    readMore->setFocus();
    QTest::keyClick(readMore, Qt::Key_Return);
    BiographySheet* sheet = screen->biographySheet();
    QVERIFY(sheet);
    QVERIFY(sheet->isVisible());
    QVERIFY(log.contains("Read more tapped - Viewing bioHTML"));
    // The link is logged after sanitizing: its address and text are intact, and no other attribute
    // is present.
    QVERIFY(log.contains("element: <a href=\"https://example.org/dr\">our site</a>"));
    const QString doc = sheet->documentHtml();
    QVERIFY(!doc.contains(QStringLiteral("script")));
    QVERIFY(!doc.contains(QStringLiteral("onclick")));
    QVERIFY(!doc.contains(QStringLiteral("javascript")));
    QVERIFY(!doc.contains(QStringLiteral("tracker")));
    QVERIFY(doc.contains(QStringLiteral("<div class=\"bioBody\" style=\"")));
    // The link colour is taken from the active theme through the style callback, not from the
    // biography.
    QVERIFY(doc.contains(QString::fromStdString("color: " + toHex(AppConfig::colors().linkText))));
    QVERIFY(sheet->browser()->toPlainText().contains(QStringLiteral("our site")));
    // The view fetches nothing.
    QVERIFY(!sheet->browser()->loadResource(QTextDocument::ImageResource, QUrl("https://tracker.example/p.png")).isValid());
    QVERIFY(sheet->browser()->openLink(QUrl("https://example.org/dr")));
    QVERIFY(!sheet->browser()->openLink(QUrl("javascript:alert(1)")));
    // The list must hold exactly one address. openLink returned false for the second link, and
    // nothing may have reached the launcher for it.
    QCOMPARE(launcher_->launched, QList<QUrl>{QUrl("https://example.org/dr")});
    // The sheet covers the whole screen; the part beside the panel is the barrier that is clicked
    // below.
    QCOMPARE(sheet->geometry(), screen->rect());
    // Waits until the panel stands at the right edge. A QRect's right side is x + width - 1, so in
    // a sheet 900 wide the value is 899.
    QTRY_VERIFY2(sheet->panel()->geometry().right() == sheet->width() - 1,
             qPrintable(QStringLiteral("panel %1,%2 %3 wide in %4")
                            .arg(sheet->panel()->x()).arg(sheet->panel()->y())
                            .arg(sheet->panel()->width()).arg(sheet->width())));
    if (qEnvironmentVariableIsSet("PS_SCREENSHOT_DIR")) {
      for (ColorTheme theme : {ColorTheme::light, ColorTheme::dark}) {
        switchTheme(theme);
        QTest::qWait(50);
        ui_test::saveScreenshot(navigator_.get(), QStringLiteral("detail_biography_") + ui_test::themeName());
      }
      switchTheme(ColorTheme::light);
    }
    // Sent to the browser inside the sheet and not to the sheet itself, since Escape has to work
    // while the text has the focus.
    QTest::keyClick(sheet->browser(), Qt::Key_Escape);
    QVERIFY(!sheet->isVisible());
    // The focus has to return to the control that opened the sheet, or a keyboard user would lose
    // their place.
    QTRY_VERIFY(screen->findChild<TapArea*>(QStringLiteral("readMore"))->hasFocus());
    // A click on the barrier closes it too.
    screen->openBiography();
    sheet = screen->biographySheet();
    // Gives the panel time to reach its place before the click. The point 5 pixels from the left
    // edge at half the height is then beside the right-aligned panel.
    QTest::qWait(300);
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(5, sheet->height() / 2));
    QVERIFY(!sheet->isVisible());
  }

  void doctorWithoutBiographyOrAddress() {
    Json body = *findDoctor([](const Doctor& d) { return d.address.has_value(); });
    body["detail"]["attributes"]["bio_html"] = nullptr;
    // A detail-form doctor takes its address from its first location: without locations it
    // has none (and no location contacts either).
    body["detail"].erase("address");
    body["detail"]["locations"] = Json::array();
    // Confirms that the edit really leaves no address; otherwise the checks below would fail for a
    // misleading reason.
    QVERIFY(!Doctor::fromDetailJson(body["detail"]).address);
    SearchDetailScreen* screen = open(body);
    QVERIFY(screen);
    QVERIFY(!screen->findChild<TapArea*>(QStringLiteral("readMore")));
    QVERIFY(!screen->findChild<QWidget*>(QStringLiteral("headingAddress")));
    // Without the address heading row the headers have no height in the real pass.
    SectionHeader* h = header(screen, "body.doctor.specialties");
    QVERIFY(h);
    // The headers take their height from the address heading row, so 0 is the expected value here
    // and not a sign of an unfinished layout.
    QCOMPARE(h->height(), 0);
  }

  // Tab reaches the return strip, the id, "Read more", the scheduling button and the cards.
  void keyboardReachesEverything() {
    // One doctor has to offer all the controls in the list below, hence the long condition.
    const Json* body = findDoctor([](const Doctor& d) {
      return d.openScheduling && d.attributes && d.attributes->bioHtml && d.address && d.flags.usesHealthSystemsEmr;
    });
    QVERIFY(body);
    SearchDetailScreen* screen = open(*body);
    QVERIFY(screen);
    // The application reports a focus widget only for an active window; without one the loop would
    // end at its first step.
    navigator_->activateWindow();
    screen->findChild<TapArea*>(QStringLiteral("returnLink"))->setFocus();
    QSet<QString> reached;
    // 60 steps are an upper bound, not a count of controls. Going round more than once does no
    // harm, because the names are collected in a set.
    for (int i = 0; i < 60; ++i) {
      QWidget* focus = QApplication::focusWidget();
      if (!focus) break;
      reached.insert(focus->objectName());
      // The focus lies on a child of the card, so the parent is examined and recorded under one
      // common name.
      if (qobject_cast<LocationForDoctorCard*>(focus->parentWidget())) reached.insert(QStringLiteral("card"));
      QTest::keyClick(focus, Qt::Key_Tab);
    }
    for (const QString& name : {QStringLiteral("returnLink"), QStringLiteral("closeButton"),
                                QStringLiteral("providerIdTap"), QStringLiteral("readMore"),
                                QStringLiteral("scheduleButton"), QStringLiteral("card")}) {
      QVERIFY2(reached.contains(name), qPrintable(name));
    }
  }

  void measuringLogsAndResize() {
    // Starts before the screen is opened, in order to catch the offstage build as well as the real
    // one.
    LogCapture log;
    const Json* body = findLocation([](const Location& l) { return l.hasChips(); });
    QVERIFY(body);
    SearchDetailScreen* screen = open(*body);
    QVERIFY(screen);
    QVERIFY(log.contains("SearchDetail build offstage: true "));
    QVERIFY(log.contains("SearchDetail build offstage: false "));
    QVERIFY(screen->findChild<QWidget*>(QStringLiteral("body.location.chips")));
    // The width stays at 900, so no text wraps differently and the 200 pixels taken from the
    // window must all come off the detail body.
    const double before = screen->bodyHeights().bodyDetailHeight;
    navigator_->resize(900, 800);
    QTRY_COMPARE(screen->bodyHeights().bodyDetailHeight, before - 200);
  }

  // A doctor with scheduling and the location with the most services, at several window
  // sizes and zooms in both themes: no text is cut, "Click to schedule" can be brought into
  // the window, and the body reaches the window's bottom.
  // A doctor with several locations and the location with most services, at every size of
  // the shared check and at the window sizes patients use most, in both themes: no text cut
  // or running into its neighbour, every control whole in the window once scrolled to, the
  // body down to the window's bottom and "Click to schedule" reachable.
  void wholeAtEachSize_data() {
    // The columns are in the order width, zoom, height, so 1024, 200, 768 is a window of 1024 by
    // 768 at 200%.
    ui_test::addSizeAndZoomRows();
    QTest::newRow("640x768") << 640 << 100 << 768;
    QTest::newRow("1024x768") << 1024 << 100 << 768;
    QTest::newRow("1024x768 at 200%") << 1024 << 200 << 768;
    QTest::newRow("1280x900 at 150%") << 1280 << 150 << 900;
  }
  // Each row lays out two records in two themes. Layout faults are collected over all four and
  // reported together at the end, so one run shows the full extent of a problem.
  void wholeAtEachSize() {
    QFETCH(int, width);
    QFETCH(int, zoom);
    QFETCH(int, height);
    const QSize window(width, height);
    const Json* doctor = findDoctor([](const Doctor& d) {
      return d.openScheduling && d.address && d.locations.size() > 1;
    });
    const Json* location = nullptr;
    std::size_t most = 0;
    for (const Json& body : locations_) {
      const Location l = Location::fromDetailJson(body["detail"]);
      // A location can list its services in either of two forms, and the longer one counts. The
      // strict comparison keeps the first location on a tie and never picks one without services,
      // which leaves the pointer null for the check below.
      const std::size_t count = std::max(l.serviceNames.size(), l.services.size());
      if (count > most) {
        most = count;
        location = &body;
      }
    }
    QVERIFY(doctor && location);
    const QString size = QStringLiteral("%1x%2_%3").arg(window.width()).arg(window.height()).arg(zoom);
    QStringList faults;
    for (ColorTheme theme : {ColorTheme::light, ColorTheme::dark}) {
      switchTheme(theme);
      for (const Json* record : {doctor, location}) {
        // Starts from a fresh navigator, so that neither pages nor sizes carry over from the
        // previous record.
        resetNavigator();
        navigator_->resize(window);
        QVERIFY(QTest::qWaitForWindowExposed(navigator_.get()));
        // Taken before the zoom changes, as the measure for the later check whether the content
        // has forced the window to another size.
        const QSize asked = ui_test::deviceSize(navigator_.get());
        if (zoom != 100) QVERIFY(changeZoom(navigator_.get(), zoom));
        QTest::qWait(100);
        SearchDetailScreen* screen = open(*record);
        QVERIFY(screen);
        QTRY_VERIFY(!screen->offstage());
        // A message bar lying over the page would get into the layout checks and the pictures.
        for (QLabel* bar : navigator_->findChildren<QLabel*>(QStringLiteral("snackbar"))) bar->hide();
        QTest::qWait(100);
        const QString kind = screen->isDoctor() ? QStringLiteral("doctor") : QStringLiteral("location");
        auto* body = qobject_cast<SliverScrollView*>(
            screen->findChild<SliverScrollView*>(QStringLiteral("SliverScrollView")));
        QVERIFY(body);
        QStringList found = ui_test::settledLayoutFaults(navigator_.get(), screen, body->pinnedHeader());
        if (const QString wider = ui_test::notAtAskedSize(navigator_.get(), asked); !wider.isEmpty()) {
          found << wider;
        }
        if (const int shortBy = ui_test::bodyShortBy(navigator_.get(), body, 10); shortBy > 0) {
          found << QStringLiteral("body ends %1 px above the window's bottom").arg(shortBy);
        }
        if (screen->isDoctor()) {
          auto* button = screen->findChild<QPushButton*>(QStringLiteral("scheduleButton"));
          QVERIFY(button);
          // Scrolls first, because the button may lie below the visible part; what counts is that
          // it can be reached.
          body->ensureWidgetVisible(button, 0, 0);
          // The visible body has to be more than twice as high as the button: for a button of 40
          // pixels, 80 is still a fault and 81 is enough.
          if (body->height() <= 2 * button->height()) {
            found << QStringLiteral("body %1 px high for a button of %2").arg(body->height()).arg(button->height());
          }
          const QString where = ui_test::notInView(navigator_.get(), button, body->pinnedHeader());
          if (!where.isEmpty()) found << where;
        }
        // Each fault is marked with the record and the theme, since the final message joins those
        // of all four layouts.
        for (const QString& fault : found) faults << kind + QStringLiteral(" ") + ui_test::themeName() + QStringLiteral(": ") + fault;
        ui_test::saveScreenshot(navigator_.get(),
                                QStringLiteral("detail_%1_%2_%3").arg(kind, size, ui_test::themeName()));
        // Takes the zoom back so that the next round starts at 100%, which the condition before
        // the zoom change relies on.
        if (zoom != 100) QVERIFY(changeZoom(navigator_.get(), 100));
      }
    }
    switchTheme(ColorTheme::light);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
  }

  void screenshots() {
    // Prefers a doctor who fills as many sections as possible, so that the pictures show them. If
    // there is none, one with an address is enough.
    const Json* doctor = findDoctor([](const Doctor& d) {
      return d.openScheduling && d.soonestNewPatient && d.attributes && d.attributes->bioHtml &&
             d.address && d.hasEducation() && d.flags.usesHealthSystemsEmr;
    });
    if (!doctor) doctor = findDoctor([](const Doctor& d) { return d.address.has_value(); });
    const Json* location = findLocation([](const Location& l) { return l.hasChips() && l.hasProviders() && l.hasHours(); });
    if (!location) location = findLocation([](const Location& l) { return l.hasProviders(); });
    QVERIFY(doctor && location);
    for (ColorTheme theme : {ColorTheme::light, ColorTheme::dark}) {
      switchTheme(theme);
      resetNavigator();
      QVERIFY(open(*doctor));
      QTest::qWait(300);  // pictures
      const QString doctorPath = ui_test::saveScreenshot(navigator_.get(), QStringLiteral("detail_doctor_") + ui_test::themeName());
      // The accessibility check runs on the complete window, once per record and theme.
      PS_VERIFY_ACCESSIBLE(navigator_.get());
      resetNavigator();
      QVERIFY(open(*location));
      QTest::qWait(300);
      ui_test::saveScreenshot(navigator_.get(), QStringLiteral("detail_location_") + ui_test::themeName());
      PS_VERIFY_ACCESSIBLE(navigator_.get());
      // An empty path means that no picture was saved, and then there is no file to look for.
      if (!doctorPath.isEmpty()) QVERIFY(QFile::exists(doctorPath));
    }
    switchTheme(ColorTheme::light);
  }
};

// Supplies main() with the application object that the widgets need. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(DetailTest)
#include "detail_test.moc"
