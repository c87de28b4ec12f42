/*
 * Creates the small widgets and strings from which the detail sections are put together. Leaf
 * builders such as text() and icon() return widgets without a parent; column() and row() take them
 * into a layout, which makes the new container their parent. Colours are fixed when a widget is
 * built, either passed in or read from AppConfig. The functions keep no state of their own.
 */
#include "screens/detail/detail_parts.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <stdexcept>

#include "models/search_options.h"
#include "services/web_context.h"
#include "style/fonts.h"
#include "style/theme.h"
#include "widgets/provider_cards.h"
#include "widgets/small_components.h"
#include "widgets/accessible_parts.h"

namespace detail_parts {

TextStyle styleOf(Argb color, double size, int weight) {
  TextStyle style;
  style.color = color;
  style.size = size;
  style.weight = weight;
  return style;
}

// Null children are skipped, so a caller can pass an optional part without testing it. The
// alignment applies to the layout as a whole, whereas row() aligns each child in its own cell.
QWidget* column(std::vector<QWidget*> children, int spacing, Qt::Alignment alignment) {
  auto* widget = new QWidget;
  auto* layout = new QVBoxLayout(widget);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  layout->setAlignment(alignment);
  for (QWidget* child : children) {
    if (child) layout->addWidget(child);
  }
  return widget;
}

ElidedLabel* text(const std::string& value, const TextStyle& style, int maxLines, bool elide) {
  auto* label = new ElidedLabel(QString::fromStdString(value));
  label->setFont(fontFor(style));
  label->setColor(toQColor(style.color));
  label->setMaxLines(maxLines);
  label->setElide(elide);
  // Screen readers get the full value even where the drawn text is shortened.
  label->setAccessibleName(QString::fromStdString(value));
  return label;
}

QLabel* icon(MaterialIcon glyph, Argb color, int size) {
  auto* label = new DecorativeIcon;
  label->setPixmap(iconPixmap(glyph, toQColor(color), size, 2.0));
  label->setFixedSize(size, size);
  return label;
}

QWidget* row(std::vector<QWidget*> children, int spacing, Qt::Alignment alignment) {
  auto* widget = new QWidget;
  auto* layout = new QHBoxLayout(widget);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  for (QWidget* child : children) {
    if (child) layout->addWidget(child, 0, alignment);
  }
  // The stretch takes up the spare width, so the children stay together at the left.
  layout->addStretch(1);
  return widget;
}

QLabel* detailInNetworkLogo() {
  QLabel* logo = inNetworkLogo();
  logo->setAccessibleName(QCoreApplication::translate("DetailParts", "In network"));
  return logo;
}

MaterialIcon educationGlyph(EducationIcon kind) {
  switch (kind) {
    case EducationIcon::healthAndSafety: return kHealthSafetyIcon;
    case EducationIcon::medicalServices: return kMedicalServicesIcon;
    case EducationIcon::school: return kSchoolIcon;
  }
  // Reached just for a value outside the enumerators. Leaving out a default case lets compilers
  // warn when a new enumerator is not handled.
  return kSchoolIcon;
}

// The bullets across the section's width, so that a wrapped entry is measured as drawn.
QWidget* bulletList(const std::vector<std::string>& items) {
  std::vector<QWidget*> bullets;
  const Argb color = AppConfig::colors().bulletPoint;
  for (const std::string& item : items) bullets.push_back(new BulletPoint(item, color, "BulletList", 2));
  QWidget* list = column(bullets);
  list->setObjectName(QStringLiteral("BulletList"));
  return list;
}

// Gives "Lab, X-ray" for {"Lab", "X-ray"} and an empty string for an empty list. The separator
// depends on the text so far, so an empty first item adds none.
std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) {
    if (!out.empty()) out += ", ";
    out += item;
  }
  return out;
}

// The field description of a doctor search property; the headers cannot be drawn without it.
std::string doctorFieldDescription(const std::string& property) {
  // Held in a local because find() returns a pointer; the string is copied out before the local
  // goes away.
  const auto descriptions = webContext().searchOptions().doctorOptions.fieldDescription();
  const std::string* description = descriptions.find(property);
  if (!description) throw std::runtime_error("No field description for " + property);
  return *description;
}

// Returns the widget it was given, so that it can wrap a return expression. In the measuring pass
// the size policy stays as it was.
QWidget* expandedBody(QWidget* body, bool measuring) {
  if (!measuring) body->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  return body;
}

}  // namespace detail_parts
