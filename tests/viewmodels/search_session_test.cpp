// The search screen's session without its widgets, against the reference service's options:
// the newest search's answer wins whichever arrives first, clearing drops a search on its
// way, a failure and its retry, the matches read in steps (and a rejected record spoiling
// the answer), the parameters a new choice starts from, and a real search.

#include <QFile>
#include <QSignalSpy>
#include <QtTest>
#include <qcoro/qcorotimer.h>

#include "services/service_error.h"
#include "services/web_context.h"
#include "support/reference_service.h"
#include "support/test_support.h"
#include "viewmodels/search_session.h"

using testing_support::LogCapture;
using testing_support::runTask;

namespace {

Json searchBody() {
  QFile file(QStringLiteral(PS_TEST_DATA_DIR "/directory_doctor_search.json"));
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("missing fixture");
  return Json::parse(file.readAll().toStdString());
}

// The fixture's answer with `count` matches, copies of its first one under other ids.
Json bodyWith(std::size_t count) {
  Json body = searchBody();
  // A copy, taken before the next line replaces the list it comes from; a reference would be left
  // dangling.
  Json first = body["matches"][0];
  body["matches"] = Json::array();
  for (std::size_t i = 0; i < count; ++i) {
    Json match = first;
    // Ids count up from 20000 so that the copies differ: a count of 4 gives "20000" to "20003",
    // and an id tells its match's index.
    match["provider_id"] = std::to_string(20000 + i);
    body["matches"].push_back(std::move(match));
  }
  body["total_matches"] = count;
  return body;
}

std::shared_ptr<SearchAnswer> answerOf(Json body, std::optional<std::string> keyword) {
  return SearchAnswer::read(std::move(keyword), SearchResponseType::doctors, std::move(body));
}

// Answers after `delays[keyword]` ms with as many matches as the keyword has letters.
struct TimedFetcher {
  explicit TimedFetcher(std::map<std::string, int> delaysMs = {}) : delays(std::move(delaysMs)) {}
  std::map<std::string, int> delays;
  std::vector<std::string> urls;
  int finished = 0;

  // The lambda holds a pointer to this object, so the object must outlive the searches it serves;
  // the tests wait for those to finish before they return.
  SearchSession::Fetcher fetcher() {
    return [this](std::string url, std::optional<std::string> keyword,
                  SearchResponseType) -> QCoro::Task<std::shared_ptr<SearchAnswer>> {
      // Noted before the wait, so urls keeps the order in which the searches were sent, while
      // finished counts answers in whatever order they come due.
      urls.push_back(url);
      const std::string word = keyword.value_or("");
      // A keyword missing from delays gets 0 from the map's operator[], so its wait is 0 ms.
      co_await QCoro::sleepFor(std::chrono::milliseconds(delays[word]));
      ++finished;
      // The number of matches identifies the search: "cardio" gives 6, "derm" gives 4.
      co_return answerOf(bodyWith(word.size()), word);
    };
  }
};

}  // namespace

class SearchSessionTest : public QObject {
  Q_OBJECT

 private:
  ReferenceService service_;

 private slots:
  // Runs once before the tests, and its steps build on each other: the base URL has to point at
  // the reference service before the login, and the patient context is loaded after it.
  void initTestCase() {
    testing_support::isolateContext();
    REQUIRE_REFERENCE_SERVICE(service_);
    serviceBaseUrl = service_.baseUrl().toStdString();
    QVERIFY(runTask(webContext().login("maria.garcia@example.com", "Demo-Patient-1")));
    QVERIFY(runTask(webContext().initializePatientContext()));
    // With an empty care team, the comparison of myProviders in newestAnswerIsShown would hold for
    // two empty lists and prove nothing.
    QVERIFY(!webContext().careTeamProviderIds().empty());
  }

