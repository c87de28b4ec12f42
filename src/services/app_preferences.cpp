/*
 * Resolves installation settings and keeps the user's preferences in a QSettings store. A setting
 * comes from its environment variable, else from the compiled-in text; for the service host a
 * run-time override wins over both. load() fills the object from the store and applies the theme,
 * and save() writes the current values back, each through its own QSettings object. Before load(),
 * the theme and host getters fill themselves from the defaults on first call.
 */
#include "services/app_preferences.h"

#include <QSettings>
#include <algorithm>
#include <cstdlib>

#include "utilities/app_log.h"
#include "utilities/json_bounds.h"

namespace {

std::optional<std::string>& hostOverride() {
  static std::optional<std::string> value;
  return value;
}

// A variable that is set but empty counts as unset and gives the fallback.
std::string fromEnvironment(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::string(value) : std::string(fallback);
}

}  // namespace

std::string defaultServiceHost() {
  if (hostOverride()) return *hostOverride();
  return fromEnvironment("PS_DEFAULT_SERVICE_HOST", PS_DEFAULT_SERVICE_HOST);
}
std::string defaultLoginEmail() {
  return fromEnvironment("PS_DEFAULT_LOGIN_EMAIL", PS_DEFAULT_LOGIN_EMAIL);
}
std::string defaultLoginPassword() {
  return fromEnvironment("PS_DEFAULT_LOGIN_PASSWORD", PS_DEFAULT_LOGIN_PASSWORD);
}
// An AppPreferences that already holds a host keeps it until load() runs again or another host is
// set.
void overrideDefaultServiceHost(std::string host) { hostOverride() = std::move(host); }

std::size_t maxAnswerBytesSetting() {
  const std::string text = fromEnvironment("PS_MAX_ANSWER_MB", PS_MAX_ANSWER_MB);
  char* end = nullptr;
  const long megabytes = std::strtol(text.c_str(), &end, 10);
  // The whole text must be a number: "64" gives 67108864 bytes, while "64MB" stops at the M and
  // falls back. A number too large for long comes back as LONG_MAX and fails the upper bound.
  if (text.empty() || *end != '\0' || megabytes < 1 || megabytes > 1024) {
    clog.warning("PS_MAX_ANSWER_MB takes a whole number from 1 to 1024; 32 is used");
    return jsonx::kDefaultMaxAnswerBytes;
  }
  return std::size_t(megabytes) * 1024 * 1024;
}

namespace {
std::optional<int>& watchPeriod() {
  static std::optional<int> seconds;
  return seconds;
}
}  // namespace

void overrideWatchPeriodSeconds(int seconds) { watchPeriod() = seconds; }
std::optional<int> watchPeriodOverride() { return watchPeriod(); }

AppPreferences::AppPreferences() = default;
AppPreferences::~AppPreferences() = default;

std::unique_ptr<QSettings> AppPreferences::settings() {
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                     QStringLiteral("ProviderSearch"),
                                     QStringLiteral("provider-search"));
}

QCoro::Task<void> AppPreferences::load() {
  auto store = settings();
  QVariant stored = store->value(QStringLiteral("theme"));
  if (!stored.isValid()) {
    setTheme(ColorTheme::light);
  } else {
    auto theme = colorThemeFromString(stored.toString().toStdString());
    // An unknown stored text falls back to light, like a first run.
    setTheme(theme.value_or(ColorTheme::light));
  }
  // A stored zoom out of range (edited by hand, or from a later version) is brought into it.
  setZoomPercent(store->value(QStringLiteral("zoomPercent"), 100).toInt());
  // An unknown stored language follows the desktop, like a first run.
  language_ = languageFromCode(store->value(QStringLiteral("language")).toString().toStdString());
  // A stored host is never applied: every load uses the installation's default.
  serviceHost_ = defaultServiceHost();
  clog.info("App preferences loaded");
  co_return;
}

QCoro::Task<void> AppPreferences::save() {
  auto store = settings();
  store->setValue(QStringLiteral("theme"), QString::fromStdString(toString(theme())));
  store->setValue(QStringLiteral("zoomPercent"), zoomPercent_);
  // Without a chosen language the key is removed, so an earlier choice does not return at the next
  // load().
  if (language_) store->setValue(QStringLiteral("language"), QString::fromStdString(languageCode(*language_)));
  else store->remove(QStringLiteral("language"));
  store->setValue(QStringLiteral("serviceHost"), QString::fromStdString(serviceHost()));
  store->sync();
  co_return;
}

// The fallback is kept in theme_, so hasTheme() is true after the first call.
ColorTheme AppPreferences::theme() {
  if (!theme_) {
    theme_ = currentTheme();
    clog.info("Theme not loaded, using default: " + toString(*theme_));
  }
  return *theme_;
}

void AppPreferences::setTheme(ColorTheme theme) {
  theme_ = theme;
  setCurrentTheme(theme);
}

std::string AppPreferences::serviceHost() {
  if (!serviceHost_) {
    serviceHost_ = defaultServiceHost();
    clog.info("Service host not loaded or set, using default: " + *serviceHost_);
  }
  return *serviceHost_;
}

// Stored text that is not a number reads as 0 in load() and so becomes 100 here; 250 becomes 200.
void AppPreferences::setZoomPercent(int percent) { zoomPercent_ = std::clamp(percent, 100, 200); }
