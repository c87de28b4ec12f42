/*
 * Holds the theme choice of the process and turns it into color roles, text styles and
 * contrast-checked fills. A caller sets the theme, or lets the first read settle it, and then asks
 * AppConfig for the colors: the constructor of the matching set fills the role fields, and the
 * style methods read them. The contrast functions work on plain ARGB values and know nothing of
 * the theme; messageBarBackground passes them the minimum of its own set.
 */
#include "utilities/app_config.h"

#include <algorithm>
#include <cmath>

namespace {
std::optional<ColorTheme> gCurrentTheme;
using namespace NamedColors;
}  // namespace

// colorThemeFromString matches these names letter for letter, so the two functions must change
// together.
std::string toString(ColorTheme theme) {
  switch (theme) {
    case ColorTheme::light: return "ColorTheme.light";
    case ColorTheme::dark: return "ColorTheme.dark";
    case ColorTheme::highContrast: return "ColorTheme.highContrast";
  }
  // Reached only by a value outside the three enumerators, such as a cast integer.
  return "ColorTheme.dark";
}

// The match is exact and case-sensitive: "dark" alone gives nullopt, and the caller picks the
// fallback.
std::optional<ColorTheme> colorThemeFromString(const std::string& text) {
  if (text == "ColorTheme.light") return ColorTheme::light;
  if (text == "ColorTheme.dark") return ColorTheme::dark;
  if (text == "ColorTheme.highContrast") return ColorTheme::highContrast;
  return std::nullopt;
}

ColorTheme currentTheme() {
  // The default is stored, not just returned, so isCurrentThemeSet() is true after any read. Code
  // that needs to know whether a theme was chosen has to ask before the first read.
  if (!gCurrentTheme) gCurrentTheme = ColorTheme::dark;
  return *gCurrentTheme;
}
void setCurrentTheme(ColorTheme theme) { gCurrentTheme = theme; }
bool isCurrentThemeSet() { return gCurrentTheme.has_value(); }
void resetCurrentThemeForTests() { gCurrentTheme.reset(); }

// The role fields of AppColors without a default hold no defined value until a constructor assigns
// them, so a new role has to be set in all three sets. cardBorder and minimumTextContrast have
// defaults and are left alone here.
LightColors::LightColors() {
  screenBackground = 0xFFE0E0E0;
  appBarBackground = NamedColors::brandBlue;
  tabIndicator = 0xFF00609A;
  bodyText = black;
  // Readable texts reach 4.5:1 on the screen background: muted text (grey 500 before),
  // links (0xFF027DB3 before), the card title (0xFF0080BA before), field labels and hints.
  mutedText = 0xFF595959;
  linkText = 0xFF01628C;
  sectionHeadingBackground = 0xFFCCD7DD;
  sectionHeadingText = black;
  cardBackground = white;
  cardTitleText = 0xFF006E9F;
  cardText = black;
  actionButtonBackground = NamedColors::accentBlue;
  avatarBackground = white;
  bulletPoint = NamedColors::brandBlue;
  bulletText = black;
  chipText = black;
  chipBackground = 0xFFB7CFD9;
  chipBorder = grey;
  dropdownBackground = 0xFFE0E0E0;
  dropdownItemBackground = white;
  // Translucent (alpha 0x42), so the shade on screen depends on what lies beneath it.
  stepDisabled = black26;
  panelShadow = black26;
  containerBorder = black;
  rowBorder = black;
  textFieldText = 0xFF444444;
  textFieldBorder = 0xFF666666;
  textFieldFocusedBorder = NamedColors::brandBlue;
  textFieldDisabledBorder = 0xFFC0C0C0;
  textFieldLabel = 0xFF595959;
  textFieldFloatingLabel = 0xFF555555;
  textFieldHint = 0xFF595959;
  accentBackground = NamedColors::accentBlue;
  focusRing = black;
  focusRingInner = white;
}

