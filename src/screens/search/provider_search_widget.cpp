#include "screens/search/provider_search_widget.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "json_viewer/keyboard_shortcuts.h"
#include "models/search_response.h"
#include "screens/search/search_results_view.h"
#include "screens/search/search_typeahead_widget.h"
#include "services/directory_request.h"
#include "services/http_client.h"
#include "services/off_thread_read.h"
#include "services/search_matches.h"
#include "services/web_context.h"
#include "shell/router.h"
#include "style/fonts.h"
#include "style/theme.h"
#include "utilities/app_log.h"
#include "viewmodels/search_results_model.h"
#include "widgets/failure_view.h"
#include "widgets/loading_screen.h"
#include "widgets/page_actions.h"
#include "widgets/provider_cards.h"
#include "widgets/tap_area.h"

namespace {

constexpr auto kFilterIcon = MaterialIcon::filterAlt;
constexpr auto kFilterOffIcon = MaterialIcon::filterAltOff;
// Records read per step after the first frame, so the screen stays responsive.
constexpr std::size_t kReadStep = 100;

QCoro::Task<std::shared_ptr<SearchAnswer>> fetchAnswer(std::string url,
                                                       std::optional<std::string> keyword,
                                                       SearchResponseType type) {
  HttpClient client;  // fresh, without interceptors: searches carry no token
  QByteArray bytes = co_await getDirectoryBody(client, QString::fromStdString(url));
  // Decoding and every record are built off the UI thread; the list gets a finished answer.
  // The reader is a named variable: GCC 12 destroys the captures of a lambda temporary in a
  // co_await expression twice.
  std::function<std::shared_ptr<SearchAnswer>(const QByteArray&)> readMatches =
      [keyword = std::move(keyword), type](const QByteArray& data) {
        return readAnswer([&] {
          Json body = offthread::decode(data);
          jsonx::requireObject(body, "search response");
          if (!jsonx::has(body, "matches")) return SearchAnswer::empty(type);
          auto answer = SearchAnswer::read(keyword, type, std::move(body));
          try {
            answer->readMore(answer->matchCount());
          } catch (const std::exception&) {
            // A record its reader rejects stays unread: its row says so when shown.
          }
          return answer;
        });
      };
  co_return co_await offthread::read<std::shared_ptr<SearchAnswer>>(std::move(bytes),
                                                                    std::move(readMatches));
}

QLabel* statusText(const QString& text = QString()) {
  auto* label = new QLabel(text);
  onThemeChange(label, [label] {
    label->setFont(robotoFont(12, 400));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, toQColor(AppConfig::colors().sectionHeadingText));
    label->setPalette(p);
  });
  return label;
}

// A link of the status row: bold, size 12, underlined, in the link colour; reachable with
// Tab and opened with Enter or Space.
TapArea* statusLink(QLabel*& text, const QString& objectName, const QString& accessibleName) {
  auto* tap = new TapArea;
  tap->setObjectName(objectName);
  tap->setAccessibleName(accessibleName);
  auto* layout = new QHBoxLayout(tap);
  layout->setContentsMargins(2, 1, 2, 1);
  layout->setSpacing(2);
  text = new QLabel;
  text->setObjectName(objectName + QStringLiteral("Text"));
  layout->addWidget(text);
  onThemeChange(text, [label = text] {
    QFont font = robotoFont(12, 700);
    font.setUnderline(true);
    label->setFont(font);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, toQColor(AppConfig::colors().linkText));
    label->setPalette(p);
  });
  return tap;
}

}  // namespace

