/*
 * Draws one appointment as a tappable card: a date badge, a title, a detail area laid out for the
 * card's size, an arrow, and follow-up buttons that suit a coming, past or cancelled visit. The
 * constructor builds it all once from the stored appointment, and the detail builders share the
 * text helpers, the link wrappers and the avatar box. Nothing here opens a page: taps and presses
 * end in signals that carry the appointment, doctor or location. Theme callbacks refresh the label
 * fonts, icons and theme colors.
 */
#include "widgets/appointment_card.h"

#include <QCoreApplication>
#include <QFrame>
#include <QFontMetrics>
#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

#include "style/fonts.h"
#include "style/language.h"
#include "utilities/extensions.h"
#include "style/theme.h"
#include "utilities/app_log.h"
#include "utilities/extensions.h"
#include "widgets/date_views.h"
#include "widgets/elided_label.h"
#include "widgets/links.h"
#include "widgets/network_image.h"
#include "widgets/provider_cards.h"
#include "widgets/tap_area.h"
#include "widgets/accessible_parts.h"

namespace {

// A button of the stacked follow-up actions: 240 wide where there is room.
class StackedActionButton : public QPushButton {
 public:
  using QPushButton::QPushButton;
  QSize sizeHint() const override { return {240, 18}; }
};

// Glyphs of the Material Icons font that the shared icon list does not name.
constexpr auto kFormatListNumbered = MaterialIcon::formatListNumbered;
constexpr auto kEditNote = MaterialIcon::editNote;
constexpr auto kCalendarToday = MaterialIcon::calendarToday;

constexpr double kSmallText = 0.9 * ThemeSizes::bodyMedium;

QString qs(const std::string& text) { return QString::fromStdString(text); }

// Makes a label whose look comes from a function instead of a fixed value, so each theme change
// works out font and color anew. A `maxLines` of 0 turns eliding off; `name` may be null, and then
// no object name is set.
ElidedLabel* text(const QString& value, std::function<TextStyle()> style, int maxLines = 0,
                  const char* name = nullptr) {
  auto* label = new ElidedLabel(value);
  if (name) label->setObjectName(QString::fromLatin1(name));
  label->setMaxLines(maxLines);
  label->setElide(maxLines > 0);
  onThemeChange(label, [label, style = std::move(style)] {
    const TextStyle s = style();
    label->setFont(fontFor(s));
    label->setColor(toQColor(s.color));
  });
  return label;
}

// cardText (or the default text color) at `size`.
std::function<TextStyle()> cardStyle(double size, int weight, bool defaultColor = false) {
  // Size and weight are captured, but the palette is read when the function runs: reading it
  // outside would freeze the colors of the theme in use when the card was built.
  return [size, weight, defaultColor] {
    const AppColors colors = AppConfig::colors();
    return TextStyle{defaultColor ? colors.bodyText : colors.cardText, size, weight, false, "",
                     false};
  };
}

// headingStyle: cardText, the medium body size, bold.
std::function<TextStyle()> headingStyle() { return cardStyle(ThemeSizes::bodyMedium, 700); }

// Gives `widget` a layout that it then owns. The widget must not have one yet, as Qt refuses a
// second layout. Margins are in the order left, top, right, bottom.
QVBoxLayout* vbox(QWidget* widget, QMargins margins = {}, int spacing = 0) {
  auto* layout = new QVBoxLayout(widget);
  layout->setContentsMargins(margins);
  layout->setSpacing(spacing);
  return layout;
}

QHBoxLayout* hbox(QWidget* widget, QMargins margins = {}, int spacing = 0) {
  auto* layout = new QHBoxLayout(widget);
  layout->setContentsMargins(margins);
  layout->setSpacing(spacing);
  return layout;
}

// The separator goes in front of an entry once something has been joined: "A" and "B" give "A, B",
// and an empty list gives an empty string.
std::string specialtiesText(const Doctor& doctor) {
  std::string joined;
  for (const std::string& s : doctor.specialties) joined += (joined.empty() ? "" : ", ") + s;
  return joined;
}

}  // namespace

