/*
 * Builds the detail screen of one doctor or location from current_ and opens its biography, JSON
 * viewer and scheduling. rebuild() has buildPage() make a whole new page and swaps it for the old
 * one; theme changes, accepted JSON edits and the measuring cycle all go through it. While
 * offstage() is true the page is built for measuring, and recalcHeights() puts the section heights
 * into bodyHeights_; later builds read them through measured(). current_ must hold a doctor or a
 * location, which the constructor and applyJson() both check before anything is built from it.
 */
#include "screens/detail/search_detail.h"

#include <QCoreApplication>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QSvgRenderer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <sstream>
#include <stdexcept>

#include "json_viewer/json_viewer.h"
#include "json_viewer/keyboard_shortcuts.h"
#include "models/search_options.h"
#include "screens/detail/biography_sheet.h"
#include "screens/detail/detail_parts.h"
#include "screens/detail/schedule_launch.h"
#include "services/default_profile_images.h"
#include "services/web_context.h"
#include "shell/card_navigation.h"
#include "shell/router.h"
#include "style/fonts.h"
#include "style/theme.h"
#include "utilities/app_log.h"
#include "widgets/app_bar.h"
#include "widgets/border_container.h"
#include "widgets/contacts.h"
#include "widgets/elided_label.h"
#include "widgets/links.h"
#include "widgets/multi_item_view.h"
#include "widgets/network_image.h"
#include "widgets/page_host.h"
#include "widgets/provider_cards.h"
#include "widgets/rating_bar.h"
#include "widgets/render_error.h"
#include "widgets/section_heading.h"
#include "widgets/small_components.h"
#include "widgets/snackbar.h"
#include "widgets/tap_area.h"
#include "widgets/accessible_parts.h"

using namespace detail_parts;

namespace {

// Two parts side by side (the picture and the heading's details, the schedule button and the
// doctor's bullets), or the first above the second where the row is narrower than
// `sideBySide` (a small window or a large zoom): the second then takes the whole width.
// A `spacing` of -1 is the style's.
class StackWhenNarrow : public QWidget {
 public:
  StackWhenNarrow(QWidget* first, QWidget* second, int sideBySide, int spacing,
                  Qt::Alignment secondBeside, Qt::Alignment firstStacked)
      : first_(first), second_(second), sideBySide_(sideBySide), secondBeside_(secondBeside),
        firstStacked_(firstStacked) {
    layout_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(spacing);
    // The first part keeps its own size, and the second, with stretch 1, gets the rest of the row.
    layout_->addWidget(first, 0, Qt::AlignTop);
    layout_->addWidget(second, 1, secondBeside);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    const bool stacked = width() < sideBySide_;
    // Nothing is touched unless the width crosses the limit: with 420, a change from 500 to 450
    // returns here, while one from 500 to 419 stacks the parts. Changing the layout on every
    // resize would only ask for more layout passes.
    if (stacked == (layout_->direction() == QBoxLayout::TopToBottom)) return;
    layout_->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    layout_->setAlignment(first_, stacked ? firstStacked_ : Qt::AlignTop);
    // An empty alignment lets the stacked second part fill the full width; with secondBeside_ it
    // could keep its hinted width.
    layout_->setAlignment(second_, stacked ? Qt::Alignment() : secondBeside_);
  }