  // Two searches one after the other: whichever answer comes first, the newer search's is
  // the one shown, and the progress stays until it is there.
  void newestAnswerIsShown_data() {
    QTest::addColumn<int>("olderDelay");
    QTest::addColumn<int>("newerDelay");
    QTest::newRow("older answer arrives last") << 300 << 20;
    QTest::newRow("older answer arrives first") << 20 << 300;
  }
  void newestAnswerIsShown() {
    QFETCH(int, olderDelay);
    QFETCH(int, newerDelay);
    SearchSession session(SearchResponseType::doctors);
    session.initDefaults();
    TimedFetcher timed({{"cardio", olderDelay}, {"derm", newerDelay}});
    session.setFetcher(timed.fetcher());
    QSignalSpy settled(&session, &SearchSession::settled);
    QSignalSpy changed(&session, &SearchSession::answerChanged);
    LogCapture log;
    // A QCoro task starts at once and runs up to its first wait, so loading() is already true on
    // the next line without the event loop. Both tasks are left running in variables so that the
    // two searches overlap.
    QCoro::Task<void> older = session.choose(std::string("cardio"));
    QVERIFY(session.loading());
    QCoro::Task<void> newer = session.choose(std::string("derm"));
    // The older answer, when it comes first, leaves the progress on.
    QTRY_COMPARE(timed.finished, 1);
    // finished goes up just before the answer is returned, so the session gets a moment to deal
    // with it.
    QTest::qWait(10);
    // Checked only in the 20/300 run, where the answer that has come is the outdated one. In the
    // 300/20 run it is "derm", the one to show.
    if (olderDelay < newerDelay) {
      QVERIFY(session.loading());
      QVERIFY(!session.answer());
      QCOMPARE(settled.count(), 0);
    }
    QTRY_COMPARE(timed.finished, 2);
    QTest::qWait(10);
    QVERIFY(!session.loading());
    QVERIFY(session.answer());
    QCOMPARE(session.answer()->matchCount(), std::size_t(4));  // "derm"
    QCOMPARE(session.matchCount(), 4);
    // One signal of each kind for two searches: the dropped answer causes neither, in both orders,
    // and is seen only in the log.
    QCOMPARE(settled.count(), 1);
    QCOMPARE(changed.count(), 1);
    QVERIFY(log.contains("Doctor search answer dropped: a newer search is running"));
    QCOMPARE(std::get<std::string>(session.selectedKeyword()), std::string("derm"));
    // The request carried its keyword; the parameters hold the care team's providers.
    QCOMPARE(timed.urls.size(), std::size_t(2));
    QVERIFY(QString::fromStdString(timed.urls[1]).contains(QStringLiteral("derm")));
    Json ids = Json::array();
    for (const std::string& id : webContext().careTeamProviderIds()) ids.push_back(id);
    QCOMPARE(session.parameters()["myProviders"], ids);
  }

  void clearingDropsTheSearchOnItsWay() {
    SearchSession session(SearchResponseType::doctors);
    session.initDefaults();
    TimedFetcher timed({{"cardio", 200}});
    session.setFetcher(timed.fetcher());
    QSignalSpy settled(&session, &SearchSession::settled);
    QCoro::Task<void> running = session.choose(std::string("cardio"));
    QVERIFY(session.loading());
    // An empty selection clears the search. This call finishes without waiting for the 200 ms
    // fetch, so the checks below see the session idle while that fetch is still on its way.
    runTask(session.choose(TypeaheadSelection()));
    QVERIFY(!session.loading());
    QVERIFY(!session.answer());
    QVERIFY(!hasSelection(session.selectedKeyword()));
    QVERIFY(session.parameters()["keyword"].is_null());  // back to the defaults
    // The fetch isn't cancelled and runs to its end. Once it has, the late answer must bring back
    // neither a result nor the progress, and settled stays at 0 because neither the clearing nor
    // the dropped search reports it.
    QTRY_COMPARE(timed.finished, 1);
    QTest::qWait(20);
    QVERIFY(!session.answer());
    QVERIFY(!session.loading());
    QCOMPARE(settled.count(), 0);
  }

  void failureThenRetry_data() {
    QTest::addColumn<bool>("serviceRefuses");
    QTest::addColumn<int>("expectedKind");
    QTest::newRow("status 503") << true << int(ServiceErrorKind::status);
    QTest::newRow("unreadable answer") << false << int(ServiceErrorKind::unreadable);
  }
  void failureThenRetry() {
    QFETCH(bool, serviceRefuses);
    QFETCH(int, expectedKind);
    SearchSession session(SearchResponseType::doctors);
    session.initDefaults();
    int calls = 0;
    // Fails the first call and answers later ones with 3 matches. The error leaves through the
    // coroutine's task, so the session meets it when it awaits the fetch.
    session.setFetcher([&calls, serviceRefuses](std::string, std::optional<std::string> keyword,
                                                SearchResponseType) -> QCoro::Task<std::shared_ptr<SearchAnswer>> {
      co_await QCoro::sleepFor(std::chrono::milliseconds(10));
      if (++calls == 1) {
        if (serviceRefuses) {
          throw ServiceError(ServiceErrorKind::status, "The service answered with status 503.", 503);
        }
        // A plain exception has to come out of the session as the kind unreadable, whereas a
        // ServiceError keeps its own kind and status.
        throw std::runtime_error("matches: not a list");
      }
      co_return answerOf(bodyWith(3), keyword);
    });
    QSignalSpy failed(&session, &SearchSession::failed);
    QSignalSpy settled(&session, &SearchSession::settled);
    // choose() doesn't pass the error on: it completes normally, and the session reports the
    // failure through failed, settled and failure().
    runTask(session.choose(std::string("card")));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(settled.count(), 1);
    QVERIFY(session.failure());
    QCOMPARE(int(session.failure()->kind()), expectedKind);
    if (serviceRefuses) QCOMPARE(session.failure()->status(), 503);
    QVERIFY(!session.answer());
    QCOMPARE(session.matchCount(), 0);
    QVERIFY(!session.loading());
    // Retry: the same parameters, an answer, no failure left.
    runTask(session.refresh());
    QCOMPARE(calls, 2);
    QVERIFY(!session.failure());
    QVERIFY(session.answer());
    QCOMPARE(session.matchCount(), 3);
    // settled counts both the failed search and the successful retry, so it goes to 2 while failed
    // stays at 1.
    QCOMPARE(failed.count(), 1);
    QCOMPARE(settled.count(), 2);
  }