// Puts together the sentence a screen reader says for the card. The head joins the time word, the
// type and the date; the first two are left out when empty, and the date falls back to "no date",
// so the head has at least one part. With no time word, type "Checkup", no date, doctor A and
// place B, the result is "Checkup, no date, with A, at B".
QString spokenAppointmentLabel(const PatientAppointment& a) {
  const auto t = [](const char* text) { return QCoreApplication::translate("AppointmentCard", text); };
  QStringList head;
  const QString when = whenText(a.whenDescription());
  if (!when.isEmpty()) head << when;
  if (a.appointmentType && !a.appointmentType->empty()) head << qs(*a.appointmentType);
  head << (a.appointmentDateTime
               ? qs(toSpokenSchedulingFormat(*a.appointmentDateTime, displayLanguage()))
               : t(QT_TRANSLATE_NOOP("AppointmentCard", "no date")));
  const QString first = head.join(QStringLiteral(", "));
  // The fallback applies when the provider name is absent, not when it is present but empty; an
  // empty result drops the "with" part below.
  const QString doctor = qs(a.providerName.value_or(a.doctor.wholeName));
  const QString place = qs(a.location.address.locationName.value_or(a.location.name));
  // One `arg` call with three values fills the places in a single pass, so a percent sign followed
  // by a digit inside a name is not taken for a place.
  if (!doctor.isEmpty() && !place.isEmpty())
    return t(QT_TRANSLATE_NOOP("AppointmentCard", "%1, with %2, at %3")).arg(first, doctor, place);
  if (!doctor.isEmpty()) return t(QT_TRANSLATE_NOOP("AppointmentCard", "%1, with %2")).arg(first, doctor);
  if (!place.isEmpty()) return t(QT_TRANSLATE_NOOP("AppointmentCard", "%1, at %2")).arg(first, place);
  return first;
}

// The placement's word ("Today", "Recent", ...) in the language shown.
QString whenText(const std::string& english) {
  static const char* const kWords[] = {
      QT_TRANSLATE_NOOP("AppointmentCard", "Today"), QT_TRANSLATE_NOOP("AppointmentCard", "Past"),
      QT_TRANSLATE_NOOP("AppointmentCard", "Future"), QT_TRANSLATE_NOOP("AppointmentCard", "Recent"),
      QT_TRANSLATE_NOOP("AppointmentCard", "Upcoming")};
  for (const char* word : kWords) {
    if (english == word) return QCoreApplication::translate("AppointmentCard", word);
  }
  // The match above is exact, and a word outside the table is shown as it came. An empty string
  // takes this path too, which lets `spokenAppointmentLabel()` skip it.
  return qs(english);
}


// The translated label of a button. `toText()` holds the same labels in English, so a new action
// needs an entry in both; a value outside the list gets an empty label.
QString shownText(FollowupAction action) {
  switch (action) {
    case FollowupAction::viewAfterVisitSummary: return QCoreApplication::translate("AppointmentCard", "View After Visit Summary");
    case FollowupAction::viewNotes: return QCoreApplication::translate("AppointmentCard", "View Notes");
    case FollowupAction::manageAppointment: return QCoreApplication::translate("AppointmentCard", "Manage Appointment");
    case FollowupAction::addToCalendar: return QCoreApplication::translate("AppointmentCard", "Add to Calendar");
  }
  return {};
}

// Kept apart from `shownText()` so that the log line written by `press()` reads the same in every
// display language.
std::string toText(FollowupAction action) {
  switch (action) {
    case FollowupAction::viewAfterVisitSummary: return "View After Visit Summary";
    case FollowupAction::viewNotes: return "View Notes";
    case FollowupAction::manageAppointment: return "Manage Appointment";
    case FollowupAction::addToCalendar: return "Add to Calendar";
  }
  return "";
}