 private:
  QWidget* first_;
  QWidget* second_;
  int sideBySide_;
  Qt::Alignment secondBeside_;
  Qt::Alignment firstStacked_;
  QBoxLayout* layout_;
};

// Below this width the picture (190 wide) goes above the heading's details: beside it they
// would not have room for a phone number with its label.
constexpr int kHeadingSideBySide = 420;
// And the schedule button above the doctor's bullets.
constexpr int kSchedulingSideBySide = 420;

// The return strip along the bottom of the title bar: it takes no room of its own.
class ReturnStrip : public TapArea {
 public:
  // The strip is a child of the bar but belongs to no layout of it, so it has to place itself. It
  // watches the bar's events for that.
  ReturnStrip(QWidget* bar, const std::string& originLabel) : TapArea(bar) {
    setObjectName(QStringLiteral("returnLink"));
    const QString label = QCoreApplication::translate("SearchDetail", "Return to %1").arg(returnLabelText(originLabel));
    setAccessibleName(label);
    setAccessibleDescription(QCoreApplication::translate("SearchDetail", "Closes this page"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(4);
    auto* arrow = new DecorativeIcon;
    arrow->setPixmap(iconPixmap(MaterialIcon::arrowBack, Qt::white, 14, 2.0));
    layout->addWidget(arrow);
    label_ = new ElidedLabel(label);
    label_->setObjectName(QStringLiteral("returnLabel"));
    label_->setFont(robotoFont(14));
    label_->setColor(Qt::white);
    layout->addWidget(label_, 1);
    // The bar is the parent, so it outlives the strip for as long as the filter is in use.
    bar->installEventFilter(this);
  }
  ElidedLabel* label() const { return label_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parentWidget() && (event->type() == QEvent::Resize ||
                                      event->type() == QEvent::Show)) {
      const QWidget* bar = parentWidget();
      // The strip sits 5 above the bar's lower edge and starts 10 from the left. In a bar 66 high
      // with a label hint of 16, h is 18 and the top is 66 - 5 - 18 = 43. The width follows the
      // label, plus 24 for the arrow, spacing and margins, but leaves 10 free on both sides, so a
      // long label is elided.
      const int h = std::max(18, label_->sizeHint().height());
      const int w = std::min(bar->width() - 20, label_->sizeHint().width() + 24);
      // A bar narrower than 20 would give a negative width, which is cut to 0.
      setGeometry(10, bar->height() - 5 - h, std::max(0, w), h);
      // Widgets added to the bar later would otherwise lie over the strip and take its taps.
      raise();
    }
    return TapArea::eventFilter(watched, event);
  }

 private:
  ElidedLabel* label_;
};

}  // namespace

// config_ must be declared before current_, because current_ is copied from the member and not
// from the parameter, which has been moved from by then.
SearchDetailScreen::SearchDetailScreen(SearchDetail config, DetailVisibilityToggles toggles,
                                       QWidget* parent)
    : QWidget(parent),
      config_(std::move(config)),
      current_(config_.detailResponse),
      toggles_(toggles),
      bodyHeights_(std::make_unique<SearchDetailHeightsCalculator>()) {
  setObjectName(QStringLiteral("SearchDetail"));
  // Checked before anything is built: id(), name() and the builders read the location without a
  // test whenever there is no doctor.
  if (!current_.doctor && !current_.location) {
    throw std::invalid_argument("Invalid response from detail service");
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The real pass fixes heights measured for the current size; they must not keep the
  // window from shrinking, or the resize that measures again would never come.
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  setMinimumSize(1, 1);
  clog.info("SearchDetail first shown");
  MeasuringCycle::Hooks hooks;
  hooks.prefix = "";
  hooks.recalcHeights = [this] {
    // Heights of a screen that is not shown yet mean nothing: measure again once it is.
    if (!isVisible()) throw std::runtime_error("SearchDetail is not shown yet");
    recalcHeights();
  };
  hooks.requestRedraw = [this] { rebuild(); };
  // A fresh calculator starts without the old sections, so names not measured again read as 0.0 in
  // measured().
  hooks.replaceCalculator = [this] {
    bodyHeights_ = std::make_unique<SearchDetailHeightsCalculator>();
  };
  hooks.sizerKey = [this] { return key("body.sizer"); };
  hooks.windowHeight = [this] { return static_cast<double>(window()->height()); };
  // The hooks capture this, so the cycle must not call them once the screen is being destroyed;
  // the destructor closes it for that reason.
  cycle_ = std::make_unique<MeasuringCycle>(this, hooks);
  // Registered before the first build: the hook runs once at once, with nothing to rebuild.
  onThemeChange(this, [this] {
    if (page_) rebuild();
  });
  rebuild();
}

SearchDetailScreen::~SearchDetailScreen() {
  // The destructor body runs before the members and child widgets go, so the cycle is closed while
  // everything its hooks use still exists.
  if (cycle_) cycle_->close();
}

// A doctor takes precedence when the response holds both records; name() makes the same choice, so
// the two stay in step.
std::string SearchDetailScreen::id() const {
  return current_.doctor ? current_.doctor->providerId : current_.location->locationId;
}

std::string SearchDetailScreen::name() const {
  return current_.doctor ? current_.doctor->wholeName : current_.location->name;
}

// The result is empty only for a doctor without an address. buildHeadingInfo() relies on this: it
// reads the doctor's address without another test once there is a heading. A doctor's address with
// a missing or empty location name gets the general word.
std::optional<std::string> SearchDetailScreen::addressHeading() const {
  if (current_.location) return QCoreApplication::translate("SearchDetail", "Address").toStdString();
  const auto& address = current_.doctor->address;
  if (!address) return std::nullopt;
  const std::string locationName = address->locationName.value_or("");
  return locationName.empty() ? QCoreApplication::translate("SearchDetail", "Address").toStdString() : locationName;
}

// When both records have attributes, the location's text replaces the doctor's.
std::optional<std::string> SearchDetailScreen::bioHtml() const {
  std::optional<std::string> bio;
  if (current_.doctor && current_.doctor->attributes) bio = current_.doctor->attributes->bioHtml;
  if (current_.location && current_.location->attributes) {
    bio = current_.location->attributes->bioHtml;
  }
  return bio;
}

// A name that has not been measured gives 0.0 rather than an error, which is the normal case in
// the first build.
double SearchDetailScreen::measured(const std::string& name) const {
  const auto it = measured_.find(name);
  return it == measured_.end() ? 0.0 : it->second;
}

void SearchDetailScreen::recalcHeights() {
  // The absent record is passed as null. The pointers lead into current_, so they hold only until
  // applyJson() replaces it.
  bodyHeights_->calculateBodyHeight(current_.doctor ? &*current_.doctor : nullptr,
                                    current_.location ? &*current_.location : nullptr,
                                    offstage(), toggles_);
}

// The order matters here: the heights are copied before the build that reads them, the focused
// control is noted before the old page leaves the window, and the keys move to the new widgets
// before the cycle is told to go on.
void SearchDetailScreen::rebuild() {
  clog.info(std::string("SearchDetail build offstage: ") + colorized(offstage()) + " ");
  // The real pass gives the containers the heights they had in the last layout.
  measured_.clear();
  for (const auto& [name, section] : bodyHeights_->sections) measured_[name] = section.height();
  // The window's own focus widget is used because it is remembered even while another window is
  // active. It may be null, and isAncestorOf() is then false.
  QWidget* focus = window()->focusWidget();
  const bool hadFocus = page_ && page_->isAncestorOf(focus);
  // The control that had the keyboard, found again by name in the fresh page.
  const QString focusName = hadFocus ? focus->objectName() : QString();
  const QString focusSpoken = hadFocus ? focus->accessibleName() : QString();
  QWidget* fresh = new QWidget;
  fresh->setObjectName(QStringLiteral("searchDetailPage"));
  // The new page is complete before the old one is removed. This call also sets shortcuts_ anew,
  // so the focus code below already deals with the fresh page.
  buildGuarded(fresh, "Error building SearchDetail: ", "searchDetail", [this] { return buildPage(); });
  if (page_) {
    // Out of the tree at once (a child of it may be running this); deleted afterwards.
    page_->hide();
    page_->setParent(nullptr);
    page_->deleteLater();
  }
  page_ = fresh;
  key("safeArea")->attach(fresh);
  key("body.sizer")->attach(this);
  // The cycle holds its own reference to the key, so it is renewed with each build.
  cycle_->resizeKey = key("body.sizer");
  layout()->addWidget(fresh);
  if (hadFocus && shortcuts_) {
    // The focus holder keeps the keyboard until the fresh page is shown.
    shortcuts_->setFocus();
    if (!focusName.isEmpty()) {
      // The zero timer waits for the event loop, since the controls of the fresh page are not
      // visible yet and would fail the test below.
      QTimer::singleShot(0, this, [this, shown = QPointer<QWidget>(fresh), focusName, focusSpoken] {
        // By now another rebuild may have replaced the page, or the user may have moved the focus
        // elsewhere; in both cases the focus is left alone.
        if (!shown || shown != page_ || !shortcuts_ || window()->focusWidget() != shortcuts_) return;
        // Several controls can share an object name, so the spoken name has to match too. If none
        // fits, the keyboard stays with the focus holder.
        for (QWidget* w : shown->findChildren<QWidget*>(focusName)) {
          if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
              w->accessibleName() == focusSpoken) {
            w->setFocus(Qt::OtherFocusReason);
            return;
          }
        }
      });
    }
  }
  // The fresh page is the newest child and would otherwise cover an open biography sheet.
  if (sheet_) sheet_->raise();
  cycle_->registerCallbacks();
}

// From the outside in, the page holds the title bar and, below it, the keyboard shortcuts, the
// padding, the body and the list. The order of the containers decides what the keys "body" and
// "body.padding" measure: the first without the outer margins, the second with them.
QWidget* SearchDetailScreen::buildPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("safeArea"));
  fillBackground(page, AppConfig::colors().screenBackground);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(buildAppBar());
  QWidget* list = nullptr;
  // An error in the list is caught here and not left to rebuild(), so the title bar with its ways
  // out still appears above the error label.
  try {
    list = buildList();
  } catch (const std::exception& e) {
    clog.exceptionError(std::string("Error building primaryContainer: ") + e.what(), e);
    list = makeRenderErrorLabel("searchDetail.primaryContainer", e.what());
  }
  BorderContainerOptions bodyOptions;
  bodyOptions.key = key("body");
  // A screen without a parent is its own window, and its height would say nothing about the room
  // available, so no limit is set then.
  if (window() != this) bodyOptions.maxHeight = window()->height();
  bodyOptions.displayBorder = toggles_.drawBodyWrapperBorder;
  auto* body = new BorderContainer(list, "body", bodyOptions);
  BorderContainerOptions paddingOptions;
  paddingOptions.key = key("body.padding");
  paddingOptions.padding = QMarginsF(5, 0, 5, 10);
  auto* padded = new BorderContainer(body, "body.padding", paddingOptions);
  // The callbacks read current_ through this when they are called, so they work on an applied edit
  // and not on the state at build time.
  auto* shortcuts = new KeyboardShortcuts(
      padded, QCoreApplication::translate("SearchDetail", "Search Detail Response for %1").arg(QString::fromStdString(name())),
      [this]() -> std::optional<Json> { return current_.responseData; },
      [this](const Json& map) {
        // A refused edit must reach the viewer, which then keeps it in edit mode.
        if (!applyJson(map))
          throw std::runtime_error("the detail screen can't show this response (see the log)");
      },
      [this]() -> QCoro::Task<Json> { return refreshData(); }, true);
  shortcuts_ = shortcuts;
  layout->addWidget(shortcuts, 1);
  return page;
}

