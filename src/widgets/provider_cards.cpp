/*
 * Builds the cards that list doctors and locations, together with the texts they show and speak.
 * Each constructor moves its record into the card, lays out picture, text column and arrow inside
 * one TapArea, and connects the tap to open(), which logs the choice and emits activated with the
 * stored record; navigation is left to the receiver. Colors and fonts are set in onThemeChange
 * handlers and so follow the theme, while the cards' own texts are translated once, during
 * construction.
 */
#include "widgets/provider_cards.h"

#include <QCoreApplication>
#include <QStringList>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>
#include <vector>

#include "style/fonts.h"
#include "style/language.h"
#include "utilities/extensions.h"
#include "style/theme.h"
#include "services/default_profile_images.h"
#include "utilities/app_log.h"
#include "utilities/extensions.h"
#include "widgets/card_size.h"
#include "widgets/elided_label.h"
#include "widgets/flow_layout.h"
#include "widgets/links.h"
#include "widgets/network_image.h"
#include "widgets/rating_bar.h"
#include "widgets/render_error.h"
#include "widgets/section_heading.h"
#include "widgets/small_components.h"
#include "widgets/tap_area.h"
#include "widgets/accessible_parts.h"

namespace {

// One decimal as the service's clients print it: the exact value rounded half up, so 1.25
// gives 1.3 (printf would round the tie to even).
std::string oneDecimal(double value) {
  // Infinity and NaN print without a decimal point, so the digit handling below would have nothing
  // to split.
  if (!std::isfinite(value)) return std::to_string(value);
  // Large enough for any finite double: at most 309 digits before the point, the point and 60
  // decimals make 370 characters plus the terminator.
  char exact[512];
  // Sixty decimals show the stored value rather than a rounded one, so the digit tested below is
  // the real second decimal. 1.25 is stored exactly and gives 1.3, but 1.15 is stored as 1.1499...
  // and gives 1.1. The sign is left off here and put back at the end.
  std::snprintf(exact, sizeof exact, "%.60f", std::fabs(value));
  std::string digits(exact);
  const std::size_t point = digits.find('.');
  std::string whole = digits.substr(0, point);
  int tenth = digits[point + 1] - '0';
  const bool roundUp = digits[point + 2] >= '5';
  // Ten tenths carry into the whole part. The digits are handled as text: trailing nines become
  // zeros and the digit before them goes up by one, so 19.97 turns "19" into "20" and gives
  // "20.0".
  if (roundUp && ++tenth == 10) {
    tenth = 0;
    int i = static_cast<int>(whole.size()) - 1;
    while (i >= 0 && whole[static_cast<std::size_t>(i)] == '9') whole[static_cast<std::size_t>(i--)] = '0';
    // When every digit was a nine there is none left to raise, and a new leading 1 is needed: 9.96
    // turns "9" into "0", then "10", and gives "10.0".
    if (i < 0) whole.insert(whole.begin(), '1'); else ++whole[static_cast<std::size_t>(i)];
  }
  // A negative value that rounds to zero loses its sign: -0.04 gives "0.0", not "-0.0".
  const bool negative = value < 0 && (whole != "0" || tenth != 0);
  return (negative ? "-" : "") + whole + "." + std::to_string(tenth);
}

// "4.5", or "4" for a whole number of stars.
std::string starsText(double average) {
  // The test runs on the rounded text, not on the number, so 4.96 becomes "5.0" and then "5",
  // while 4.5 stays as it is.
  std::string text = oneDecimal(average);
  if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
  return text;
}

// A text of the cards' context (the member functions' own `tr` would name the class).
QString cardText(const char* text) { return QCoreApplication::translate("ProviderCards", text); }

// Sentences joined as a screen reader pauses between them, each starting upper case.
QString sentences(const QStringList& parts) {
  // Empty parts are dropped, so callers may append a result such as ratingSentence's without
  // testing it first. "rated 4.5 out of 5 stars", "" and "on my care team" give "Rated 4.5 out of
  // 5 stars. On my care team."
  QStringList out;
  for (QString part : parts) {
    if (part.isEmpty()) continue;
    part[0] = part[0].toUpper();
    out << part + QLatin1Char('.');
  }
  return out.join(QLatin1Char(' '));
}

// Empty when the record has no rating or the rating has no average; an average of 0 still gives a
// sentence.
QString ratingSentence(const SearchBase& record) {
  if (!record.rating || !record.rating->average) return {};
  // QT_TRANSLATE_NOOP returns the text unchanged and marks it for Qt's translation tools, which
  // cannot follow a text that reaches translate() through cardText's parameter.
  return cardText(QT_TRANSLATE_NOOP("ProviderCards", "rated %1 out of 5 stars"))
      .arg(QString::fromStdString(starsText(*record.rating->average)));
}

// The offers of a location without the name: "is open now, and offers walk-ins".
QString locationOffers(const Location& location) {
  // The flags are optional; one the record does not state counts as no, so nothing is promised
  // that the data does not say.
  const bool open = location.openWhen.now.value_or(false);
  QStringList offers;
  if (location.flags.acceptWalkIns.value_or(false)) offers << cardText(QT_TRANSLATE_NOOP("ProviderCards", "walk-ins"));
  if (location.hasReservations()) offers << cardText(QT_TRANSLATE_NOOP("ProviderCards", "appointment reservations"));
  if (location.flags.onsiteImaging.value_or(false)) offers << cardText(QT_TRANSLATE_NOOP("ProviderCards", "onsite imaging"));
  if (location.flags.onsiteLabDraws.value_or(false)) offers << cardText(QT_TRANSLATE_NOOP("ProviderCards", "onsite lab draws"));
  const QString list = offers.join(QStringLiteral(", "));
  // The combined case has to come first, as either of the single cases below would also match and
  // drop half of the sentence. With neither an open state nor an offer the result is empty, and
  // sentences() skips it.
  if (open && !offers.isEmpty()) return cardText(QT_TRANSLATE_NOOP("ProviderCards", "is open now, and offers %1")).arg(list);
  if (open) return cardText(QT_TRANSLATE_NOOP("ProviderCards", "is open now"));
  if (!offers.isEmpty()) return cardText(QT_TRANSLATE_NOOP("ProviderCards", "offers %1")).arg(list);
  return {};
}

// Adds an empty text column to a row and returns its layout for the caller to fill. A width of 0
// leaves the column flexible, and the cards then give it the row's stretch.
QVBoxLayout* column(QLayout* parent, int width = 0) {
  auto* box = new QWidget;
  if (width > 0) box->setFixedWidth(width);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  // At the row's top, as high as its content for its width (a top alignment of this layout
  // would use its size hint's height and cut wrapped lines).
  parent->addWidget(box);
  parent->setAlignment(box, Qt::AlignTop);
  return layout;
}

// Takes a function instead of a finished style because the style has to be computed again with the
// new colors at a theme change. With maxLines 0 the text is not elided; with a positive number it
// is cut after that many lines.
ElidedLabel* styledText(const QString& text, std::function<TextStyle()> style, int maxLines = 0) {
  auto* label = new ElidedLabel(text);
  label->setMaxLines(maxLines);
  label->setElide(maxLines > 0);
  onThemeChange(label, [label, style = std::move(style)] {
    const TextStyle s = style();
    label->setFont(fontFor(s));
    label->setColor(toQColor(s.color));
  });
  return label;
}

QLabel* forwardArrow(int size) {
  auto* arrow = new DecorativeIcon;
  arrow->setObjectName(QStringLiteral("forwardArrow"));
  // The 20 added to the height is taken up by the top margin below, which leaves exactly `size`
  // pixels for the icon: size 16 gives a label 36 high with 16 to draw in.
  arrow->setFixedSize(40, size + 20);
  arrow->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  arrow->setContentsMargins(0, 20, 0, 0);
  onThemeChange(arrow, [arrow, size] {
    arrow->setPixmap(iconPixmap(MaterialIcon::arrowForwardIos, toQColor(AppConfig::colors().cardText), size));
  });
  return arrow;
}

// `label` is spoken for the row as a whole; the cards pass the sentence from their
// semanticsLabelOffers, built from the same flags as the chips.
QWidget* chipsRow(const std::vector<std::string>& chips, const std::string& label) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("chips"));
  row->setAccessibleName(QString::fromStdString(label));
  // The chips wrap onto more lines on a narrow card.
  auto* layout = new FlowLayout(row);
  layout->setContentsMargins(0, 4, 0, 0);
  for (const std::string& chip : chips) layout->addWidget(new IndicatorChip(chip));
  QSizePolicy wraps(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Marks the row's height as dependent on its width, so that a second line of chips is given room
  // in the card.
  wraps.setHeightForWidth(true);
  row->setSizePolicy(wraps);
  return row;
}