  // An answer arrives with its records unread; they are read in steps after it is shown.
  void matchesAreReadInSteps() {
    SearchSession session(SearchResponseType::doctors);
    session.initDefaults();
    session.setFetcher([](std::string, std::optional<std::string> keyword,
                          SearchResponseType) -> QCoro::Task<std::shared_ptr<SearchAnswer>> {
      // More matches than two steps can read, so a third is needed. The ids run on from 20000,
      // which gives the last match, index 2 * kReadStep + 49, the id checked below.
      co_return answerOf(bodyWith(2 * SearchSession::kReadStep + 50), keyword);
    });
    QSignalSpy read(&session, &SearchSession::matchesRead);
    runTask(session.choose(std::string("card")));
    QVERIFY(session.answer());
    // matchesRead comes once, when the reading is complete, and not after each step.
    QTRY_COMPARE(read.count(), 1);
    QVERIFY(session.answer()->fullyRead());
    QCOMPARE(session.answer()->doctor(2 * SearchSession::kReadStep + 49).providerId,
             std::to_string(20000 + 2 * SearchSession::kReadStep + 49));
    QVERIFY(!session.failure());
  }

  void aRejectedRecordSpoilsTheAnswer() {
    SearchSession session(SearchResponseType::doctors);
    session.initDefaults();
    session.setFetcher([](std::string, std::optional<std::string> keyword,
                          SearchResponseType) -> QCoro::Task<std::shared_ptr<SearchAnswer>> {
      // The bad record sits at index kReadStep + 20, past the first step, so the fault comes up
      // only after earlier matches were read. Those don't save the answer: it is dropped whole and
      // matchesRead isn't sent.
      Json body = bodyWith(SearchSession::kReadStep + 50);
      body["matches"][SearchSession::kReadStep + 20]["name"] = 5;  // a name must be a text
      co_return answerOf(std::move(body), keyword);
    });
    QSignalSpy failed(&session, &SearchSession::failed);
    QSignalSpy read(&session, &SearchSession::matchesRead);
    runTask(session.choose(std::string("card")));
    QTRY_COMPARE(failed.count(), 1);
    QCOMPARE(int(session.failure()->kind()), int(ServiceErrorKind::unreadable));
    QVERIFY(!session.answer());
    QCOMPARE(read.count(), 0);
  }

  void aNewChoiceStartsFromTheDefaultParameters() {
    SearchSession session(SearchResponseType::doctors);
    session.initDefaults();
    TimedFetcher timed;
    session.setFetcher(timed.fetcher());
    runTask(session.choose(std::string("card")));
    // The filter is set on the session's own parameters and goes into the request with the
    // refresh() that follows.
    session.parameters().set("gender", "Female");
    runTask(session.refresh());
    QCOMPARE(session.parameters()["gender"], Json("Female"));
    QCOMPARE(session.filterCount(), 1);
    QVERIFY(QString::fromStdString(timed.urls.back()).contains(QStringLiteral("gender=")));
    // The same typed text again keeps the filter; another one starts over.
    runTask(session.choose(std::string("card")));
    QCOMPARE(session.parameters()["gender"], Json("Female"));
    runTask(session.choose(std::string("derm")));
    QVERIFY(session.parameters()["gender"].is_null());
    QCOMPARE(session.filterCount(), 0);
    QVERIFY(!QString::fromStdString(timed.urls.back()).contains(QStringLiteral("gender=")));
    // Clearing the filters searches again for the same choice with the defaults.
    session.parameters().set("gender", "Male");
    runTask(session.clearFilters());
    QVERIFY(session.parameters()["gender"].is_null());
    QCOMPARE(std::get<std::string>(session.selectedKeyword()), std::string("derm"));
    QVERIFY(session.answer());
  }

  // No fetcher is set here, so the session uses its own, and the search goes to the reference
  // service with the login made in initTestCase.
  void searchesTheReferenceService() {
    SearchSession session(SearchResponseType::doctors);
    session.initDefaults();
    QSignalSpy settled(&session, &SearchSession::settled);
    runTask(session.choose(std::string("card")));
    QCOMPARE(settled.count(), 1);
    // failure() is empty on success, so the message tests it before reading its detail.
    QVERIFY2(!session.failure(), session.failure() ? session.failure()->detail().c_str() : "");
    QVERIFY(session.answer());
    QVERIFY(session.matchCount() > 0);
    QVERIFY(!session.answer()->doctor(0).providerId.empty());
    QVERIFY(session.searchRangeMiles().has_value());
    QVERIFY(session.sortOrder().has_value());
  }
};

QTEST_MAIN(SearchSessionTest)
#include "search_session_test.moc"