QWidget* SearchDetailScreen::buildAppBar() {
  const AppColors colors = AppConfig::colors();
  auto* bar = new AppBar(QString::fromStdString(name()));
  bar->setAutomaticallyImplyLeading(false);
  // The fixed height leaves room for the strip: the title is aligned to the top, and a strip 18
  // high begins at 43.
  bar->setFixedHeight(66);
  key("appBar")->attach(bar);
  auto* title = new ElidedLabel(QString::fromStdString(name()));
  title->setObjectName(QStringLiteral("appBarTitle"));
  title->setFont(fontFor(colors.appBarTextStyle()));
  title->setColor(Qt::white);
  title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  title->setContentsMargins(0, 2, 0, 0);
  key("appBar.title")->attach(title);
  bar->setTitleWidget(title);
  auto* close = new QToolButton;
  close->setObjectName(QStringLiteral("closeButton"));
  close->setAccessibleName(QCoreApplication::translate("SearchDetail", "Close"));
  close->setAccessibleDescription(QCoreApplication::translate("SearchDetail", "Returns to the dashboard"));
  close->setToolTip(QCoreApplication::translate("SearchDetail", "Close"));
  close->setAutoRaise(true);
  close->setIcon(materialIcon(MaterialIcon::close, Qt::white, 24));
  close->setIconSize(QSize(24, 24));
  close->setFocusPolicy(Qt::StrongFocus);
  // This leaves for the dashboard, while the strip below pops just this page from its host.
  connect(close, &QToolButton::clicked, this, [this] { returnToDashboard(this); });
  bar->addActionWidget(close);
  auto* strip = new ReturnStrip(bar, config_.originLabel);
  key("appBar.bottom")->attach(strip);
  connect(strip, &TapArea::tapped, this, [this] {
    // Outside a PageHost there is nothing to pop, and the tap has no effect.
    if (PageHost* host = PageHost::of(this)) host->popPageOf(this);
  });
  // The strip is created after the close button, so without this Tab would reach the button first.
  QWidget::setTabOrder(strip, close);
  return bar;
}

