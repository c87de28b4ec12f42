// The radius and sort dialogs and the filter panel of the search screen.

#include <QCoreApplication>
#include <QCheckBox>
#include <algorithm>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "screens/search/provider_search_widget.h"
#include "services/default_profile_images.h"
#include "style/fonts.h"
#include "style/theme.h"
#include "utilities/app_log.h"
#include "widgets/app_bar.h"
#include "widgets/border_container.h"
#include "widgets/multi_item_view.h"
#include "widgets/section_heading.h"
#include "widgets/tiles.h"

namespace {

// Turns a choice in a dialog or panel into a changed search parameter and a new search. The radius
// and sort dialogs take an empty shell from choiceDialog(), get their rows and are opened in
// showChoiceDialog(), and hand the pick to chooseFromDialog(). The filter panel builds its own
// window, and its rows write the parameters through handlers of their own. In both paths the
// parameter is written before refreshMatches() runs, so the new search sees it. dialog_ points to
// the window opened last and becomes null once that window, which deletes itself on close, is
// gone.
QDialog* choiceDialog(QWidget* parent, const QString& objectName, const QString& title) {
  auto* dialog = new QDialog(parent);
  dialog->setObjectName(objectName);
  dialog->setWindowTitle(title);
  dialog->setAccessibleName(title);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(dialog);
  layout->setContentsMargins(8, 8, 8, 8);
  auto* heading = new QLabel(title);
  heading->setObjectName(QStringLiteral("dialogTitle"));
  layout->addWidget(heading);
  // The colours are read inside the callback, not captured, so a later run picks up the theme in
  // force at that time.
  onThemeChange(dialog, [dialog, heading] {
    const AppColors colors = AppConfig::colors();
    fillBackground(dialog, colors.screenBackground);
    heading->setFont(robotoFont(12, 500));
    QPalette p = heading->palette();
    p.setColor(QPalette::WindowText, toQColor(colors.sectionHeadingText));
    heading->setPalette(p);
  });
  return dialog;
}

// Gives string codes without the quotes that dump() would add, and other codes as JSON text. The
// number 25 and the string "25" both become "25", so rows can be compared with the current choice
// whatever the code's type.
std::string codeText(const Json& code) {
  return code.is_string() ? code.get<std::string>() : code.dump();
}

}  // namespace

// Both arguments refer to copies held by the tapped row's handler, so they are used before the
// close that leads to the row's deletion.
void ProviderSearchWidget::chooseFromDialog(const std::string& property, const Json& code) {
  searchParameters().set(property, code);
  if (dialog_) dialog_->close();
  QPointer<ProviderSearchWidget> guard(this);
  runDetached([guard] { return guard->refreshMatches(); }, "refresh");
}

QWidget* ProviderSearchWidget::showChoiceDialog(QDialog* dialog,
                                                const std::vector<SearchOption>& options,
                                                const ChoiceLabel& label,
                                                const std::string& property,
                                                const std::string& selected) {
  QWidget* first = nullptr;
  for (const SearchOption& option : options) {
    RadioButtonTileOptions tile;
    tile.label = label(option);
    tile.value = codeText(option.code);
    tile.groupValue = selected;
    tile.color = AppConfig::colors().sectionHeadingText;
    // The handler keeps the option's original Json code, not its text, so a numeric code goes into
    // the parameters as a number. An empty value means the chosen row was toggled off, which
    // closes the dialog without a search.
    tile.onChanged = [this, property, code = option.code](std::optional<std::string> value) {
      if (!value) {
        if (dialog_) dialog_->close();
        return;
      }
      chooseFromDialog(property, code);
    };
    auto* row = new RadioButtonTile(tile);
    dialog->layout()->addWidget(row);
    // Starts with the first row and moves to the selected one when it is reached. With codes 10,
    // 25 and 50 and "25" selected, it is set at 10, replaced at 25 and left alone at 50. It stays
    // null when there are no options, so callers check it.
    if (!first || tile.value == selected) first = row->radioButton();
  }
  // Set before opening, because the row handlers close the dialog through dialog_. open() returns
  // at once, unlike exec(), which lets the caller set the focus afterwards.
  dialog_ = dialog;
  dialog->open();
  return first;
}

void ProviderSearchWidget::openRadiusDialog() {
  clog.info("Search range miles tapped");
  QDialog* dialog = choiceDialog(this, QStringLiteral("radiusDialog"),
                                 searchingDoctors() ? QCoreApplication::translate("SearchDialogs", "Search for doctors within") : QCoreApplication::translate("SearchDialogs", "Search for locations within"));
  const auto miles = searchRangeMiles();
  // The radius is passed as text because rows are matched on codeText(): 25 miles becomes "25" and
  // selects the row with code 25. A code stored as 25.0 would read "25.0" and not match.
  QWidget* first = showChoiceDialog(
      dialog, searchOptions().distanceOptions,
      [](const SearchOption& option) {
        return QCoreApplication::translate("SearchDialogs", "%1 miles").arg(QString::fromStdString(codeText(option.code))).toStdString();
      },
      "maxRadiusMiles", miles ? std::to_string(*miles) : std::string());
  if (first) first->setFocus();
}