// Picks the buttons by the visit's state against the clock at this moment and lays them out for
// the given window width. Neither choice is made again later, so a changed state or width needs a
// new object.
FollowupActions::FollowupActions(PatientAppointment appointment, double windowWidth,
                                 QWidget* parent)
    : QWidget(parent), appointment_(std::move(appointment)) {
  setObjectName(QStringLiteral("followupActions"));
  auto* column = vbox(this);
  // Without a date the visit can be neither past nor coming, so the widget keeps its empty column,
  // with no divider and no buttons.
  if (!appointment_.appointmentDateTime) return;
  struct ActionButton {
    FollowupAction action;
    MaterialIcon icon;
    int iconSize;
  };
  std::vector<ActionButton> buttons;
  const bool past = appointment_.hasPassedAt(DateTime::now());
  // Tested before `past`, so a cancelled visit gets the calendar button alone even when its time
  // has gone by; `past` still makes that button flat.
  if (appointment_.isCancelled()) {
    // Nothing follows a cancelled visit; its calendar file withdraws the event.
    buttons = {{FollowupAction::addToCalendar, kCalendarToday, 18}};
  } else if (past) {
    buttons = {{FollowupAction::viewAfterVisitSummary, kFormatListNumbered, 18},
             {FollowupAction::viewNotes, kEditNote, 20}};
  } else {
    buttons = {{FollowupAction::manageAppointment, MaterialIcon::edit, 20},
             {FollowupAction::addToCalendar, kCalendarToday, 18}};
  }
  sideBySide_ = windowWidth >= sideBySideWidth;
  auto* divider = new QFrame;
  divider->setObjectName(QStringLiteral("followupDivider"));
  divider->setFrameShape(QFrame::HLine);
  divider->setFixedHeight(1);
  auto* dividerRow = new QWidget;
  const int indent = sideBySide_ ? 30 : 15;
  hbox(dividerRow, QMargins(indent, 4, indent, 4))->addWidget(divider);
  column->addWidget(dividerRow);
  onThemeChange(divider, [divider] {
    divider->setStyleSheet(QStringLiteral("background: %1; border: none;")
                               .arg(cssColor(AppConfig::colors().rowBorder)));
  });
  auto* buttonsBox = new QWidget;
  QBoxLayout* layout = sideBySide_ ? static_cast<QBoxLayout*>(hbox(buttonsBox, {0, 0, 0, 6}, 15))
                                   : static_cast<QBoxLayout*>(vbox(buttonsBox, {15, 0, 0, 6}, 8));
  if (sideBySide_) layout->addStretch(1);
  for (const ActionButton& entry : buttons) {
    auto* button = sideBySide_ ? new QPushButton(shownText(entry.action))
                               : new StackedActionButton(shownText(entry.action));
    button->setObjectName(QStringLiteral("followupButton"));
    button->setAccessibleName(button->text());
    // Several cards can show a button of the same name; the description tells them apart, as in
    // "View Notes for the appointment with A".
    button->setAccessibleDescription(
        QCoreApplication::translate("AppointmentCard", "%1 for the appointment with %2")
            .arg(button->text(), qs(appointment_.providerName.value_or(""))));
    if (sideBySide_) {
      button->setFixedSize(240, 18);
    } else {
      // 240 wide where there is room; narrower, down to what its text needs, in a narrow
      // window (it ran past the card's edge).
      button->setFixedHeight(18);
      button->setMaximumWidth(240);
      QFont font = button->font();  // as its style sheet sets it
      // The style sheet sets the drawn font, so the text is measured with a copy of the same size
      // and weight (800 is `ExtraBold`). The two must change together, or the minimum width no
      // longer fits the text.
      font.setPixelSize(12);
      font.setWeight(QFont::ExtraBold);
      // Text, icon and 18 more pixels, capped at the maximum width: a text 120 wide with an
      // 18-pixel icon gives 120 + 18 + 18 = 156, and one 230 wide with a 20-pixel icon gives 268,
      // cut to 240.
      button->setMinimumWidth(std::min(
          240, QFontMetrics(font).horizontalAdvance(button->text()) + entry.iconSize + 18));
    }
    button->setIconSize(QSize(entry.iconSize, entry.iconSize));
    button->setFocusPolicy(Qt::StrongFocus);
    button->setProperty("raised", !past);
    // `entry` is captured by copy, because the callback can run long after the loop and its
    // `buttons` vector are gone.
    onThemeChange(button, [button, entry, past] {
      const AppColors colors = AppConfig::colors();
      button->setIcon(materialIcon(entry.icon, Qt::white, entry.iconSize));
      // Raised buttons of coming visits carry a shadow line; past ones are flat.
      button->setStyleSheet(
          QStringLiteral("QPushButton { background: %1; color: white; font-size: 12px;"
                         " font-weight: 800; border: none; border-radius: 3px; padding: 0 6px;%2 }"
                         " QPushButton:focus { border: 1px solid white; }")
              .arg(cssColor(colors.actionButtonBackground),
                   past ? QString()
                        : QStringLiteral(" border-bottom: 2px solid %1;")
                              .arg(cssColor(colors.buttonPrimaryShadowColor()))));
    });
    connect(button, &QPushButton::clicked, this, [this, action = entry.action] { press(action); });
    if (sideBySide_) {
      layout->addWidget(button, 0, Qt::AlignVCenter);
    } else {
      layout->addWidget(button);
    }
    buttons_.push_back(button);
  }
  if (sideBySide_) layout->addStretch(1);
  column->addWidget(buttonsBox);
}