ProviderSearchWidget::ProviderSearchWidget(ProviderSearchType type, QWidget* parent)
    : QWidget(parent), providerSearchType(type), fetcher_(fetchAnswer) {
  setObjectName(searchingDoctors() ? QStringLiteral("ProviderSearchWidget-doctors")
                                   : QStringLiteral("ProviderSearchWidget-locations"));
  const QString kind = QString::fromStdString(searchType());
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  try {
    doctorParameters.initDefaults(webContext().searchOptions().doctorOptions);
    locationParameters.initDefaults(webContext().searchOptions().locationOptions);
  } catch (const std::exception& e) {
    clog.exceptionError(std::string("ProviderSearchState build error: ") + e.what(), e);
    auto* error = new QLabel(
        QStringLiteral("An error occurred while building the search widget: %1").arg(e.what()));
    error->setObjectName(QStringLiteral("buildError"));
    error->setAlignment(Qt::AlignCenter);
    error->setWordWrap(true);
    error->setStyleSheet(QStringLiteral("color: red;"));
    outer->addWidget(error);
    return;
  }

  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("searchPanel"));
  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  panelLayout->setSpacing(0);
  onThemeChange(panel, [panel] { fillBackground(panel, AppConfig::colors().screenBackground); });
  QPointer<ProviderSearchWidget> self(this);
  typeahead_ = new SearchTypeaheadWidget(
      QStringLiteral("Enter a keyword to search for %1.").arg(kind), searchingDoctors(),
      !searchingDoctors(), [self](const TypeaheadSelection& selection) {
        if (!self) return;
        self->runDetached([self, selection] { return self->typeaheadOptionSelected(selection); },
                          "typeahead choice");
      });
  panelLayout->addWidget(typeahead_);
  // The window's Ctrl+F and F5 act on the shown tab.
  setPageAction(this, PageActionKind::find,
                [this] { typeahead_->lineEdit()->setFocus(Qt::ShortcutFocusReason); });
  setPageAction(this, PageActionKind::reload, [this] {
    QPointer<ProviderSearchWidget> guard(this);
    runDetached([guard] { return guard->refreshMatches(); }, "reload");
  });

  // The status row: count, radius, order and filter links.
  statusRow_ = new QWidget;
  statusRow_->setObjectName(QStringLiteral("searchStatus"));
  auto* row = new QHBoxLayout(statusRow_);
  row->setContentsMargins(10, 4, 10, 4);
  row->setSpacing(0);
  countLink_ = statusLink(countText_, QStringLiteral("matchCount"), QString());
  onThemeChange(countText_, [label = countText_] {
    label->setFont(robotoFont(12, 400));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, toQColor(AppConfig::colors().sectionHeadingText));
    label->setPalette(p);
  });
  countLink_->setAccessibleDescription(
      QStringLiteral("Show the %1 search response").arg(kind));
  within_ = statusText(QStringLiteral(" %1 within ").arg(kind));
  within_->setObjectName(QStringLiteral("within"));
  radiusLink_ = statusLink(radiusText_, QStringLiteral("radiusLink"),
                           QStringLiteral("Search for %1 within a specific range").arg(kind));
  orderedBy_ = statusText(QStringLiteral(" ordered by "));
  orderedBy_->setObjectName(QStringLiteral("orderedBy"));
  sortLink_ = statusLink(sortText_, QStringLiteral("sortLink"),
                         QStringLiteral("Order %1 by a specific criteria").arg(kind));
  filterLink_ = statusLink(filterText_, QStringLiteral("filterLink"), QString());
  filterIcon_ = new QLabel;
  filterIcon_->setObjectName(QStringLiteral("filterIcon"));
  filterLink_->layout()->addWidget(filterIcon_);
  onThemeChange(filterIcon_, [icon = filterIcon_] {
    icon->setPixmap(iconPixmap(kFilterIcon, toQColor(AppConfig::colors().linkText), 18));
  });
  clearFilters_ = new TapArea;
  clearFilters_->setObjectName(QStringLiteral("clearFilters"));
  clearFilters_->setAccessibleName(QStringLiteral("Clear filters"));
  auto* clearLayout = new QHBoxLayout(clearFilters_);
  clearLayout->setContentsMargins(2, 1, 2, 1);
  auto* clearIcon = new QLabel;
  clearLayout->addWidget(clearIcon);
  onThemeChange(clearIcon, [clearIcon] {
    clearIcon->setPixmap(iconPixmap(kFilterOffIcon, toQColor(AppConfig::colors().linkText), 18));
  });
  row->addWidget(countLink_);
  row->addWidget(within_);
  row->addWidget(radiusLink_);
  row->addWidget(orderedBy_);
  row->addWidget(sortLink_);
  row->addStretch(1);
  row->addWidget(filterLink_);
  row->addSpacing(6);
  row->addWidget(clearFilters_);
  onThemeChange(statusRow_, [this] {
    fillBackground(statusRow_, AppConfig::colors().sectionHeadingBackground);
  });
  connect(countLink_, &TapArea::tapped, this, &ProviderSearchWidget::showDebugJSON);
  connect(radiusLink_, &TapArea::tapped, this, &ProviderSearchWidget::openRadiusDialog);
  connect(sortLink_, &TapArea::tapped, this, &ProviderSearchWidget::openSortDialog);
  connect(filterLink_, &TapArea::tapped, this, [this] {
    clog.info("Filter tapped");
    openFilterPanel();
  });
  connect(clearFilters_, &TapArea::tapped, this, [this] {
    clog.info("Clear filters tapped");
    QPointer<ProviderSearchWidget> guard(this);
    runDetached([guard] { return guard->clearFilters(); }, "clear filters");
  });
  panelLayout->addWidget(statusRow_);
  column->addWidget(panel);

  // The body: the list, the progress indicator while searching, or a failure message.
  body_ = new QStackedWidget;
  model_ = new SearchResultsModel(this);
  model_->setLabels([](const Doctor& d) { return DoctorCard::semanticsLabelString(d); },
                    [](const Location& l) { return LocationCard::semanticsLabelString(l); });
  results_ = new SearchResultsView(model_);
  auto* listBox = new QWidget;
  auto* listLayout = new QVBoxLayout(listBox);
  listLayout->setContentsMargins(7, 5, 7, 0);
  listLayout->addWidget(results_);
  body_->addWidget(listBox);
  auto* progressBox = new QWidget;
  auto* progressLayout = new QVBoxLayout(progressBox);
  auto* indicator = new CircularProgressIndicator;
  indicator->setObjectName(QStringLiteral("searchProgress"));
  indicator->setAccessibleName(QStringLiteral("Searching for %1").arg(kind));
  onThemeChange(indicator, [indicator] { indicator->setColor(toQColor(AppConfig::colors().bodyText)); });
  progressLayout->addWidget(indicator, 0, Qt::AlignCenter);
  progress_ = indicator;
  body_->addWidget(progressBox);
  errorPanel_ = new FailureView(QString(), QString());
  errorText_ = errorPanel_->sentenceLabel();
  errorText_->setObjectName(QStringLiteral("searchError"));
  retry_ = errorPanel_->retryButton();
  retry_->setObjectName(QStringLiteral("retrySearch"));
  body_->addWidget(errorPanel_);
  connect(errorPanel_, &FailureView::retryRequested, this, [this] {
    QPointer<ProviderSearchWidget> guard(this);
    runDetached([guard] { return guard->refreshMatches(); }, "retry");
  });
  connect(results_, &SearchResultsView::rowOpened, this, &ProviderSearchWidget::openRow);
  column->addWidget(body_, 1);
  onThemeChange(content, [content] { fillBackground(content, AppConfig::colors().screenBackground); });

  // One key binding for the whole screen (a second, nested one would make the keys
  // ambiguous while the list has the focus).
  shortcuts_ = new KeyboardShortcuts(
      content, QStringLiteral("Search %1 response").arg(kind),
      [self]() -> std::optional<Json> {
        if (!self || !self->searchResponse_) return std::nullopt;
        return self->searchResponse_->response().responseData;
      },
      {}, {}, false, JsonViewerUsingLoadingScreen::auto_);
  outer->addWidget(shortcuts_);
  setTabOrder(typeahead_->lineEdit(), typeahead_->clearButton());
  updateStatusRow();
  updateBody();
}