void ProviderSearchWidget::openSortDialog() {
  clog.info("Sort order tapped");
  const QString title = searchingDoctors()
                            ? QCoreApplication::translate("SearchDialogs", "Order doctors by")
                            : QCoreApplication::translate("SearchDialogs", "Order locations by");
  QDialog* dialog = choiceDialog(this, QStringLiteral("sortDialog"), title);
  // Rows show the short description but are matched by code, so sortOrderCode() is passed here and
  // not the displayed order.
  QWidget* first = showChoiceDialog(
      dialog, searchOptions().sortOptions,
      [](const SearchOption& option) { return option.shortDescription; }, "sortByCode",
      sortOrderCode().value_or(""));
  clog.info("Sort order tapped");
  if (first) first->setFocus();
}

void ProviderSearchWidget::openFilterPanel() {
  // buildFilterPanelContent() dereferences the answer, so without one there is nothing to build.
  if (!searchResponse()) return;
  // The parent is the top-level window, not this widget, so the panel can outlive the widget. This
  // is why its handlers hold the widget through a QPointer.
  auto* panel = new QDialog(window());
  panel->setObjectName(QStringLiteral("filterPanel"));
  panel->setWindowTitle(QCoreApplication::translate("SearchDialogs", "Refine your search results"));
  panel->setAccessibleName(QCoreApplication::translate("SearchDialogs", "Refine your search results"));
  panel->setAttribute(Qt::WA_DeleteOnClose);
  // Without a frame there is no title bar to close the panel with; the button in the app bar takes
  // that role.
  panel->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new AppBar(QCoreApplication::translate("SearchDialogs", "Refine your search results"));
  bar->setAutomaticallyImplyLeading(false);
  auto* close = new QToolButton;
  close->setObjectName(QStringLiteral("closeFilters"));
  close->setAccessibleName(QCoreApplication::translate("SearchDialogs", "Close"));
  close->setAutoRaise(true);
  close->setIcon(materialIcon(MaterialIcon::close, Qt::white, 20));
  bar->addActionWidget(close);
  connect(close, &QToolButton::clicked, panel, &QDialog::close);
  layout->addWidget(bar);
  layout->addSpacing(10);
  layout->addWidget(buildFilterPanelContent(panel), 1);
  onThemeChange(panel, [panel] { fillBackground(panel, AppConfig::colors().screenBackground); });
  // geometry() leaves out the window frame, so the panel covers the content area of the window
  // exactly.
  panel->setGeometry(window()->geometry());
  dialog_ = panel;
  panel->open();
}

