#pragma once

// Roboto and the Material Icons font, loaded from the installed font packages, and icon
// glyphs rendered into QIcons.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// Loads the fonts once (safe to call again); false when a font file is missing.
bool loadAppFonts();
QString appFontFamily();   // "Roboto" when loaded, else the default family
QString iconFontFamily();  // "Material Icons" when loaded, else empty

// Code points of the Material Icons font.
enum class MaterialIcon : char16_t {
  alarm = 0xe855,
  arrowBack = 0xe5c4,
  arrowForward = 0xe5c8,
  arrowForwardIos = 0xe5e1,
  check = 0xe5ca,
  circle = 0xe061,  // fiber_manual_record: a filled dot
  close = 0xe5cd,
  edit = 0xe3c9,
  email = 0xe0be,
  favorite = 0xe87d,
  locationOn = 0xe0c8,
  phone = 0xe0cd,
  print = 0xe8ad,
  search = 0xe8b6,
  star = 0xe838,
  starHalf = 0xe839,
  starBorder = 0xe83a,
  logout = 0xe9ba,
  lightMode = 0xe518,
  darkMode = 0xe51c,
  menu = 0xe5d2,
  save = 0xe161,
  cancel = 0xe5c9,
  refresh = 0xe5d5,
  contentCopy = 0xe14d,
  arrowUpward = 0xe5d8,
  arrowDownward = 0xe5db,
  doneAll = 0xe877,
  compareArrows = 0xe915,
  visibilityOff = 0xe8f5,
  saveAlt = 0xe171,
  event = 0xe878,
  info = 0xe88e,
  schedule = 0xe8b5,
  checkCircle = 0xe86c,
  school = 0xe80c,
  healthAndSafety = 0xe1d5,
  medicalServices = 0xf109,
  meetingRoom = 0xeb4f,
  arrowDropDown = 0xe5c5,
  calendarToday = 0xe935,
  backspace = 0xe14a,
  filterAlt = 0xef4f,
  filterAltOff = 0xeb32,
  home = 0xe88a,
  settings = 0xe8b8,
  chevronLeft = 0xe5cb,
  chevronRight = 0xe5cc,
  formatListNumbered = 0xe242,
  editNote = 0xe745,
  helpOutline = 0xe8fd,
};

QString iconGlyph(MaterialIcon icon);
// The glyph drawn centered in a square of `size` logical pixels.
QPixmap iconPixmap(MaterialIcon icon, QColor color, int size, qreal devicePixelRatio = 1.0);
QIcon materialIcon(MaterialIcon icon, QColor color, int size = 24);