void cardFace(TapArea* tap, bool bordered = false) {
  // The colors are read inside the handler; reading them outside would freeze the card in the
  // theme it was built in.
  onThemeChange(tap, [tap, bordered] {
    const AppColors colors = AppConfig::colors();
    if (bordered) {
      // The bordered variant passes an invalid QColor as the background and takes the link color
      // for the edge. LocationForDoctorCard uses it.
      tap->setFace(QColor(), 5, toQColor(colors.linkText));
    } else {
      tap->setFace(toQColor(colors.cardBackground), 8, toQColor(colors.cardBorder));
    }
  });
}

// The picture column: avatar, the rating when there is an average, the distance.
QWidget* pictureColumn(const SearchBase& record, int width, double avatar, bool withRating,
                       const std::string& label) {
  auto* box = new QWidget;
  // A fixed width keeps the text columns of cards in a list starting at the same place, whatever
  // the rating or distance below the avatar.
  box->setFixedWidth(width);
  box->setAccessibleName(QString::fromStdString(label));
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  layout->addWidget(new SquareAvatar(avatarImageFor(record), avatar), 0, Qt::AlignHCenter);
  // The average is optional inside an optional rating, so both are tested before it is read.
  // Without an average there is no bar at all, rather than a bar with no stars.
  if (withRating && record.rating && record.rating->average) {
    layout->addWidget(new RatingBar(*record.rating->average, 15), 0, Qt::AlignHCenter);
  }
  // The label is added even without a distance; distanceText then gives it an empty text.
  auto* distance = styledText(QString::fromStdString(distanceText(record.distanceMiles)),
                              [] { return AppConfig::colors().cardTextStyle(); });
  distance->setObjectName(QStringLiteral("distance"));
  distance->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  layout->addWidget(distance, 0, Qt::AlignHCenter);
  return box;
}

}  // namespace

