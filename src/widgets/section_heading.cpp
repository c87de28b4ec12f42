/*
 * Builds the titles above sections, with their fill and bottom line painted in DecoratedBox.
 * SectionHeader chooses its content once, at construction: an empty box, a SectionHeading for the
 * measuring pass, or a SliverSubHeader that wraps such a heading at a fixed height. Missing text
 * and child is reported to the caller before anything is built, while failures during a guarded
 * build are logged. Colors come from AppConfig and are read again in the theme callbacks, so a
 * theme switch needs no rebuild. HeaderWidget stands apart as a row with an icon and a label.
 */
#include "widgets/section_heading.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>
#include <stdexcept>

#include "style/theme.h"
#include "utilities/app_log.h"
#include "widgets/accessible_parts.h"
#include "widgets/elided_label.h"
#include "widgets/render_error.h"
#include "widgets/round_icon.h"

void DecoratedBox::setDecoration(std::optional<BoxDecoration> decoration) {
  decoration_ = decoration;
  update();
}

void DecoratedBox::paintEvent(QPaintEvent*) {
  if (!decoration_) return;
  QPainter painter(this);
  painter.fillRect(rect(), toQColor(decoration_->fill));
  if (decoration_->bottomBorderWidth > 0) {
    painter.setRenderHint(QPainter::Antialiasing);
    // A line is drawn around its center, so it sits half its width above the edge to stay inside
    // the box: at height 30 and width 2 it runs along y = 29 and covers 28 to 30.
    const double w = decoration_->bottomBorderWidth;
    painter.setPen(QPen(toQColor(decoration_->bottomBorderColor), w));
    painter.drawLine(QPointF(0, height() - w / 2), QPointF(width(), height() - w / 2));
  }
}

SectionHeading::SectionHeading(std::string debugLabel, SectionHeadingOptions options,
                               QWidget* parent)
    : DecoratedBox(parent), debugLabel_(std::move(debugLabel)), options_(std::move(options)) {
  // Reads options_, since the parameter has already been moved from. The throw lies outside the
  // try below, so it reaches the caller instead of becoming an error label.
  if (!options_.text && !options_.child) {
    throw std::invalid_argument("SectionHeading requires either text or child");
  }
  setObjectName(QString::fromStdString(debugLabel_));
  // Attached before the build, so the key holds this widget, and its height can be measured, even
  // when the build fails and an error label takes the content's place.
  if (options_.key) options_.key->attach(this);
  try {
    build();
  } catch (const std::exception& e) {
    clog.error("Error in SectionHeading.build (" + debugLabel_ + "): " + e.what());
    setSingleChild(this, makeRenderErrorLabel(debugLabel_, e.what()));
  }
}

QMargins SectionHeading::padding() const {
  return layout() ? layout()->contentsMargins() : QMargins();
}

void SectionHeading::build() {
  // An explicit semantic label wins over the text. A heading made from a child without a semantic
  // label gets an empty name.
  const std::string semantic = options_.semanticLabel.value_or(options_.text.value_or(""));
  setAccessibleName(QString::fromStdString(semantic));
  // One node: its parts would only repeat the label.
  setAccessibleLeaf(this, options_.heading ? QAccessible::Heading : QAccessible::StaticText);
  setDecoration(options_.decoration);
  auto* layout = new QVBoxLayout(this);
  const int p = static_cast<int>(std::lround(options_.padding));
  // Top and bottom get half the side padding, rounded on its own: padding 2 gives 2 and 1, padding
  // 5 gives 5 and 3.
  const int half = static_cast<int>(std::lround(options_.padding / 2));
  layout->setContentsMargins(p, half, p, half);
  layout->setSpacing(0);
  if (options_.text) {
    label_ = new ElidedLabel(QString::fromStdString(*options_.text));
    label_->setObjectName(QStringLiteral("sectionHeadingText"));
    label_->setMaxLines(options_.maxLines);
    label_->setElide(options_.ellipsis);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(label_, 0, Qt::AlignVCenter);
    const double size = options_.fontSize;
    // The label gets its font and color only here. The callback holds copies of the pointer and
    // the size, so it does not depend on the heading's options.
    onThemeChange(label_, [label = label_, size] {
      const AppColors colors = AppConfig::colors();
      label->setFont(robotoFont(size, 700));
      label->setColor(toQColor(colors.sectionHeadingText));
    });
  } else {
    // The child keeps its own styling, and label_ stays null, so textLabel() returns nullptr for
    // such a heading.
    layout->addWidget(options_.child, 0, Qt::AlignVCenter);
  }
}

SliverSubHeader::SliverSubHeader(std::string debugLabel, Options options, QWidget* parent)
    : QWidget(parent) {
  if (!options.description && !options.child) {
    throw std::invalid_argument("SliverSubHeader requires either text or child");
  }
  setObjectName(QString::fromStdString(debugLabel));
  setProperty(pinnedProperty, true);
  const int h = static_cast<int>(std::lround(options.height));
  // Rounded to whole pixels and kept from going below zero: 29.5 becomes 30, and -4 becomes 0.
  setFixedHeight(std::max(0, h));
  SectionHeadingOptions heading;
  heading.heading = true;
  heading.text = options.description;
  heading.child = options.child;
  heading.padding = options.headingPadding;
  heading.decoration = options.decoration;
  heading.semanticLabel = options.semanticLabel;
  auto* content = new SectionHeading(debugLabel, heading);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(content);
  onThemeChange(this, [this] { fillBackground(this, AppConfig::colors().sectionHeadingBackground); });
}

