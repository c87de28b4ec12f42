#pragma once

// The small builders the detail screen's files share: text, icons, rows and columns as the
// sections draw them, bullet lists, and the field descriptions of the section headers.

#include <Qt>
#include <string>
#include <vector>

#include "models/doctor.h"
#include "style/fonts.h"
#include "utilities/app_config.h"
#include "widgets/elided_label.h"

class QLabel;
class QWidget;

namespace detail_parts {

// Glyphs of the Material Icons font that the shared icon list does not name.
inline constexpr MaterialIcon kCalendarIcon = MaterialIcon::event;
inline constexpr MaterialIcon kInfoIcon = MaterialIcon::info;
inline constexpr MaterialIcon kClockIcon = MaterialIcon::schedule;
inline constexpr MaterialIcon kCheckCircleIcon = MaterialIcon::checkCircle;
inline constexpr MaterialIcon kSchoolIcon = MaterialIcon::school;
inline constexpr MaterialIcon kHealthSafetyIcon = MaterialIcon::healthAndSafety;
inline constexpr MaterialIcon kMedicalServicesIcon = MaterialIcon::medicalServices;

TextStyle styleOf(Argb color, double size, int weight);
QWidget* column(std::vector<QWidget*> children, int spacing = 0,
                Qt::Alignment alignment = Qt::AlignTop);
ElidedLabel* text(const std::string& value, const TextStyle& style, int maxLines = 1,
                  bool elide = true);
QLabel* icon(MaterialIcon glyph, Argb color, int size);
QWidget* row(std::vector<QWidget*> children, int spacing = 4,
             Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
QLabel* detailInNetworkLogo();
MaterialIcon educationGlyph(EducationIcon kind);
// The bullets across the section's width, so that a wrapped entry is measured as drawn.
QWidget* bulletList(const std::vector<std::string>& items);
std::string joined(const std::vector<std::string>& items);
// The body of sections takes all the height its column leaves it in the real pass (the
// layout gives it; nothing is fixed to a measured height); while measuring, its own.
QWidget* expandedBody(QWidget* body, bool measuring);
// The field description of a doctor search property; the headers cannot be drawn without it.
std::string doctorFieldDescription(const std::string& property);

}  // namespace detail_parts