DarkColors::DarkColors() {
  screenBackground = black;
  appBarBackground = 0xFF333333;
  tabIndicator = 0xFF666666;
  bodyText = 0xFFAAAAAA;
  mutedText = 0xFF8C8C8C;  // 0xFF666666 before: 4.5:1 on black and on the cards
  linkText = 0xFFBBBBBB;
  sectionHeadingBackground = 0xFF332822;
  sectionHeadingText = 0xFFE0E0E0;
  cardBackground = 0xFF222222;
  cardTitleText = 0xFFEEEEEE;
  cardText = 0xFFAAAAAA;
  // The accent, as in the light set: grey buttons read as disabled (and gave 4.48:1).
  actionButtonBackground = NamedColors::accentBlue;
  avatarBackground = black;
  bulletPoint = 0xFF666666;
  bulletText = 0xFFAAAAAA;
  chipText = white;
  chipBackground = 0xFF444444;
  chipBorder = 0xFF666666;
  dropdownBackground = black;
  dropdownItemBackground = 0xFF333333;
  stepDisabled = white30;
  panelShadow = white30;
  containerBorder = white;
  rowBorder = white;
  textFieldText = 0xFFBBBBBB;
  textFieldBorder = 0xFF999999;
  textFieldFocusedBorder = NamedColors::brandBlue;
  textFieldDisabledBorder = 0xFF333333;
  textFieldLabel = 0xFF888888;
  textFieldFloatingLabel = 0xFF777777;
  textFieldHint = 0xFF888888;
  accentBackground = NamedColors::accentBlue;
  focusRing = white;
  focusRingInner = black;
}

HighContrastColors::HighContrastColors() {
  screenBackground = black;
  appBarBackground = black;
  tabIndicator = 0xFFFFFF00;
  bodyText = white;
  mutedText = 0xFFD0D0D0;
  linkText = 0xFFFFFF00;
  sectionHeadingBackground = 0xFF1A1A1A;
  sectionHeadingText = white;
  cardBackground = black;
  cardTitleText = white;
  cardText = white;
  actionButtonBackground = 0xFF1F3A93;
  avatarBackground = black;
  bulletPoint = 0xFFFFFF00;
  bulletText = white;
  chipText = white;
  chipBackground = black;
  chipBorder = white;
  dropdownBackground = black;
  dropdownItemBackground = 0xFF1A1A1A;
  stepDisabled = 0xFF9A9A9A;
  panelShadow = white;
  containerBorder = white;
  rowBorder = white;
  textFieldText = white;
  textFieldBorder = white;
  textFieldFocusedBorder = 0xFFFFFF00;
  textFieldDisabledBorder = 0xFF9A9A9A;
  textFieldLabel = 0xFFE0E0E0;
  textFieldFloatingLabel = 0xFFE0E0E0;
  textFieldHint = 0xFFE0E0E0;
  accentBackground = 0xFF00507A;
  focusRing = 0xFFFFFF00;
  focusRingInner = black;
  // Black cards on black: the edge keeps them apart.
  cardBorder = white;
  // Raises the floor that messageBarBackground darkens to, so the same asked color can come out
  // darker in this set than in the other two.
  minimumTextContrast = 7.0;
}

// The values in these braces follow the field order of TextStyle: color, size, weight, tabular
// figures, family, ellipsis. A field inserted in the struct would shift them.
TextStyle AppColors::bodyTextStyle() const { return {bodyText, 14, 500, true, "Roboto", false}; }
TextStyle AppColors::cardTextStyle() const { return {cardText, 14, 500, true, "Roboto", false}; }
TextStyle AppColors::textFieldStyle() const { return {textFieldText, 14, 500, false, "", false}; }
// White in every set, because each app bar background is blue, dark grey or black.
TextStyle AppColors::appBarTextStyle() const { return {white, 14, 700, false, "", true}; }
BoxDecoration AppColors::sectionHeadingDecoration() const {
  return {sectionHeadingBackground, grey, 0.5};
}
Argb AppColors::buttonPrimaryShadowColor() const { return 0xB39E9E9E; }  // grey at 70%
TextStyle AppColors::calendarSelectedStyle() const { return {white, 11, 800, true, "", false}; }
TextStyle AppColors::calendarDisabledStyle() const { return {mutedText, 11, 500, true, "", false}; }
TextStyle AppColors::calendarDefaultStyle() const { return {bodyText, 11, 800, true, "", false}; }
TextStyle AppColors::calendarHeaderStyle() const { return {bodyText, 13, 700, true, "", false}; }
TextStyle AppColors::jsonEditorLineNumberStyle() const {
  return {0x80FFFFFF, 12, 500, true, "\"Courier New\", monospace", false};
}
TextStyle AppColors::jsonEditorFocusedLineNumberStyle() const {
  return {0xFFDA39CD, 12, 700, true, "\"Courier New\", monospace", false};
}