std::string distanceText(double miles) {
  // Exactly 0 means there is no distance to show. Small distances are still printed: 0.04 gives
  // "0.0 mi", and 1.25 gives "1.3 mi".
  if (miles == 0) return "";
  return oneDecimal(miles) + " mi";
}

// The label is new at each call and has no parent; the caller's layout takes it over. Only the
// drawn picture is shared.
QLabel* inNetworkLogo() {
  auto* logo = new QLabel;
  logo->setObjectName(QStringLiteral("emrLogo"));
  logo->setAccessibleName(QCoreApplication::translate("ProviderCards", "In network"));
  // Drawing the picture costs more than the rest of a card; every card shows the same one.
  // Kept for the whole run (never destroyed: no pixmap may outlive the application's end).
  static const QPixmap* const drawn = [] {
    // Runs once, at the first call. It creates a QPixmap, so the application object has to exist
    // by then.
    QSvgRenderer renderer(healthSystemInNetworkSvg().content);
    // A null picture is kept as the result, so an unreadable SVG is not parsed again for each
    // card. The label then has no picture but keeps its height and its accessible name.
    if (!renderer.isValid()) return new QPixmap;
    const QSize nominal = renderer.defaultSize();
    // Scales the width to a height of 20 and keeps the proportions. Multiplying first matters in
    // integer arithmetic: 90 by 40 gives 90 * 20 / 40 = 45, while dividing first would give 40. A
    // picture without a height falls back to a 20 by 20 square.
    const int width = nominal.height() > 0 ? nominal.width() * 20 / nominal.height() : 20;
    // Twice the pixels at a device pixel ratio of 2 keep the logo sharp on dense screens: a 45 by
    // 20 logo holds 90 by 40 pixels. The ratio is set before the painter opens, so the drawing
    // below uses the logical 45 by 20.
    QPixmap pixmap(QSize(width, 20) * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(0, 0, width, 20));
    // The painter has to let go of the pixmap before it is copied.
    painter.end();
    return new QPixmap(pixmap);
  }();
  if (!drawn->isNull()) logo->setPixmap(*drawn);
  logo->setFixedHeight(20);
  return logo;
}

QString soonestAvailableText(const Doctor& doctor) {
  // The test for a missing date also guards the dereference below: without a date the doctor's own
  // text is used in either language.
  if (displayLanguage() == TextLanguage::english || !doctor.soonestNewPatient)
    return QString::fromStdString(doctor.soonestPST());
  return QString::fromStdString(formatDate(toPST(*doctor.soonestNewPatient),
                                           "EEEE, d 'de' MMMM, h:mm a", TextLanguage::spanish));
}