ProviderSearchWidget::~ProviderSearchWidget() {
  if (dialog_) delete dialog_.data();
}

std::string ProviderSearchWidget::searchType() const {
  return searchingDoctors() ? "doctors" : "locations";
}

SearchParameters& ProviderSearchWidget::searchParameters() {
  if (searchingDoctors()) return doctorParameters;
  return locationParameters;
}

const SearchOptionsForType& ProviderSearchWidget::searchOptions() const {
  SearchOptions& options = webContext().searchOptions();
  return searchingDoctors() ? options.doctorOptions : options.locationOptions;
}

int ProviderSearchWidget::matchCount() const {
  return matches_ ? static_cast<int>(matches_->matchCount()) : 0;
}

bool ProviderSearchWidget::anyDisplayFilters() const {
  if (!searchResponse_) return false;
  for (const SearchResponseFilters& f : searchResponse_->response().filters) {
    if (f.shouldDisplay()) return true;
  }
  return false;
}

int ProviderSearchWidget::filterCount() const {
  try {
    auto& self = const_cast<ProviderSearchWidget&>(*this);
    return ::filterCount(self.searchParameters(), searchOptions().filterMapping, selectedKeyword_);
  } catch (const std::exception& e) {
    clog.exceptionError(std::string("filterCount error: ") + e.what(), e);
    throw;
  }
}