// There are two shapes. Normally the headings stay fixed and the body below them gets the
// remaining height; when that would leave too little, the headings are handed to the body builder
// and scroll with the sections.
QWidget* SearchDetailScreen::buildList() {
  std::vector<QWidget*> children;
  const bool measuring = offstage();
  if (toggles_.showNameHeading) children.push_back(buildNameHeading());
  if (toggles_.showHeadingInfoRow) children.push_back(buildHeadingInfo());
  // Hidden while measuring: laid out, not painted.
  for (QWidget* child : children) child->setUpdatesEnabled(!measuring);
  if (current_.location && current_.location->hasChips() && toggles_.showLocationChips) {
    children.push_back(buildChips());
  }
  // A measuring build always uses the split shape, because the heights that wholePageScrolls()
  // compares come from measuring.
  if (!measuring && wholePageScrolls()) {
    return current_.doctor ? buildDoctorBody(std::move(children))
                           : buildLocationBody(std::move(children));
  }
  children.push_back(current_.doctor ? buildDoctorBody() : buildLocationBody());
  return new ListViewColumn(children, measuring);
}

// True when the body would get less height than the headings take. With headings of 400 and a
// total of 700, 300 is left and the whole page scrolls; with a total of 800, 400 is left and the
// headings stay fixed. A heading height of 0 means that nothing has been measured, and the answer
// is false.
bool SearchDetailScreen::wholePageScrolls() const {
  const double heading = bodyHeights_->fixedHeadingHeight;
  return heading > 0 && bodyHeights_->bodyHeight - heading < heading;
}

QWidget* SearchDetailScreen::buildNameHeading() {
  SectionHeadingOptions nameOptions;
  nameOptions.text = name();
  nameOptions.padding = 10;
  nameOptions.fontSize = 16;
  nameOptions.ellipsis = true;
  auto* heading = new SectionHeading("nameHeading", nameOptions);
  SectionHeadingOptions idOptions;
  idOptions.text = id();
  idOptions.fontSize = 16;
  auto* idHeading = new SectionHeading("provider_id", idOptions);
  auto* idTap = new TapArea;
  idTap->setObjectName(QStringLiteral("providerIdTap"));
  idTap->setAccessibleName(QCoreApplication::translate("SearchDetail", "ID %1").arg(QString::fromStdString(id())));
  idTap->setAccessibleDescription(QCoreApplication::translate("SearchDetail", "Shows the detail response in the JSON viewer"));
  auto* idLayout = new QHBoxLayout(idTap);
  idLayout->setContentsMargins(2, 0, 2, 0);
  idLayout->addWidget(idHeading);
  connect(idTap, &TapArea::tapped, this, [this] {
    clog.debug("ID tapped.");
    showDebugJSON();
  });
  auto* line = new QWidget;
  auto* lineLayout = new QHBoxLayout(line);
  lineLayout->setContentsMargins(0, 0, 5, 0);
  lineLayout->setSpacing(5);
  // The name takes the spare width and is shortened when the line is narrow; the ID keeps its
  // size, so it stays readable.
  lineLayout->addWidget(heading, 1);
  lineLayout->addWidget(idTap, 0);
  BorderContainerOptions options;
  options.key = key("nameHeading");
  options.padding = QMarginsF(0, 0, 0, 8);
  return new BorderContainer(line, "nameHeading", options);
}

