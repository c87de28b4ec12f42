// The body sections of a doctor's detail: scheduling, specialties, practising locations,
// insurances, ages treated and education, then the filler below them.

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

#include "screens/detail/detail_parts.h"
#include "screens/detail/search_detail.h"
#include "models/search_options.h"
#include "services/web_context.h"
#include "shell/card_navigation.h"
#include "style/theme.h"
#include "utilities/app_log.h"
#include "widgets/border_container.h"
#include "widgets/elided_label.h"
#include "widgets/multi_item_view.h"
#include "widgets/provider_cards.h"
#include "widgets/section_heading.h"
#include "widgets/small_components.h"

using namespace detail_parts;

// Puts the sections below the `leading` widgets, in the order of the addSection() calls, and wraps
// them in one view. The same code serves the measuring pass and the real one; offstage() tells
// which it is. current_.doctor must be set. The header texts are computed before addSection() is
// entered, so a missing field description throws even for a doctor without that section.
QWidget* SearchDetailScreen::buildDoctorBody(std::vector<QWidget*> leading) {
  const Doctor& doctor = *current_.doctor;
  const AppColors colors = AppConfig::colors();
  const bool measuring = offstage();
  std::vector<QWidget*> children = std::move(leading);
  addSection(children, "body.doctor.scheduling", doctor.offerScheduling(),
             toggles_.showDoctorScheduling, doctorFieldDescription("scheduling"), std::nullopt,
             [this] { return schedulingRow(); }, 7, 7);
  // The count goes to translate() as its number argument, which fills in %n and picks the plural
  // form of the current language.
  const int specialtyCount = static_cast<int>(doctor.specialties.size());
  addSection(children, "body.doctor.specialties", doctor.hasSpecialties(),
             toggles_.showDoctorSpecialties,
             QCoreApplication::translate("SearchDetail", "%n specialties", nullptr, specialtyCount)
                 .toStdString(),
             QCoreApplication::translate("SearchDetail", "Specialties for %1")
                 .arg(QString::fromStdString(doctor.wholeName))
                 .toStdString(),
             [&] {
               TextStyle style = colors.bodyTextStyle();
               auto* label = text(doctor.specialtiesString(), style, 0, false);
               BorderContainerOptions options;
               return new BorderContainer(label, "body.doctor.specialties.text", options);
             });
  const std::size_t locationCount = doctor.locations.size();
  const int locations = static_cast<int>(locationCount);
  addSection(
      children, "body.doctor.locations", doctor.hasLocations(), toggles_.showDoctorLocations,
      QCoreApplication::translate("SearchDetail", "%n practicing location(s)", nullptr, locations)
          .toStdString(),
      QCoreApplication::translate("SearchDetail", "%1, practices at %n location(s)", nullptr, locations)
          .arg(QString::fromStdString(doctor.wholeName))
          .toStdString(),
      [&, measuring] {
        // The item builder holds its own copy of the doctor, so it can still create cards after
        // this method has returned or current_ has changed.
        const Doctor copy = doctor;
        auto* list = new MultiItemViewBuilder(
            "body.doctor.locations",
            [copy](QWidget*, int i) -> QWidget* {
              // at() throws for an index out of range; a negative one turns into a huge unsigned
              // value and throws too. This happens before the try block, so such an error is not
              // logged here.
              const DoctorLocation& location = copy.locations.at(static_cast<std::size_t>(i));
              try {
                // Logged before the card is built, so when building fails, the trace shows which
                // location it was.
                clog.trace("DoctorLocation[" + std::to_string(i) + "]: " + location.toString());
                auto* card = new LocationForDoctorCard(location, copy.wholeName);
                openDetailOnActivation(card);
                return card;
              } catch (const std::exception& e) {
                clog.exceptionError(std::string("Error rendering doctor locations: ") + e.what(), e);
                // The error is just recorded here; how a failed card is dealt with is left to
                // whoever runs the item builder.
                throw;
              }
            },
            static_cast<int>(locationCount), measuring, MultiItemViewType::column);
        BorderContainerOptions options;
        options.key = key("body.doctor.locations.list");
        options.displayBorder = toggles_.drawDoctorLocationsBorder;
        return new BorderContainer(list, "body.doctor.locations.list", options);
      });
  addSection(children, "body.doctor.insurances", doctor.hasInsurances(),
             toggles_.showDoctorInsurances, doctorFieldDescription("insurances"), std::nullopt,
             [&] { return bulletList(doctor.insurances); });
  addSection(children, "body.doctor.agesTreated", doctor.hasAgesTreated(),
             toggles_.showAgesTreated, doctorFieldDescription("seesPatients"), std::nullopt, [&] {
               // The ages are derived from the doctor together with the search options, so those
               // have to be available when this builder runs.
               return bulletList(doctor.agesTreated(webContext().searchOptions().doctorOptions));
             });
  addSection(
      children, "body.doctor.education", doctor.hasEducation(), toggles_.showDoctorEducation,
      doctorFieldDescription("education"), std::nullopt, [&, measuring] {
        // Copied for the same reason as the doctor above: the item builder may outlive this
        // method's locals.
        const std::vector<DoctorEducation> education = doctor.education;
        return new MultiItemViewBuilder(
            "body.doctor.education",
            [education](QWidget*, int i) -> QWidget* {
              // Read again for each item, so an item built later uses the colours valid then.
              const AppColors c = AppConfig::colors();
              const DoctorEducation& entry = education.at(static_cast<std::size_t>(i));
              const TextStyle style = styleOf(c.bulletText, 0.9 * ThemeSizes::bodyMedium, 500);
              auto* type = text(entry.educationType.value_or(""), style);
              auto* school = text(entry.schoolName.value_or(""), style);
              auto* item = column({type, row({icon(educationGlyph(entry.icon()), c.bulletPoint, 16), school})});
              // Joins the two labels into one spoken name. A missing field counts as empty:
              // "Residency" without a school reads "Residency, ".
              item->setAccessibleName(QString::fromStdString(entry.educationType.value_or("") + ", " +
                                                             entry.schoolName.value_or("")));
              BorderContainerOptions options;
              options.padding = QMarginsF(0, 2, 0, 2);
              return new BorderContainer(item, "body.doctor.education.item[" + std::to_string(i) + "]", options);
            },
            static_cast<int>(education.size()), measuring, MultiItemViewType::column);
      });
  // The filler: never set by this screen's calculator, so it stays an empty box.
  BorderContainerOptions fillerOptions;
  fillerOptions.key = key("body.doctor.padding");
  fillerOptions.height = bodyHeights_->bottomPadding;
  fillerOptions.displayBorder = toggles_.drawBodyRemainderBorder;
  auto* fillerBox = new QWidget;
  // Without a value the box is 0 high. The cast drops the fraction, so 12.7 gives 12, while
  // fillerOptions.height keeps the exact number. bodyHeights_ must not be null.
  fillerBox->setFixedHeight(static_cast<int>(bodyHeights_->bottomPadding.value_or(0)));
  const bool hasFiller = bodyHeights_->bottomPadding.has_value();
  // The last flag before the view type is set just in the real pass and with a height present;
  // while measuring it is false even if there is a filler.
  children.push_back(new MultiViewOffstage(new BorderContainer(fillerBox, "body.doctor.padding", fillerOptions),
                                           "body.doctor.padding", hasFiller, measuring,
                                           hasFiller && !measuring, MultiItemViewType::sliverList));
  // The filler was appended last, so it comes below the sections in the view.
  auto* view = new MultiItemView(children, "body.doctor", measuring, MultiItemViewType::sliverList);
  BorderContainerOptions options;
  options.key = key("body.doctor");
  options.displayBorder = toggles_.drawBodyWrapperBorder;
  // The outer container takes the remaining height in the real pass but keeps its own size policy
  // while measuring.
  return expandedBody(new BorderContainer(view, "body.doctor", options), measuring);
}

