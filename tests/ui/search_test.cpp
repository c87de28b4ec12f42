// The provider search page: tabs, the typeahead field, the search screens with their status
// row, dialogs and filter panel, the match list, against the reference service and against
// scripted answers.

#include <QAccessible>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSvgWidget>
#include <QTabBar>
#include <QToolButton>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QtTest>
#include <qcoro/qcorotimer.h>

#include "app/screen_router.h"
#include "json_viewer/keyboard_shortcuts.h"
#include "models/patient.h"
#include "platform/platform_interfaces.h"
#include "screens/search/provider_search_widget.h"
#include "viewmodels/search_filters.h"
#include "screens/search/search_matches_page.h"
#include "screens/search/search_results_view.h"
#include "screens/search/search_typeahead_widget.h"
#include "services/default_profile_images.h"
#include "services/web_context.h"
#include "shell/navigator.h"
#include "shell/router.h"
#include "support/reference_service.h"
#include "support/scripted_server.h"
#include "support/test_support.h"
#include "ui_test_helpers.h"
#include "viewmodels/search_results_model.h"
#include "widgets/app_bar.h"
#include "widgets/provider_cards.h"
#include "widgets/small_components.h"
#include "widgets/tap_area.h"
#include "widgets/tiles.h"
#include "widgets/ui_zoom.h"

using testing_support::LogCapture;
using testing_support::runTask;

namespace {

// Resolves the name against PS_TEST_DATA_DIR, a compile-time path, and cleanPath() folds the
// "/../../" so the tests do not depend on the working directory.
QByteArray fixtureBytes(const char* name) {
  QFile file(QDir::cleanPath(QStringLiteral(PS_TEST_DATA_DIR "/../../services/data/") +
                             QLatin1String(name)));
  // qFatal() ends the whole test program instead of failing one test, so callers never go on with
  // empty bytes for a file that could not be opened.
  if (!file.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", name);
  return file.readAll();
}

Json fixture(const char* name) { return Json::parse(fixtureBytes(name).toStdString()); }

QByteArray bytes(const Json& json) { return QByteArray::fromStdString(json.dump()); }

// The doctor fixture cut to `matches` matches.
Json doctorAnswer(int matches) {
  Json body = fixture("directory_doctor_search.json");
  Json list = Json::array();
  // The index cycles through the first three fixture matches, so doctorAnswer(5) holds matches 0,
  // 1, 2, 0, 1. Longer lists therefore repeat the same doctors, and doctorAnswer(0) keeps the rest
  // of the body with an empty list.
  for (int i = 0; i < matches; ++i) list.push_back(body["matches"][static_cast<std::size_t>(i % 3)]);
  body["matches"] = list;
  return body;
}

// Builds a new object on each call, with `match` serving as shown text, search value and the tail
// of the id. Two calls with the same arguments give equal contents behind different pointers,
// which doctorSuggestionSearchesWithTheCareTeam() depends on.
SuggestionPtr suggestion(const std::string& type, const std::string& match,
                         const std::string& field, const std::string& group) {
  auto s = std::make_shared<TypeaheadSuggestion>();
  s->groupName = group;
  s->groupDisplayName = group;
  s->matchString = match;
  s->matchType = type;
  s->searchField = field;
  s->searchValue = match;
  s->id = "id-" + match;
  return s;
}

// Reads the latest request recorded for `path`. Without a request it gives an empty query, so a
// caller comparing a value fails on an empty string instead of reading past the list.
QUrlQuery lastQuery(const ScriptedServer& server, const QByteArray& path) {
  const auto requests = server.requestsTo(path);
  if (requests.isEmpty()) return {};
  return QUrlQuery(QString::fromUtf8(requests.last().query));
}

// Gives the values of a repeated key in the order they were sent, decoded so they compare with
// plain text. A missing key gives an empty list.
QStringList values(const QUrlQuery& query, const QString& key) {
  return query.allQueryItemValues(key, QUrl::FullyDecoded);
}

// Every accessible name below `widget`'s interface (one level, then their children).
QStringList accessibleChildNames(QWidget* widget) {
  // Two levels are needed because some widgets expose their named items one step further down. A
  // widget without an interface gives an empty list and null children are passed over, so a
  // missing name shows up as a failed contains() in the caller.
  QStringList names;
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
  if (!iface) return names;
  for (int i = 0; i < iface->childCount(); ++i) {
    QAccessibleInterface* child = iface->child(i);
    if (!child) continue;
    names << child->text(QAccessible::Name);
    for (int j = 0; j < child->childCount(); ++j) {
      if (QAccessibleInterface* grandChild = child->child(j)) names << grandChild->text(QAccessible::Name);
    }
  }
  return names;
}

QString accessibleName(QWidget* widget) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
  return iface ? iface->text(QAccessible::Name) : QString();
}

template <typename T>
QList<T*> visibleChildren(QWidget* root) {
  QList<T*> out;
  for (T* child : root->findChildren<T*>()) {
    if (child->isVisible()) out << child;
  }
  return out;
}

// Cut text on the painted cards of the rows in view: each is the kept card widget the list
// renders at its row's width.
QStringList cutTextOnCardsInView(SearchResultsView* view) {
  // Walks the rows of the model but inspects just those whose rectangle meets the viewport,
  // including rows partly scrolled out. A row with a null rectangle does not intersect and is
  // skipped.
  QStringList found;
  const QRect shown = view->viewport()->rect();
  for (int row = 0; row < view->resultsModel()->rowCount(); ++row) {
    const QRect rect = view->visualRect(view->resultsModel()->index(row));
    if (!rect.intersects(shown)) continue;
    // The card is asked for at the row's own width, because where text wraps or gets cut depends
    // on it; another width would examine a layout that is not on screen.
    QWidget* card = view->cardDelegate()->cardFor(row, rect.width());
    if (!card) continue;
    for (const QString& cut : ui_test::cutText(card)) found << QStringLiteral("row %1: %2").arg(row).arg(cut);
  }
  return found;
}

}  // namespace

// Runs the search screens against one of two servers, chosen through the global serviceBaseUrl:
// the reference service for whole-page tests and scripted_ where a test needs exact answers or
// counts requests. A few tests replace the screen's fetcher and need neither. The login, the
// patient context and both servers are set up once and shared, so a test that changes global state
// (theme, zoom, root navigator, URL launcher) has to put it back.
class SearchTest : public QObject {
  Q_OBJECT

  ReferenceService service_;
  // Filled in by initTestCase() once the service runs; useReference() would set an empty URL
  // before that.
  QString referenceUrl_;
  ScriptedServer scripted_;

  // Switches the URL alone. Answers scripted by an earlier test are not touched here, so tests
  // call clear() or scriptDoctors() before they search.
  void useScripted() { serviceBaseUrl = scripted_.baseUrl().toStdString(); }
  void useReference() { serviceBaseUrl = referenceUrl_.toStdString(); }

  // Clears the shared server first, then scripts a single reply. Tests such as
  // filterPanelChoicesReachTheRequest() search many times after one call, so they count on that
  // reply being given again.
  void scriptDoctors(const Json& body) {
    scripted_.clear();
    scripted_.script("/api/v1/provider-search/doctors", {ScriptedReply{200, bytes(body)}});
  }

  // Runs a choice to its end.
  static void choose(ProviderSearchWidget& screen, TypeaheadSelection selection) {
    // runTask() returns after the search has finished, which is why callers check rows, parameters
    // and labels straight away without QTRY. onlyTheNewestAnswerIsShown() calls
    // typeaheadOptionSelected() directly instead, because it needs two searches under way at once.
    runTask(screen.typeaheadOptionSelected(std::move(selection)));
  }

 private slots:
  void initTestCase() {
    testing_support::isolateContext();
    installScreenRouter();
    REQUIRE_REFERENCE_SERVICE(service_);
    // The order matters from here: useReference() reads referenceUrl_, and the login goes to
    // whatever serviceBaseUrl then holds.
    referenceUrl_ = service_.baseUrl();
    QVERIFY(scripted_.listen());
    useReference();
    QVERIFY(runTask(webContext().login("maria.garcia@example.com", "Demo-Patient-1")));
    QVERIFY(runTask(webContext().initializePatientContext()));
    // The care team must not be empty, or the my_provider check in
    // doctorSuggestionSearchesWithTheCareTeam() would compare 0 with 0 and prove nothing.
    QVERIFY(!webContext().careTeamProviderIds().empty());
    runTask(defaultProfileImages().loadDefaultProfileImages());
  }