QString returnLabelText(const std::string& originLabel) {
  // The pages' return labels, as the cards hand them on.
  static const char* const kOrigins[] = {
      QT_TRANSLATE_NOOP("ProviderCards", "Home"), QT_TRANSLATE_NOOP("ProviderCards", "Matches"),
      QT_TRANSLATE_NOOP("ProviderCards", "Appointments"),
      QT_TRANSLATE_NOOP("ProviderCards", "Appointment History")};
  // The labels are compared by their English source text, which is what the cards carry around;
  // translation happens only here, for display. A label outside the list comes back unchanged.
  for (const char* origin : kOrigins) {
    if (originLabel == origin) return QCoreApplication::translate("ProviderCards", origin);
  }
  return QString::fromStdString(originLabel);
}

// Names both the tap area and the picture column. The distance goes through oneDecimal directly,
// so unlike in distanceText a distance of 0 is spoken, as "0.0 miles away".
std::string DoctorCard::semanticsLabelString(const Doctor& doctor) {
  // Both values go into a single arg call, which fills the places in one pass; with chained calls
  // a name that contained "%2" would be filled in as well.
  return QCoreApplication::translate("ProviderCards", "Doctor %1, %2 miles away")
      .arg(QString::fromStdString(doctor.wholeName), QString::fromStdString(oneDecimal(doctor.distanceMiles)))
      .toStdString();
}

// The accessible name of the chips row. It tests the same three flags as the chips in the
// constructor and the offers in spokenDetails, so a new offer belongs in all three.
std::string DoctorCard::semanticsLabelOffers(const Doctor& doctor) {
  QStringList offers;
  if (doctor.acceptNewPatients) offers << QCoreApplication::translate("ProviderCards", "new patient scheduling");
  if (doctor.openScheduling) offers << QCoreApplication::translate("ProviderCards", "online scheduling");
  if (doctor.videoVisits) offers << QCoreApplication::translate("ProviderCards", "video visits");
  if (offers.isEmpty()) return "";
  return QCoreApplication::translate("ProviderCards", "Doctor %1 offers %2")
      .arg(QString::fromStdString(doctor.wholeName), offers.join(QStringLiteral(", ")))
      .toStdString();
}

// Puts into words what the card shows as separate parts, because the whole card is one link to a
// screen reader. The order of the parts is the order they are spoken in.
QString DoctorCard::spokenDetails(const Doctor& doctor) {
  QStringList parts;
  if (doctor.hasSpecialties()) parts << QString::fromStdString(doctor.specialtiesString());
  if (doctor.soonestNewPatient) {
    parts << cardText(QT_TRANSLATE_NOOP("ProviderCards", "soonest available appointment %1"))
                 .arg(QString::fromStdString(
                     toSpokenSchedulingFormat(toPST(*doctor.soonestNewPatient), displayLanguage())));
  }
  QStringList offers;
  if (doctor.acceptNewPatients) offers << cardText(QT_TRANSLATE_NOOP("ProviderCards", "new patient scheduling"));
  if (doctor.openScheduling) offers << cardText(QT_TRANSLATE_NOOP("ProviderCards", "online scheduling"));
  if (doctor.videoVisits) offers << cardText(QT_TRANSLATE_NOOP("ProviderCards", "video visits"));
  if (!offers.isEmpty()) {
    parts << cardText(QT_TRANSLATE_NOOP("ProviderCards", "offers %1")).arg(offers.join(QStringLiteral(", ")));
  }
  // May be empty; sentences() leaves it out.
  parts << ratingSentence(doctor);
  if (doctor.onMyCareteam) parts << cardText(QT_TRANSLATE_NOOP("ProviderCards", "on my care team"));
  return sentences(parts);
}

QString LocationCard::spokenDetails(const Location& location) {
  QStringList parts;
  // The hours can be missing or present but blank; either way the sentence is left out, as is the
  // hours block in the constructor.
  if (location.openWhen.hours && !location.openWhen.hours->empty()) {
    parts << cardText(QT_TRANSLATE_NOOP("ProviderCards", "open hours %1"))
                 .arg(QString::fromStdString(*location.openWhen.hours));
  }
  // Both may be empty and are then skipped. The offers carry no location name here, since the
  // link's accessible name has already said it.
  parts << locationOffers(location) << ratingSentence(location);
  const std::string address = location.address.toString();
  if (!address.empty()) {
    parts << cardText(QT_TRANSLATE_NOOP("ProviderCards", "address %1")).arg(QString::fromStdString(address));
  }
  return sentences(parts);
}