// The result is a picture column (avatar, rating, distance) and a data column (address, contacts,
// biography link), each in a keyed container so that it can be measured. Parts without data, or
// switched off in toggles_, add no widget, so their keys are not attached in that build.
QWidget* SearchDetailScreen::buildHeadingInfo() {
  const AppColors colors = AppConfig::colors();
  // Both casts are needed: a doctor and a location have no common type for the conditional
  // otherwise. The reference leads into current_, so nothing is copied.
  const SearchBase& record = current_.doctor ? static_cast<const SearchBase&>(*current_.doctor)
                                             : static_cast<const SearchBase&>(*current_.location);
  const std::string recordName = name();
  // The picture column.
  std::vector<QWidget*> pictureParts;
  QWidget* avatar = nullptr;
  if (webContext().profileImageType == ProfileImageType::square) {
    avatar = new SquareAvatar(avatarImageFor(record), 180);
  } else {
    avatar = new CircularAvatar(avatarImageFor(record), 90);
  }
  avatar->setAccessibleName(QCoreApplication::translate("SearchDetail", "Picture of %1").arg(QString::fromStdString(recordName)));
  auto* avatarBox = new QWidget;
  auto* avatarLayout = new QHBoxLayout(avatarBox);
  // With these margins a picture of 180 comes to 190, the width set for the column below.
  avatarLayout->setContentsMargins(5, 5, 5, 5);
  avatarLayout->addWidget(avatar);
  pictureParts.push_back(avatarBox);
  const StarRating rating = record.rating.value_or(StarRating());
  // A record without a rating, or with a rating that has no average, gets no bar at all rather
  // than an empty one.
  if (rating.average) {
    auto* bar = new RatingBar(*rating.average);
    // The number is cut after three characters and not rounded: 4.25 becomes "4.250000" and is
    // read as 4.2.
    bar->setAccessibleName(QCoreApplication::translate("SearchDetail", "Rating %1 of 5").arg(QString::fromStdString(std::to_string(*rating.average).substr(0, 3))));
    auto* barRow = row({bar}, 0, Qt::AlignHCenter);
    pictureParts.push_back(barRow);
  }
  TextStyle distanceStyle = colors.bodyTextStyle();
  auto* distance = text(distanceText(record.distanceMiles), distanceStyle);
  distance->setObjectName(QStringLiteral("distance"));
  distance->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  std::ostringstream miles;
  miles.setf(std::ios::fixed);
  // One fixed decimal for the spoken text: a distance of 3 is read as 3.0 miles.
  miles.precision(1);
  miles << record.distanceMiles;
  distance->setAccessibleName(QCoreApplication::translate("SearchDetail", "%1 is %2 miles away").arg(QString::fromStdString(recordName), QString::fromStdString(miles.str())));
  pictureParts.push_back(distance);
  BorderContainerOptions pictureOptions;
  pictureOptions.key = key("body.headingInfo.avatar");
  pictureOptions.width = 190;
  pictureOptions.displayBorder = toggles_.drawHeadingWrapperBorder;
  auto* picture = new BorderContainer(column(pictureParts, 2), "body.headingInfo.avatar", pictureOptions);

  // The data column.
  std::vector<QWidget*> data;
  auto gap = [] {
    auto* spacer = new QWidget;
    spacer->setFixedHeight(3);
    return spacer;
  };
  data.push_back(gap());
  const std::optional<std::string> heading = addressHeading();
  if (heading && toggles_.showHeadingAddress) {
    SectionHeadingOptions headingOptions;
    headingOptions.text = *heading;
    headingOptions.ellipsis = true;
    headingOptions.key = key("body.headingInfo.primaryLocationName");
    auto* headingWidget = new SectionHeading("body.headingInfo.primaryLocationName", headingOptions);
    // The doctor's address can be read directly, as addressHeading() gives no heading without one.
    const Address address = current_.doctor ? *current_.doctor->address : current_.location->address;
    auto* link = new ClickableAddress(address, ClickableAddressOptions(),
                                      QCoreApplication::translate("SearchDetail", "Address for %1").arg(QString::fromStdString(recordName)).toStdString());
    link->setObjectName(QStringLiteral("headingAddress"));
    BorderContainerOptions options;
    options.key = key("body.headingInfo.data.address");
    options.padding = QMarginsF(0, 0, 0, 7);
    options.displayBorder = toggles_.drawHeadingAddressBorder;
    data.push_back(new BorderContainer(column({headingWidget, link}), "body.headingInfo.data.address", options));
  }
  if (toggles_.showHeadingContactInfo) {
    bool hasContacts = false;
    // Failing to collect the contacts costs only this block; without the catch the error would
    // replace the whole list.
    try {
      hasContacts = current_.doctor ? !contactsOf(*current_.doctor).empty()
                                    : !contactsOf(*current_.location).empty();
    } catch (const std::exception& e) {
      clog.warning(std::string("No contacts: ") + e.what());
    }
    if (hasContacts) {
      const DoctorContactInfo* doctorInfo = current_.doctor ? &current_.doctor->contactInfo : nullptr;
      const LocationContactInfo* locationInfo = nullptr;
      // A doctor brings his own contact data and, when known, that of his location, which goes
      // before the response's separate location. The pointers lead into current_; applyJson()
      // replaces it and then rebuilds, so new widgets get new pointers.
      if (current_.location) locationInfo = &current_.location->contactInfo;
      if (current_.doctor && current_.doctor->location) locationInfo = &current_.doctor->location->contactInfo;
      ClickableContactInfo::Options contactOptions;
      contactOptions.bodyHeights = bodyHeights_.get();
      auto* contacts = new ClickableContactInfo(doctorInfo, locationInfo, contactOptions);
      BorderContainerOptions options;
      options.key = key("body.headingInfo.data.contactInfo");
      options.padding = QMarginsF(0, 0, 0, 7);
      options.displayBorder = toggles_.drawHeadingContactInfoBorder;
      data.push_back(new BorderContainer(contacts, "body.headingInfo.data.contactInfo", options));
    }
  }
  if (hasBio() && toggles_.showHeadingInfoBioLink) {
    const std::string more = (current_.doctor ? QCoreApplication::translate("SearchDetail", "More Doctor information") : QCoreApplication::translate("SearchDetail", "More Location information")).toStdString();
    SectionHeadingOptions moreOptions;
    moreOptions.text = more;
    moreOptions.ellipsis = true;
    auto* moreHeading = new SectionHeading("body.headingInfo.data.bioLink", moreOptions);
    auto* readMore = new TapArea;
    readMore->setObjectName(QStringLiteral("readMore"));
    readMore->setAccessibleName(QCoreApplication::translate("SearchDetail", "Read more"));
  // The area is announced as a link, in keeping with its underlined text.
  readMore->setAccessibleRole(QAccessible::Link);
    readMore->setAccessibleDescription(QCoreApplication::translate("SearchDetail", "%1 about %2").arg(QString::fromStdString(more), QString::fromStdString(recordName)));
    auto* readLayout = new QHBoxLayout(readMore);
    readLayout->setContentsMargins(0, 0, 0, 0);
    readLayout->setSpacing(4);
    readLayout->addWidget(icon(kInfoIcon, colors.linkText, 20));
    const LinkTextStyle linkStyle = LinkStyle();
    auto* readText = text(QCoreApplication::translate("SearchDetail", "Read more").toStdString(), linkStyle.text);
    readText->setUnderline(true);
    readLayout->addWidget(readText);
    readLayout->addStretch(1);
    connect(readMore, &TapArea::tapped, this, &SearchDetailScreen::openBiography);
    auto* spacer = new QWidget;
    spacer->setFixedHeight(2);
    BorderContainerOptions options;
    options.key = key("body.headingInfo.data.bioLink");
    options.displayBorder = toggles_.drawHeadingBioBorder;
    data.push_back(new BorderContainer(column({moreHeading, spacer, readMore}), "body.headingInfo.data.bioLink", options));
  }
  data.push_back(gap());
  BorderContainerOptions dataOptions;
  dataOptions.key = key("body.headingInfo.data");
  dataOptions.displayBorder = toggles_.drawHeadingWrapperBorder;
  auto* dataColumn = new BorderContainer(column(data), "body.headingInfo.data", dataOptions);

  // At the limit of 420 the picture's 190 and the gap of 10 leave 220 for the data; below that the
  // picture goes on top, centered.
  auto* infoRow = new StackWhenNarrow(picture, dataColumn, kHeadingSideBySide, 10,
                                     Qt::AlignVCenter, Qt::AlignHCenter);
  BorderContainerOptions options;
  options.key = key("body.headingInfo");
  return new BorderContainer(infoRow, "body.headingInfo", options);
}

