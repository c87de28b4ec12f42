/*
 * Runs the searches of one screen as coroutines and keeps the state they leave behind. choose()
 * turns a selection into parameters, search() fetches under a new number from generation_, and
 * show() or fail() stores the outcome and signals it. Work that resumes later, after a fetch or
 * from a timer, compares its number with generation_ and stops when a newer search has begun. An
 * exception during the fetch becomes a stored ServiceError instead of reaching the caller.
 */
#include "viewmodels/search_session.h"

#include <QPointer>
#include <QTimer>

#include "services/search_doctors_service.h"
#include "services/search_locations_service.h"
#include "services/search_matches.h"
#include "services/web_context.h"
#include "utilities/app_log.h"

SearchSession::SearchSession(SearchResponseType kind, QObject* parent)
    : QObject(parent), type(kind) {}

void SearchSession::initDefaults() {
  doctorParameters.initDefaults(webContext().searchOptions().doctorOptions);
  locationParameters.initDefaults(webContext().searchOptions().locationOptions);
}

SearchParameters& SearchSession::parameters() {
  if (searchingDoctors()) return doctorParameters;
  return locationParameters;
}

const SearchOptionsForType& SearchSession::options() const {
  SearchOptions& all = webContext().searchOptions();
  return searchingDoctors() ? all.doctorOptions : all.locationOptions;
}

int SearchSession::matchCount() const {
  return answer_ ? static_cast<int>(answer_->matchCount()) : 0;
}

bool SearchSession::anyDisplayFilters() const {
  if (!answer_) return false;
  for (const SearchResponseFilters& f : answer_->response().filters) {
    if (f.shouldDisplay()) return true;
  }
  return false;
}

int SearchSession::filterCount() const {
  try {
    // The cast is there only because parameters() has no const overload. The leading :: on the
    // next line picks the free function, which the member of the same name would otherwise hide.
    auto& self = const_cast<SearchSession&>(*this);
    return ::filterCount(self.parameters(), options().filterMapping, selectedKeyword_);
  } catch (const std::exception& e) {
    clog.exceptionError(std::string("filterCount error: ") + e.what(), e);
    throw;
  }
}

std::optional<std::string> SearchSession::sortOrder() const {
  if (!answer_) return std::nullopt;
  return answer_->response().sortOrder();
}

std::optional<std::string> SearchSession::sortOrderCode() const {
  if (!answer_) return std::nullopt;
  return answer_->response().sortOrderCode();
}

std::optional<std::int64_t> SearchSession::searchRangeMiles() const {
  if (!answer_) return std::nullopt;
  return answer_->response().maxRadiusMiles();
}

void SearchSession::resetParameters() {
  if (searchingDoctors()) {
    doctorParameters.clear();
    doctorParameters.initDefaults(options());
  } else {
    locationParameters.clear();
    locationParameters.initDefaults(options());
  }
}

QCoro::Task<void> SearchSession::choose(TypeaheadSelection selection) {
  // Only a change from an existing choice resets. A first choice keeps parameters set before it,
  // and choosing the same thing again keeps the current ones.
  if (hasSelection(selectedKeyword_) && !sameSelection(selectedKeyword_, selection)) {
    resetParameters();
  }
  const std::string kind = kindWord();
  // Points into selection, which is passed by value and therefore lives in the coroutine frame
  // across the co_await below.
  const auto* text = std::get_if<std::string>(&selection);
  if (!hasSelection(selection) || (text && text->empty())) {
    clog.info("Typeahead selected " + kind + ": null, clearing search results");
    selectedKeyword_ = TypeaheadSelection();
    // A search still on its way must not bring the cleared results back.
    ++generation_;
    // The outdated search returns without touching the loading flag, so it has to be lowered here.
    setLoading(false);
    failure_.reset();
    show(nullptr);
    co_return;
  }
  try {
    if (text) {
      clog.info("Typeahead selected " + kind + " keyword: " + *text);
      selectedKeyword_ = *text;
      parameters().set("keyword", *text);
    } else {
      const SuggestionPtr& suggestion = std::get<SuggestionPtr>(selection);
      clog.info("Typeahead selected " + kind + ": " + suggestion->toString());
      selectedKeyword_ = suggestion;
      parameters().loadFromSuggestion(*suggestion);
    }
    if (searchingDoctors()) {
      // Set again on each doctor choice, so it follows the current care team. An empty team gives
      // an empty array, not a missing parameter.
      Json ids = Json::array();
      for (const std::string& id : webContext().careTeamProviderIds()) ids.push_back(id);
      parameters().set("myProviders", std::move(ids));
    }
    co_await search();
  } catch (const std::exception& e) {
    clog.exceptionError(kind + "TypeaheadOptionSelected error: " + e.what(), e);
    throw;
  }
}

