/*
 * Builds the tappable rows for addresses, phone numbers and e-mail addresses and opens their
 * links. A tap reaches ClickableAddress::openDirections or ClickableContact::open, which make a
 * QUrl from the stored model and pass it to launch, the one way to UrlLauncher here.
 * ClickableContactInfo makes one ClickableContact for each contact to display and builds them all
 * again when the width of its window moves the phone labels. Link colors are read inside
 * onThemeChange callbacks, so a color kept outside them would go stale.
 */
#include "widgets/links.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

#include "style/fonts.h"
#include "widgets/snackbar.h"
#include "platform/platform_interfaces.h"
#include "style/theme.h"
#include "models/doctor.h"
#include "models/phone_formatter.h"
#include "utilities/app_log.h"
#include "widgets/border_container.h"
#include "widgets/elided_label.h"
#include "widgets/render_error.h"
#include "widgets/search_detail_heights.h"
#include "widgets/section_heading.h"
#include "widgets/tap_area.h"
#include "widgets/accessible_parts.h"

// Reads the theme colors on each call, so theme callbacks must call it again instead of capturing
// a finished style. The size is a fraction of the body size: a bodyMedium of 14 would give 11.9.
LinkTextStyle LinkStyle() {
  const AppColors colors = AppConfig::colors();
  return LinkTextStyle{TextStyle{colors.linkText, 0.85 * ThemeSizes::bodyMedium, 400, false, "", false},
                       true, std::nullopt};
}

LinkTextStyle AddressStyle(std::optional<double> lineSpacing) {
  LinkTextStyle style = LinkStyle();
  style.lineSpacing = lineSpacing;
  return style;
}

namespace {

// An unset lineSpacing leaves the label's line height as it is; it does not reset an earlier one.
void styleLink(ElidedLabel* label, const LinkTextStyle& style) {
  QFont font = fontFor(style.text);
  font.setUnderline(style.underline);
  label->setFont(font);
  label->setColor(toQColor(style.text.color));
  if (style.lineSpacing) label->setLineHeight(*style.lineSpacing);
}

ElidedLabel* linkLabel(const QString& text, int maxLines, bool elide) {
  auto* label = new ElidedLabel(text);
  label->setMaxLines(maxLines);
  label->setElide(elide);
  onThemeChange(label, [label] { styleLink(label, LinkStyle()); });
  return label;
}

// The checks run from left to right and stop at the first failure, so canLaunch and launch only
// see a valid URL with an accepted scheme. False covers every kind of refusal, and the callers
// report it.
bool launch(const QUrl& url) {
  // Only http, https, tel and mailto links are handed to the desktop.
  if (!url.isValid() || !isLaunchableScheme(url)) return false;
  UrlLauncher& launcher = UrlLauncher::instance();
  return launcher.canLaunch(url) && launcher.launch(url);
}

}  // namespace