// Adds two sections for each filter to be displayed, a heading and then a box with its rows, and
// returns them in a scroll view. Needs a non-null searchResponse().
QWidget* ProviderSearchWidget::buildFilterPanelContent(QDialog* panel) {
  const AppColors colors = AppConfig::colors();
  std::vector<QWidget*> sections;
  // For use while building only. The handlers run later and ask self for the parameters again,
  // after checking that the widget still exists.
  SearchParameters& parameters = searchParameters();
  QPointer<ProviderSearchWidget> self(this);
  // Every change closes the panel and searches again.
  auto changed = [self, panel] {
    panel->close();
    if (self) self->runDetached([self] { return self->refreshMatches(); }, "filter change");
  };
  // Taken by value, so that sortOptions() below works on a copy and not on the session's answer.
  for (SearchResponseFilters filter : searchResponse()->response().filters) {
    if (!filter.shouldDisplay()) continue;
    const std::string description = filter.description;
    SliverSubHeader::Options header;
    header.description = description;
    header.height = 20;
    header.decoration = colors.sectionHeadingDecoration();
    sections.push_back(new SliverSubHeader("FilterHeader", header));

    const Json currentValue = parameters[filter.clientProperty];
    // Only an array yields selected values, and entries that are not strings are skipped. A null
    // or single value leaves the list empty, so no box of a multiple choice is ticked.
    std::vector<std::string> selected;
    if (currentValue.is_array()) {
      for (const Json& e : currentValue) {
        if (e.is_string()) selected.push_back(e.get<std::string>());
      }
    }
    filter.sortOptions(selected);
    auto* rows = new QWidget;
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(8, 4, 8, 10);
    column->setSpacing(2);
    if (filter.filterType == SearchResultFilterType::pickOne) {
      // The choice is read and written under the criteria property if the filter has one,
      // otherwise under the client property.
      const std::string property = filter.criteriaProperty.value_or(filter.clientProperty);
      const Json& value = parameters[property];
      // An unset parameter counts as "All". Other values are compared as text, so a number 5
      // selects the option "5".
      const std::string groupValue =
          value.is_null() ? "All" : (value.is_string() ? value.get<std::string>() : value.dump());
      for (const SearchFilterOption& option : filter.options) {
        RadioButtonTileOptions tile;
        // The "All" row carries its count only while it is the current choice: "All - (120)" then,
        // plain "All" once another option is chosen. Other rows always show theirs, such as
        // "Female - (12)".
        const bool allShowsCount = groupValue == "All";
        tile.label = option.value == "All" && !allShowsCount
                         ? QCoreApplication::translate("SearchDialogs", "All").toStdString()
                         : QCoreApplication::translate("SearchDialogs", "%1 - (%2)").arg(QString::fromStdString(option.value)).arg(option.count).toStdString();
        tile.value = option.value;
        tile.groupValue = groupValue;
        tile.color = colors.sectionHeadingText;
        tile.onChanged = [self, property, changed, panel](std::optional<std::string> picked) {
          if (!picked) {
            panel->close();
            return;
          }
          if (!self) return;
          applySingleChoice(self->searchParameters(), property, picked);
          changed();
        };
        column->addWidget(new RadioButtonTile(tile));
      }
    } else if (filter.filterType == SearchResultFilterType::pickMultiple) {
      for (const SearchFilterOption& option : filter.options) {
        const bool ticked =
            std::find(selected.begin(), selected.end(), option.value) != selected.end();
        // A value that came from the search field is shown but cannot be changed here; its box is
        // disabled below.
        const bool locked = isTypeaheadSelection(selectedKeyword(), filter.clientProperty, option.value);
        CheckBoxTileOptions tile;
        tile.color = colors.sectionHeadingText;
        tile.description = option.value;
        tile.count = static_cast<int>(option.count);
        // Counts are shown for unticked options only.
        tile.displayCounts = !ticked;
        tile.checked = ticked;
        // Copied for the handler, because filter is gone when the loop moves on.
        const std::string clientProperty = filter.clientProperty;
        tile.onChanged = [self, clientProperty, value = option.value, changed](bool on) {
          if (!self) return;
          applyMultipleChoice(self->searchParameters(), self->searchOptions().filterMapping,
                              clientProperty, value, on);
          changed();
        };
        auto* row = new CheckBoxTile(tile);
        if (locked) {
          row->checkBox()->setEnabled(false);
          row->checkBox()->setAccessibleDescription(QCoreApplication::translate("SearchDialogs", "Chosen in the search field"));
        }
        column->addWidget(row);
      }
    } else if (filter.filterType == SearchResultFilterType::group && filter.groupChildren) {
      for (const SearchResponseFilters& child : *filter.groupChildren) {
        if (!child.shouldDisplay()) {
          // A hidden child still puts an empty widget into the column.
          column->addWidget(new QWidget);
          continue;
        }
        try {
          // is_boolean() must come before get<bool>(), which throws on other types. An unset
          // parameter therefore reads as unticked.
          const bool ticked = child.criteriaProperty.has_value() &&
                              parameters[child.clientProperty].is_boolean() &&
                              parameters[child.clientProperty].get<bool>();
          CheckBoxTileOptions tile;
          tile.color = colors.sectionHeadingText;
          tile.count = static_cast<int>(child.trueCount());
          tile.displayCounts = !ticked;
          tile.checked = ticked;
          if (child.isEmrProperty()) {
            auto* logo = new QSvgWidget;
            logo->load(healthSystemInNetworkSvg().content);
            const QSize size = logo->renderer()->defaultSize();
            const int height = 20;
            // Scales the width to the fixed height and keeps the proportions: a 120 by 40 logo
            // gives 120 * 20 / 40 = 60. Multiplying first avoids losing the fraction to integer
            // division. An image without a positive height becomes a 20 by 20 square, which also
            // avoids dividing by zero.
            const int width = size.height() > 0 ? size.width() * height / size.height() : height;
            logo->setFixedSize(width, height);
            logo->setAccessibleName(QString::fromStdString(child.description));
            tile.labelWidget = logo;
          } else {
            tile.description = child.description;
          }
          tile.onChanged = [self, clientProperty = child.clientProperty, changed](bool on) {
            if (!self) return;
            applyYesNoChoice(self->searchParameters(), clientProperty, on);
            changed();
          };
          auto* row = new CheckBoxTile(tile);
          if (child.isEmrProperty()) {
            // The logo stands for the text; screen readers still hear it.
            const QString name = QString::fromStdString(
                CheckBoxTile::semanticsLabel(child.description, tile.count, tile.displayCounts));
            row->checkBox()->setAccessibleName(name);
            row->setAccessibleName(name);
          }
          column->addWidget(row);
        } catch (const std::exception& e) {
          // Logged and then passed on. openFilterPanel() opens the panel only after this method
          // returns, so a half-built one is not shown.
          clog.exceptionError(std::string("filterUI error: ") + e.what(), e);
          throw;
        }
      }
    }
    BorderContainerOptions box;
    box.backgroundColor = colors.screenBackground;
    auto* body = new BorderContainer(rows, "FilterUI - " + description, box);
    body->setObjectName(QString::fromStdString("FilterUI - " + description));
    sections.push_back(body);
  }
  auto* scroll = new SliverScrollView(sections);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  return scroll;
}