QWidget* SearchDetailScreen::buildChips() {
  // buildList() calls this only when there is a location, so it is read without a test.
  const Location& location = *current_.location;
  std::vector<QWidget*> chips;
  // A value the service did not send counts as no: a chip states a fact, and an unknown one is not
  // shown.
  if (location.openWhen.now.value_or(false)) chips.push_back(new IndicatorChip(QCoreApplication::translate("SearchDetail", "Open Now").toStdString()));
  if (location.flags.acceptWalkIns.value_or(false)) chips.push_back(new IndicatorChip(QCoreApplication::translate("SearchDetail", "Walk-ins").toStdString()));
  if (location.hasReservations()) chips.push_back(new IndicatorChip(QCoreApplication::translate("SearchDetail", "Reserve Spot").toStdString()));
  if (location.flags.onsiteImaging.value_or(false)) chips.push_back(new IndicatorChip(QCoreApplication::translate("SearchDetail", "Has Imaging").toStdString()));
  if (location.flags.onsiteLabDraws.value_or(false)) chips.push_back(new IndicatorChip(QCoreApplication::translate("SearchDetail", "Has Lab").toStdString()));
  auto* chipRow = row(chips, 0);
  // The row speaks as one unit, with the same wording that the location's card uses.
  chipRow->setAccessibleName(QString::fromStdString(LocationCard::semanticsLabelOffers(location)));
  BorderContainerOptions options;
  options.key = key("body.location.chips");
  options.padding = QMarginsF(10, 0, 0, 10);
  return new BorderContainer(chipRow, "body.location.chips", options);
}