std::optional<std::string> ProviderSearchWidget::sortOrder() const {
  if (!searchResponse_) return std::nullopt;
  return searchResponse_->response().sortOrder();
}

std::optional<std::string> ProviderSearchWidget::sortOrderCode() const {
  if (!searchResponse_) return std::nullopt;
  return searchResponse_->response().sortOrderCode();
}

std::optional<std::int64_t> ProviderSearchWidget::searchRangeMiles() const {
  if (!searchResponse_) return std::nullopt;
  return searchResponse_->response().maxRadiusMiles();
}

QString ProviderSearchWidget::statusLabel() const {
  const int n = matchCount();
  const std::string singular = searchingDoctors() ? "doctor" : "location";
  std::string label = n == 1 ? "1 " + singular + " within "
                             : std::to_string(n) + " " + searchType() + " within ";
  if (auto miles = searchRangeMiles()) label += " " + std::to_string(*miles) + " miles";
  if (auto order = sortOrder()) label += " ordered by " + *order;
  return QString::fromStdString(label);
}

void ProviderSearchWidget::runDetached(std::function<QCoro::Task<void>()> action,
                                       const char* what) {
  [](std::function<QCoro::Task<void>()> run, std::string name) -> QCoro::Task<void> {
    try {
      co_await run();
    } catch (const std::exception& e) {
      // Already logged and shown by the screen; this keeps the failure out of the loop.
      clog.warning("Search " + name + " ended with: " + e.what());
    }
  }(std::move(action), what);
}

QCoro::Task<void> ProviderSearchWidget::typeaheadOptionSelected(TypeaheadSelection selection) {
  if (hasSelection(selectedKeyword_) && !sameSelection(selectedKeyword_, selection)) {
    resetSearchParameters();
  }
  co_await kindOptionSelected(std::move(selection));
}