DoctorCard::DoctorCard(Doctor doctor, std::string returnLabel, QWidget* parent)
    : QWidget(parent), doctor_(std::move(doctor)), returnLabel_(std::move(returnLabel)),
      tap_(new TapArea) {
  setObjectName(QStringLiteral("DoctorCard"));
  // Everything below reads the member, because the constructor's parameter has been moved from.
  const Doctor& d = doctor_;
  const QString name = QString::fromStdString(d.wholeName);
  tap_->setObjectName(QStringLiteral("DoctorCardTap"));
  tap_->setAccessibleName(QString::fromStdString(semanticsLabelString(d)));
  // It opens the doctor's page: a link, not a button. Its parts follow the name.
  tap_->setAccessibleRole(QAccessible::Link);
  tap_->setAccessibleDescription(spokenDetails(d) + QLatin1Char(' ') +
                                 QCoreApplication::translate("ProviderCards", "Tap to view details for %1.").arg(name));
  cardFace(tap_);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(4, 4, 4, 4);
  // tap_ was created without a parent and gets this card as its parent here.
  outer->addWidget(tap_);
  // The content's layout sits on tap_, not on the card, so the parts lie inside the tappable face.
  auto* card = new QVBoxLayout(tap_);
  card->setContentsMargins(8, 8, 8, 8);
  card->setSpacing(4);
  auto* row = new QHBoxLayout;
  row->setSpacing(4);
  card->addLayout(row);
  row->addWidget(pictureColumn(d, 100, 68, true, semanticsLabelString(d)), 0, Qt::AlignTop);
  QVBoxLayout* middle = column(row);
  // Index 1 is the text column, after the picture at 0. The call has to follow column(), as
  // setStretch ignores an index that does not exist yet. The spare width then goes to the text and
  // the arrow stays at the right edge.
  row->setStretch(1, 1);
  if (d.onMyCareteam) {
    auto* careTeam = new QWidget;
    careTeam->setObjectName(QStringLiteral("careTeam"));
    careTeam->setAccessibleName(
        QCoreApplication::translate("ProviderCards", "Doctor %1 is a provider on my care team.").arg(name));
    auto* careRow = new QHBoxLayout(careTeam);
    careRow->setContentsMargins(0, 0, 0, 0);
    // As high as the words need where they wrap (a narrow card).
    QSizePolicy wraps(QSizePolicy::Preferred, QSizePolicy::Preferred);
    wraps.setHeightForWidth(true);
    careTeam->setSizePolicy(wraps);
    careRow->addWidget(styledText(QCoreApplication::translate("ProviderCards", "On My Care Team"), [] {
      return TextStyle{AppConfig::colors().cardText, 0.9 * ThemeSizes::titleMedium, 700, false,
                       "", false};
    }));
    auto* heart = new DecorativeIcon;
    onThemeChange(heart, [heart] {
      heart->setPixmap(iconPixmap(MaterialIcon::favorite, toQColor(AppConfig::colors().cardText), 16));
    });
    careRow->addWidget(heart);
    // Takes up the rest of the line, so the heart stays close to the words.
    careRow->addStretch(1);
    middle->addWidget(careTeam);
  }
  auto* title = styledText(name, [] {
    return TextStyle{AppConfig::colors().cardText, 0.9 * ThemeSizes::titleMedium, 500, false,
                     "Roboto", false};
  });
  title->setObjectName(QStringLiteral("doctorName"));
  title->setLineHeight(1.2);
  middle->addWidget(title);
  if (d.usesHealthSystemsEmr) {
    middle->addWidget(inNetworkLogo());
  }
  if (d.hasSpecialties()) {
    auto* specialties = styledText(QString::fromStdString(d.specialtiesString()),
                                   [] { return SpecialtyServiceStyle(); });
    specialties->setObjectName(QStringLiteral("specialties"));
    specialties->setAccessibleName(QString::fromStdString(
        QCoreApplication::translate("ProviderCards", "Doctor %1 specializes in %2").arg(QString::fromStdString(d.wholeName), QString::fromStdString(d.specialtiesString())).toStdString()));
    middle->addWidget(specialties);
  }
  // A doctor may have no address, and then the line is left out; a location's address is not
  // optional, so LocationCard adds it without a test.
  if (d.address) {
    ClickableAddressOptions options;
    options.padding = 2;
    middle->addWidget(
        new ClickableAddress(*d.address, options, QCoreApplication::translate("ProviderCards", "Primary address for %1").arg(QString::fromStdString(d.wholeName)).toStdString()));
  }
  row->addWidget(forwardArrow(20), 0, Qt::AlignTop);
  // The chips go below the row, across the full width of the card.
  if (d.hasChips()) {
    std::vector<std::string> chips;
    if (d.acceptNewPatients) chips.push_back(QCoreApplication::translate("ProviderCards", "Accepts New Patients").toStdString());
    if (d.openScheduling) chips.push_back(QCoreApplication::translate("ProviderCards", "Open Scheduling").toStdString());
    if (d.videoVisits) chips.push_back(QCoreApplication::translate("ProviderCards", "Video Visits").toStdString());
    card->addWidget(chipsRow(chips, semanticsLabelOffers(d)));
  }
  if (d.hasSoonestAvailable()) {
    // Kept in one variable so that the visible line and its accessible name state the same time.
    const std::string soonest = soonestAvailableText(d).toStdString();
    auto* line = styledText(QCoreApplication::translate("ProviderCards", "Soonest Available: %1").arg(QString::fromStdString(soonest)),
                            [] { return AppConfig::colors().cardTextStyle(); });
    line->setObjectName(QStringLiteral("soonestAvailable"));
    line->setAccessibleName(QString::fromStdString(
        QCoreApplication::translate("ProviderCards", "Doctor %1 has soonest available appointment on %2").arg(QString::fromStdString(d.wholeName), QString::fromStdString(soonest)).toStdString()));
    card->addWidget(line);
  }
  connect(tap_, &TapArea::tapped, this, [this] { open(); });
}

