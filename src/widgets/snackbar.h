#pragma once

// Message bars at the bottom of the window of `screenContext`. A bar stays at least as long
// as it takes to read (2 s and 60 ms a word), and while the pointer is over it or it has
// the focus; its text is white at 4.5:1 or more on its background. The same message again
// while it is shown keeps the one bar.

#include <string>

#include "utilities/app_config.h"

class QWidget;

// Red bar at the bottom of the window, the message in white, bold, size 16, for `seconds`
// (whole seconds plus the fraction as milliseconds), or as long as reading takes.
void showSnackbar(QWidget* screenContext, const std::string& message, double seconds = 2.0);
// A short notice at the bottom of the window: white text on `background` (darkened where
// white would not read on it).
void showNotice(QWidget* screenContext, const std::string& message, int milliseconds,
                Argb background);

// How long a message needs to be read: 2 s and 60 ms a word.
int readingMilliseconds(const std::string& message);
