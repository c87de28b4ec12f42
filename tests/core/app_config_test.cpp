/*
 * Checks the theme held as global state, the color sets chosen from it, and the text styles and
 * field decorations built from those colors. The fixture resets the theme around each test, so the
 * tests do not depend on their order.
 */
#include <gtest/gtest.h>

#include "utilities/app_config.h"

namespace {

class ThemeTest : public ::testing::Test {
 protected:
  // Resetting here as well covers a theme left set by code outside this fixture.
  void SetUp() override { resetCurrentThemeForTests(); }
  void TearDown() override { resetCurrentThemeForTests(); }
};

TEST_F(ThemeTest, UnsetThemeReadsAsDarkAndFixesIt) {
  // Has to come before colors(), because that call is what sets the theme.
  EXPECT_FALSE(isCurrentThemeSet());
  AppColors colors = AppConfig::colors();
  EXPECT_EQ(colors.screenBackground, NamedColors::black);
  EXPECT_TRUE(isCurrentThemeSet());
  EXPECT_EQ(currentTheme(), ColorTheme::dark);
  EXPECT_EQ(AppConfig::logoPath(), "assets/png/quorren-logo-dark.png");
}

TEST_F(ThemeTest, SwitchingThemeChangesTheNextColorSet) {
  setCurrentTheme(ColorTheme::dark);
  EXPECT_EQ(AppConfig::colors().bodyText, 0xFFAAAAAAu);
  setCurrentTheme(ColorTheme::light);
  EXPECT_EQ(AppConfig::colors().screenBackground, 0xFFE0E0E0u);
  EXPECT_EQ(AppConfig::colors().bodyText, NamedColors::black);
  EXPECT_EQ(AppConfig::logoPath(), "assets/png/quorren-logo-light.png");
  // The focused border is one of the colors both themes share.
  EXPECT_EQ(LightColors().textFieldFocusedBorder, DarkColors().textFieldFocusedBorder);
}

TEST_F(ThemeTest, TextFormsOfTheTheme) {
  EXPECT_EQ(toString(ColorTheme::light), "ColorTheme.light");
  EXPECT_EQ(toString(ColorTheme::dark), "ColorTheme.dark");
  EXPECT_EQ(colorThemeFromString("ColorTheme.dark"), ColorTheme::dark);
  // The text needs its "ColorTheme." prefix; the bare name yields no value.
  EXPECT_FALSE(colorThemeFromString("dark").has_value());
}

TEST_F(ThemeTest, StylesBuiltFromTheRoles) {
  // Built directly, so the current theme plays no part here.
  DarkColors dark;
  EXPECT_EQ(dark.bodyTextStyle().color, dark.bodyText);
  EXPECT_EQ(dark.bodyTextStyle().fontFamily, "Roboto");
  EXPECT_TRUE(dark.bodyTextStyle().tabularFigures);
  EXPECT_EQ(dark.calendarSelectedStyle().weight, 800);
  auto outline = dark.textFieldOutlineDecoration("Email", "hint");
  EXPECT_EQ(outline.focusedBorderWidth, 2);
  EXPECT_EQ(outline.enabledBorderWidth, 1);
  EXPECT_EQ(outline.focusedBorderColor, 0xFF0080BAu);
  auto underline = dark.textFieldUnderlineDecoration();
  EXPECT_TRUE(underline.underline);
  // Called without arguments, so this checks the default label and the empty default hint.
  EXPECT_EQ(underline.label, "What are you searching for?");
  EXPECT_EQ(underline.hint, "");
}

}  // namespace