void DoctorCard::open() {
  clog.info("Selected doctor: " + doctor_.providerId + ": " + doctor_.wholeName);
  // The return label is passed on exactly as it was received; returnLabelText turns it into
  // display text.
  emit activated(doctor_, returnLabel_);
}

std::string LocationCard::semanticsLabelString(const Location& location) {
  // A location without a name is spoken of by the translated word "Location".
  const QString name = location.address.locationName
                           ? QString::fromStdString(*location.address.locationName)
                           : QCoreApplication::translate("ProviderCards", "Location");
  return QCoreApplication::translate("ProviderCards", "Location %1, %2 miles away")
      .arg(name, QString::fromStdString(oneDecimal(location.distanceMiles)))
      .toStdString();
}

// Repeats the choices of locationOffers with the location's name built into each sentence, since
// the chips row is announced on its own. A change to the offers has to be made in both, and in the
// chips of the constructor.
std::string LocationCard::semanticsLabelOffers(const Location& location) {
  const bool open = location.openWhen.now.value_or(false);
  QStringList offers;
  if (location.flags.acceptWalkIns.value_or(false)) offers << QCoreApplication::translate("ProviderCards", "walk-ins");
  if (location.hasReservations()) offers << QCoreApplication::translate("ProviderCards", "appointment reservations");
  if (location.flags.onsiteImaging.value_or(false)) offers << QCoreApplication::translate("ProviderCards", "onsite imaging");
  if (location.flags.onsiteLabDraws.value_or(false)) offers << QCoreApplication::translate("ProviderCards", "onsite lab draws");
  const QString name = location.address.locationName
                           ? QString::fromStdString(*location.address.locationName)
                           : QCoreApplication::translate("ProviderCards", "Location");
  const QString list = offers.join(QStringLiteral(", "));
  // Open and offering is tested before the single cases, for the same reason as in locationOffers.
  if (open && !offers.isEmpty())
    return QCoreApplication::translate("ProviderCards", "Location %1 is open now, and offers %2").arg(name, list).toStdString();
  if (open) return QCoreApplication::translate("ProviderCards", "Location %1 is open now").arg(name).toStdString();
  if (!offers.isEmpty()) return QCoreApplication::translate("ProviderCards", "Location %1 offers %2").arg(name, list).toStdString();
  return "";
}