// Logs the press and passes it on; what the action does is up to whoever is connected to
// `triggered`. Missing values are logged as "null".
void FollowupActions::press(FollowupAction action) {
  clog.info(toText(action) + " clicked for " + appointment_.appointmentId.value_or("null") +
            " with " + appointment_.providerName.value_or("null") + " on " +
            appointmentDateText(appointment_.appointmentDateTime));
  emit triggered(action, appointment_);
}

// Builds the card from the outside in: the tap area, the row of badge, texts and arrow, then the
// follow-up buttons below the row. The arguments are stored first, since the detail builders
// called here read `appointment_` and `size_`.
AppointmentCard::AppointmentCard(PatientAppointment appointment, std::string originLabel,
                                 std::optional<AppointmentCardSize> cardSize, double windowWidth,
                                 QWidget* parent)
    : QWidget(parent),
      appointment_(std::move(appointment)),
      originLabel_(std::move(originLabel)),
      size_(cardSize, windowWidth),
      tap_(new TapArea) {
  setObjectName(QStringLiteral("AppointmentCard"));
  // Refers to the member, because the parameter has been moved from by now.
  const PatientAppointment& a = appointment_;
  const std::string locationName = a.location.address.locationName.value_or("");
  tap_->setObjectName(QStringLiteral("AppointmentCardTap"));
  // A cancelled visit says so first, in its label as in its title. Read as a person says
  // it; `semanticsLabelString` stays the log's form.
  const QString label = spokenAppointmentLabel(a);
  const QString spoken =
      a.isCancelled() ? QCoreApplication::translate("AppointmentCard", "Cancelled. %1").arg(label) : label;
  tap_->setAccessibleName(spoken);
  tap_->setAccessibleDescription(
      QCoreApplication::translate("AppointmentCard", "Tap to view details for %1").arg(qs(locationName)));
  onThemeChange(tap_, [this] {
    const AppColors colors = AppConfig::colors();
    tap_->setFace(toQColor(colors.cardBackground), 8, toQColor(colors.cardBorder));
  });
  connect(tap_, &TapArea::tapped, this, &AppointmentCard::selectCard);
  auto* outer = vbox(this, {4, 4, 4, 4});
  outer->addWidget(tap_);
  auto* card = vbox(tap_, {0, 0, 0, 4});
  auto* rowBox = new QWidget;
  auto* row = hbox(rowBox);
  card->addWidget(rowBox);

  // The date badge, read out as the card's label.
  // In a window too narrow for a column beside the texts, the badge goes above them.
  const bool badgeAbove = windowWidth < kBadgeAboveBelow;
  // Made once and placed in one of two spots below: beside the texts in `row`, or as the first
  // item of `middle` in a narrow window.
  auto* badgeColumn = new QWidget;
  badgeColumn->setObjectName(QStringLiteral("badgeColumn"));
  // The column keeps its 100 pixels even when there is no date and so no badge, which leaves the
  // texts of dated and undated cards lined up.
  if (!badgeAbove) badgeColumn->setFixedWidth(100);
  auto* badgeLayout = vbox(badgeColumn, badgeAbove ? QMargins(0, 10, 5, 0) : QMargins(0, 10, 5, 5));
  badgeLayout->setAlignment(Qt::AlignTop | (badgeAbove ? Qt::AlignLeft : Qt::AlignHCenter));
  if (a.appointmentDateTime) {
    auto* badge = squareAvatar(*a.appointmentDateTime);
    badge->setObjectName(QStringLiteral("dateBadge"));
    badge->setAccessibleName(qs(toSpokenSchedulingFormat(*a.appointmentDateTime, displayLanguage())));
    badgeLayout->addWidget(badge, 0, badgeAbove ? Qt::AlignLeft : Qt::AlignHCenter);
  }
  if (!badgeAbove) row->addWidget(badgeColumn, 0, Qt::AlignTop);

  auto* middle = new QWidget;
  auto* middleLayout = vbox(middle, {5, 5, 5, 5});
  if (badgeAbove) middleLayout->addWidget(badgeColumn);
  // The state replaces the time word in the title: a cancelled checkup reads "Cancelled -
  // Checkup", where one of today reads "Today - Checkup".
  const QString when = a.isCancelled() ? QCoreApplication::translate("AppointmentCard", "Cancelled")
                                       : whenText(a.whenDescription());
  auto* title = text(QCoreApplication::translate("AppointmentCard", "%1 - %2")
                         .arg(when, qs(a.appointmentType.value_or(""))), [] {
    const AppColors colors = AppConfig::colors();
    return TextStyle{colors.cardTitleText, ThemeSizes::bodyMedium, 700, false, "", true};
  }, 1, "cardTitle");
  middleLayout->addWidget(title);
  if (a.appointmentDateTime) {
    auto* dateRow = new QWidget;
    dateRow->setObjectName(QStringLiteral("dateRow"));
    hbox(dateRow, {15, 0, 0, 0})->addWidget(asAppointmentDateTime(*a.appointmentDateTime));
    middleLayout->addWidget(dateRow);
  }
  // Each size must assign this in the switch, as the pointer is used directly afterwards; a new
  // size needs its own case.
  QWidget* detail = nullptr;
  switch (size_.size) {
    case AppointmentCardSize::dashboard:
    case AppointmentCardSize::narrow: detail = compactDetail(); break;
    case AppointmentCardSize::normalCondensed:
    case AppointmentCardSize::normal: detail = twoRowDetail(); break;
    case AppointmentCardSize::wide: detail = wideDetail(); break;
    case AppointmentCardSize::ultraWide: detail = ultraWideDetail(); break;
  }
  detail->setObjectName(QStringLiteral("cardDetail"));
  middleLayout->addWidget(detail);
  row->addWidget(middle, 1);

  arrow_ = new TapArea;
  arrow_->setObjectName(QStringLiteral("forwardArrow"));
  arrow_->setFixedWidth(40);
  arrow_->setCursor(Qt::PointingHandCursor);
  arrow_->setAccessibleName(QCoreApplication::translate("AppointmentCard", "Open appointment"));
  arrow_->setAccessibleDescription(
      QCoreApplication::translate("AppointmentCard", "Opens the appointment with %1")
          .arg(qs(a.providerName.value_or(a.doctor.wholeName))));
  // The card itself takes Tab and Enter; the arrow is for the mouse.
  arrow_->setFocusPolicy(Qt::NoFocus);
  auto* arrowIcon = new DecorativeIcon;
  arrowIcon->setAlignment(Qt::AlignCenter);
  vbox(arrow_)->addWidget(arrowIcon);
  onThemeChange(arrowIcon, [arrowIcon] {
    arrowIcon->setPixmap(iconPixmap(MaterialIcon::arrowForwardIos,
                                    toQColor(AppConfig::colors().cardText), 20));
  });
  connect(arrow_, &TapArea::tapped, this, &AppointmentCard::selectCard);
  row->addWidget(arrow_);

  actions_ = new FollowupActions(appointment_, windowWidth);
  connect(actions_, &FollowupActions::triggered, this, &AppointmentCard::followupTriggered);
  card->addWidget(actions_);
}

