#pragma once

// Message bars at the bottom of the window of `screenContext`.

#include <string>

#include "utilities/app_config.h"

class QWidget;

// Red 500 bar at the bottom of the window, the message in white, bold, size 16, for
// `seconds` (whole seconds plus the fraction as milliseconds).
void showSnackbar(QWidget* screenContext, const std::string& message, double seconds = 2.0);
// A short notice at the bottom of the window: white text on `background`.
void showNotice(QWidget* screenContext, const std::string& message, int milliseconds,
                Argb background);