SectionHeader::SectionHeader(std::string debugLabel, Options options, QWidget* parent)
    : QWidget(parent) {
  // Checked even when the section has no data or is switched off, so a header that would show
  // nothing still needs text or a child.
  if (!options.labelText && !options.child) {
    throw std::invalid_argument("SectionHeader requires either text or child");
  }
  setObjectName(QString::fromStdString(debugLabel) + QStringLiteral(".header"));
  // The builder captures the constructor's arguments by reference and sets content_, which is read
  // right below, so it has to run before buildGuarded returns.
  buildGuarded(this, "Error in SectionHeader.build (" + debugLabel + "): ", debugLabel, [&]() -> QWidget* {
    try {
      if (!(options.hasData && options.showSection)) {
        // An empty box still counts as content, but it is neither pinned nor a heading, so the
        // steps after the build pass it by.
        content_ = new BoxNoOp;
        return content_;
      }
      const AppColors colors = AppConfig::colors();
      // The measuring pass uses the heading at its natural height; options.height plays no part
      // here.
      if (options.offstage) {
        SectionHeadingOptions heading;
        heading.text = options.labelText;
        heading.child = options.child;
        heading.padding = 0;
        heading.ellipsis = true;
        heading.decoration = colors.sectionHeadingDecoration();
        heading.semanticLabel = options.semanticLabel;
        // Only this branch hands on the key. The pinned header carries none, so once the measuring
        // heading is destroyed the section's header height reads as 0 until the next measuring
        // pass.
        heading.key = options.key;
        heading.heading = true;
        content_ = new SectionHeading(debugLabel, heading);
        return content_;
      }
      SliverSubHeader::Options sub;
      sub.decoration = colors.sectionHeadingDecoration();
      sub.description = options.labelText;
      sub.child = options.child;
      sub.height = options.height;
      sub.headingPadding = 0;
      sub.semanticLabel = options.semanticLabel;
      content_ = new SliverSubHeader(debugLabel, sub);
      return content_;
    } catch (const std::exception& e) {
      clog.error(std::string("Error building SectionHeader: ") + e.what());
      // Logged here and raised again so that buildGuarded can handle the failure too. If the
      // content's constructor threw, content_ is still null, which the code below allows for.
      throw;
    }
  });
  // The header pins when its content does.
  if (content_ && content_->property(SliverSubHeader::pinnedProperty).toBool()) {
    setProperty(SliverSubHeader::pinnedProperty, true);
  }
  // The heading's decoration is the theme's: it follows theme switches like its text does.
  QList<SectionHeading*> headings;
  if (auto* heading = qobject_cast<SectionHeading*>(content_)) headings.append(heading);
  if (auto* sub = qobject_cast<SliverSubHeader*>(content_)) {
    // The pinned header's layout makes its heading a direct child. A deeper search would also find
    // headings inside a caller's child widget and repaint them with this decoration.
    headings = sub->findChildren<SectionHeading*>(Qt::FindDirectChildrenOnly);
  }
  for (SectionHeading* heading : headings) {
    onThemeChange(heading, [heading] {
      heading->setDecoration(AppConfig::colors().sectionHeadingDecoration());
    });
  }
}

HeaderWidget::HeaderWidget(const std::string& labelText, RoundIcon* leadingWidget,
                           QMargins leadingWidgetMargin, QWidget* parent)
    : DecoratedBox(parent), debugLabel_("HeaderWidget." + labelText) {
  setObjectName(QString::fromStdString(debugLabel_));
  setAccessibleName(QString::fromStdString(labelText));
  setFixedHeight(30);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  buildGuarded(this, "Error in HeaderWidget.build (" + debugLabel_ + "): ", debugLabel_, [&] {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* leadingBox = new QWidget;
    auto* leadingLayout = new QHBoxLayout(leadingBox);
    leadingLayout->setContentsMargins(leadingWidgetMargin);
    if (leadingWidget) {
      // Overrides the circle size from the icon's options for layout: in this row the icon takes
      // up 16 by 16.
      leadingWidget->setFixedSize(16, 16);
      leadingLayout->addWidget(leadingWidget);
    }
    // The box is sized even without an icon, so labels of rows with and without one line up.
    // Margins of 4 left and 6 right make it 26 wide.
    leadingBox->setFixedSize(16 + leadingWidgetMargin.left() + leadingWidgetMargin.right(),
                             16 + leadingWidgetMargin.top() + leadingWidgetMargin.bottom());
    layout->addWidget(leadingBox);
    auto* label = new ElidedLabel(QString::fromStdString(labelText));
    label->setObjectName(QStringLiteral("headerLabel"));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(label, 1);
    // One callback restyles both the row's own background and its label, which keeps the two on
    // the same theme.
    onThemeChange(label, [this, label] {
      const AppColors colors = AppConfig::colors();
      setDecoration(colors.sectionHeadingDecoration());
      label->setFont(robotoFont(14, 700));
      label->setColor(toQColor(colors.bodyText));
    });
    return row;
  });
}