// The label sent along with a doctor or location request. The dashboard and narrow sizes give the
// one passed to the constructor; the others give "Appointments", whatever was passed.
std::string AppointmentCard::linkReturnLabel() const {
  const bool compact = size_.size == AppointmentCardSize::dashboard ||
                       size_.size == AppointmentCardSize::narrow;
  return compact ? originLabel_ : "Appointments";
}

void AppointmentCard::selectCard() {
  clog.info("Selected location: " + appointment_.location.locationId + ": " +
            appointment_.location.address.locationName.value_or(""));
  emit appointmentRequested(appointment_);
}

// Wraps `content` in a tap area that emits `doctorRequested`. The content becomes its child, and
// the link is recorded in `doctorLinks_`, which gets one entry per call: two in the ultra-wide
// layout, where text and picture are wrapped apart, and one in the others.
TapArea* AppointmentCard::doctorLink(QWidget* content) {
  auto* link = new TapArea;
  link->setObjectName(QStringLiteral("doctorLink"));
  const QString name = qs(appointment_.providerName.value_or(appointment_.doctor.wholeName));
  link->setAccessibleName(QCoreApplication::translate("AppointmentCard", "Provider %1").arg(name));
  link->setAccessibleRole(QAccessible::Link);
  link->setAccessibleDescription(QCoreApplication::translate("AppointmentCard", "Opens the details of %1").arg(name));
  vbox(link)->addWidget(content);
  connect(link, &TapArea::tapped, this,
          [this] { emit doctorRequested(appointment_.doctor, linkReturnLabel()); });
  doctorLinks_.push_back(link);
  return link;
}