QCoro::Task<void> ProviderSearchWidget::kindOptionSelected(TypeaheadSelection selection) {
  const std::string kind = searchingDoctors() ? "doctor" : "location";
  const auto* text = std::get_if<std::string>(&selection);
  if (!hasSelection(selection) || (text && text->empty())) {
    clog.info("Typeahead selected " + kind + ": null, clearing search results");
    selectedKeyword_ = TypeaheadSelection();
    // A search still on its way must not bring the cleared results back.
    ++searchGeneration_;
    setLoading(false);
    failure_.clear();
    setSearchResponse(nullptr);
    co_return;
  }
  try {
    if (text) {
      clog.info("Typeahead selected " + kind + " keyword: " + *text);
      selectedKeyword_ = *text;
      searchParameters().set("keyword", *text);
    } else {
      const SuggestionPtr& suggestion = std::get<SuggestionPtr>(selection);
      clog.info("Typeahead selected " + kind + ": " + suggestion->toString());
      selectedKeyword_ = suggestion;
      searchParameters().loadFromSuggestion(*suggestion);
    }
    if (searchingDoctors()) {
      Json ids = Json::array();
      for (const std::string& id : webContext().careTeamProviderIds()) ids.push_back(id);
      searchParameters().set("myProviders", std::move(ids));
    }
    co_await getMatches();
  } catch (const std::exception& e) {
    clog.exceptionError(kind + "TypeaheadOptionSelected error: " + e.what(), e);
    throw;
  }
}

QCoro::Task<void> ProviderSearchWidget::refreshMatches() { co_await getMatches(); }

QCoro::Task<void> ProviderSearchWidget::getMatches() {
  const int request = ++searchGeneration_;
  const std::string label = searchingDoctors() ? "Doctor" : "Location";
  const SearchResponseType type =
      searchingDoctors() ? SearchResponseType::doctors : SearchResponseType::locations;
  setLoading(true);
  QPointer<ProviderSearchWidget> self(this);
  std::shared_ptr<SearchAnswer> answer;
  std::optional<ServiceError> failure;
  try {
    SearchParameters& parameters = searchParameters();
    if (parameters.hasData()) {
      clog.info(label + " search parameters: " + parameters.toString());
      std::string url =
          searchingDoctors()
              ? doctorParameters.searchDoctorsURL(serviceBaseUrl, searchOptions().filterMapping)
              : locationParameters.searchLocationsURL(serviceBaseUrl,
                                                      searchOptions().filterMapping);
      answer = co_await fetcher_(std::move(url), searchKeywordOf(parameters), type);
    } else {
      clog.info(label + " search parameters: No data");
    }
  } catch (const std::exception& e) {
    failure = serviceErrorOf(e);
  }
  if (!self) co_return;
  if (request != searchGeneration_) {
    // A newer search is running: its answer is the one to show.
    clog.info(label + " search answer dropped: a newer search is running");
    co_return;
  }
  if (failure) {
    setLoading(false);
    showFailure(*failure);
    emit searchSettled();
    co_return;
  }
  failure_.clear();
  setSearchResponse(answer);
  setLoading(false);
  emit searchSettled();
}

void ProviderSearchWidget::showFailure(const ServiceError& error) {
  failure_ = error.detail();
  const std::string kind = searchingDoctors() ? "doctor" : "location";
  clog.error("The " + kind + " search failed (" + kindName(error.kind()) + "): " + error.detail());
  const QString sentence =
      error.kind() == ServiceErrorKind::unreadable
          ? QStringLiteral("The %1 search answer could not be read.").arg(QString::fromStdString(kind))
          : QStringLiteral("The %1 search is not available right now.").arg(QString::fromStdString(kind));
  errorPanel_->setTexts(sentence, QString::fromStdString(error.detail()));
  // No count: a failed search is not a search without matches.
  matches_ = nullptr;
  searchResponse_ = nullptr;
  model_->setAnswer(nullptr);
  updateStatusRow();
  updateBody();
}