// Adds exactly two widgets, the header and the content's wrapper, even when there is nothing to
// show. The name is the base of the keys: for a name "x" the header is measured as
// "x.sectionHeader" and the content as "x".
void SearchDetailScreen::addSection(std::vector<QWidget*>& children, const std::string& name,
                                    bool hasData, bool show, const std::string& label,
                                    std::optional<std::string> semanticLabel,
                                    const std::function<QWidget*()>& content, double top,
                                    double bottom) {
  SectionHeader::Options header;
  header.hasData = hasData;
  header.key = key(name + ".sectionHeader");
  header.offstage = offstage();
  header.showSection = show;
  // Section headers take the height measured for the address heading; until there is such a
  // measurement it is 0.
  header.height = measured("body.headingInfo.primaryLocationName");
  header.labelText = label;
  header.semanticLabel = std::move(semanticLabel);
  children.push_back(new SectionHeader(name + ".sectionHeader", header));
  QWidget* container = nullptr;
  // content() runs only when there is data to show, so a caller's function may read that data
  // without testing it again.
  if (hasData && show) {
    BorderContainerOptions options;
    options.key = key(name);
    options.padding = QMarginsF(0, top, 0, bottom);
    container = new BorderContainer(content(), name, options);
  } else {
    container = new BoxNoOp;
  }
  children.push_back(new MultiViewOffstage(container, name, hasData, offstage(), show,
                                           MultiItemViewType::sliverList));
}

// Open scheduling wins over accepting new patients, so a doctor with both gets the booking button;
// with neither the place stays empty. Errors turn into a label here, which keeps the rest of the
// row.
QWidget* SearchDetailScreen::schedulingButton() {
  try {
    const Doctor& doctor = *current_.doctor;
    const AppColors colors = AppConfig::colors();
    if (doctor.openScheduling) {
      auto* button = new QPushButton(QCoreApplication::translate("SearchDetail", "Click to schedule"));
      // Both kinds of button use this object name. When rebuild() looks for the control that had
      // the focus, the accessible name tells them apart.
      button->setObjectName(QStringLiteral("scheduleButton"));
      button->setIcon(materialIcon(kCalendarIcon, Qt::white, 16));
      button->setIconSize(QSize(16, 16));
      button->setFixedSize(160, 18);
      button->setFont(robotoFont(12, 800));
      button->setAccessibleName(QCoreApplication::translate("SearchDetail", "Click to schedule"));
      button->setAccessibleDescription(
          QCoreApplication::translate("SearchDetail", "Loads the scheduling information of %1").arg(QString::fromStdString(doctor.wholeName)));
      button->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; "
                                           "border-radius: 3px; padding: 0 4px; }"
                                           "QPushButton:focus { border: 1px solid white; }")
                                .arg(cssColor(colors.actionButtonBackground)));
      // The handler keeps its own copy, because the reference above leads into current_, whose
      // record can be replaced by an edit.
      const Doctor copy = doctor;
      connect(button, &QPushButton::clicked, this, [this, copy] { launchScheduling(this, copy); });
      return button;
    }
    if (doctor.acceptNewPatients) {
      auto* button = new QPushButton(QCoreApplication::translate("SearchDetail", "Call to schedule"));
      button->setObjectName(QStringLiteral("scheduleButton"));
      button->setIcon(materialIcon(MaterialIcon::phone, Qt::white, 16));
      button->setIconSize(QSize(16, 16));
      button->setFixedSize(140, 16);
      button->setFont(robotoFont(12));
      button->setAccessibleName(QCoreApplication::translate("SearchDetail", "Call to schedule"));
      button->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; "
                                           "border-radius: 10px; padding: 0 4px; }"
                                           "QPushButton:focus { border: 1px solid white; }")
                                .arg(cssColor(colors.actionButtonBackground)));
      connect(button, &QPushButton::clicked, this, [] { clog.info("pressed"); });
      return button;
    }
    return new BoxNoOp;
  } catch (const std::exception& e) {
    clog.exceptionError(std::string("Error building schedulingButton: ") + e.what(), e);
    return makeRenderErrorLabel("searchDetail.schedulingButton", e.what());
  }
}

QWidget* SearchDetailScreen::schedulingRow() {
  const Doctor& doctor = *current_.doctor;
  const AppColors colors = AppConfig::colors();
  // Tested before any widget exists, so throwing leaves nothing behind. The flag is read without a
  // test further down.
  if (!doctor.flags.usesHealthSystemsEmr.has_value()) {
    throw std::runtime_error("The doctor's flags do not say whether it uses the health system's records");
  }
  auto* buttonBox = new QWidget;
  // The margins are part of the fixed size: 215 less 15 and 25 leaves 175 across, and 34 less 2
  // and 2 leaves 30 down, enough for the button of 160 by 18.
  buttonBox->setFixedSize(175 + 15 + 25, 30 + 4);
  auto* buttonLayout = new QHBoxLayout(buttonBox);
  buttonLayout->setContentsMargins(15, 2, 25, 2);
  buttonLayout->addWidget(schedulingButton(), 0, Qt::AlignLeft | Qt::AlignVCenter);
  std::vector<QWidget*> left{buttonBox};
  // Without a known date the column holds just the button, with no empty label under it.
  if (doctor.soonestNewPatient) {
    const TextStyle style = styleOf(colors.bodyText, 0.8 * ThemeSizes::bodyMedium, 500);
    auto* soonestLabel = text(QCoreApplication::translate("SearchDetail", "Soonest Appointment:").toStdString(), style);
    auto* soonest = text(soonestAvailableText(doctor).toStdString(), style);
    soonest->setObjectName(QStringLiteral("soonestAppointment"));
    auto* soonestColumn = column({soonestLabel, soonest});
    soonestColumn->setContentsMargins(15, 0, 0, 0);
    soonestColumn->setAccessibleName(QCoreApplication::translate("SearchDetail", "Soonest Appointment: %1").arg(soonestAvailableText(doctor)));
    left.push_back(soonestColumn);
  }
  std::vector<QWidget*> right;
  if (doctor.acceptNewPatients) right.push_back(new BulletPoint(QCoreApplication::translate("SearchDetail", "Accepts New Patients").toStdString()));
  if (doctor.videoVisits) right.push_back(new BulletPoint(QCoreApplication::translate("SearchDetail", "Offers Video Visits").toStdString()));
  if (*doctor.flags.usesHealthSystemsEmr) {
    right.push_back(new BulletPointWidget(colors.bulletPoint, detailInNetworkLogo(), "inNetwork"));
  }
  // The button's column comes first, so it is the one on top when the row is narrow.
  auto* schedulingWidget = new StackWhenNarrow(column(left), column(right, 4), kSchedulingSideBySide,
                                               -1, Qt::AlignTop, Qt::AlignLeft);
  schedulingWidget->setObjectName(QStringLiteral("schedulingRow"));
  return schedulingWidget;
}