LocationCard::LocationCard(Location location, QWidget* parent)
    : QWidget(parent), location_(std::move(location)), tap_(new TapArea) {
  setObjectName(QStringLiteral("LocationCard"));
  const Location& l = location_;
  tap_->setObjectName(QStringLiteral("LocationCardTap"));
  tap_->setAccessibleName(QString::fromStdString(semanticsLabelString(l)));
  tap_->setAccessibleRole(QAccessible::Link);
  tap_->setAccessibleDescription(
      spokenDetails(l) + QLatin1Char(' ') +
      QCoreApplication::translate("ProviderCards", "Tap to view details for %1").arg(QString::fromStdString(l.name)));
  cardFace(tap_);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(4, 4, 4, 4);
  outer->addWidget(tap_);
  auto* card = new QVBoxLayout(tap_);
  card->setContentsMargins(8, 8, 8, 8);
  card->setSpacing(4);
  auto* row = new QHBoxLayout;
  card->addLayout(row);
  row->addWidget(pictureColumn(l, 100, 68, true, semanticsLabelString(l)), 0, Qt::AlignTop);
  QVBoxLayout* middle = column(row);
  row->setStretch(1, 1);
  SectionHeadingOptions heading;
  // The name may take two lines and is cut with an ellipsis after that, so a long one cannot
  // stretch the card.
  heading.text = l.locationNameWrapped();
  heading.maxLines = 2;
  heading.ellipsis = true;
  middle->addWidget(new SectionHeading("LocationCard.name", heading));
  if (l.openWhen.hours && !l.openWhen.hours->empty()) {
    // Groups the heading and the hours in one widget, so that a single accessible name can say
    // whose hours they are.
    auto* hours = new QWidget;
    hours->setObjectName(QStringLiteral("openHours"));
    hours->setAccessibleName(
        QCoreApplication::translate("ProviderCards", "Open hours for %1 are %2").arg(QString::fromStdString(l.name), QString::fromStdString(*l.openWhen.hours)));
    auto* hoursLayout = new QVBoxLayout(hours);
    hoursLayout->setContentsMargins(0, 0, 0, 0);
    hoursLayout->setSpacing(0);
    hoursLayout->addWidget(styledText(QCoreApplication::translate("ProviderCards", "Open Hours"), [] {
      return TextStyle{AppConfig::colors().cardText, 0.9 * ThemeSizes::bodyMedium, 700, false,
                       "", false};
    }));
    hoursLayout->addWidget(styledText(QString::fromStdString(*l.openWhen.hours),
                                      [] { return AppConfig::colors().cardTextStyle(); }));
    middle->addWidget(hours);
  }
  ClickableAddressOptions options;
  options.padding = 2;
  middle->addWidget(new ClickableAddress(l.address, options, QCoreApplication::translate("ProviderCards", "Address for %1").arg(QString::fromStdString(l.name)).toStdString()));
  row->addWidget(forwardArrow(20), 0, Qt::AlignTop);
  if (l.hasChips()) {
    // "Open Now" comes from the opening state and the other four from what the location offers.
    // The spoken versions treat it apart from the offers in the same way.
    std::vector<std::string> chips;
    if (l.openWhen.now.value_or(false)) chips.push_back(QCoreApplication::translate("ProviderCards", "Open Now").toStdString());
    if (l.flags.acceptWalkIns.value_or(false)) chips.push_back(QCoreApplication::translate("ProviderCards", "Walk-ins").toStdString());
    if (l.hasReservations()) chips.push_back(QCoreApplication::translate("ProviderCards", "Reserve Spot").toStdString());
    if (l.flags.onsiteImaging.value_or(false)) chips.push_back(QCoreApplication::translate("ProviderCards", "Has Imaging").toStdString());
    if (l.flags.onsiteLabDraws.value_or(false)) chips.push_back(QCoreApplication::translate("ProviderCards", "Has Lab").toStdString());
    card->addWidget(chipsRow(chips, semanticsLabelOffers(l)));
  }
  connect(tap_, &TapArea::tapped, this, [this] { open(); });
}

void LocationCard::open() {
  clog.info("Selected location: " + location_.locationId + ": " + location_.name);
  // This card has no return label of its own and sends a fixed one, in the English form that
  // returnLabelText recognizes.
  emit activated(location_, std::string("Matches"));
}

DoctorAtLocationCard::DoctorAtLocationCard(LocationProvider provider, std::string locationName,
                                           QWidget* parent)
    : QWidget(parent), provider_(std::move(provider)), locationName_(std::move(locationName)) {
  setObjectName(QStringLiteral("DoctorAtLocationCard"));
  // The outer layout is made before the try block because the catch needs it for the replacement
  // widget.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  try {
    // value() throws std::bad_optional_access when the provider has no name. The catch then logs
    // it and shows a BoxNoOp, so one incomplete record does not take the rest of the page down.
    const std::string name = provider_.name.wholeName.value();
    tap_ = new TapArea;
    tap_->setObjectName(QStringLiteral("DoctorAtLocationCardTap"));
    tap_->setAccessibleName(QString::fromStdString(name));
    tap_->setAccessibleRole(QAccessible::Link);
    tap_->setAccessibleDescription(
        QString::fromStdString(provider_.hasSpecialties() ? provider_.specialtiesString() + ". " : std::string()) +
        QCoreApplication::translate("ProviderCards", "Tap to view details for %1").arg(QString::fromStdString(name)));
    auto* row = new QHBoxLayout(tap_);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(0);
    auto* left = new QWidget;
    left->setFixedWidth(70);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new SquareAvatar(avatarImageFor(provider_), 50), 0,
                          Qt::AlignHCenter | Qt::AlignTop);
    row->addWidget(left, 0, Qt::AlignTop);
    QVBoxLayout* middle = column(row);
    row->setStretch(1, 1);
    middle->setSpacing(0);
    // With specialties below it the name starts near the top. Without them it is pushed down by 15
    // instead of 4, closer to the middle of the 50 pixel avatar.
    middle->addSpacing(provider_.hasSpecialties() ? 4 : 15);
    SectionHeadingOptions heading;
    heading.text = name;
    heading.fontSize = 13;
    heading.ellipsis = true;
    middle->addWidget(new SectionHeading("DoctorAtLocationCard.name", heading));
    // Limited to one line and elided, unlike on DoctorCard, which keeps these rows compact.
    auto* specialties = styledText(QString::fromStdString(provider_.specialtiesString()),
                                   [] { return SpecialtyServiceStyle(); }, 1);
    specialties->setObjectName(QStringLiteral("specialties"));
    middle->addWidget(specialties);
    row->addWidget(forwardArrow(16), 0, Qt::AlignTop);
    outer->addWidget(tap_);
    connect(tap_, &TapArea::tapped, this, [this] { open(); });
  } catch (const std::exception& e) {
    clog.error(std::string("Error in DoctorAtLocationCard.build: ") + e.what());
    outer->addWidget(new BoxNoOp);
  }
}