// The location's counterpart of `doctorLink()`. Its name comes from `location.name` alone, without
// the address's own location name that the spoken label prefers.
TapArea* AppointmentCard::locationLink(QWidget* content) {
  auto* link = new TapArea;
  link->setObjectName(QStringLiteral("locationLink"));
  const QString name = qs(appointment_.location.name);
  link->setAccessibleName(QCoreApplication::translate("AppointmentCard", "Location %1").arg(name));
  link->setAccessibleRole(QAccessible::Link);
  link->setAccessibleDescription(QCoreApplication::translate("AppointmentCard", "Opens the details of %1").arg(name));
  vbox(link)->addWidget(content);
  connect(link, &TapArea::tapped, this,
          [this] { emit locationRequested(appointment_.location, linkReturnLabel()); });
  locationLinks_.push_back(link);
  return link;
}

// The outer box carries `name`, so doctor and location pictures can be told apart, while the
// picture inside is named "avatar" in both. The margins add 5 pixels on each side: a size of 80
// needs a box of 90.
QWidget* AppointmentCard::avatarOf(const SearchBase& record, double size, const char* name) {
  auto* box = new QWidget;
  box->setObjectName(QString::fromLatin1(name));
  auto* avatar = new SquareAvatar(avatarImageFor(record), size);
  avatar->setObjectName(QStringLiteral("avatar"));
  vbox(box, {5, 5, 5, 5})->addWidget(avatar, 0, Qt::AlignTop);
  return box;
}

// The detail for the dashboard and narrow sizes: provider line, location name and address, with no
// pictures. The address sits outside the location link here; the other layouts have it inside, as
// part of `locationBlock()`.
QWidget* AppointmentCard::compactDetail() {
  const PatientAppointment& a = appointment_;
  auto* box = new QWidget;
  auto* column = vbox(box, {15, 0, 0, 6});
  auto* provider = new QWidget;
  auto* providerRow = hbox(provider, {0, 0, 0, 3});
  providerRow->addWidget(text(QCoreApplication::translate("AppointmentCard", "Provider: "), cardStyle(kSmallText, 500)));
  providerRow->addWidget(text(qs(a.providerName.value_or("")), cardStyle(kSmallText, 700), 1,
                              "providerName"), 1);
  column->addWidget(doctorLink(provider));
  if (!a.location.name.empty()) {
    auto* name = text(qs(a.location.name), cardStyle(kSmallText, 700), 1, "locationName");
    name->setContentsMargins(0, 8, 0, 0);
    column->addWidget(locationLink(name));
  }
  ClickableAddressOptions options;
  options.multiLine = true;
  options.includeLocationName = false;
  options.padding = 2;
  column->addWidget(new ClickableAddress(
      a.location.address, options,
      QCoreApplication::translate("AppointmentCard", "Address for %1").arg(qs(a.location.address.locationName.value_or(a.location.name))).toStdString()));
  return box;
}