JsonViewer* SearchDetailScreen::showDebugJSON() {
  auto* viewer = new JsonViewer(config_.detailResponse.responseData,
                                QCoreApplication::translate("SearchDetail", "Search Detail Response"),
                                JsonViewerUsingLoadingScreen::no, JsonViewerToUse::internal,
                                JsonEditorToUse::codeEditor, JsonViewEditMode::view);
  PageHost* host = PageHost::of(this);
  // The viewer has no parent yet, so without a host to take it over it must be deleted here. The
  // caller sees null in that case.
  if (!host) {
    delete viewer;
    return nullptr;
  }
  host->pushPage(viewer, PageNames::jsonViewer);
  return viewer;
}

// The edit is parsed into a local response and takes the place of current_ only when it holds a
// record. Any refusal therefore leaves the shown page as it was, and the false result makes the
// callback in buildPage() throw.
bool SearchDetailScreen::applyJson(const Json& map) {
  SearchDetailServiceParameters parameters = current_.parameters;
  try {
    SearchDetailServiceResponse response = SearchDetailServiceResponse::fromJson(map, parameters);
    if (!response.doctor && !response.location) {
      // Keep the shown record rather than an empty screen.
      clog.warning("Edited detail response holds neither a doctor nor a location");
      showSnackbar(this, QCoreApplication::translate("SearchDetail", "The edited response holds neither a doctor nor a location").toStdString());
      return false;
    }
    current_ = std::move(response);
  } catch (const std::exception& e) {
    clog.exceptionError(std::string("Error applying edited detail response: ") + e.what(), e);
    showSnackbar(this, QCoreApplication::translate("SearchDetail", "The edited response can't be shown: %1").arg(QString::fromUtf8(e.what())).toStdString());
    return false;
  }
  // Outside the try block, because the edit has been accepted by now; an error while building is
  // not reported as a bad edit.
  rebuild();
  return true;
}

// Only fetches: the shown record does not change here. After the wait just the local response is
// read, and no member of the screen.
QCoro::Task<Json> SearchDetailScreen::refreshData() {
  SearchDetailServiceResponse response = co_await webContext().loadDetail(id());
  co_return response.responseData;
}

void SearchDetailScreen::openBiography() {
  const std::optional<std::string> bio = bioHtml();
  if (!bio) return;
  // A sheet that is still there is replaced, so there is one at a time. It is deleted later, in
  // case one of its own events is being handled.
  if (sheet_) sheet_->deleteLater();
  const QString title = current_.doctor ? QCoreApplication::translate("SearchDetail", "More Doctor information") : QCoreApplication::translate("SearchDetail", "More Location information");
  sheet_ = new BiographySheet(this, QCoreApplication::translate("SearchDetail", "%1 - %2").arg(title, QString::fromStdString(name())).toStdString(), *bio);
  // Focus goes back to "Read more" (of the current page: a theme switch rebuilds it).
  connect(sheet_, &BiographySheet::closed, this, [this] {
    // The link is looked up when the sheet closes and not captured beforehand, as the page may
    // have been rebuilt in between. A page without the link leaves the focus as it is.
    if (!page_) return;
    if (auto* readMore = page_->findChild<QWidget*>(QStringLiteral("readMore"))) readMore->setFocus();
  });
  sheet_->open();
}

void SearchDetailScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The first size is the one the initial layout gives and not a change by the user, so it is only
  // noted. With a first event for 800 by 600 and then one for 600 by 600, the second alone is
  // reported.
  if (!laidOutOnce_ || !event->oldSize().isValid()) {
    laidOutOnce_ = true;
    return;
  }
  if (event->oldSize() == event->size()) return;
  // The new size is reported before the callbacks are registered, so the cycle already knows of it
  // when they run.
  cycle_->reportResize(QSizeF(event->size()));
  cycle_->registerCallbacks();
}

void SearchDetailScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // While the screen is hidden its recalcHeights hook throws, so measuring can still be pending
  // when it appears; it goes on from here. Once offstage is false, showing the screen again keeps
  // its heights.
  if (cycle_->offstage) cycle_->registerCallbacks();
}
