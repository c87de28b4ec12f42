#pragma once

// Color themes, the color roles of both sets, text styles as data, and the static
// configuration. Colors are ARGB values; the widgets turn them into QColors.

#include <cstdint>
#include <optional>
#include <string>

// highContrast: white and yellow on black, every text at least 7:1 against its background.
enum class ColorTheme { light, dark, highContrast };

// "ColorTheme.light" / "ColorTheme.dark" / "ColorTheme.highContrast"
std::string toString(ColorTheme theme);
std::optional<ColorTheme> colorThemeFromString(const std::string& text);

// The theme every screen draws with. Reading it while unset fixes it to dark.
ColorTheme currentTheme();
void setCurrentTheme(ColorTheme theme);
bool isCurrentThemeSet();
void resetCurrentThemeForTests();

enum class BuildMode { loading, viewer };

using Argb = std::uint32_t;

namespace NamedColors {
constexpr Argb black = 0xFF000000;
constexpr Argb white = 0xFFFFFFFF;
constexpr Argb grey = 0xFF9E9E9E;     // grey 500
constexpr Argb black26 = 0x42000000;  // black at 26%
constexpr Argb white30 = 0x4DFFFFFF;  // white at 30%
constexpr Argb red500 = 0xFFF44336;
// Behind the white text of the red message bar: 5.6:1 (red 500 gives 3.7:1).
constexpr Argb red800 = 0xFFC62828;
// The health system's blue: the seed of the toolkit's theme and the login button.
constexpr Argb brandBlue = 0xFF0080BA;
// The same blue a shade darker, behind the white text of buttons and chosen items: 5.2:1
// (the brand blue gives 4.4:1).
constexpr Argb accentBlue = 0xFF0073A8;
}  // namespace NamedColors

// The WCAG contrast ratio of two opaque colors (1 to 21).
double contrastRatio(Argb a, Argb b);
// `background`, darkened just enough for white text at `minimum` (unchanged when it has that).
Argb darkenedForWhiteText(Argb background, double minimum = 4.5);

struct TextStyle {
  Argb color = NamedColors::black;
  double size = 14;
  int weight = 400;
  bool tabularFigures = false;
  std::string fontFamily;  // empty: the default family
  bool ellipsis = false;
};

struct BoxDecoration {
  Argb fill = 0;
  Argb bottomBorderColor = 0;
  double bottomBorderWidth = 0;
};

struct FieldDecoration {
  std::string label;
  std::string hint;
  bool underline = false;  // boxed when false
  Argb labelColor = 0;
  Argb floatingLabelColor = 0;
  Argb hintColor = 0;
  double generalBorderWidth = 2;
  Argb generalBorderColor = 0;
  double enabledBorderWidth = 1;
  Argb enabledBorderColor = 0;
  double focusedBorderWidth = 2;
  Argb focusedBorderColor = 0;
  double disabledBorderWidth = 1;
  Argb disabledBorderColor = 0;
  double topCornerRadius = 0;  // underline fields round their top corners
};

struct AppColors {
  Argb screenBackground, appBarBackground, tabIndicator, bodyText, mutedText, linkText,
      sectionHeadingBackground, sectionHeadingText, cardBackground, cardTitleText, cardText,
      actionButtonBackground, avatarBackground, bulletPoint, bulletText, chipText,
      chipBackground, chipBorder, dropdownBackground, dropdownItemBackground, stepDisabled,
      panelShadow, containerBorder, rowBorder, textFieldText, textFieldBorder,
      textFieldFocusedBorder, textFieldDisabledBorder, textFieldLabel, textFieldFloatingLabel,
      textFieldHint;
  // The fill behind white text of a picked day, a chosen time and the scheduling buttons.
  Argb accentBackground;
  // The focus ring: an outer line and an inner line of the other brightness.
  Argb focusRing, focusRingInner;
  // The edge of a card; transparent where the card's own fill sets it apart.
  Argb cardBorder = 0x00000000;

  // What white text of a message bar reads on: `asked`, darkened to 4.5:1 (7:1 in the
  // high-contrast set, as its other texts).
  Argb messageBarBackground(Argb asked) const;
  // The least contrast of this set's texts.
  double minimumTextContrast = 4.5;

  TextStyle bodyTextStyle() const;
  TextStyle cardTextStyle() const;
  TextStyle textFieldStyle() const;
  TextStyle appBarTextStyle() const;
  BoxDecoration sectionHeadingDecoration() const;
  Argb buttonPrimaryShadowColor() const;
  TextStyle calendarSelectedStyle() const;
  TextStyle calendarDisabledStyle() const;
  TextStyle calendarDefaultStyle() const;
  TextStyle calendarHeaderStyle() const;
  TextStyle jsonEditorLineNumberStyle() const;
  TextStyle jsonEditorFocusedLineNumberStyle() const;
  FieldDecoration textFieldOutlineDecoration(const std::string& label,
                                             const std::string& hint) const;
  // The suffix control is the widget's to place; this gives colors and borders.
  FieldDecoration textFieldUnderlineDecoration() const;
};

struct LightColors : AppColors {
  LightColors();
};
struct DarkColors : AppColors {
  DarkColors();
};
struct HighContrastColors : AppColors {
  HighContrastColors();
};

struct AppConfig {
  // The set of the current theme, built anew on each call.
  static AppColors colors();
  static std::string logoPath();
  static constexpr int jsonViewerFontWeight = 500;
  static constexpr int jsonViewerSnackbarDuration = 500;  // milliseconds
};
