/*
 * Builds the search page as an app bar with two tabs above a stack of two provider searches, one
 * for doctors and one for locations. The tab bar is where a switch starts: a click, a key or
 * selectTab() changes its index, and its currentChanged signal drives onTabChange(), which brings
 * the remembered index, the stack and the tab pictures into line. Tab and stack indexes must
 * therefore match, 0 for doctors and 1 for locations. On its first show the page puts the keyboard
 * into the selected tab's search field.
 */
#include "screens/search/search_matches_page.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "screens/search/provider_search_widget.h"
#include "screens/search/search_typeahead_widget.h"
#include "shell/router.h"
#include "style/fonts.h"
#include "style/theme.h"
#include "utilities/app_log.h"
#include "widgets/accessible_parts.h"
#include "widgets/app_bar.h"
#include "widgets/small_components.h"

SearchMatches::SearchMatches(QString titleText, ProfileImageType imageType, bool debugFlag,
                             QWidget* parent)
    : QWidget(parent),
      title(std::move(titleText)),
      profileImageType(imageType),
      debug(debugFlag),
      appBar_(new AppBar(QCoreApplication::translate("SearchMatchesPage", "Provider Search"))),
      tabs_(new QTabBar),
      close_(new QToolButton),
      doctorPicture_(new TabSvg("assets/svg/tab-doctor.svg", true)),
      locationPicture_(new TabSvg("assets/svg/tab-location.svg", false)),
      stack_(new QStackedWidget) {
  setObjectName(QStringLiteral("SearchMatches"));
  markPlainContainer(stack_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  appBar_->setAutomaticallyImplyLeading(false);
  auto* titleBox = new QWidget;
  titleBox->setObjectName(QStringLiteral("AppBarTitle"));
  auto* titleLayout = new QHBoxLayout(titleBox);
  titleLayout->setContentsMargins(15, 2, 10, 0);
  auto* titleLabel = new QLabel(QCoreApplication::translate("SearchMatchesPage", "Provider Search"));
  titleLabel->setObjectName(QStringLiteral("searchTitle"));
  titleLabel->setAccessibleName(QCoreApplication::translate("SearchMatchesPage", "Provider Search by Lorvath"));
  titleBox->setAccessibleName(QCoreApplication::translate("SearchMatchesPage", "Provider Search by Lorvath"));
  titleLayout->addWidget(titleLabel);
  onThemeChange(titleLabel, [titleLabel] {
    titleLabel->setFont(robotoFont(20, 400));
    titleLabel->setStyleSheet(QStringLiteral("color: white;"));
  });
  appBar_->setTitleWidget(titleBox);

  close_->setObjectName(QStringLiteral("closeSearch"));
  close_->setAccessibleName(QCoreApplication::translate("SearchMatchesPage", "Close"));
  close_->setToolTip(QCoreApplication::translate("SearchMatchesPage", "Back to the dashboard"));
  close_->setAutoRaise(true);
  close_->setIcon(materialIcon(MaterialIcon::close, Qt::white, 22));
  appBar_->addActionWidget(close_);
  connect(close_, &QToolButton::clicked, this, [this] { returnToDashboard(this); });

  auto* strip = new QWidget;
  strip->setObjectName(QStringLiteral("AppBarTabs"));
  // A tab is 32 px high by the style sheet below: 24 of height, 2 and 4 of padding and 2 of
  // border. If those grow past 35, this height has to grow with them.
  strip->setFixedHeight(35);
  auto* stripLayout = new QHBoxLayout(strip);
  stripLayout->setContentsMargins(5, 0, 0, 0);
  tabs_->setObjectName(QStringLiteral("searchTabs"));
  tabs_->setExpanding(false);
  tabs_->setDrawBase(false);
  tabs_->setFocusPolicy(Qt::StrongFocus);
  tabs_->addTab(QCoreApplication::translate("SearchMatchesPage", "Doctors"));
  tabs_->addTab(QCoreApplication::translate("SearchMatchesPage", "Locations"));
  tabs_->setTabButton(0, QTabBar::LeftSide, doctorPicture_);
  tabs_->setTabButton(1, QTabBar::LeftSide, locationPicture_);
  tabs_->setAccessibleTabName(0, QCoreApplication::translate("SearchMatchesPage", "Doctors Tab"));
  tabs_->setAccessibleTabName(1, QCoreApplication::translate("SearchMatchesPage", "Locations Tab"));
  tabs_->setAccessibleName(QCoreApplication::translate("SearchMatchesPage", "Search for doctors or locations"));
  stripLayout->addWidget(tabs_, 0, Qt::AlignLeft | Qt::AlignBottom);
  stripLayout->addStretch(1);
  onThemeChange(tabs_, [this] {
    // Only the underline of the selected tab follows the theme. The text is white throughout, at
    // 179/255 or about 70% opacity on a tab that is not selected.
    const AppColors colors = AppConfig::colors();
    tabs_->setStyleSheet(
        QStringLiteral("QTabBar::tab { color: rgba(255, 255, 255, 179); background: transparent;"
                       " height: 24px; padding: 2px 8px 4px 6px; font-size: 14px;"
                       " border: none; border-bottom: 2px solid transparent; }"
                       "QTabBar::tab:selected { color: white; border-bottom: 2px solid %1; }"
                       "QTabBar::tab:focus { text-decoration: underline; }")
            .arg(cssColor(colors.tabIndicator)));
  });
  appBar_->setBottom(strip);
  layout->addWidget(appBar_);

  doctors_ = new ProviderSearchWidget(ProviderSearchType::doctors);
  locations_ = new ProviderSearchWidget(ProviderSearchType::locations);
  // The stack takes ownership, so the searches are made without a parent. Adding doctors first
  // gives it page 0, the number of its tab; swapping these two lines would show the wrong search
  // under each tab.
  stack_->addWidget(doctors_);
  stack_->addWidget(locations_);
  layout->addWidget(stack_, 1);
  onThemeChange(this, [this] { fillBackground(this, AppConfig::colors().screenBackground); });

  // Connected last, because adding the first tab to a QTabBar already emits currentChanged, before
  // the stack has its pages. That signal is not missed: selectedTab_, the pictures and the stack
  // all begin at doctors.
  connect(tabs_, &QTabBar::currentChanged, this, &SearchMatches::onTabChange);
  clog.info("SearchMatches: the search page is shown for the first time");
}

// Goes through the tab bar so that onTabChange() does the rest. Asking for the current tab, or for
// an index the bar doesn't have, changes nothing.
void SearchMatches::selectTab(int index) { tabs_->setCurrentIndex(index); }

void SearchMatches::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (startedFocus_) return;
  // Set once and not cleared, so a later show leaves the focus where the user had it.
  startedFocus_ = true;
  focusSearchField();
  // Again after the page change settles: the page below loses its focus on this turn.
  QTimer::singleShot(0, this, [this] {
    if (!isVisible()) return;  // already left
    QWidget* now = window()->focusWidget();
    // Focus moves again only if nothing holds it, it lies outside this page or it sits on the
    // close button. A user who has already reached another control here keeps it.
    if (!now || !isAncestorOf(now) || now == close_) focusSearchField();
  });
}

void SearchMatches::focusSearchField() {
  ProviderSearchWidget* search = selectedTab_ == 0 ? doctors_ : locations_;
  // A search that has no typeahead to offer leaves the focus as it is.
  if (search->typeahead()) search->typeahead()->lineEdit()->setFocus(Qt::OtherFocusReason);
}

void SearchMatches::onTabChange(int index) {
  selectedTab_ = index;
  stack_->setCurrentIndex(index);
  doctorPicture_->setSelected(index == 0);
  locationPicture_->setSelected(index == 1);
  clog.trace("Tab changed to: " + std::to_string(index));
}