// Only texts and colors are set; the border widths stay at the defaults of FieldDecoration.
FieldDecoration AppColors::textFieldOutlineDecoration(const std::string& label,
                                                      const std::string& hint) const {
  FieldDecoration d;
  d.label = label;
  d.hint = hint;
  d.labelColor = textFieldLabel;
  d.floatingLabelColor = textFieldFloatingLabel;
  d.hintColor = textFieldHint;
  d.generalBorderColor = textFieldBorder;
  d.enabledBorderColor = textFieldBorder;
  d.focusedBorderColor = textFieldFocusedBorder;
  d.disabledBorderColor = textFieldDisabledBorder;
  return d;
}

// Starts from the outlined field so that both kinds share their colors.
FieldDecoration AppColors::textFieldUnderlineDecoration() const {
  FieldDecoration d = textFieldOutlineDecoration("What are you searching for?", "");
  d.underline = true;
  d.topCornerRadius = 4;
  return d;
}

// Returning AppColors by value cuts the derived object down to its base. Nothing is lost, since
// the derived sets add no fields, only the values their constructors assign.
AppColors AppConfig::colors() {
  switch (currentTheme()) {
    case ColorTheme::dark: return DarkColors();
    case ColorTheme::highContrast: return HighContrastColors();
    case ColorTheme::light: break;
  }
  return LightColors();
}

// High contrast shares the dark logo, as its screen background is black too.
std::string AppConfig::logoPath() {
  return currentTheme() != ColorTheme::light ? "assets/png/quorren-logo-dark.png"
                                            : "assets/png/quorren-logo-light.png";
}

namespace {

// Undoes the sRGB curve of one 8-bit channel, giving linear light from 0 to 1. Values up to 10 (10
// / 255 = 0.039) take the straight segment, 11 and above the power curve.
double channel(std::uint32_t value) {
  const double c = value / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so white gives 1 and black 0. The alpha bits are ignored: a translucent
// color is measured as if opaque.
double luminance(Argb color) {
  return 0.2126 * channel((color >> 16) & 0xFF) + 0.7152 * channel((color >> 8) & 0xFF) +
         0.0722 * channel(color & 0xFF);
}

}  // namespace

// The order of the arguments does not matter. The 0.05 keeps black from dividing by zero and sets
// the upper limit: 1.05 / 0.05 = 21.
double contrastRatio(Argb a, Argb b) {
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Argb darkenedForWhiteText(Argb background, double minimum) {
  // The result is opaque even when no darkening is needed.
  Argb color = background | 0xFF000000;
  for (int step = 0; step < 64 && contrastRatio(NamedColors::white, color) < minimum; ++step) {
    // Integer division rounds down, so a nonzero channel loses at least 1 per pass: 255, 239, 224
    // and so on. Even white reaches black after 53 passes, within the limit of 64, which ends the
    // loop when `minimum` is above 21.
    const auto darker = [](std::uint32_t c) { return c * 15 / 16; };
    color = 0xFF000000 | (darker((color >> 16) & 0xFF) << 16) |
            (darker((color >> 8) & 0xFF) << 8) | darker(color & 0xFF);
  }
  return color;
}

Argb AppColors::messageBarBackground(Argb asked) const {
  return darkenedForWhiteText(asked, minimumTextContrast);
}
