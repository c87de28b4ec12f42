#pragma once

// The languages of the patient-facing texts. The core has no translation machinery: the few
// texts it builds itself (dates) take the language as an argument; logs and what is sent to
// the service always use English.

#include <optional>
#include <string>
#include <string_view>

enum class TextLanguage { english, spanish };

// "en" or "es": the preference value and the translation file's suffix.
std::string languageCode(TextLanguage language);
// The language a code names ("en", "es", "es_US.UTF-8", "es-MX", ...); none for another.
std::optional<TextLanguage> languageFromCode(std::string_view code);
// The desktop's language from the values of LANGUAGE, LC_ALL, LC_MESSAGES and LANG (in
// that order; the first set one decides, and LANGUAGE may list several, ":"-separated).
// Spanish when that asks for Spanish first, English otherwise.
TextLanguage desktopLanguage(std::string_view language, std::string_view lcAll,
                             std::string_view lcMessages, std::string_view lang);