void ProviderSearchWidget::setSearchResponse(SearchAnswerPtr response) {
  searchResponse_ = response;
  if (shortcuts_ && response) shortcuts_->recordShown();  // the earlier answer becomes "previous"
  const std::string kind = searchingDoctors() ? "doctor" : "location";
  if (!response) {
    resetSearchParameters();
    matches_ = nullptr;
    clog.info("Clearing " + kind + " matches");
  } else {
    matches_ = response;
    clog.info("Found " + std::to_string(response->matchCount()) + " " + kind + " matches");
  }
  model_->setAnswer(matches_);
  if (matches_ && !matches_->fullyRead()) {
    const int generation = searchGeneration_;
    QTimer::singleShot(0, this, [this, generation] { readRemainingMatches(generation); });
  }
  updateStatusRow();
  updateBody();
}

void ProviderSearchWidget::readRemainingMatches(int generation) {
  if (generation != searchGeneration_ || !matches_) return;
  try {
    if (!matches_->readMore(kReadStep)) {
      QTimer::singleShot(0, this, [this, generation] { readRemainingMatches(generation); });
    }
  } catch (const std::exception& e) {
    // A match that its reader rejects spoils the answer, as a full read would.
    clog.exceptionError(std::string("Search answer error: ") + e.what(), e);
    showFailure(ServiceError::unreadable(e.what()));
  }
}

void ProviderSearchWidget::setLoading(bool loading) {
  loadingData_ = loading;
  updateBody();
}

void ProviderSearchWidget::updateBody() {
  if (!body_) return;
  QWidget* page = body_->widget(0);
  if (loadingData_) {
    page = body_->widget(1);
  } else if (!failure_.empty()) {
    page = errorPanel_;
  }
  const bool listHadFocus = body_->currentWidget()->isAncestorOf(QApplication::focusWidget());
  body_->setCurrentWidget(page);
  if (listHadFocus && page == errorPanel_) retry_->setFocus();
}

void ProviderSearchWidget::resetSearchParameters() {
  if (searchingDoctors()) {
    doctorParameters.clear();
    doctorParameters.initDefaults(searchOptions());
  } else {
    locationParameters.clear();
    locationParameters.initDefaults(searchOptions());
  }
}

QCoro::Task<void> ProviderSearchWidget::clearFilters() {
  TypeaheadSelection remembered = selectedKeyword_;
  setSearchResponse(nullptr);
  co_await typeaheadOptionSelected(std::move(remembered));
}

void ProviderSearchWidget::updateStatusRow() {
  if (!statusRow_) return;
  statusRow_->setVisible(showSearchStatus());
  if (!showSearchStatus()) return;
  const int n = matchCount();
  const QString count = QString::number(n);
  countText_->setText(count);
  countLink_->setAccessibleName(count);
  const auto miles = searchRangeMiles();
  radiusLink_->setVisible(miles.has_value());
  if (miles) radiusText_->setText(QStringLiteral("%1 mi").arg(*miles));
  orderedBy_->setVisible(n > 0);
  const auto order = sortOrder();
  sortLink_->setVisible(order && n > 0);
  if (order) sortText_->setText(QString::fromStdString(*order));
  const bool filters = n > 0 && anyDisplayFilters();
  const int active = filters ? filterCount() : 0;
  filterLink_->setVisible(filters);
  const QString linkText = QString::fromStdString(::filterLinkText(active));
  filterText_->setText(linkText);
  filterLink_->setAccessibleName(linkText);
  filterIcon_->setVisible(active == 0);
  clearFilters_->setVisible(filters && active > 0);
  statusRow_->setAccessibleName(statusLabel());
}

void ProviderSearchWidget::showDebugJSON() { shortcuts_->showDebugJSON(this); }

void ProviderSearchWidget::openRow(int row) {
  if (const Doctor* doctor = model_->doctorAt(row)) {
    clog.info("Selected doctor: " + doctor->providerId + ": " + doctor->wholeName);
    launchDetail(this, *doctor, "Matches");
  } else if (const Location* location = model_->locationAt(row)) {
    clog.info("Selected location: " + location->locationId + ": " + location->name);
    launchDetail(this, *location, "Matches");
  }
}
