/*
 * Chooses the starting language, derives the locale and name that go with a language, and spreads
 * a switch to the open pages. The current language is not stored here but read through
 * shownLanguage(). Pages register with onLanguageChange(), and switchLanguage() reaches them
 * through the notifier's signal.
 */
#include "style/language.h"

#include <cstdlib>

#include "services/shown_language.h"
#include "utilities/app_log.h"

namespace {
std::string_view environment(const char* name) {
  const char* value = std::getenv(name);
  // An unset variable reads as an empty one, since a string_view must not be built from null.
  return value ? std::string_view(value) : std::string_view();
}
}  // namespace

TextLanguage startLanguage(std::optional<TextLanguage> chosen) {
  if (chosen) return *chosen;
  return desktopLanguage(environment("LANGUAGE"), environment("LC_ALL"),
                         environment("LC_MESSAGES"), environment("LANG"));
}

TextLanguage displayLanguage() { return shownLanguage(); }

QLocale displayLocale() {
  return shownLanguage() == TextLanguage::spanish ? QLocale(QLocale::Spanish, QLocale::UnitedStates)
                                            : QLocale(QLocale::English, QLocale::UnitedStates);
}

QString languageName(TextLanguage language) {
  return language == TextLanguage::spanish ? QStringLiteral("Espa\u00f1ol")
                                           : QStringLiteral("English");
}

LanguageNotifier& LanguageNotifier::instance() {
  static LanguageNotifier notifier;
  return notifier;
}

void switchLanguage(TextLanguage language) {
  // Installed before the signal, because the handlers read their texts again as it is emitted.
  installLanguage(language);
  clog.info("Language: " + languageCode(language));
  emit LanguageNotifier::instance().changed();
}

void onLanguageChange(QObject* owner, std::function<void()> apply) {
  apply();
  // `owner` is the connection's context, so its destruction ends the calls.
  QObject::connect(&LanguageNotifier::instance(), &LanguageNotifier::changed, owner,
                   [apply = std::move(apply)] { apply(); });
}