// Heading, name, specialties and contacts of the doctor. `centered` governs alignment, the
// heading's top margin and the minimum height; `wideTexts` swaps the card text color for the
// default one in the name and specialties. The two are separate because the ultra-wide layout uses
// the second without the first.
QWidget* AppointmentCard::providerBlock(bool centered, bool wideTexts) {
  const PatientAppointment& a = appointment_;
  auto* block = new QWidget;
  block->setObjectName(QStringLiteral("providerBlock"));
  auto* column = vbox(block);
  const Qt::Alignment align = centered ? Qt::AlignHCenter : Qt::AlignLeft;
  auto* heading = text(QCoreApplication::translate("AppointmentCard", "Appointment with"), headingStyle(), 1, "providerHeading");
  heading->setContentsMargins(0, centered ? 8 : 10, 0, 0);
  column->addWidget(heading);
  auto* inner = new QWidget;
  auto* innerColumn = vbox(inner);
  // 100 high, or what a long name or a wrapped address needs (never cut).
  if (centered) inner->setMinimumHeight(100);
  auto* name = text(qs(a.providerName.value_or("")), cardStyle(kSmallText, 700, wideTexts), 1,
                    "providerName");
  name->setAlignment(align | Qt::AlignTop);
  innerColumn->addWidget(name);
  auto* specialties = text(qs(size_.size == AppointmentCardSize::ultraWide
                                  ? a.doctor.specialtiesString()
                                  : specialtiesText(a.doctor)),
                           cardStyle(kSmallText, 500, wideTexts), 2, "specialties");
  specialties->setAlignment(align | Qt::AlignTop);
  innerColumn->addWidget(specialties);
  ClickableContactInfo::Options contactOptions;
  contactOptions.crossAxisAlignment =
      centered ? CrossAxisAlignment::center : CrossAxisAlignment::start;
  contactOptions.includeHeading = false;
  contactOptions.maxContacts = 2;
  // These pointers lead into `appointment_`, not into a local copy that would end with this
  // method.
  innerColumn->addWidget(
      new ClickableContactInfo(&a.doctor.contactInfo, &a.location.contactInfo, contactOptions));
  // Takes up what is left of the 100-pixel minimum, so short content stays at the top.
  if (centered) innerColumn->addStretch(1);
  column->addWidget(inner);
  return block;
}

// Counterpart of `providerBlock()`, with the same meaning of both flags. A location without a name
// loses its name line, while the distance and the address are added in either case.
QWidget* AppointmentCard::locationBlock(bool centered, bool wideTexts) {
  const PatientAppointment& a = appointment_;
  auto* block = new QWidget;
  block->setObjectName(QStringLiteral("locationBlock"));
  auto* column = vbox(block);
  const Qt::Alignment align = centered ? Qt::AlignHCenter : Qt::AlignLeft;
  auto* heading = text(QCoreApplication::translate("AppointmentCard", "At Location"), headingStyle(), 1, "locationHeading");
  heading->setContentsMargins(0, centered ? 8 : 10, 0, 0);
  column->addWidget(heading);
  auto* inner = new QWidget;
  auto* innerColumn = vbox(inner);
  // 100 high, or what a long name or a wrapped address needs (never cut).
  if (centered) inner->setMinimumHeight(100);
  if (!a.location.name.empty()) {
    auto* name = text(qs(a.location.name), cardStyle(kSmallText, 700, wideTexts), 2,
                      "locationName");
    name->setAlignment(align | Qt::AlignTop);
    innerColumn->addWidget(name);
  }
  auto* distance = text(qs(distanceText(a.location.distanceMiles)),
                        cardStyle(kSmallText, 500, wideTexts), 1, "distance");
  distance->setAlignment(align | Qt::AlignTop);
  innerColumn->addWidget(distance);
  ClickableAddressOptions options;
  options.multiLine = true;
  options.includeLocationName = false;
  options.padding = 2;
  options.lineSpacing = 1.4;
  options.crossAxisAlignment = centered ? CrossAxisAlignment::center : CrossAxisAlignment::start;
  innerColumn->addWidget(new ClickableAddress(
      a.location.address, options,
      QCoreApplication::translate("AppointmentCard", "Address for %1").arg(qs(a.location.address.locationName.value_or(a.location.name))).toStdString()));
  if (centered) innerColumn->addStretch(1);
  column->addWidget(inner);
  return block;
}