void DoctorAtLocationCard::open() {
  // The id is optional, and value_or logs an empty text where value() would throw.
  clog.info("Selected doctor: " + provider_.providerId.value_or("") + ": " +
            provider_.name.wholeName.value_or(""));
  emit activated(provider_, locationName_);
}

// Carries its own full stop and leaves out the leading word "Location" that LocationCard's label
// has.
std::string LocationForDoctorCard::semanticsLabel(const DoctorLocation& location) {
  return QCoreApplication::translate("ProviderCards", "%1, %2 miles away.")
      .arg(QString::fromStdString(location.locationName()), QString::fromStdString(oneDecimal(location.distanceMiles)))
      .toStdString();
}

LocationForDoctorCard::LocationForDoctorCard(DoctorLocation location, std::string doctorName,
                                             QWidget* parent)
    : QWidget(parent), location_(std::move(location)), doctorName_(std::move(doctorName)) {
  setObjectName(QStringLiteral("LocationForDoctorCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 2, 0, 2);
  try {
    const DoctorLocation& l = location_;
    tap_ = new TapArea;
    tap_->setObjectName(QStringLiteral("LocationForDoctorCardTap"));
    tap_->setAccessibleName(QString::fromStdString(semanticsLabel(l)));
    tap_->setAccessibleRole(QAccessible::Link);
    tap_->setAccessibleDescription(
        QCoreApplication::translate("ProviderCards", "Tap to view details for %1").arg(QString::fromStdString(l.locationName())));
    // Outlined instead of filled.
    cardFace(tap_, true);
    auto* row = new QHBoxLayout(tap_);
    row->setContentsMargins(4, 4, 0, 4);
    row->setSpacing(0);
    // A smaller picture column with no rating. Its accessible name is empty because the tap area
    // already speaks the name and the distance.
    row->addWidget(pictureColumn(l, 80, 60, false, ""), 0, Qt::AlignTop);
    QVBoxLayout* middle = column(row);
    row->setStretch(1, 1);
    middle->setSpacing(0);
    // The same idea as in DoctorAtLocationCard: a small gap when both name and address follow, a
    // larger one when there is less text to place beside the picture.
    middle->addSpacing(l.hasLocationNameAndAddress() ? 2 : 15);
    SectionHeadingOptions heading;
    heading.text = l.locationName();
    heading.fontSize = 13;
    heading.ellipsis = true;
    middle->addWidget(new SectionHeading("LocationForDoctorCard.name", heading));
    ClickableAddressOptions options;
    options.padding = 0;
    middle->addWidget(
        new ClickableAddress(l.address, options, QCoreApplication::translate("ProviderCards", "Address for %1").arg(QString::fromStdString(l.locationName())).toStdString()));
    row->addWidget(forwardArrow(16), 0, Qt::AlignTop);
    outer->addWidget(tap_);
    connect(tap_, &TapArea::tapped, this, [this] { open(); });
  } catch (const std::exception& e) {
    clog.error(std::string("Error in LocationForDoctor.build(context): ") + e.what());
    outer->addWidget(new BoxNoOp);
  }
}

void LocationForDoctorCard::open() {
  clog.info("Selected location: " + location_.locationId.value_or("") + ": " +
            location_.locationName());
  // The doctor's name goes along with the location, so the receiver knows whose list the location
  // was chosen from.
  emit activated(location_, doctorName_);
}
