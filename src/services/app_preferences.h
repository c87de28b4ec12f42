#pragma once

// The preferences kept between runs: the color theme, the zoom, the language and the service
// host.

#include <cstddef>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>

#include "utilities/app_config.h"
#include "utilities/text_language.h"

class QSettings;

// Installation settings: compiled-in defaults, overridden by the environment variables
// PS_DEFAULT_SERVICE_HOST, PS_DEFAULT_LOGIN_EMAIL and PS_DEFAULT_LOGIN_PASSWORD, and the
// service URL by --service-url for one run.
std::string defaultServiceHost();
std::string defaultLoginEmail();
std::string defaultLoginPassword();
void overrideDefaultServiceHost(std::string host);
// The size bound of one service answer, decompressed, in bytes (the installation setting
// PS_MAX_ANSWER_MB, 1 to 1024 MB; 32 by default). main() hands it to jsonx::setMaxAnswerBytes.
std::size_t maxAnswerBytesSetting();
// The period of the earlier-time watch for this run (--watch-period; tests and demos).
void overrideWatchPeriodSeconds(int seconds);
std::optional<int> watchPeriodOverride();

class AppPreferences {
 public:
  AppPreferences();
  ~AppPreferences();

  QCoro::Task<void> load();
  QCoro::Task<void> save();

  ColorTheme theme();
  void setTheme(ColorTheme theme);
  std::string serviceHost();
  void setServiceHost(std::string host) { serviceHost_ = std::move(host); }

  bool hasTheme() const { return theme_.has_value(); }
  // The whole UI's zoom in percent (100 to 200; 100 until one is stored).
  int zoomPercent() const { return zoomPercent_; }
  void setZoomPercent(int percent);
  // The language the patient chose ("language": "en" or "es"); none follows the desktop.
  std::optional<TextLanguage> language() const { return language_; }
  void setLanguage(std::optional<TextLanguage> language) { language_ = language; }

 private:
  std::unique_ptr<QSettings> settings();
  std::optional<std::string> serviceHost_;
  std::optional<ColorTheme> theme_;
  int zoomPercent_ = 100;
  std::optional<TextLanguage> language_;
};