QWidget* AppointmentCard::twoRowDetail() {
  auto* box = new QWidget;
  auto* column = vbox(box, {20, 10, 0, 0}, 4);
  const double avatar = 0.8 * size_.avatarSize();
  auto* providerRow = new QWidget;
  auto* providerLayout = hbox(providerRow);
  QWidget* provider = providerBlock(false, false);
  provider->setMinimumWidth(170);
  provider->setMaximumWidth(300);
  providerLayout->addWidget(provider, 1, Qt::AlignTop);
  providerLayout->addWidget(avatarOf(appointment_.doctor, avatar, "doctorAvatar"), 0, Qt::AlignTop);
  // Takes the width left once the block has reached its 300-pixel maximum, so the picture stays
  // next to the text.
  providerLayout->addStretch(0);
  column->addWidget(doctorLink(providerRow));
  auto* locationRow = new QWidget;
  auto* locationLayout = hbox(locationRow);
  QWidget* location = locationBlock(false, false);
  location->setMinimumWidth(170);
  location->setMaximumWidth(300);
  locationLayout->addWidget(location, 1, Qt::AlignTop);
  locationLayout->addWidget(avatarOf(appointment_.location, avatar, "locationAvatar"), 0,
                            Qt::AlignTop);
  locationLayout->addStretch(0);
  column->addWidget(locationLink(locationRow));
  return box;
}

// Two columns of 250 pixels with a divider between them, each column being one link with its text
// above the picture. With the left margin of 20 and the divider's 5, the content takes 20 + 250 +
// 5 + 250 = 525 pixels.
QWidget* AppointmentCard::wideDetail() {
  auto* box = new QWidget;
  auto* row = hbox(box, {20, 10, 0, 0});
  const double avatar = size_.avatarSize();
  auto* provider = new QWidget;
  provider->setFixedWidth(250);
  // A minimum rather than a fixed height: it matches the divider, but a long name or address can
  // still make the column taller.
  provider->setMinimumHeight(262);
  auto* providerColumn = vbox(provider);
  providerColumn->addWidget(providerBlock(true, true));
  providerColumn->addWidget(avatarOf(appointment_.doctor, avatar, "doctorAvatar"), 0,
                            Qt::AlignHCenter);
  providerColumn->addStretch(1);
  row->addWidget(doctorLink(provider), 0, Qt::AlignTop);
  auto* dividerBox = new QWidget;
  dividerBox->setFixedSize(5, 262);
  auto* divider = new QFrame;
  divider->setObjectName(QStringLiteral("verticalDivider"));
  divider->setFixedWidth(1);
  divider->setStyleSheet(QStringLiteral("background: %1; border: none;")
                             .arg(cssColor(NamedColors::black26)));
  hbox(dividerBox, {2, 20, 2, 20})->addWidget(divider);
  row->addWidget(dividerBox, 0, Qt::AlignTop);
  auto* location = new QWidget;
  location->setFixedWidth(250);
  location->setMinimumHeight(262);
  auto* locationColumn = vbox(location);
  locationColumn->addWidget(locationBlock(true, true));
  locationColumn->addWidget(avatarOf(appointment_.location, avatar, "locationAvatar"), 0,
                            Qt::AlignHCenter);
  locationColumn->addStretch(1);
  row->addWidget(locationLink(location), 0, Qt::AlignTop);
  row->addStretch(1);
  return box;
}

// One row: doctor text, doctor picture, gap, location text, location picture. Text and picture are
// separate links, so `doctorLinks_` and `locationLinks_` get two entries each.
QWidget* AppointmentCard::ultraWideDetail() {
  auto* box = new QWidget;
  auto* row = hbox(box, {20, 10, 0, 0});
  const double avatar = 0.8 * size_.avatarSize();
  // The width limits go on the link that holds a block: a layout asks its items for their
  // height at the width it gives them, not at the width their own limits leave them.
  QWidget* provider = doctorLink(providerBlock(false, true));
  provider->setMinimumWidth(170);
  provider->setMaximumWidth(300);
  row->addWidget(provider, 3, Qt::AlignTop);
  row->addWidget(doctorLink(avatarOf(appointment_.doctor, avatar, "doctorAvatar")), 0,
                 Qt::AlignTop);
  auto* gap = new QWidget;
  gap->setFixedHeight(100);
  // The shares are 3, 1 and 3: of 700 pixels left beside the pictures, the blocks get 300 each and
  // the gap 100. Beyond that the blocks are at their maximum and the gap takes the rest.
  row->addWidget(gap, 1);
  QWidget* location = locationLink(locationBlock(false, true));
  location->setMinimumWidth(170);
  location->setMaximumWidth(300);
  row->addWidget(location, 3, Qt::AlignTop);
  row->addWidget(locationLink(avatarOf(appointment_.location, avatar, "locationAvatar")), 0,
                 Qt::AlignTop);
  return box;
}
