/*
 * Builds one search tab, for doctors or for locations, on top of a SearchSession that does the
 * searching and holds the answer. Choices, retries, reloads and filter resets go to the session as
 * tasks started through runDetached; nothing waits for them here. The session's signals come back
 * to showAnswer, showFailure and updateBody, which fill the result model, the status row and a
 * stack of list, progress and failure pages. The constructor connects those signals last, when the
 * widgets they touch exist, and then draws the first state itself.
 */
#include "screens/search/provider_search_widget.h"

#include <QCoreApplication>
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
#include "shell/router.h"
#include "style/fonts.h"
#include "style/theme.h"
#include "utilities/app_log.h"
#include "viewmodels/search_results_model.h"
#include "widgets/announcement.h"
#include "widgets/failure_view.h"
#include "widgets/flow_layout.h"
#include "widgets/loading_screen.h"
#include "widgets/page_actions.h"
#include "widgets/provider_cards.h"
#include "widgets/tap_area.h"
#include "widgets/accessible_parts.h"

namespace {

constexpr auto kFilterIcon = MaterialIcon::filterAlt;
constexpr auto kFilterOffIcon = MaterialIcon::filterAltOff;

// The parts of the status sentence that cannot be tapped. The label gets its parent when it is
// added to a layout.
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
  // `text` is an output: the caller's pointer is set to the label inside the link, so that
  // updateStatusRow can later change the words without rebuilding the link.
  auto* tap = new TapArea;
  tap->setObjectName(objectName);
  tap->setAccessibleName(accessibleName);
  tap->setAccessibleRole(QAccessible::Link);
  auto* layout = new QHBoxLayout(tap);
  layout->setContentsMargins(2, 1, 2, 1);
  layout->setSpacing(2);
  text = new QLabel;
  text->setObjectName(objectName + QStringLiteral("Text"));
  layout->addWidget(text);
  // The pointer is copied into the handler because `text` is a reference to the caller's variable,
  // while the handler is kept for later theme changes.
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

// The two parameter members are initialised from session_, so session_ must be initialised before
// them; the order of declaration in the class decides that, not the order written here. The
// session is a child of the widget and is deleted with it.
ProviderSearchWidget::ProviderSearchWidget(ProviderSearchType type, QWidget* parent)
    : QWidget(parent),
      session_(new SearchSession(type == ProviderSearchType::doctors ? SearchResponseType::doctors
                                                                     : SearchResponseType::locations,
                                 this)),
      providerSearchType(type),
      doctorParameters(session_->doctorParameters),
      locationParameters(session_->locationParameters) {
  setObjectName(searchingDoctors() ? QStringLiteral("ProviderSearchWidget-doctors")
                                   : QStringLiteral("ProviderSearchWidget-locations"));
  const QString kind = QString::fromStdString(searchType());
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  try {
    // If the defaults cannot be set up, the tab consists of the error label alone. The early
    // return leaves everything below unbuilt: no typeahead, no status row, no page actions and no
    // connection to the session.
    session_->initDefaults();
  } catch (const std::exception& e) {
    clog.exceptionError(std::string("ProviderSearchState build error: ") + e.what(), e);
    auto* error = new QLabel(
        QCoreApplication::translate("ProviderSearchWidget", "An error occurred while building the search widget: %1").arg(e.what()));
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
  // The callbacks below are handed to other objects, so they hold this guarded pointer instead of
  // `this` and do nothing once the tab is gone.
  QPointer<ProviderSearchWidget> self(this);
  typeahead_ = new SearchTypeaheadWidget(
      searchingDoctors() ? QCoreApplication::translate("ProviderSearchWidget", "Enter a keyword to search for doctors.") : QCoreApplication::translate("ProviderSearchWidget", "Enter a keyword to search for locations."), searchingDoctors(),
      !searchingDoctors(), [self](const TypeaheadSelection& selection) {
        if (!self) return;
        // The selection is copied because the reference is good only during the callback. The
        // inner lambda is not a coroutine itself: it just returns the member's task, which has its
        // own copy.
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
  // The name is left empty because it contains the number of matches; updateStatusRow sets it with
  // each answer. The filter link below is treated the same way.
  countLink_ = statusLink(countText_, QStringLiteral("matchCount"), QString());
  // Replaces the bold, underlined look that statusLink gave this label with the plain look of
  // statusText. The count can still be tapped, so this styling has to come after the one in
  // statusLink.
  onThemeChange(countText_, [label = countText_] {
    label->setFont(robotoFont(12, 400));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, toQColor(AppConfig::colors().sectionHeadingText));
    label->setPalette(p);
  });
  countLink_->setAccessibleDescription(searchingDoctors() ? QCoreApplication::translate("ProviderSearchWidget", "Show the doctors search response") : QCoreApplication::translate("ProviderSearchWidget", "Show the locations search response"));
  within_ = statusText(searchingDoctors() ? QCoreApplication::translate("ProviderSearchWidget", " doctors within ") : QCoreApplication::translate("ProviderSearchWidget", " locations within "));
  within_->setObjectName(QStringLiteral("within"));
  radiusLink_ = statusLink(radiusText_, QStringLiteral("radiusLink"),
                           searchingDoctors() ? QCoreApplication::translate("ProviderSearchWidget", "Search for doctors within a specific range") : QCoreApplication::translate("ProviderSearchWidget", "Search for locations within a specific range"));
  orderedBy_ = statusText(QCoreApplication::translate("ProviderSearchWidget", " ordered by "));
  orderedBy_->setObjectName(QStringLiteral("orderedBy"));
  sortLink_ = statusLink(sortText_, QStringLiteral("sortLink"),
                         searchingDoctors() ? QCoreApplication::translate("ProviderSearchWidget", "Order doctors by a specific criteria") : QCoreApplication::translate("ProviderSearchWidget", "Order locations by a specific criteria"));
  filterLink_ = statusLink(filterText_, QStringLiteral("filterLink"), QString());
  filterIcon_ = new DecorativeIcon;
  filterIcon_->setObjectName(QStringLiteral("filterIcon"));
  // The icon goes into the link's own layout, so a tap on it counts as a tap on the link.
  filterLink_->layout()->addWidget(filterIcon_);
  onThemeChange(filterIcon_, [icon = filterIcon_] {
    icon->setPixmap(iconPixmap(kFilterIcon, toQColor(AppConfig::colors().linkText), 18));
  });
  clearFilters_ = new TapArea;
  clearFilters_->setObjectName(QStringLiteral("clearFilters"));
  clearFilters_->setAccessibleName(QCoreApplication::translate("ProviderSearchWidget", "Clear filters"));
  auto* clearLayout = new QHBoxLayout(clearFilters_);
  clearLayout->setContentsMargins(2, 1, 2, 1);
  auto* clearIcon = new DecorativeIcon;
  clearLayout->addWidget(clearIcon);
  onThemeChange(clearIcon, [clearIcon] {
    clearIcon->setPixmap(iconPixmap(kFilterOffIcon, toQColor(AppConfig::colors().linkText), 18));
  });
  // The sentence wraps at its links on a narrow window; the filter links stay at the right,
  // on a line of their own when the last line has no room for them.
  auto* sentence = new QWidget;
  sentence->setObjectName(QStringLiteral("searchStatusSentence"));
  // The order of adding is the order of the sentence, for example "12", " doctors within ", "25
  // mi", " ordered by " and the name of the order.
  auto* flow = new FlowLayout(sentence);
  flow->setLastAtRight(true);
  flow->addWidget(countLink_);
  flow->addWidget(within_);
  flow->addWidget(radiusLink_);
  flow->addWidget(orderedBy_);
  flow->addWidget(sortLink_);
  auto* filters = new QWidget;
  filters->setObjectName(QStringLiteral("searchFilterLinks"));
  auto* filtersLayout = new QHBoxLayout(filters);
  filtersLayout->setContentsMargins(6, 0, 0, 0);
  filtersLayout->setSpacing(6);
  filtersLayout->addWidget(filterLink_);
  filtersLayout->addWidget(clearFilters_);
  // Has to be the last widget added, because setLastAtRight moves whichever comes last to the
  // right edge. Both filter links sit in one box so that they wrap together.
  flow->addWidget(filters);
  QSizePolicy wraps(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // The height depends on the width here: narrowing the window turns one line into several.
  wraps.setHeightForWidth(true);
  sentence->setSizePolicy(wraps);
  row->addWidget(sentence, 1);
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
  markPlainContainer(body_);
  model_ = new SearchResultsModel(this);
  // Both kinds of labels are supplied whichever type the tab searches, so the model needs no
  // knowledge of the tab's type. They come from the cards, which keeps the spoken text and the
  // card's text in one place.
  model_->setLabels([](const Doctor& d) { return DoctorCard::semanticsLabelString(d); },
                    [](const Location& l) { return LocationCard::semanticsLabelString(l); },
                    [](const Doctor& d) { return DoctorCard::spokenDetails(d).toStdString(); },
                    [](const Location& l) { return LocationCard::spokenDetails(l).toStdString(); });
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
  indicator->setAccessibleName(searchingDoctors()
                                   ? QCoreApplication::translate("ProviderSearchWidget", "Searching for doctors")
                                   : QCoreApplication::translate("ProviderSearchWidget", "Searching for locations"));
  onThemeChange(indicator, [indicator] { indicator->setColor(toQColor(AppConfig::colors().bodyText)); });
  progressLayout->addWidget(indicator, 0, Qt::AlignCenter);
  progress_ = indicator;
  body_->addWidget(progressBox);
  // Starts without texts; showFailure fills them in before updateBody brings the page forward. The
  // sentence label and the retry button taken from it below remain parts of this panel.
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
      content, searchingDoctors() ? QCoreApplication::translate("ProviderSearchWidget", "Search doctors response") : QCoreApplication::translate("ProviderSearchWidget", "Search locations response"),
      [self]() -> std::optional<Json> {
        // Read at the moment the viewer asks, so it gets the current answer. Before the first
        // answer there is nothing to show, which the empty optional says.
        if (!self || !self->searchResponse()) return std::nullopt;
        return self->searchResponse()->response().responseData;
      },
      {}, {}, false, JsonViewerUsingLoadingScreen::auto_);
  // The shortcuts widget goes into the outer layout in place of `content`, which it was given
  // above, so that its keys work for the whole tab.
  outer->addWidget(shortcuts_);
  setTabOrder(typeahead_->lineEdit(), typeahead_->clearButton());
  // The earlier answer becomes the viewer's "previous" before the new one is shown.
  connect(session_, &SearchSession::answerArriving, this, [this] {
    if (shortcuts_) shortcuts_->recordShown();
  });
  connect(session_, &SearchSession::answerChanged, this, &ProviderSearchWidget::showAnswer);
  connect(session_, &SearchSession::failed, this, &ProviderSearchWidget::showFailure);
  connect(session_, &SearchSession::loadingChanged, this, &ProviderSearchWidget::updateBody);
  connect(session_, &SearchSession::settled, this, &ProviderSearchWidget::searchSettled);
  // No session signal has arrived at this point, so the row and the body are brought to their
  // first state by hand.
  updateStatusRow();
  updateBody();
}

ProviderSearchWidget::~ProviderSearchWidget() {
  if (dialog_) delete dialog_.data();
}

std::string ProviderSearchWidget::searchType() const {
  return searchingDoctors() ? "doctors" : "locations";
}

SearchParameters& ProviderSearchWidget::searchParameters() { return session_->parameters(); }

const SearchOptionsForType& ProviderSearchWidget::searchOptions() const {
  return session_->options();
}

// Serves both as the accessible name of the status row and as the announcement after a search. The
// radius and the order may each be absent, which makes four sentences per search type. With 12
// matches, 25 miles and an order named "Distance", the untranslated text is "12 doctor(s) within
// 25 miles ordered by Distance".
QString ProviderSearchWidget::statusLabel() const {
  // One sentence per combination, so that each language orders its own parts.
  const int n = matchCount();
  const auto miles = searchRangeMiles();
  const auto order = sortOrder();
  const QString sortName = order ? QString::fromStdString(*order) : QString();
  // Passing n lets the translation choose its plural form and fills in %n. Since the text arrives
  // here as a variable, the QT_TRANSLATE_N_NOOP around each literal is what lets the translation
  // tools find it.
  const auto t = [n](const char* text) {
    return QCoreApplication::translate("ProviderSearchWidget", text, nullptr, n);
  };
  if (searchingDoctors()) {
    // The miles are filled in first and the name second: each arg() replaces the lowest number
    // left, so %1 takes the miles and %2 the order.
    if (miles && order)
      return t(QT_TRANSLATE_N_NOOP("ProviderSearchWidget", "%n doctor(s) within  %1 miles ordered by %2"))
          .arg(*miles)
          .arg(sortName);
    if (miles) return t(QT_TRANSLATE_N_NOOP("ProviderSearchWidget", "%n doctor(s) within  %1 miles")).arg(*miles);
    if (order) return t(QT_TRANSLATE_N_NOOP("ProviderSearchWidget", "%n doctor(s) within  ordered by %1")).arg(sortName);
    return t(QT_TRANSLATE_N_NOOP("ProviderSearchWidget", "%n doctor(s) within "));
  }
  if (miles && order)
    return t(QT_TRANSLATE_N_NOOP("ProviderSearchWidget", "%n location(s) within  %1 miles ordered by %2"))
        .arg(*miles)
        .arg(sortName);
  if (miles) return t(QT_TRANSLATE_N_NOOP("ProviderSearchWidget", "%n location(s) within  %1 miles")).arg(*miles);
  if (order) return t(QT_TRANSLATE_N_NOOP("ProviderSearchWidget", "%n location(s) within  ordered by %1")).arg(sortName);
  return t(QT_TRANSLATE_N_NOOP("ProviderSearchWidget", "%n location(s) within "));
}

// Starts the action at once and returns at its first suspension; the task is dropped and runs on
// by itself. `what` only names the action in the log.
void ProviderSearchWidget::runDetached(std::function<QCoro::Task<void>()> action,
                                       const char* what) {
  // The lambda has no captures on purpose: captures would live in the temporary lambda object,
  // which is gone at the end of this statement while the coroutine may still be suspended.
  // Parameters are kept in the coroutine's frame. The name becomes a std::string for the same
  // reason.
  [](std::function<QCoro::Task<void>()> run, std::string name) -> QCoro::Task<void> {
    try {
      co_await run();
    } catch (const std::exception& e) {
      // Already logged and shown by the screen; this keeps the failure out of the loop.
      clog.warning("Search " + name + " ended with: " + e.what());
    }
  }(std::move(action), what);
}

// Taken by value so that the selection outlives the callback that started the task, then moved on
// into the session.
QCoro::Task<void> ProviderSearchWidget::typeaheadOptionSelected(TypeaheadSelection selection) {
  co_await session_->choose(std::move(selection));
}

QCoro::Task<void> ProviderSearchWidget::refreshMatches() { co_await session_->refresh(); }

// An answer that arrived but could not be read gets its own sentence; every other kind of error is
// reported as the search being unavailable. The details from the error go below the sentence.
void ProviderSearchWidget::showFailure() {
  if (!session_->failure()) return;
  const ServiceError& error = *session_->failure();
  const bool unreadable = error.kind() == ServiceErrorKind::unreadable;
  const QString sentence =
      searchingDoctors()
          ? (unreadable ? QCoreApplication::translate("ProviderSearchWidget", "The doctor search answer could not be read.") : QCoreApplication::translate("ProviderSearchWidget", "The doctor search is not available right now."))
          : (unreadable ? QCoreApplication::translate("ProviderSearchWidget", "The location search answer could not be read.") : QCoreApplication::translate("ProviderSearchWidget", "The location search is not available right now."));
  errorPanel_->setTexts(sentence, error.shownDetail());
  // Empties the list, so that matches of an earlier search do not come back beside a failed one.
  model_->setAnswer(nullptr);
  updateStatusRow();
  updateBody();
}

// The model gets the answer before the row and the body are redrawn, and the announcement comes
// last. When the status row is not to be shown, nothing is spoken either.
void ProviderSearchWidget::showAnswer() {
  model_->setAnswer(session_->answer());
  updateStatusRow();
  updateBody();
  // Each search's outcome is spoken once, as the status row reads it.
  if (statusRow_ && showSearchStatus()) announce(this, statusLabel());
}

// Picks the page from the session's state alone, so it can be called after any change. Loading is
// tested before failure: during a retry the progress indicator shows even if the last failure is
// still stored.
void ProviderSearchWidget::updateBody() {
  if (!body_) return;
  QWidget* page = body_->widget(0);
  if (session_->loading()) {
    page = body_->widget(1);
  } else if (session_->failure()) {
    page = errorPanel_;
  }
  // Asked before the switch, because changing the page moves the focus away from the one being
  // hidden.
  const bool listHadFocus = body_->currentWidget()->isAncestorOf(QApplication::focusWidget());
  body_->setCurrentWidget(page);
  // The retry button takes the focus only if it was inside the page just replaced. Someone typing
  // in the search field keeps the focus there when a search fails.
  if (listHadFocus && page == errorPanel_) retry_->setFocus();
}

void ProviderSearchWidget::resetSearchParameters() { session_->resetParameters(); }

QCoro::Task<void> ProviderSearchWidget::clearFilters() { co_await session_->clearFilters(); }

// Recomputes the whole row from the current answer and parameters. A hidden row keeps its old
// texts, which does no harm since they are set again before it is next shown.
void ProviderSearchWidget::updateStatusRow() {
  if (!statusRow_) return;
  statusRow_->setVisible(showSearchStatus());
  if (!showSearchStatus()) return;
  const int n = matchCount();
  const QString count = QString::number(n);
  countText_->setText(count);
  countLink_->setAccessibleName(
      searchingDoctors() ? QCoreApplication::translate("ProviderSearchWidget", "%n doctor(s)", nullptr, n)
                         : QCoreApplication::translate("ProviderSearchWidget", "%n location(s)", nullptr, n));
  const auto miles = searchRangeMiles();
  // Without a radius the link disappears and its old text stays unused.
  radiusLink_->setVisible(miles.has_value());
  if (miles) {
    radiusText_->setText(QCoreApplication::translate("ProviderSearchWidget", "%1 mi").arg(*miles));
    // The link says its value: the text beside it is not read with it.
    radiusLink_->setAccessibleName(
        (searchingDoctors()
             ? QCoreApplication::translate("ProviderSearchWidget",
                                           "Search for doctors within a specific range, now %1 miles")
             : QCoreApplication::translate("ProviderSearchWidget",
                                           "Search for locations within a specific range, now %1 miles"))
            .arg(*miles));
  }
  // With no matches there is nothing to order, so the words and the order link both go, even if an
  // order is set.
  orderedBy_->setVisible(n > 0);
  const auto order = sortOrder();
  sortLink_->setVisible(order && n > 0);
  if (order) {
    sortText_->setText(QString::fromStdString(*order));
    sortLink_->setAccessibleName(
        (searchingDoctors()
             ? QCoreApplication::translate("ProviderSearchWidget", "Order doctors by a specific criteria, now %1")
             : QCoreApplication::translate("ProviderSearchWidget",
                                           "Order locations by a specific criteria, now %1"))
            .arg(QString::fromStdString(*order)));
  }
  // Example: with 12 matches and no filter active, the filter link shows with its icon and the
  // clear link is hidden; with 2 active, the icon goes and the clear link appears. With no matches
  // `filters` is false, `active` is taken as 0 and both links are hidden.
  const bool filters = n > 0 && anyDisplayFilters();
  const int active = filters ? filterCount() : 0;
  filterLink_->setVisible(filters);
  const QString linkText = QString::fromStdString(::filterLinkText(active));
  filterText_->setText(linkText);
  filterLink_->setAccessibleName(linkText);
  filterIcon_->setVisible(active == 0);
  clearFilters_->setVisible(filters && active > 0);
  // Uses the same sentence that showAnswer announces, so that the row reads as one phrase instead
  // of separate pieces.
  statusRow_->setAccessibleName(statusLabel());
}

void ProviderSearchWidget::showDebugJSON() { shortcuts_->showDebugJSON(this); }

// The model is asked for a doctor first and then for a location; the pointer that is not null
// decides which detail page opens. A row that gives neither is ignored.
void ProviderSearchWidget::openRow(int row) {
  if (const Doctor* doctor = model_->doctorAt(row)) {
    clog.info("Selected doctor: " + doctor->providerId + ": " + doctor->wholeName);
    launchDetail(this, *doctor, "Matches");
  } else if (const Location* location = model_->locationAt(row)) {
    clog.info("Selected location: " + location->locationId + ": " + location->name);
    launchDetail(this, *location, "Matches");
  }
}