  // QtTest calls this before each test function and each data row, so a test that switched to the
  // scripted server and returned early at a failed check does not leave its URL to the next one.
  void init() { useReference(); }

  void filterCountRules_data() {
    QTest::addColumn<QString>("properties");  // JSON object set on fresh doctor parameters
    QTest::addColumn<QString>("choice");      // "", "text:...", "specialties:Cardiology"
    QTest::addColumn<int>("count");
    QTest::newRow("fresh") << "{}" << "" << 0;
    // Three properties are set and the count is still 0. In particular, the two elements of
    // myProviders do not add 2 as the two languages below do.
    QTest::newRow("hidden and alias skipped")
        << R"({"keyword": "heart", "nameMatch": "Smith", "myProviders": ["1", "2"]})" << "" << 0;
    QTest::newRow("one specialty") << R"({"specialties": ["Neurology"]})" << "" << 1;
    QTest::newRow("two list elements") << R"({"languages": ["English", "Spanish"]})" << "" << 2;
    QTest::newRow("empty element skipped") << R"({"languages": ["", "Korean"]})" << "" << 1;
    // The list has two elements, but Cardiology is the suggestion that was searched for, and it
    // belongs to this same field. It is taken out of the count: 2 - 1 = 1.
    QTest::newRow("typeahead specialty skipped")
        << R"({"specialties": ["Cardiology", "Neurology"]})" << "specialties:Cardiology" << 1;
    // The value equals the suggestion's, but it sits under languages while the suggestion's field
    // is specialties. Field and value must both agree for an element to be left out, so it counts.
    QTest::newRow("other field's suggestion counts")
        << R"({"languages": ["Cardiology"]})" << "specialties:Cardiology" << 1;
    // A yes/no property adds 1 when true and nothing when false, so these two give 0 + 1.
    QTest::newRow("false not counted") << R"({"isPCP": false, "videoVisits": true})" << "" << 1;
    QTest::newRow("pick one") << R"({"gender": "Female"})" << "" << 1;
    QTest::newRow("property without a map counts") << R"({"somethingNew": 3})" << "" << 1;
    // keyword is hidden and adds 0. The languages element "x" equals the typed text, yet still
    // adds 1, because leaving out a value is for chosen suggestions and not for plain text.
    QTest::newRow("typed text not special") << R"({"keyword": "x", "languages": ["x"]})"
                                            << "text:x" << 1;
  }

  void filterCountRules() {
    QFETCH(QString, properties);
    QFETCH(QString, choice);
    QFETCH(int, count);
    SearchDoctorsParameters parameters;
    const SearchOptionsForType& options = webContext().searchOptions().doctorOptions;
    // The parameters are emptied and given their defaults before the row's properties go on top.
    // The "fresh" row expects 0, so the defaults themselves must not count as filters.
    parameters.clear();
    parameters.initDefaults(options);
    const Json set = Json::parse(properties.toStdString());
    for (const auto& [k, v] : set.items()) parameters.set(k, v);
    TypeaheadSelection selection;
    // mid(5) drops "text:" and mid(12) drops "specialties:", leaving the text or the match. An
    // empty choice matches neither prefix, and the selection stays empty.
    if (choice.startsWith("text:")) selection = choice.mid(5).toStdString();
    if (choice.startsWith("specialties:")) {
      selection = suggestion("specialty", choice.mid(12).toStdString(), "specialties", "Specialty");
    }
    QCOMPARE(filterCount(parameters, options.filterMapping, selection), count);
  }

  void filterLinkTexts() {
    // Zero filters gives an invitation instead of a number, and 1 takes the singular. The status
    // row tests expect these same texts on the filter link.
    QCOMPARE(filterLinkText(0), std::string("Apply Filters"));
    QCOMPARE(filterLinkText(1), std::string("1 Filter"));
    QCOMPARE(filterLinkText(2), std::string("2 Filters"));
  }

