#pragma once

// The state and the requests of one search screen (doctors or locations) without its
// widgets: the parameters, the typeahead choice, the numbered searches of which only the
// newest one's answer is shown (an older answer arriving later is dropped), the matches read
// in steps after the answer is shown, and the failure. The screen shows what the session
// holds and forwards input; the session says by signals what changed. QtCore and the
// services only.

#include <QObject>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>

#include "models/search_options.h"
#include "models/search_parameters.h"
#include "services/service_error.h"
#include "services/search_answer.h"
#include "viewmodels/search_filters.h"

class SearchSession : public QObject {
  Q_OBJECT
 public:
  // Fetches and reads one search answer in place of the search services (for tests).
  using Fetcher = std::function<QCoro::Task<std::shared_ptr<SearchAnswer>>(
      std::string url, std::optional<std::string> keyword, SearchResponseType type)>;
  // Match records read per step after an answer is shown.
  static constexpr std::size_t kReadStep = 100;

  explicit SearchSession(SearchResponseType type, QObject* parent = nullptr);

  // Both kinds' defaults from the loaded search options; throws when they are not loaded.
  void initDefaults();

  const SearchResponseType type;
  bool searchingDoctors() const { return type == SearchResponseType::doctors; }
  SearchDoctorsParameters doctorParameters;
  SearchLocationsParameters locationParameters;
  // The parameters of this session's kind.
  SearchParameters& parameters();
  const SearchOptionsForType& options() const;  // "Search options not loaded"

  const TypeaheadSelection& selectedKeyword() const { return selectedKeyword_; }
  bool loading() const { return loading_; }
  // The answer shown (none before the first search, after clearing and after a failure).
  const SearchAnswerPtr& answer() const { return answer_; }
  const std::optional<ServiceError>& failure() const { return failure_; }
  int matchCount() const;
  bool anyDisplayFilters() const;
  int filterCount() const;
  std::optional<std::string> sortOrder() const;
  std::optional<std::string> sortOrderCode() const;
  std::optional<std::int64_t> searchRangeMiles() const;

  // A typeahead choice: a suggestion, a typed text, or none (clears the answer). Another
  // choice than the current one starts from the default parameters.
  QCoro::Task<void> choose(TypeaheadSelection selection);
  // Searches again with the current parameters (a changed filter, radius or order; retry).
  QCoro::Task<void> refresh();
  // Back to the default parameters, searching again for the same choice.
  QCoro::Task<void> clearFilters();
  void resetParameters();

  void setFetcher(Fetcher fetcher) { fetcher_ = std::move(fetcher); }

 signals:
  void loadingChanged(bool loading);
  // A new answer is about to replace the shown one (the shown one becomes the previous).
  void answerArriving();
  // The shown answer changed (a new one, or none).
  void answerChanged();
  // The newest search failed (failure() says how): no answer is shown.
  void failed();
  // Every match record of the shown answer is read.
  void matchesRead();
  // The newest search has its answer shown, or its failure.
  void settled();

 private:
  QCoro::Task<void> search();
  void show(SearchAnswerPtr answer);
  void fail(const ServiceError& error);
  void setLoading(bool loading);
  void readRemainingMatches(int generation);
  std::string kindWord() const { return searchingDoctors() ? "doctor" : "location"; }

  Fetcher fetcher_;
  bool loading_ = false;
  TypeaheadSelection selectedKeyword_;
  SearchAnswerPtr answer_;
  std::optional<ServiceError> failure_;
  int generation_ = 0;
};