QCoro::Task<void> SearchSession::refresh() { co_await search(); }

QCoro::Task<void> SearchSession::clearFilters() {
  // show(nullptr) resets the parameters but leaves selectedKeyword_ alone, so choose() is given
  // the same choice and goes on from the defaults, filling in the keyword or suggestion before it
  // searches.
  TypeaheadSelection remembered = selectedKeyword_;
  show(nullptr);
  co_await choose(std::move(remembered));
}

QCoro::Task<void> SearchSession::search() {
  // If search 4 is still waiting when search 5 starts, generation_ is 5. Search 4 then finds 4 !=
  // 5 on resuming and leaves the answer, the failure and the loading flag to search 5.
  const int request = ++generation_;
  const std::string label = searchingDoctors() ? "Doctor" : "Location";
  setLoading(true);
  // The session can be destroyed while a fetch is awaited. The pointer is null then, and it must
  // be tested before any member is touched after the await.
  QPointer<SearchSession> self(this);
  std::shared_ptr<SearchAnswer> fetched;
  std::optional<ServiceError> failure;
  try {
    SearchParameters& current = parameters();
    if (current.hasData()) {
      clog.info(label + " search parameters: " + current.toString());
      if (fetcher_) {
        std::string url =
            searchingDoctors()
                ? doctorParameters.searchDoctorsURL(serviceBaseUrl, options().filterMapping)
                : locationParameters.searchLocationsURL(serviceBaseUrl, options().filterMapping);
        fetched = co_await fetcher_(std::move(url), searchKeywordOf(current), type);
      } else if (searchingDoctors()) {
        // A fresh client without interceptors: searches carry no token.
        SearchDoctorsService service;
        fetched = co_await service.getAnswer(doctorParameters, options());
      } else {
        SearchLocationsService service;
        fetched = co_await service.getAnswer(locationParameters, options());
      }
    } else {
      // Nothing is requested and fetched stays null, so the code below clears the list and still
      // emits settled().
      clog.info(label + " search parameters: No data");
    }
  } catch (const std::exception& e) {
    // Kept in a local because the session may already be gone. It also lets the checks below
    // discard an outdated search's failure just like its answer.
    failure = serviceErrorOf(e);
  }
  if (!self) co_return;
  if (request != generation_) {
    // A newer search is running: its answer is the one to show.
    clog.info(label + " search answer dropped: a newer search is running");
    co_return;
  }
  if (failure) {
    // Lowered before fail(), so listeners of failed() already see loading() as false. On success
    // the answer goes in first, and listeners of answerChanged() still see it as true.
    setLoading(false);
    fail(*failure);
    emit settled();
    co_return;
  }
  failure_.reset();
  show(fetched);
  setLoading(false);
  emit settled();
}

// Drops the answer directly, since show(nullptr) would also reset the parameters, and refresh()
// needs them for a retry. Listeners get failed() here, not answerChanged().
void SearchSession::fail(const ServiceError& error) {
  failure_ = error;
  clog.error("The " + kindWord() + " search failed (" + kindName(error.kind()) + "): " +
             error.detail());
  // No count: a failed search is not a search without matches.
  answer_ = nullptr;
  emit failed();
}

void SearchSession::show(SearchAnswerPtr next) {
  // Emitted before the assignment, so a listener can still reach the outgoing answer through
  // answer().
  if (next) emit answerArriving();
  answer_ = next;
  if (!next) {
    resetParameters();
    clog.info("Clearing " + kindWord() + " matches");
  } else {
    clog.info("Found " + std::to_string(next->matchCount()) + " " + kindWord() + " matches");
  }
  // The timer fires from the event loop, so listeners of answerChanged() below run before the
  // first step. With this as its context, the timer is dropped if the session is destroyed.
  if (answer_ && !answer_->fullyRead()) {
    const int generation = generation_;
    QTimer::singleShot(0, this, [this, generation] { readRemainingMatches(generation); });
  }
  emit answerChanged();
}

void SearchSession::readRemainingMatches(int generation) {
  // Both tests are needed: a new search raises the number, while a failure or clearFilters() can
  // empty answer_ without changing it.
  if (generation != generation_ || !answer_) return;
  try {
    // With 250 matches unread, the steps take 100, 100 and 50, and the event loop can handle input
    // and painting between them.
    if (!answer_->readMore(kReadStep)) {
      QTimer::singleShot(0, this, [this, generation] { readRemainingMatches(generation); });
    } else {
      emit matchesRead();
    }
  } catch (const std::exception& e) {
    // A match that its reader rejects spoils the answer, as a full read would.
    clog.exceptionError(std::string("Search answer error: ") + e.what(), e);
    fail(ServiceError::unreadable(e.what()));
  }
}

void SearchSession::setLoading(bool loading) {
  loading_ = loading;
  emit loadingChanged(loading);
}