  void typeaheadAsksFromThreeCharactersAndKeepsTheNewestAnswer() {
    useScripted();
    scripted_.clear();
    const Json answer = Json::parse(R"({"keyword": "car", "duration": "1ms", "typeahead_results": [
      {"group_name": "doctor", "group_display_name": "Doctor", "match_string": "Jane Smith", "id": "7",
       "search_field": "nameMatch", "search_value": "Jane Smith", "match_type_sequence": 1, "match_type": "doctor"},
      {"group_name": "specialty", "group_display_name": "Specialty", "match_string": "Cardiology", "id": "8",
       "search_field": "specialties", "search_value": "Cardiology", "match_type_sequence": 2, "match_type": "specialty"}]})");
    scripted_.script("/api/v1/provider-search/typeahead", {ScriptedReply{200, bytes(answer)}});
    // Declared before the window, and so destroyed after it: the field's callback holds a
    // reference to this vector.
    std::vector<TypeaheadSelection> chosen;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // The two flags are doctors on and locations off; they come back below as include_doctors=true
    // and include_locations=false in the request. The callback records each choice, so the size of
    // `chosen` tells whether an action reported one.
    auto* field = new SearchTypeaheadWidget(QStringLiteral("Enter a keyword to search for doctors."),
                                            true, false,
                                            [&](const TypeaheadSelection& s) { chosen.push_back(s); });
    layout->addWidget(field);
    layout->addStretch(1);
    window.resize(420, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(accessibleName(field->lineEdit()), QStringLiteral("Enter a keyword to search for doctors."));
    QCOMPARE(accessibleName(field->clearButton()), QStringLiteral("Clear search"));
    field->lineEdit()->setFocus();
    QTest::keyClicks(field->lineEdit(), QStringLiteral("ca"));
    // Waiting twice the debounce time makes the zero below meaningful: a request due for "ca"
    // would have gone out by then.
    QTest::qWait(SearchTypeaheadWidget::kDebounceMs * 2);
    QCOMPARE(scripted_.requestsTo("/api/v1/provider-search/typeahead").size(), 0);
    QVERIFY(!field->dropDownVisible());
    // Quick typing makes one request, after the pause.
    QTest::keyClicks(field->lineEdit(), QStringLiteral("rd"));
    QTRY_VERIFY(field->dropDownVisible());
    // "car" already reaches three characters, but "d" follows within the pause and restarts the
    // wait. The result is one request, and its keyword is "card", not "car".
    QCOMPARE(scripted_.requestsTo("/api/v1/provider-search/typeahead").size(), 1);
    const QUrlQuery query = lastQuery(scripted_, "/api/v1/provider-search/typeahead");
    QCOMPARE(query.queryItemValue("keyword"), QStringLiteral("card"));
    QCOMPARE(query.queryItemValue("include_doctors"), QStringLiteral("true"));
    QCOMPARE(query.queryItemValue("include_locations"), QStringLiteral("false"));
    const QStringList names = accessibleChildNames(field->suggestionList());
    // The double space is part of the expected text. The raw names are joined into the failure
    // message, since a difference in spacing is hard to find otherwise.
    QVERIFY2(names.contains(QStringLiteral("Show doctors  named Jane Smith")), qPrintable(names.join("|")));
    QVERIFY(names.contains(QStringLiteral("Show doctors  with a specialty of Cardiology")));

    // Keyboard: Down enters the list, Down moves, Escape closes, Enter chooses.
    QTest::keyClick(field->lineEdit(), Qt::Key_Down);
    QVERIFY(field->suggestionList()->hasFocus());
    QCOMPARE(field->suggestionList()->currentIndex().row(), 0);
    QTest::keyClick(field->suggestionList(), Qt::Key_Down);
    QCOMPARE(field->suggestionList()->currentIndex().row(), 1);
    QTest::keyClick(field->suggestionList(), Qt::Key_Escape);
    QVERIFY(!field->dropDownVisible());
    QVERIFY(field->lineEdit()->hasFocus());
    // Escape closed the list without changing the text, so one more letter makes "cardi" and
    // brings the list back. The steps below go down to the second row again, Cardiology.
    QTest::keyClicks(field->lineEdit(), QStringLiteral("i"));
    QTRY_VERIFY(field->dropDownVisible());
    QTest::keyClick(field->lineEdit(), Qt::Key_Down);
    QTest::keyClick(field->suggestionList(), Qt::Key_Down);
    QTest::keyClick(field->suggestionList(), Qt::Key_Return);
    QCOMPARE(chosen.size(), std::size_t(1));
    // A selection can hold typed text or a suggestion, so this checks that it is the suggestion
    // kind, and the next line also checks that the pointer is not null before it is followed.
    const auto* picked = std::get_if<SuggestionPtr>(&chosen[0]);
    QVERIFY(picked && *picked);
    QCOMPARE((*picked)->matchString, std::string("Cardiology"));
    QCOMPARE(field->text(), QStringLiteral("Cardiology"));
    QVERIFY(!field->dropDownVisible());

    // Enter submits the typed text, spaces included; the clear button clears.
    field->lineEdit()->setText(QStringLiteral("  "));
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    QCOMPARE(chosen.size(), std::size_t(2));
    QCOMPARE(std::get<std::string>(chosen[1]), std::string("  "));
    field->lineEdit()->clear();
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    QCOMPARE(chosen.size(), std::size_t(2));  // an empty text is ignored
    // The field is already empty here, and the button still reports a choice. That choice has no
    // selection, which is what tells a screen to drop its results; Enter on an empty field reports
    // nothing at all.
    field->clearButton()->click();
    QCOMPARE(chosen.size(), std::size_t(3));
    QVERIFY(!hasSelection(chosen[2]));

    // No suggestions: "No matches found" with its sentence.
    scripted_.script("/api/v1/provider-search/typeahead",
                     {ScriptedReply{200, R"({"typeahead_results": []})"}});
    QTest::keyClicks(field->lineEdit(), QStringLiteral("zzz"));
    QTRY_VERIFY(field->dropDownVisible());
    QVERIFY(field->noMatchesLabel()->isVisible());
    QCOMPARE(field->noMatchesLabel()->text(), QStringLiteral("No matches found"));
    QCOMPARE(accessibleName(field->noMatchesLabel()), QStringLiteral("No matches found for search term zzz"));
    // Back under three characters: nothing shown.
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    // Checked without waiting: with "zz" left, the drop-down has to close at once and not after
    // the typing pause.
    QVERIFY(!field->dropDownVisible());
  }

  void doctorSuggestionSearchesWithTheCareTeam() {
    useScripted();
    scriptDoctors(doctorAnswer(3));
    LogCapture log;
    ProviderSearchWidget screen(ProviderSearchType::doctors);
    screen.resize(500, 700);
    screen.show();
    QVERIFY(!screen.statusRow()->isVisible());
    // The pointer is kept because the screen compares suggestions by identity. Passing this same
    // object again later must behave differently from passing a new one with equal contents.
    auto doctor = suggestion("doctor", "Linda Green", "nameMatch", "Doctor");
    choose(screen, doctor);
    QCOMPARE(screen.doctorParameters["nameMatch"], Json("Linda Green"));
    Json ids = Json::array();
    // Rebuilds the list in the order of the context's ids, as the comparison of JSON arrays is
    // sensitive to order. In the request, each id becomes a my_provider item of its own.
    for (const auto& id : webContext().careTeamProviderIds()) ids.push_back(id);
    QCOMPARE(screen.doctorParameters["myProviders"], ids);
    const QUrlQuery query = lastQuery(scripted_, "/api/v1/provider-search/doctors");
    QCOMPARE(query.queryItemValue("name", QUrl::FullyDecoded), QStringLiteral("Linda Green"));
    QCOMPARE(values(query, "my_provider").size(), static_cast<int>(ids.size()));
    QVERIFY(screen.statusRow()->isVisible());
    QCOMPARE(screen.resultsModel()->rowCount(), 3);
    QVERIFY(log.contains("Typeahead selected doctor: TypeaheadSuggestion{groupDisplayName: \"Doctor\", "
                         "matchString: \"Linda Green\", searchField: \"nameMatch\"}"));
    QVERIFY(log.contains("Doctor search parameters: longitude: -118.18131"));
    QVERIFY(log.contains("Found 3 doctor matches"));
    QCOMPARE(screen.statusLabel(),
             QStringLiteral("3 doctors within  25 miles ordered by Soonest Appointment"));
    QCOMPARE(accessibleName(screen.statusRow()), screen.statusLabel());
    // The links say their values: the texts beside them are not read with them.
    QCOMPARE(accessibleName(screen.radiusLink()),
             QStringLiteral("Search for doctors within a specific range, now 25 miles"));
    QCOMPARE(accessibleName(screen.sortLink()),
             QStringLiteral("Order doctors by a specific criteria, now Soonest Appointment"));

    // The same suggestion again (as clearing filters does) keeps the parameters.
    screen.doctorParameters.set("gender", "Female");
    choose(screen, doctor);
    QCOMPARE(screen.doctorParameters["gender"], Json("Female"));
    // An equal but different suggestion resets them.
    choose(screen, suggestion("doctor", "Linda Green", "nameMatch", "Doctor"));
    QVERIFY(screen.doctorParameters["gender"].is_null());
    QCOMPARE(screen.doctorParameters["nameMatch"], Json("Linda Green"));

    // Clearing hides the status row and empties the list.
    choose(screen, TypeaheadSelection());
    QVERIFY(!screen.statusRow()->isVisible());
    QCOMPARE(screen.resultsModel()->rowCount(), 0);
    // The response is dropped together with the rows, so nothing of the cleared search can be read
    // from the screen afterwards.
    QVERIFY(!screen.searchResponse());
    QVERIFY(log.contains("Typeahead selected doctor: null, clearing search results"));
    QVERIFY(log.contains("Clearing doctor matches"));
  }

  void locationSearchesNeverSendMyProviders() {
    useScripted();
    scripted_.clear();
    scripted_.script("/api/v1/provider-search/locations",
                     {ScriptedReply{200, fixtureBytes("directory_location_search.json")}});
    // The screen is not shown in this test, so its checks read parameters, rows and label text.
    // isVisible() would be false for its children whatever their state, which is why the other
    // tests call show() first.
    ProviderSearchWidget screen(ProviderSearchType::locations);
    choose(screen, std::string("urgent"));
    QVERIFY(screen.locationParameters["myProviders"].is_null());
    const QUrlQuery query = lastQuery(scripted_, "/api/v1/provider-search/locations");
    QCOMPARE(query.queryItemValue("keyword"), QStringLiteral("urgent"));
    QVERIFY(!query.hasQueryItem("my_provider"));
    QCOMPARE(screen.resultsModel()->rowCount(), 2);
    QCOMPARE(screen.statusLabel(), QStringLiteral("2 locations within  25 miles ordered by Distance"));
  }

  void statusRowTexts_data() {
    QTest::addColumn<int>("matches");
    QTest::addColumn<QString>("label");
    // These are the full sentences given to assistive tools. Zero takes the plural, one the
    // singular, and the ordering is named even when the sort link is hidden.
    QTest::newRow("none") << 0 << "0 doctors within  25 miles ordered by Soonest Appointment";
    QTest::newRow("one") << 1 << "1 doctor within  25 miles ordered by Soonest Appointment";
    QTest::newRow("two") << 2 << "2 doctors within  25 miles ordered by Soonest Appointment";
  }

  void statusRowTexts() {
    QFETCH(int, matches);
    QFETCH(QString, label);
    useScripted();
    scriptDoctors(doctorAnswer(matches));
    ProviderSearchWidget screen(ProviderSearchType::doctors);
    screen.resize(600, 600);
    screen.show();
    choose(screen, std::string("cardiology"));
    QCOMPARE(screen.statusLabel(), label);
    QCOMPARE(screen.countLink()->findChild<QLabel*>()->text(), QString::number(matches));
    // The painted label keeps the plural in all three rows; the singular for one match appears in
    // statusLabel() alone.
    QCOMPARE(screen.withinLabel()->text(), QStringLiteral(" doctors within "));
    QVERIFY(screen.radiusLink()->isVisible());
    QCOMPARE(screen.radiusLink()->findChild<QLabel*>()->text(), QStringLiteral("25 mi"));
    // With no matches there is nothing to order or filter, so those parts disappear, while the
    // radius link, checked above, stays. The clear link stays hidden in each row because no filter
    // is set.
    QCOMPARE(screen.orderedByLabel()->isVisible(), matches > 0);
    QCOMPARE(screen.sortLink()->isVisible(), matches > 0);
    QCOMPARE(screen.filterLink()->isVisible(), matches > 0);
    QVERIFY(!screen.clearFiltersLink()->isVisible());
    // The filter link is hidden at zero matches, so its text and icon are checked only when it
    // shows.
    if (matches > 0) {
      QCOMPARE(screen.filterLinkText()->text(), QStringLiteral("Apply Filters"));
      QVERIFY(screen.filterLinkIcon()->isVisible());
    }
  }

  // A failed search is not a search without matches: no "0 doctors within", but the
  // failure and the way on.
  void aTransportFailureIsNotZeroMatches() {
    useScripted();
    scripted_.clear();
    scripted_.script("/api/v1/provider-search/doctors", {ScriptedReply{500, R"({"error": "down"})"}});
    ProviderSearchWidget screen(ProviderSearchType::doctors);
    screen.resize(600, 600);
    screen.show();
    choose(screen, std::string("cardiology"));
    QTRY_VERIFY(screen.errorMessage()->isVisible());
    QVERIFY(!screen.statusRow()->isVisible());
    // This text is for a request that failed. An answer that arrives but cannot be understood gets
    // another one, checked in aMalformedAnswerShowsAMessageAndRetry().
    QCOMPARE(screen.errorMessage()->text(), QStringLiteral("The doctor search is not available right now."));
    QVERIFY(screen.retryButton()->isVisible());
  }

  void radiusAndSortChoicesReachTheRequest() {
    useScripted();
    scriptDoctors(doctorAnswer(3));
    LogCapture log;
    ProviderSearchWidget screen(ProviderSearchType::doctors);
    screen.resize(600, 600);
    screen.show();
    choose(screen, std::string("cardiology"));
    const auto& options = screen.searchOptions();

    // Radius: the answer's radius is selected; picking another searches with it.
    QTest::keyClick(screen.radiusLink(), Qt::Key_Return);
    QDialog* dialog = screen.openDialog();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->objectName(), QStringLiteral("radiusDialog"));
    QVERIFY(log.contains("Search range miles tapped"));
    auto rows = dialog->findChildren<RadioButtonTile*>();
    QCOMPARE(rows.size(), static_cast<int>(options.distanceOptions.size()));
    QStringList labels;
    for (auto* row : rows) {
      labels << accessibleName(row->radioButton());
      // Compares both ways: the 25 miles row must be checked and the other rows must not be, so
      // two checked rows would fail too.
      QCOMPARE(row->radioButton()->isChecked(), accessibleName(row->radioButton()) == QStringLiteral("25 miles"));
    }
    QVERIFY(labels.contains(QStringLiteral("25 miles")));
    // The baseline for the request counts below: unchanged after tapping the selected row, +1
    // after a new radius, +2 after a new sort order.
    const int before = scripted_.requestsTo("/api/v1/provider-search/doctors").size();
    // Tapping the selected row only closes.
    for (auto* row : rows) {
      if (row->radioButton()->isChecked()) row->radioButton()->click();
    }
    QTRY_VERIFY(!screen.openDialog());
    QCOMPARE(scripted_.requestsTo("/api/v1/provider-search/doctors").size(), before);
    screen.openRadiusDialog();
    // The dialog is a new one, so its rows are looked up again; the earlier pointers belonged to
    // the closed dialog.
    rows = screen.openDialog()->findChildren<RadioButtonTile*>();
    // Taking the last option and clicking the last row relies on the rows following the order of
    // distanceOptions.
    const Json farthest = options.distanceOptions.back().code;
    rows.back()->radioButton()->click();
    QTRY_COMPARE(scripted_.requestsTo("/api/v1/provider-search/doctors").size(), before + 1);
    // The request count rises when the request is made, not when it is answered, so the end of
    // loading is waited for separately.
    QTRY_VERIFY(!screen.loadingData());
    QCOMPARE(lastQuery(scripted_, "/api/v1/provider-search/doctors").queryItemValue("max_radius_miles"),
             QString::fromStdString(farthest.dump()));
    QCOMPARE(screen.doctorParameters["keyword"], Json("cardiology"));  // the choice stays

    // Sort.
    screen.openSortDialog();
    dialog = screen.openDialog();
    QCOMPARE(dialog->objectName(), QStringLiteral("sortDialog"));
    rows = dialog->findChildren<RadioButtonTile*>();
    QCOMPARE(rows.size(), static_cast<int>(options.sortOptions.size()));
    RadioButtonTile* other = nullptr;
    for (std::size_t i = 0; i < options.sortOptions.size(); ++i) {
      // Row i must belong to option i, both in its name and in whether it is checked. `other` ends
      // up as the last option that is not the current one.
      const bool current = options.sortOptions[i].code == Json("APP");
      QCOMPARE(rows[static_cast<int>(i)]->radioButton()->isChecked(), current);
      QCOMPARE(accessibleName(rows[static_cast<int>(i)]->radioButton()),
               QString::fromStdString(options.sortOptions[i].shortDescription));
      if (!current) other = rows[static_cast<int>(i)];
    }
    QVERIFY(other);
    // The row's position leads back to its option, and so to the code expected in the request.
    const int index = static_cast<int>(rows.indexOf(other));
    // Focus and Space pick the row by keyboard, where the radius was picked by a click; both must
    // lead to a search.
    other->radioButton()->setFocus();
    QTest::keyClick(other->radioButton(), Qt::Key_Space);
    QTRY_COMPARE(scripted_.requestsTo("/api/v1/provider-search/doctors").size(), before + 2);
    QCOMPARE(lastQuery(scripted_, "/api/v1/provider-search/doctors").queryItemValue("sort_by_code"),
             QString::fromStdString(options.sortOptions[static_cast<std::size_t>(index)].code.get<std::string>()));
  }

  void filterPanelChoicesReachTheRequest() {
    useScripted();
    scriptDoctors(doctorAnswer(3));
    ProviderSearchWidget screen(ProviderSearchType::doctors);
    screen.resize(600, 700);
    screen.show();
    auto cardiology = suggestion("specialty", "Cardiology", "specialties", "Specialty");
    choose(screen, cardiology);
    // The specialties parameter already holds Cardiology here, but as the searched suggestion it
    // does not count as a filter, so the link shows the text for zero.
    QCOMPARE(screen.filterLinkText()->text(), QStringLiteral("Apply Filters"));

    QTest::keyClick(screen.filterLink(), Qt::Key_Space);
    QDialog* panel = screen.openDialog();
    QVERIFY(panel && panel->isVisible());
    QCOMPARE(panel->objectName(), QStringLiteral("filterPanel"));
    QCOMPARE(accessibleName(panel), QStringLiteral("Refine your search results"));
    auto* specialties = panel->findChild<QWidget*>(QStringLiteral("FilterUI - Specialties"));
    QVERIFY(specialties);
    auto tiles = specialties->findChildren<CheckBoxTile*>();
    QCOMPARE(tiles.size(), 4);
    // The typeahead choice is first, ticked and locked.
    QCOMPARE(tiles[0]->checkBox()->accessibleName(), QStringLiteral("Cardiology"));
    QVERIFY(tiles[0]->checkBox()->isChecked());
    QVERIFY(!tiles[0]->checkBox()->isEnabled());
    QCOMPARE(tiles[1]->checkBox()->accessibleName(), QStringLiteral("Pediatric Cardiology, 5 matches"));
    // Looked up by the start of its name, because the tile's accessible name may carry a match
    // count after the specialty, as in "Pediatric Cardiology, 5 matches".
    CheckBoxTile* neurology = nullptr;
    for (auto* tile : tiles) {
      if (tile->checkBox()->accessibleName().startsWith(QStringLiteral("Neurology"))) neurology = tile;
    }
    QVERIFY(neurology);
    // The gender filter: "All" selected with its count.
    auto* gender = panel->findChild<QWidget*>(QStringLiteral("FilterUI - Gender"));
    QVERIFY(gender);
    QStringList genderLabels;
    for (auto* row : gender->findChildren<RadioButtonTile*>()) genderLabels << row->radioButton()->accessibleName();
    // Before a gender is chosen, "All" carries a count too, here the sum of the others: 3 + 7 =
    // 10.
    QCOMPARE(genderLabels, QStringList({"All - (10)", "Female - (3)", "Male - (7)"}));
    // The health system's child shows the logo in place of its text, and is still named.
    auto* providerType = panel->findChild<QWidget*>(QStringLiteral("FilterUI - Provider Type"));
    QVERIFY(providerType);
    int logos = 0;
    for (auto* tile : providerType->findChildren<CheckBoxTile*>()) {
      if (tile->findChild<QSvgWidget*>()) {
        ++logos;
        QVERIFY(tile->checkBox()->accessibleName().startsWith(QStringLiteral("Vannicor Medical Record")));
        QVERIFY(!tile->findChild<QWidget*>(QStringLiteral("description")));
      }
    }
    QCOMPARE(logos, 1);
    QVERIFY(!panel->findChildren<QWidget*>(QStringLiteral("FilterHeader")).isEmpty());
    switchTheme(ColorTheme::light);
    ui_test::saveScreenshot(panel, QStringLiteral("search_filters_light"));
    switchTheme(ColorTheme::dark);
    ui_test::saveScreenshot(panel, QStringLiteral("search_filters_dark"));
    // The theme is shared by the whole program, so it goes back to light before the test
    // continues.
    switchTheme(ColorTheme::light);

    // One click in the panel both closes it and starts a search. The two waits cover these
    // separately, and the request is read after them.
    neurology->checkBox()->click();
    QTRY_VERIFY(!screen.openDialog());
    QTRY_VERIFY(!screen.loadingData());
    QCOMPARE(values(lastQuery(scripted_, "/api/v1/provider-search/doctors"), "specialty"),
             QStringList({"Cardiology", "Neurology"}));
    // Two specialties are sent but one is the searched suggestion: 2 - 1 = 1. From one filter on,
    // the icon goes and the clear link appears.
    QCOMPARE(screen.filterLinkText()->text(), QStringLiteral("1 Filter"));
    QVERIFY(!screen.filterLinkIcon()->isVisible());
    QVERIFY(screen.clearFiltersLink()->isVisible());

    // A pick-one choice, then "All" again.
    screen.openFilterPanel();
    for (auto* row : screen.openDialog()->findChild<QWidget*>(QStringLiteral("FilterUI - Gender"))
                         ->findChildren<RadioButtonTile*>()) {
      // The loop goes on to read the next rows after this click, so the dialog may close here but
      // must not be destroyed within the click. The similar loops below need the same.
      if (row->radioButton()->accessibleName().startsWith("Female")) row->radioButton()->click();
    }
    QTRY_VERIFY(!screen.loadingData());
    // The panel shows "Female" while the request carries the code "F"; the status row now counts
    // Neurology and the gender.
    QCOMPARE(lastQuery(scripted_, "/api/v1/provider-search/doctors").queryItemValue("gender"), QStringLiteral("F"));
    QCOMPARE(screen.filterLinkText()->text(), QStringLiteral("2 Filters"));
    screen.openFilterPanel();
    QStringList afterLabels;
    RadioButtonTile* all = nullptr;
    for (auto* row : screen.openDialog()->findChild<QWidget*>(QStringLiteral("FilterUI - Gender"))
                         ->findChildren<RadioButtonTile*>()) {
      afterLabels << row->radioButton()->accessibleName();
      // Once a gender is chosen, "All" loses its count, so it is matched by the bare word.
      if (row->radioButton()->accessibleName() == "All") all = row;
    }
    QCOMPARE(afterLabels, QStringList({"All", "Female - (3)", "Male - (7)"}));
    all->radioButton()->click();
    QTRY_VERIFY(!screen.loadingData());
    // Choosing "All" takes the property back to null instead of storing a value for it, which
    // brings the count down to 1 again.
    QVERIFY(screen.doctorParameters["gender"].is_null());

    // A yes/no child ticked, then unticked: none again, not false.
    auto toggleChild = [&](const QString& prefix) {
      // The panel closes after each choice, so each toggle opens a new one and finds the tile by
      // the start of its name.
      screen.openFilterPanel();
      auto* availability = screen.openDialog()->findChild<QWidget*>(QStringLiteral("FilterUI - Availability"));
      QVERIFY(availability);
      for (auto* tile : availability->findChildren<CheckBoxTile*>()) {
        if (tile->checkBox()->accessibleName().startsWith(prefix)) tile->checkBox()->click();
      }
      QTRY_VERIFY(!screen.loadingData());
    };
    toggleChild(QStringLiteral("Video Visits"));
    QCOMPARE(screen.doctorParameters["videoVisits"], Json(true));
    QCOMPARE(lastQuery(scripted_, "/api/v1/provider-search/doctors").queryItemValue("video_visits"), QStringLiteral("true"));
    // Neurology and the video visits make 2. Unticking sets the property back to null, which
    // leaves it out of the request and returns the count to 1.
    QCOMPARE(screen.filterCount(), 2);
    toggleChild(QStringLiteral("Video Visits"));
    QVERIFY(screen.doctorParameters["videoVisits"].is_null());
    QVERIFY(!lastQuery(scripted_, "/api/v1/provider-search/doctors").hasQueryItem("video_visits"));
    QCOMPARE(screen.filterCount(), 1);

    // Unticking the last ticked value sends none.
    screen.openFilterPanel();
    for (auto* tile : screen.openDialog()->findChild<QWidget*>(QStringLiteral("FilterUI - Specialties"))
                          ->findChildren<CheckBoxTile*>()) {
      // The name is compared exactly because the ticked tile carries no count. Cardiology, locked
      // as the searched suggestion, stays, so the request still has one specialty while the filter
      // count is 0.
      if (tile->checkBox()->accessibleName() == "Neurology") tile->checkBox()->click();
    }
    QTRY_VERIFY(!screen.loadingData());
    QCOMPARE(values(lastQuery(scripted_, "/api/v1/provider-search/doctors"), "specialty"),
             QStringList({"Cardiology"}));
    QCOMPARE(screen.filterLinkText()->text(), QStringLiteral("Apply Filters"));

    // A keyword search: the only ticked value unticked leaves the property none.
    choose(screen, std::string("heart"));
    screen.openFilterPanel();
    for (auto* tile : screen.openDialog()->findChild<QWidget*>(QStringLiteral("FilterUI - Languages Spoken"))
                          ->findChildren<CheckBoxTile*>()) {
      if (tile->checkBox()->accessibleName().startsWith("Spanish")) tile->checkBox()->click();
    }
    QTRY_VERIFY(!screen.loadingData());
    QCOMPARE(screen.doctorParameters["languages"], Json::array({"Spanish"}));
    screen.openFilterPanel();
    for (auto* tile : screen.openDialog()->findChild<QWidget*>(QStringLiteral("FilterUI - Languages Spoken"))
                          ->findChildren<CheckBoxTile*>()) {
      if (tile->checkBox()->accessibleName() == "Spanish") tile->checkBox()->click();
    }
    QTRY_VERIFY(!screen.loadingData());
    // With its last element gone, the list becomes null and not an empty array, the same state as
    // before it was ever set.
    QVERIFY(screen.doctorParameters["languages"].is_null());
    QVERIFY(!lastQuery(scripted_, "/api/v1/provider-search/doctors").hasQueryItem("language"));

    // Clear filters runs the same choice alone.
    screen.doctorParameters.set("languages", Json::array({"Korean"}));
    runTask(screen.refreshMatches());
    QVERIFY(screen.clearFiltersLink()->isVisible());
    QTest::keyClick(screen.clearFiltersLink(), Qt::Key_Return);
    QTRY_VERIFY(!screen.loadingData());
    // loadingData() is also false before a search has begun, so the reset parameter is waited for
    // as well instead of being checked once.
    QTRY_VERIFY(screen.doctorParameters["languages"].is_null());
    QCOMPARE(screen.doctorParameters["keyword"], Json("heart"));
    QVERIFY(screen.statusRow()->isVisible());
  }

  void onlyTheNewestAnswerIsShown_data() {
    QTest::addColumn<int>("firstDelay");
    QTest::addColumn<int>("secondDelay");
    QTest::newRow("older answer arrives last") << 400 << 50;
    QTest::newRow("older answer arrives first") << 50 << 400;
  }

  void onlyTheNewestAnswerIsShown() {
    QFETCH(int, firstDelay);
    QFETCH(int, secondDelay);
    ProviderSearchWidget screen(ProviderSearchType::doctors);
    screen.resize(500, 600);
    screen.show();
    int calls = 0;
    // Takes the place of the network, so the test decides when each answer arrives. The keyword
    // and the type are taken by value and therefore live in the coroutine, still valid when it
    // resumes after the sleep.
    screen.setFetcher([&calls, firstDelay, secondDelay](std::string, std::optional<std::string> keyword,
                                                         SearchResponseType type)
                          -> QCoro::Task<std::shared_ptr<SearchAnswer>> {
      // The call number is copied before the sleep. Reading `calls` afterwards would see 2 in both
      // coroutines, and the two answers could not be told apart: 3 matches for the first, 1 for
      // the second.
      const int call = ++calls;
      co_await QCoro::sleepFor(std::chrono::milliseconds(call == 1 ? firstDelay : secondDelay));
      co_return SearchAnswer::read(keyword, type, doctorAnswer(call == 1 ? 3 : 1));
    });
    // Both searches are started without waiting for either, so they overlap. The task objects are
    // kept in variables while the test waits.
    auto first = screen.typeaheadOptionSelected(std::string("older"));
    auto second = screen.typeaheadOptionSelected(std::string("newer"));
    QVERIFY(screen.loadingData());
    QVERIFY(screen.progressIndicator()->isVisible());
    // With delays of 50 and 400 ms this waits 150 ms, so exactly one answer is in. In the first
    // data row it is the newer one, in the second the older.
    QTest::qWait(std::min(firstDelay, secondDelay) + 100);
    if (firstDelay < secondDelay) {
      // The older answer came first: the indicator stays, nothing of it is shown.
      QVERIFY(screen.loadingData());
      QVERIFY(screen.progressIndicator()->isVisible());
      QVERIFY(!screen.searchResponse());
    }
    QTRY_COMPARE(calls, 2);
    QTRY_VERIFY(!screen.loadingData());
    // Waits 350 + 100 = 450 ms more. Where the older answer takes 400 ms, it has arrived by now,
    // and the checks below show that it did not replace the newer one.
    QTest::qWait(std::abs(firstDelay - secondDelay) + 100);
    QCOMPARE(screen.matchCount(), 1);
    QCOMPARE(screen.resultsModel()->rowCount(), 1);
    QVERIFY(!screen.progressIndicator()->isVisible());
    QCOMPARE(screen.doctorParameters["keyword"], Json("newer"));
  }

  void aMalformedAnswerShowsAMessageAndRetry() {
    useScripted();
    scripted_.clear();
    // The replies are used in order. The first has status 200 and is valid JSON, but its matches
    // are numbers instead of objects, so it fails on reading and not on transport; the second
    // answers the retry.
    scripted_.script("/api/v1/provider-search/doctors",
                     {ScriptedReply{200, R"({"matches": [1, 2], "duration": "1ms"})"},
                      ScriptedReply{200, bytes(doctorAnswer(2))}});
    ProviderSearchWidget screen(ProviderSearchType::doctors);
    screen.resize(500, 600);
    screen.show();
    screen.typeahead()->lineEdit()->setFocus();
    QTest::keyClicks(screen.typeahead()->lineEdit(), QStringLiteral("cardiology"));
    QTest::keyClick(screen.typeahead()->lineEdit(), Qt::Key_Return);
    QTRY_VERIFY(screen.errorMessage()->isVisible());
    QVERIFY(!screen.loadingData());
    QVERIFY(!screen.progressIndicator()->isVisible());
    QCOMPARE(screen.errorMessage()->text(), QStringLiteral("The doctor search answer could not be read."));
    QVERIFY(screen.retryButton()->isVisible());
    QCOMPARE(accessibleName(screen.retryButton()), QStringLiteral("Try again"));
    QTest::keyClick(screen.retryButton(), Qt::Key_Space);
    QTRY_VERIFY(screen.resultsView()->isVisible());
    QTRY_COMPARE(screen.resultsModel()->rowCount(), 2);
    QVERIFY(!screen.errorMessage()->isVisible());
  }

  void theShortcutShowsTheLastResponse() {
    useScripted();
    scriptDoctors(doctorAnswer(3));
    Navigator navigator;
    // The dashboard lies under the search screen so that the viewer and the screen are pushed onto
    // a stack with something to return to.
    navigator.push(new QLabel(QStringLiteral("dashboard")), PageNames::patientDashboard);
    auto* screen = new ProviderSearchWidget(ProviderSearchType::doctors);
    navigator.push(screen, QStringLiteral("search"));
    navigator.resize(500, 600);
    navigator.show();
    navigator.activateWindow();
    // Keyboard focus and shortcuts need the active window, so the test waits for it before sending
    // keys.
    QVERIFY(QTest::qWaitForWindowActive(&navigator));
    QCOMPARE(screen->shortcuts()->title, QStringLiteral("Search doctors response"));
    // Before a search, the shortcut's data is an empty object; after one, it is the complete
    // answer body, as the comparison with doctorAnswer(3) below shows.
    QCOMPARE(screen->shortcuts()->data(), Json::object());
    screen->typeahead()->lineEdit()->setFocus();
    // The shortcut is sent to the text field that has the focus, so it must work while the user is
    // typing there.
    QTest::keyClick(screen->typeahead()->lineEdit(), Qt::Key_T, Qt::ControlModifier);
    QTRY_COMPARE(navigator.topName(), PageNames::jsonViewer);
    navigator.pop();
    // The very same screen object has to come back after the viewer closes; the test goes on using
    // its pointer.
    QTRY_COMPARE(navigator.top(), static_cast<QWidget*>(screen));
    choose(*screen, std::string("cardiology"));
    QCOMPARE(screen->shortcuts()->data(), doctorAnswer(3));
    // Tapping the count opens the viewer too.
    QTest::keyClick(screen->countLink(), Qt::Key_Return);
    QTRY_COMPARE(navigator.topName(), PageNames::jsonViewer);
  }

  void thePageAgainstTheService() {
    useReference();
    Navigator navigator;
    // The root is a global pointer to this local navigator and must be set back to null before the
    // function returns.
    Navigator::setRoot(&navigator);
    navigator.push(new QLabel(QStringLiteral("dashboard")), PageNames::patientDashboard);
    navigator.resize(560, 820);
    navigator.show();
    launchSearch(navigator.top());
    auto* page = qobject_cast<SearchMatches*>(navigator.top());
    QVERIFY(page);
    // The page is pushed without a name, unlike the dashboard and the detail page.
    QCOMPARE(navigator.topName(), QString());
    QCOMPARE(page->selectedTab(), 0);
    // The selected tab is recognised by its more opaque picture; the same comparison is turned
    // round after the change to Locations.
    QVERIFY(page->tabPicture(0)->tint().alpha() > page->tabPicture(1)->tint().alpha());
    QCOMPARE(accessibleChildNames(page->tabBar()).filter("Tab"),
             QStringList({"Doctors Tab", "Locations Tab"}));
    QVERIFY(accessibleChildNames(page->appBar()).contains(QStringLiteral("Provider Search by Lorvath")) ||
            accessibleName(page->findChild<QWidget*>(QStringLiteral("AppBarTitle"))) ==
                QStringLiteral("Provider Search by Lorvath"));

    // Doctors, by keyboard: the page starts in the field; type, Enter, wait for the list.
    ProviderSearchWidget* doctors = page->doctorSearch();
    navigator.activateWindow();
    // Focus reaches the field some time after activation. Keys typed before that would not go
    // where the test expects.
    QTRY_COMPARE(navigator.focusWidget(), static_cast<QWidget*>(doctors->typeahead()->lineEdit()));
    QTest::keyClicks(doctors->typeahead()->lineEdit(), QStringLiteral("cardiology"));
    QTest::keyClick(doctors->typeahead()->lineEdit(), Qt::Key_Return);
    // A response must exist and loading must be over, since loadingData() alone is false before
    // the search starts. The longer limit allows for a real service.
    QTRY_VERIFY_WITH_TIMEOUT(doctors->searchResponse() && !doctors->loadingData(), 15000);
    QVERIFY(doctors->resultsModel()->rowCount() > 0);
    QCOMPARE(doctors->filterLinkText()->text(), QStringLiteral("Apply Filters"));
    // Rows read their card sentences.
    const QStringList rowNames = accessibleChildNames(doctors->resultsView());
    // The expected sentence is built from the first doctor of the model, so the check does not
    // depend on what data the service holds.
    const Doctor* first = doctors->resultsModel()->doctorAt(0);
    QVERIFY(first);
    QVERIFY2(rowNames.contains(QString::fromStdString(DoctorCard::semanticsLabelString(*first))),
             qPrintable(rowNames.mid(0, 4).join("|")));
    // Tab order: field, clear, the status row's links, then the list.
    QList<QWidget*> chain;
    QWidget* w = doctors->typeahead()->lineEdit();
    for (int i = 0; i < 12 && w; ++i) {
      chain << w;
      w = w->nextInFocusChain();
      while (w && (w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus) w = w->nextInFocusChain();
    }
    // indexOf() gives -1 for a widget that is missing. As the field sits at 0 and each check asks
    // for a greater position than the one before, a missing widget fails just like one in the
    // wrong place.
    const auto at = [&](QWidget* widget) { return chain.indexOf(widget); };
    QVERIFY(at(doctors->typeahead()->clearButton()) > 0);
    QVERIFY(at(doctors->countLink()) > at(doctors->typeahead()->clearButton()));
    QVERIFY(at(doctors->radiusLink()) > at(doctors->countLink()));
    QVERIFY(at(doctors->sortLink()) > at(doctors->radiusLink()));
    QVERIFY(at(doctors->filterLink()) > at(doctors->sortLink()));
    QVERIFY(at(doctors->resultsView()) > at(doctors->filterLink()));
    QTest::qWait(200);
    ui_test::saveScreenshot(page, QStringLiteral("search_doctors_light"));
    PS_VERIFY_ACCESSIBLE(page);
    switchTheme(ColorTheme::dark);
    QTest::qWait(300);  // the list measures its rows again in the new theme
    ui_test::saveScreenshot(page, QStringLiteral("search_doctors_dark"));
    PS_VERIFY_ACCESSIBLE(page);
    switchTheme(ColorTheme::light);

    // Locations, then back: each tab keeps its text and results.
    QTest::keyClick(page->tabBar(), Qt::Key_Right);
    QCOMPARE(page->selectedTab(), 1);
    QVERIFY(page->tabPicture(1)->tint().alpha() > page->tabPicture(0)->tint().alpha());
    ProviderSearchWidget* locations = page->locationSearch();
    QVERIFY(locations->isVisible());
    locations->typeahead()->lineEdit()->setFocus();
    QTest::keyClicks(locations->typeahead()->lineEdit(), QStringLiteral("urgent"));
    QTest::keyClick(locations->typeahead()->lineEdit(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(locations->searchResponse() && !locations->loadingData(), 15000);
    QVERIFY(locations->resultsModel()->rowCount() > 0);
    QTest::qWait(200);
    ui_test::saveScreenshot(page, QStringLiteral("search_locations_light"));
    PS_VERIFY_ACCESSIBLE(page);
    switchTheme(ColorTheme::dark);
    QTest::qWait(300);  // the list measures its rows again in the new theme
    ui_test::saveScreenshot(page, QStringLiteral("search_locations_dark"));
    PS_VERIFY_ACCESSIBLE(page);
    switchTheme(ColorTheme::light);
    // Remembered after the locations search, to show that going back to the doctors neither
    // searches again with another result nor empties the list.
    const int doctorRows = doctors->resultsModel()->rowCount();
    page->selectTab(0);
    QVERIFY(doctors->isVisible());
    QCOMPARE(doctors->typeahead()->text(), QStringLiteral("cardiology"));
    QCOMPARE(doctors->resultsModel()->rowCount(), doctorRows);
    page->selectTab(1);
    QCOMPARE(locations->typeahead()->text(), QStringLiteral("urgent"));
    // Back to the doctors tab, whose list the next steps use.
    page->selectTab(0);

    // Enter on a card opens its detail with "Matches" to return to.
    doctors->resultsView()->setFocus();
    // The row is made current first, because Enter acts on the current row.
    doctors->resultsView()->setCurrentIndex(doctors->resultsModel()->index(0));
    QTest::keyClick(doctors->resultsView(), Qt::Key_Return);
    QTRY_COMPARE(navigator.topName(), PageNames::searchDetail);
    navigator.pop();
    QTRY_COMPARE(navigator.top(), static_cast<QWidget*>(page));

    // The close button goes back to the dashboard.
    page->closeButton()->click();
    QTRY_COMPARE(navigator.topName(), PageNames::patientDashboard);
    Navigator::setRoot(nullptr);
  }

  // Both tabs with their results and the filter panel, at every width and zoom in both
  // themes: no text cut on the page or the cards in view, every control brought whole into
  // the window.
  void wholeAtEachSize_data() { ui_test::addSizeAndZoomRows(); }
  void wholeAtEachSize() {
    QFETCH(int, width);
    QFETCH(int, zoom);
    useReference();
    Navigator navigator;
    Navigator::setRoot(&navigator);
    navigator.push(new QLabel(QStringLiteral("dashboard")), PageNames::patientDashboard);
    navigator.resize(width, 800);
    navigator.show();
    QVERIFY(QTest::qWaitForWindowExposed(&navigator));
    // Taken before the zoom changes, so the later comparison shows whether zoomed content has
    // forced the window away from the size asked for.
    const QSize asked = ui_test::deviceSize(&navigator);
    if (zoom != 100) QVERIFY(changeZoom(&navigator, zoom));
    launchSearch(navigator.top());
    auto* page = qobject_cast<SearchMatches*>(navigator.top());
    QVERIFY(page);
    // Indexed by tab: 0 searches doctors, 1 locations. Each tab is searched once, and the theme
    // loop then measures those same results.
    const QStringList keywords{QStringLiteral("cardiology"), QStringLiteral("urgent")};
    for (int tab : {0, 1}) {
      page->selectTab(tab);
      ProviderSearchWidget* search = tab == 0 ? page->doctorSearch() : page->locationSearch();
      search->typeahead()->lineEdit()->setFocus();
      QTest::keyClicks(search->typeahead()->lineEdit(), keywords[tab]);
      QTest::keyClick(search->typeahead()->lineEdit(), Qt::Key_Return);
      QTRY_VERIFY_WITH_TIMEOUT(search->searchResponse() && !search->loadingData(), 15000);
      QVERIFY(search->resultsModel()->rowCount() > 0);
    }
    const QString size = QStringLiteral("w%1_z%2").arg(width).arg(zoom);
    // Faults are collected instead of checked on the spot, so that one run reports them for both
    // themes and both tabs and still reaches the clean-up at the end. Card faults are kept apart
    // because one size is expected to have them.
    QStringList faults;
    QStringList cardFaults;
    for (ColorTheme theme : {ColorTheme::light, ColorTheme::dark}) {
      switchTheme(theme);
      for (int tab : {0, 1}) {
        page->selectTab(tab);
        ProviderSearchWidget* search = tab == 0 ? page->doctorSearch() : page->locationSearch();
        const QString kind = tab == 0 ? QStringLiteral("doctors") : QStringLiteral("locations");
        // Snackbars still on show are hidden so that they do not take part in the measuring or the
        // screenshots.
        for (QLabel* bar : navigator.findChildren<QLabel*>(QStringLiteral("snackbar"))) bar->hide();
        QTest::qWait(300);  // the list measures its rows again in the new theme
        if (const QString wider = ui_test::notAtAskedSize(&navigator, asked); !wider.isEmpty()) {
          faults << kind + QStringLiteral(": ") + wider;
        }
        for (const QString& fault : ui_test::settledLayoutFaults(&navigator, page)) {
          faults << kind + QStringLiteral(": ") + fault;
        }
        for (const QString& fault : cutTextOnCardsInView(search->resultsView())) {
          cardFaults << kind + QStringLiteral(": ") + fault;
        }
        ui_test::saveScreenshot(&navigator, QStringLiteral("search_%1_%2_%3").arg(kind, size, ui_test::themeName()));
        search->openFilterPanel();
        // A QPointer turns null when the dialog is deleted. The wait at the end of the loop relies
        // on this: it waits for the deletion, not just for the closing, before the next panel is
        // opened.
        QPointer<QDialog> panel = search->openDialog();
        QVERIFY(panel);
        QTRY_VERIFY(panel->isVisible());
        QTest::qWait(100);
        for (const QString& fault : ui_test::settledLayoutFaults(panel, panel)) {
          faults << kind + QStringLiteral(" filters: ") + fault;
        }
        ui_test::saveScreenshot(panel, QStringLiteral("search_%1_filters_%2_%3").arg(kind, size, ui_test::themeName()));
        panel->close();
        QTRY_VERIFY(!panel);
      }
    }
    // Theme, zoom and root are restored before the checks, because a failing QVERIFY2 returns at
    // once and would leave them to the tests that follow.
    switchTheme(ColorTheme::light);
    if (zoom != 100) QVERIFY(changeZoom(&navigator, 100));
    Navigator::setRoot(nullptr);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    // Applies to the next check in the named data row alone, so it has to stay directly above the
    // card check. At 200% a window 480 wide leaves 240 for the content. If the cards stop being
    // cut there, QtTest reports an unexpected pass and this line has to go.
    QEXPECT_FAIL("480 at 200%", "a location card 240 wide leaves its name 40 px: a word of 56 px is cut", Continue);
    QVERIFY2(cardFaults.isEmpty(), qPrintable(cardFaults.join(QStringLiteral("; "))));
  }

  void aLongListBuildsFewCards() {
    ProviderSearchWidget screen(ProviderSearchType::doctors);
    screen.resize(500, 700);
    screen.show();
    screen.setFetcher([](std::string, std::optional<std::string> keyword,
                         SearchResponseType type) -> QCoro::Task<std::shared_ptr<SearchAnswer>> {
      co_return SearchAnswer::read(keyword, type, doctorAnswer(1000));
    });
    choose(screen, std::string("cardiology"));
    QCOMPARE(screen.resultsModel()->rowCount(), 1000);
    QTest::qWait(50);
    // The cards are widgets, so the delegate may keep only a small number of them however many
    // rows there are: at most 40 for 1000. The same limit is checked again at the end of the list,
    // after the scrolling.
    QVERIFY(screen.resultsView()->cardDelegate()->keptCards() <= 40);
    // Keyboard to the end of the list.
    screen.resultsView()->setFocus();
    screen.resultsView()->setCurrentIndex(screen.resultsModel()->index(0));
    // Until every row is measured, End reaches the last measured row; the rest follow.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          // The lambda is called inside the macro's condition, which is evaluated again at each
          // attempt, so End is pressed anew until the current row is 999, the last of 1000.
          QTest::keyClick(screen.resultsView(), Qt::Key_End);
          return screen.resultsView()->currentIndex().row() == 999;
        }(),
        30000);
    QVERIFY(screen.resultsView()->cardDelegate()->keptCards() <= 40);
    QTRY_VERIFY(screen.searchResponse()->fullyRead());
  }

  // The cards are painted: a click on the painted address opens its directions and not the
  // detail, a click elsewhere on the card opens the detail; Ctrl+Enter on the focused card
  // opens the directions, as its description says.
  void theAddressOfAPaintedCardOpensItsDirections() {
    auto launcher = std::make_shared<RecordingUrlLauncher>();
    // The recorder replaces the launcher for the whole program, so no browser or map opens; it is
    // taken out again on the last line. The test keeps its own pointer to read what was launched.
    UrlLauncher::setInstance(launcher);
    ProviderSearchWidget screen(ProviderSearchType::doctors);
    screen.resize(700, 700);
    screen.show();
    screen.setFetcher([](std::string, std::optional<std::string> keyword,
                         SearchResponseType type) -> QCoro::Task<std::shared_ptr<SearchAnswer>> {
      co_return SearchAnswer::read(keyword, type, doctorAnswer(3));
    });
    choose(screen, std::string("cardiology"));
    SearchResultsView* view = screen.resultsView();
    // Rows get their height some time after the model is filled, and the search for the address
    // needs a real rectangle.
    QTRY_VERIFY(view->visualRect(screen.resultsModel()->index(0)).height() > 0);
    QSignalSpy opened(view, &SearchResultsView::rowOpened);
    // Only which of the two the click asks for counts here: no detail page is opened.
    QObject::disconnect(view, &SearchResultsView::rowOpened, &screen, nullptr);
    // Find the painted address inside the first row.
    const QRect row = view->visualRect(screen.resultsModel()->index(0));
    QPoint onAddress;
    // Scans the row on a grid of 2 by 4 pixels. The break leaves the inner loop, and the isNull()
    // condition ends the outer one.
    for (int y = row.top(); y < row.bottom() && onAddress.isNull(); y += 2) {
      for (int x = row.left(); x < row.right(); x += 4) {
        if (view->addressAt({x, y})) {
          // Moves a little inward from the first hit, so a hit at (120, 60) becomes (122, 61). The
          // check after the loops makes sure the moved point is still on the address.
          onAddress = {x + 2, y + 1};
          break;
        }
      }
    }
    QVERIFY(!onAddress.isNull());
    QVERIFY(view->addressAt(onAddress) != nullptr);
    // The click goes to the viewport, which receives an item view's mouse events and whose
    // coordinates visualRect() uses.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, onAddress);
    QCOMPARE(launcher->launched.size(), 1);
    QCOMPARE(opened.size(), 0);
    // Beside the address (the top left corner: the avatar) the card opens.
    const QPoint avatar = row.topLeft() + QPoint(20, 20);
    QVERIFY(view->addressAt(avatar) == nullptr);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, avatar);
    QTRY_COMPARE(opened.size(), 1);
    QCOMPARE(launcher->launched.size(), 1);
    // The keyboard: Ctrl+Enter (keypad Enter too) on the focused card.
    view->setFocus();
    // Another row is made current than the one clicked. The two key presses must add two launches,
    // 1 + 2 = 3, while the number of opened rows stays at 1, so Ctrl+Enter must not open the card
    // as well.
    view->setCurrentIndex(screen.resultsModel()->index(1));
    QTest::keyClick(view, Qt::Key_Return, Qt::ControlModifier);
    // Keypad Enter is a key of its own and comes with KeypadModifier, so a handler that asks for
    // exactly Control would miss it.
    QTest::keyClick(view, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    QCOMPARE(launcher->launched.size(), 3);
    QCOMPARE(opened.size(), 1);
    const QString description =
        screen.resultsModel()->index(1).data(Qt::AccessibleDescriptionRole).toString();
    QVERIFY2(description.contains(QStringLiteral("Control+Enter for directions")),
             qPrintable(description));
    UrlLauncher::setInstance(nullptr);
  }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the generated moc
// code has to be included here, after the class.
QTEST_MAIN(SearchTest)
#include "search_test.moc"
