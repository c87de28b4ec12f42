#pragma once

// The search screen of one record kind: the typeahead field, the status row (count, radius,
// order, filters), and the matches as cards. Its SearchSession holds the parameters and
// runs the searches (only the newest search's answer is shown); the screen shows what the
// session reports: the progress indicator until the newest answer arrives, the list, or,
// for a failed search, a message and a retry button in place of the list.

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>

#include "models/search_options.h"
#include "models/search_parameters.h"
#include "viewmodels/search_filters.h"
#include "services/service_error.h"
#include "services/search_answer.h"
#include "viewmodels/search_session.h"

class FailureView;
class KeyboardShortcuts;

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class SearchResultsModel;
class SearchResultsView;
class SearchTypeaheadWidget;
class TapArea;

enum class ProviderSearchType { doctors, locations };

class ProviderSearchWidget : public QWidget {
  Q_OBJECT
  // First, so that the parameter references below can bind to it.
  SearchSession* session_;

 public:
  // Fetches and reads one search answer (tests replace it to control timing).
  using Fetcher = SearchSession::Fetcher;

  explicit ProviderSearchWidget(ProviderSearchType type, QWidget* parent = nullptr);
  ~ProviderSearchWidget() override;

  const ProviderSearchType providerSearchType;

  // The session's parameters of both kinds.
  SearchDoctorsParameters& doctorParameters;
  SearchLocationsParameters& locationParameters;
  SearchSession* session() const { return session_; }

  // "doctors" or "locations".
  std::string searchType() const;
  bool searchingDoctors() const { return providerSearchType == ProviderSearchType::doctors; }
  SearchParameters& searchParameters();
  const SearchOptionsForType& searchOptions() const;  // "Search options not loaded"
  bool loadingData() const { return session_->loading(); }
  const TypeaheadSelection& selectedKeyword() const { return session_->selectedKeyword(); }
  const SearchAnswerPtr& searchResponse() const { return session_->answer(); }
  bool showSearchStatus() const { return session_->answer() != nullptr; }
  int matchCount() const { return session_->matchCount(); }
  bool anyDisplayFilters() const { return session_->anyDisplayFilters(); }
  int filterCount() const { return session_->filterCount(); }
  std::optional<std::string> sortOrder() const { return session_->sortOrder(); }
  std::optional<std::string> sortOrderCode() const { return session_->sortOrderCode(); }
  std::optional<std::int64_t> searchRangeMiles() const { return session_->searchRangeMiles(); }
  // The status row's sentence for screen readers.
  QString statusLabel() const;

  // The handler of the typeahead field: a suggestion, a typed text, or none (cleared).
  QCoro::Task<void> typeaheadOptionSelected(TypeaheadSelection selection);
  QCoro::Task<void> refreshMatches();
  QCoro::Task<void> clearFilters();
  void resetSearchParameters();
  void showDebugJSON();
  void openRadiusDialog();
  void openSortDialog();
  void openFilterPanel();

  void setFetcher(Fetcher fetcher) { session_->setFetcher(std::move(fetcher)); }

  // Parts, for tests and the page.
  SearchTypeaheadWidget* typeahead() const { return typeahead_; }
  SearchResultsView* resultsView() const { return results_; }
  SearchResultsModel* resultsModel() const { return model_; }
  KeyboardShortcuts* shortcuts() const { return shortcuts_; }
  QWidget* statusRow() const { return statusRow_; }
  TapArea* countLink() const { return countLink_; }
  QLabel* withinLabel() const { return within_; }
  TapArea* radiusLink() const { return radiusLink_; }
  QLabel* orderedByLabel() const { return orderedBy_; }
  TapArea* sortLink() const { return sortLink_; }
  TapArea* filterLink() const { return filterLink_; }
  QLabel* filterLinkText() const { return filterText_; }
  QLabel* filterLinkIcon() const { return filterIcon_; }
  TapArea* clearFiltersLink() const { return clearFilters_; }
  QWidget* progressIndicator() const { return progress_; }
  // The failure's sentence (the detail line is below it in failureView()).
  QLabel* errorMessage() const { return errorText_; }
  FailureView* failureView() const { return errorPanel_; }
  QPushButton* retryButton() const { return retry_; }
  QDialog* openDialog() const { return dialog_; }

 signals:
  // The screen shows the answer of its newest search (or its failure).
  void searchSettled();

 private:
  void showAnswer();
  void showFailure();
  void updateStatusRow();
  void updateBody();
  void runDetached(std::function<QCoro::Task<void>()> action, const char* what);
  void chooseFromDialog(const std::string& property, const Json& code);
  // Fills a radius or sort dialog with one radio row per option (the current one selected;
  // a row toggled off closes the dialog, another choice sets `property` and searches again)
  // and opens it. Returns the row to focus.
  using ChoiceLabel = std::function<std::string(const SearchOption&)>;
  QWidget* showChoiceDialog(QDialog* dialog, const std::vector<SearchOption>& options,
                            const ChoiceLabel& label, const std::string& property,
                            const std::string& selected);
  void openRow(int row);
  QWidget* buildFilterPanelContent(QDialog* panel);

  KeyboardShortcuts* shortcuts_ = nullptr;
  SearchTypeaheadWidget* typeahead_ = nullptr;
  QWidget* statusRow_ = nullptr;
  TapArea* countLink_ = nullptr;
  QLabel* countText_ = nullptr;
  QLabel* within_ = nullptr;
  TapArea* radiusLink_ = nullptr;
  QLabel* radiusText_ = nullptr;
  QLabel* orderedBy_ = nullptr;
  TapArea* sortLink_ = nullptr;
  QLabel* sortText_ = nullptr;
  TapArea* filterLink_ = nullptr;
  QLabel* filterText_ = nullptr;
  QLabel* filterIcon_ = nullptr;
  TapArea* clearFilters_ = nullptr;
  QStackedWidget* body_ = nullptr;
  SearchResultsModel* model_ = nullptr;
  SearchResultsView* results_ = nullptr;
  QWidget* progress_ = nullptr;
  FailureView* errorPanel_ = nullptr;
  QLabel* errorText_ = nullptr;
  QPushButton* retry_ = nullptr;
  QPointer<QDialog> dialog_;
};