// The names are set before the try block, so they hold even when building the row throws; the
// error is then logged and an error label is added to the layout. The address parameter has been
// moved from, so the body must read address_.
ClickableAddress::ClickableAddress(Address address, ClickableAddressOptions options,
                                   const std::string& semanticLabel, QWidget* parent)
    : QWidget(parent), address_(std::move(address)) {
  setObjectName(QStringLiteral("ClickableAddressSemantics"));
  setAccessibleName(QString::fromStdString(semanticLabel));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  try {
    tap_ = new TapArea;
    tap_->setObjectName(QStringLiteral("addressLink"));
    tap_->setAccessibleRole(QAccessible::Link);
    auto* row = new QHBoxLayout(tap_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* pin = new DecorativeIcon;
    pin->setFixedSize(24, 22);
    // Margins of 2 above and 4 to the right leave 20 x 20 of the 24 x 22 box, just the size of the
    // icon, and keep the text 4 away from it.
    pin->setContentsMargins(0, 2, 4, 0);
    pin->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    onThemeChange(pin, [pin] {
      pin->setPixmap(iconPixmap(MaterialIcon::locationOn, toQColor(AppConfig::colors().linkText), 20));
    });
    row->addWidget(pin, 0, Qt::AlignTop);
    // With multiLine the whole address is shown, with the location name if asked for; otherwise
    // only the address field, or an empty text when that is missing.
    shown_ = QString::fromStdString(options.multiLine
                                        ? address_.toStringMultiline(options.includeLocationName)
                                        : address_.address.value_or(""));
    // The link reads the street it leads to, not only whose address it is.
    const QString street = QString::fromStdString(address_.toString());
    // A label "Clinic" and the street "1 Main St" give "Clinic: 1 Main St"; without a street the
    // colon is dropped too.
    tap_->setAccessibleName(QString::fromStdString(semanticLabel) +
                            (street.isEmpty() ? QString() : QStringLiteral(": ") + street));
    tap_->setAccessibleDescription(QCoreApplication::translate("Links", "Opens directions"));
    auto* text = new ElidedLabel(shown_);
    text->setObjectName(QStringLiteral("addressText"));
    text->setMaxLines(options.multiLine ? 0 : 1);
    // One line ends in an ellipsis where it does not fit (the whole address stays its name).
    text->setElide(!options.multiLine);
    // Copied to a local because the theme callback can run after the constructor has returned,
    // when options no longer exists.
    const auto lineSpacing = options.lineSpacing;
    onThemeChange(text, [text, lineSpacing] { styleLink(text, AddressStyle(lineSpacing)); });
    if (options.crossAxisAlignment == CrossAxisAlignment::start) {
      row->addWidget(text, 1, Qt::AlignTop);
    } else {
      // Index 0 puts this stretch before the pin, which is already in the row. With the equal
      // stretch at the end it centers pin and text as one group.
      row->insertStretch(0, 1);
      row->addWidget(text, 0, Qt::AlignTop);
      row->addStretch(1);
    }
    connect(tap_, &TapArea::tapped, this, [this] { openDirections(); });
    BorderContainerOptions box;
    // Only the top margin is set, so the default padding of 2 adds 2 above the row and nothing at
    // the sides or below.
    box.padding = QMarginsF(0, options.padding, 0, 0);
    outer->addWidget(new BorderContainer(tap_, "ClickableAddress", box));
  } catch (const std::exception& e) {
    clog.error(std::string("ClickableAddress error: ") + e.what());
    outer->addWidget(makeRenderErrorLabel("ClickableAddress", e.what()));
  }
}

// An empty link skips launch and takes the same failure path as a refused one. The tap handler
// drops the return value, so after a tap the screen learns of a failure only through launchFailed.
bool ClickableAddress::openDirections() {
  const std::string link = address_.locationDirections.value_or("");
  // StrictMode makes a malformed link an invalid QUrl, which launch refuses, instead of letting Qt
  // repair it.
  const QUrl url(QString::fromStdString(link), QUrl::StrictMode);
  if (!link.empty() && launch(url)) return true;
  clog.error("Could not launch " + link);
  emit launchFailed(QCoreApplication::translate("Links", "Could not launch %1").arg(QString::fromStdString(link)));
  return false;
}

// A phone contact must carry a phoneNumber and any other contact an emailAddress, as both are
// dereferenced without a check. Nothing is caught here: an exception goes to the caller, and
// ClickableContactInfo::build then shows an empty box in place of the whole list.
ClickableContact::ClickableContact(Contact contact, BodyHeightsCalculatorBase* bodyHeights,
                                   CrossAxisAlignment crossAxisAlignment, int index,
                                   PhoneNumberTypeLocation labelPosition, QWidget* parent)
    : QWidget(parent), contact_(std::move(contact)) {
  const std::string name = "contact." + std::to_string(index);
  setObjectName(QString::fromStdString(name));
  // The index keeps the section names apart: index 0 registers "contact.0" for the widget and
  // "contact.0.row" for its row. Without a calculator nothing is registered.
  if (bodyHeights) bodyHeights->section(name).key->attach(this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 2, 0, 0);
  row_ = new TapArea;
  row_->setObjectName(QStringLiteral("ClickableContactRow"));
  if (bodyHeights) bodyHeights->section(name + ".row").key->attach(row_);
  auto* row = new QHBoxLayout(row_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // Pairs with the stretch added after the texts; the two together center the row's content.
  if (crossAxisAlignment != CrossAxisAlignment::start) row->addStretch(1);
  auto* icon = new DecorativeIcon;
  icon->setFixedSize(24, 20);
  // Fax is tested before the type, so a fax contact gets the printer glyph whatever its type.
  const MaterialIcon glyph = contact_.isFax() ? MaterialIcon::print
                             : contact_.type == ContactType::email ? MaterialIcon::email
                                                                   : MaterialIcon::phone;
  onThemeChange(icon, [icon, glyph] {
    icon->setPixmap(iconPixmap(glyph, toQColor(AppConfig::colors().linkText), 20));
  });
  row->addWidget(icon, 0, Qt::AlignTop);
  QString spoken;
  if (contact_.type == ContactType::phone) {
    const QString number =
        QString::fromStdString(PhoneFormatter::formatPhoneNumber(*contact_.phoneNumber));
    const QString label = QString::fromStdString(contact_.numberType.value_or(""));
    auto* numberText = linkLabel(number, 1, false);
    numberText->setObjectName(QStringLiteral("contactNumber"));
    // Stays null without a numberType, so each placement below has to test it before adding the
    // label.
    ElidedLabel* labelText = contact_.numberType ? linkLabel(label, 1, false) : nullptr;
    if (labelText) {
      labelText->setObjectName(QStringLiteral("contactLabel"));
      // Never narrower than the word: centring stretches beside it must not cut it.
      labelText->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    }
    if (labelPosition == PhoneNumberTypeLocation::right) {
      // 86 wide, or as wide as a longer number (an extension): its text never runs into the
      // label beside it.
      numberText->setMinimumWidth(86);
      numberText->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
      row->addWidget(numberText, 0, Qt::AlignTop);
      row->addSpacing(4);
      if (labelText) row->addWidget(labelText, 1, Qt::AlignTop);
    } else {
      auto* column = new QVBoxLayout;
      column->setSpacing(0);
      if (labelPosition == PhoneNumberTypeLocation::top && labelText) column->addWidget(labelText);
      column->addWidget(numberText);
      if (labelPosition == PhoneNumberTypeLocation::bottom && labelText) {
        column->addWidget(labelText);
      }
      row->addLayout(column, 1);
    }
    // The label is spoken before the number wherever it is drawn, so "Office" above, below or
    // beside the number reads the same.
    spoken = label.isEmpty() ? number : label + QStringLiteral(" ") + number;
  } else {
    const QString address = QString::fromStdString(*contact_.emailAddress);
    // Without an emailType the address is not drawn, but it still becomes the row's accessible
    // name below.
    if (contact_.emailType) {
      auto* text = linkLabel(address, 2, false);
      text->setObjectName(QStringLiteral("contactEmail"));
      text->setBreakAnywhere(true);
      row->addWidget(text, 1, Qt::AlignTop);
    }
    spoken = address;
  }
  if (crossAxisAlignment != CrossAxisAlignment::start) row->addStretch(1);
  row_->setAccessibleName(spoken);
  row_->setAccessibleRole(QAccessible::Link);
  row_->setAccessibleDescription(contact_.type == ContactType::phone
                                     ? QCoreApplication::translate("Links", "Tap to call")
                                     : QCoreApplication::translate("Links", "Tap to email"));
  outer->addWidget(row_);
  connect(row_, &TapArea::tapped, this, [this] { open(); });
}

// Uses the stored phoneNumber, not the formatted text that the row shows.
QString ClickableContact::link() const {
  if (contact_.type == ContactType::phone) {
    return QString::fromStdString(telLink(*contact_.phoneNumber));
  }
  return QStringLiteral("mailto:") + QString::fromStdString(*contact_.emailAddress);
}

void ClickableContact::open() {
  const QUrl url(link());
  if (launch(url)) return;
  if (!isVisible()) return;  // the screen is no longer shown
  if (contact_.type == ContactType::phone) {
    showSnackbar(this, QCoreApplication::translate("Links", "Unable to call %1").arg(QString::fromStdString(*contact_.phoneNumber)).toStdString());
  } else {
    showSnackbar(this, QCoreApplication::translate("Links", "Unable to email %1").arg(QString::fromStdString(*contact_.emailAddress)).toStdString());
  }
}

// Throws before any child or calculator is made. A calculator passed in options must outlive this
// widget, because build uses it again after a width change; without one the widget owns its own.
ClickableContactInfo::ClickableContactInfo(const DoctorContactInfo* doctorContactInfo,
                                           const LocationContactInfo* locationContactInfo,
                                           Options options, QWidget* parent)
    : QWidget(parent), options_(options) {
  if (!doctorContactInfo && !locationContactInfo) {
    throw std::invalid_argument("Invalid contactInfoParm");
  }
  setObjectName(QStringLiteral("ClickableContactInfo"));
  if (!options_.bodyHeights) {
    ownHeights_ = std::make_unique<SearchDetailHeightsCalculator>();
    heights_ = ownHeights_.get();
  } else {
    heights_ = options_.bodyHeights;
  }
  contacts_.emplace(doctorContactInfo, locationContactInfo, options_.maxContacts);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  build();
}

// Defined here because the header only forward-declares BodyHeightsCalculatorBase, and destroying
// the unique_ptr needs the complete type.
ClickableContactInfo::~ClickableContactInfo() = default;

// Replaces the whole content, so pointers to earlier rows must not be kept across a call. Both an
// empty contact list and an exception end in a BoxNoOp.
void ClickableContactInfo::build() {
  try {
    if (contacts_->empty()) {
      setSingleChild(this, new BoxNoOp);
      return;
    }
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const Qt::Alignment align = options_.crossAxisAlignment == CrossAxisAlignment::start
                                    ? Qt::AlignLeft
                                    : Qt::AlignHCenter;
    if (options_.includeHeading) {
      SectionHeadingOptions heading;
      heading.text = QCoreApplication::translate("Links", "Contact Information").toStdString();
      heading.padding = 0;
      heading.ellipsis = true;
      heading.key = heights_->section("contacts.header").key;
      layout->addWidget(new SectionHeading("contacts.header", heading));
    }
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("contacts.list"));
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    // Restarts at 0 on each build, so rebuilt rows use the same section names as the ones they
    // replace.
    int index = 0;
    for (const Contact& contact : contacts_->displayContacts()) {
      listLayout->addWidget(new ClickableContact(contact, heights_, options_.crossAxisAlignment,
                                                 index++, position_),
                            0, align);
    }
    layout->addWidget(list);
    BorderContainerOptions box;
    box.key = heights_->section("contacts").key;
    setSingleChild(this, new BorderContainer(column, "ClickableContactInfo", box));
  } catch (const std::exception& e) {
    clog.error(std::string("ClickableContactInfo.build - ") + e.what());
    setSingleChild(this, new BoxNoOp);
  }
}

// A width of 410 still puts the label on top; 411 moves it to the right. The early return keeps a
// resize drag from rebuilding the rows at each step.
void ClickableContactInfo::setWindowWidth(int width) {
  const PhoneNumberTypeLocation position =
      width > 410 ? PhoneNumberTypeLocation::right : PhoneNumberTypeLocation::top;
  if (position == position_) return;
  position_ = position;
  build();
}

// The top-level window can differ from one show to the next, so the filter moves to the current
// one. The width is applied here as well, since resizes before the filter was installed went
// unseen.
void ClickableContactInfo::showEvent(QShowEvent* event) {
  QWidget* top = window();
  if (top != watchedWindow_) {
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    watchedWindow_ = top;
    top->installEventFilter(this);
  }
  setWindowWidth(top->width());
  QWidget::showEvent(event);
}

// Only observes the resize; the event goes on to the base class, so the window still handles it.
bool ClickableContactInfo::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watchedWindow_ && event->type() == QEvent::Resize) {
    setWindowWidth(watchedWindow_->width());
  }
  return QWidget::eventFilter(watched, event);
}
