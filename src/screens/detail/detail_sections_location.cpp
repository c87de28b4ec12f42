// The body sections of a location's detail: open hours with their legend, services and the
// providers at the location, then the filler below them.

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

#include "screens/detail/detail_parts.h"
#include "screens/detail/search_detail.h"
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

// The counterpart of buildDoctorBody() for a location, with the same pattern: sections after the
// `leading` widgets, then a filler, all in one view. current_.location must be set. The section
// titles are translated texts rather than field descriptions, so building them does not depend on
// the search options.
QWidget* SearchDetailScreen::buildLocationBody(std::vector<QWidget*> leading) {
  const Location& location = *current_.location;
  const bool measuring = offstage();
  std::vector<QWidget*> children = std::move(leading);
  addSection(children, "body.location.hours", location.hasHours(), toggles_.showLocationHours,
             QCoreApplication::translate("SearchDetail", "Open Hours").toStdString(), std::nullopt, [&, measuring] {
               // Copied, and copied again into the item builder, so rows can be created after the
               // locals of this method are gone.
               const std::vector<LocationProviderLocationHours> hours = location.providerLocationHours;
               auto* items = new MultiItemViewBuilder(
                   "body.location.hours",
                   [hours](QWidget*, int i) -> QWidget* {
                     const AppColors c = AppConfig::colors();
                     const LocationProviderLocationHours& entry = hours.at(static_cast<std::size_t>(i));
                     // One flag decides both the glyph and the accessible wording, so the two
                     // cannot disagree. Any state other than checkCircle counts as closed.
                     const bool open = entry.openIcon() == OpenStateIcon::checkCircle;
                     const TextStyle style = styleOf(c.bodyText, 0.9 * ThemeSizes::bodyMedium, 500);
                     auto* type = row({icon(open ? kCheckCircleIcon : MaterialIcon::cancel,
                                            entry.openStateColor(), 14),
                                       text(entry.serviceType(), style)});
                     auto* description = text(entry.description.value_or(""), c.bodyTextStyle());
                     auto* item = column({type, row({icon(kClockIcon, c.bodyText, 14), description})});
                     // The open state is drawn just as an icon, so the spoken name has to say it,
                     // as in "Lab, open now, 8 to 5". There is a whole phrase for each state,
                     // which lets translators change the word order. Both values go into a single
                     // arg() call, so a "%2" inside the service type is not taken for a
                     // placeholder.
                     item->setAccessibleName(
                         (open ? QCoreApplication::translate("SearchDetail", "%1, open now, %2") : QCoreApplication::translate("SearchDetail", "%1, closed now, %2"))
                             .arg(QString::fromStdString(entry.serviceType()),
                                  QString::fromStdString(entry.description.value_or(""))));
                     BorderContainerOptions options;
                     options.padding = QMarginsF(0, 2, 0, 2);
                     return new BorderContainer(item, "body.location.hours.item[" + std::to_string(i) + "]", options);
                   },
                   static_cast<int>(hours.size()), measuring, MultiItemViewType::column);
               const AppColors c = AppConfig::colors();
               const TextStyle legendStyle = styleOf(c.bodyText, 14, 400);
               // Separates the two legend entries: with the layout spacing of 4 on either side, 24
               // pixels lie between "Open Now" and the next icon.
               auto* gap = new QWidget;
               gap->setFixedWidth(16);
               auto* legend = new QWidget;
               auto* legendLayout = new QHBoxLayout(legend);
               legendLayout->setContentsMargins(0, 8, 0, 0);
               legendLayout->setSpacing(4);
               // This stretch and the equal one at the end share the spare width, which centres
               // the legend.
               legendLayout->addStretch(1);
               // The legend repeats the two glyphs the rows use, so a change of glyph has to be
               // made in both places.
               legendLayout->addWidget(icon(kCheckCircleIcon, LocationProviderLocationHours::openColor, 14));
               legendLayout->addWidget(text(QCoreApplication::translate("SearchDetail", "Open Now").toStdString(), legendStyle));
               legendLayout->addWidget(gap);
               legendLayout->addWidget(icon(MaterialIcon::cancel, LocationProviderLocationHours::closedColor, 14));
               legendLayout->addWidget(text(QCoreApplication::translate("SearchDetail", "Closed").toStdString(), legendStyle));
               legendLayout->addStretch(1);
               legend->setObjectName(QStringLiteral("hoursLegend"));
               // The legend stands beside the item view in the column, not inside it, so it does
               // not count as one of the hours items.
               return column({items, legend});
             });
  // The location's own list of names wins. If it is empty, the names are gathered from the
  // services, leaving out those without one: "Lab", no name and "X-ray" become "Lab, X-ray". It is
  // declared outside the section builder, which refers to it, so it has to stay alive until that
  // has run.
  std::vector<std::string> serviceNames = location.serviceNames;
  if (serviceNames.empty()) {
    for (const ServicePointer& service : location.services) {
      if (service.name) serviceNames.push_back(*service.name);
    }
  }
  addSection(children, "body.location.services", location.hasServices(),
             toggles_.showLocationServices, QCoreApplication::translate("SearchDetail", "Services at this location").toStdString(), std::nullopt, [&] {
               // The names form one running text; eliding is turned off for it, unlike the
               // single-line labels of the hours rows.
               auto* label = text(joined(serviceNames), AppConfig::colors().bodyTextStyle(), 0, false);
               return new BorderContainer(label, "body.location.services.text");
             });
  // Used both for the plural form in the title and as the number of items, so the title and the
  // list agree.
  const int providerCount = static_cast<int>(location.providers.size());
  addSection(children, "body.location.providers", location.hasProviders(),
             toggles_.showLocationProviders,
             QCoreApplication::translate("SearchDetail", "%n Provider(s) at this location", nullptr,
                                         providerCount)
                 .toStdString(),
             std::nullopt, [&, measuring] {
               // The cards need the providers and the location's name; the copy keeps both
               // available to the item builder for as long as it exists.
               const Location copy = location;
               auto* list = new MultiItemViewBuilder(
                   "body.location.providers",
                   [copy](QWidget*, int i) -> QWidget* {
                     // `provider` refers into the builder's own copy. An index out of range throws
                     // here, before the try block, and so without a log entry from this builder.
                     const LocationProvider& provider = copy.providers.at(static_cast<std::size_t>(i));
                     try {
                       clog.trace("LocationProvider[" + std::to_string(i) + "]: " + provider.toString());
                       auto* card = new DoctorAtLocationCard(provider, copy.name);
                       // Connected for each card as it is created, since the cards do not exist
                       // until the item builder runs.
                       openDetailOnActivation(card);
                       return card;
                     } catch (const std::exception& e) {
                       clog.exceptionError(std::string("Error rendering location providers: ") + e.what(), e);
                       // Rethrown after logging, so a failed card is not silently left out by this
                       // builder.
                       throw;
                     }
                   },
                   static_cast<int>(providerCount), measuring, MultiItemViewType::column);
               BorderContainerOptions options;
               options.key = key("body.location.providers.list");
               options.displayBorder = toggles_.drawLocationProvidersBorder;
               return new BorderContainer(list, "body.location.providers.list", options);
             });
  BorderContainerOptions fillerOptions;
  fillerOptions.key = key("body.location.padding");
  fillerOptions.height = bodyHeights_->bottomPadding;
  auto* fillerBox = new QWidget;
  // A missing height gives a box of 0; a fractional one is cut, so 20.9 becomes 20.
  fillerBox->setFixedHeight(static_cast<int>(bodyHeights_->bottomPadding.value_or(0)));
  const bool hasFiller = bodyHeights_->bottomPadding.has_value();
  // The wrapper is added even without a filler, with hasFiller false, so the list of children has
  // this last entry in both passes.
  children.push_back(new MultiViewOffstage(new BorderContainer(fillerBox, "body.location.padding", fillerOptions),
                                           "body.location.padding", hasFiller, measuring,
                                           hasFiller && !measuring, MultiItemViewType::sliverList));
  // `children` has to be complete at this point, as the view is built from the list as it stands.
  auto* view = new MultiItemView(children, "body.location", measuring, MultiItemViewType::sliverList);
  BorderContainerOptions options;
  options.key = key("body.location");
  options.displayBorder = toggles_.drawBodyWrapperBorder;
  return expandedBody(new BorderContainer(view, "body.location", options), measuring);
}

