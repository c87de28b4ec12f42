/*
 * Maps locale codes and the desktop's language variables to one of the two supported languages,
 * with English when nothing matches.
 */
#include "utilities/text_language.h"

#include <cctype>

std::string languageCode(TextLanguage language) {
  return language == TextLanguage::spanish ? "es" : "en";
}

std::optional<TextLanguage> languageFromCode(std::string_view code) {
  // The language part: up to "_", "-", "." or "@".
  const size_t end = code.find_first_of("_-.@");
  std::string head(code.substr(0, end));
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (head == "es" || head == "spa") return TextLanguage::spanish;
  if (head == "en" || head == "eng") return TextLanguage::english;
  return std::nullopt;
}

TextLanguage desktopLanguage(std::string_view language, std::string_view lcAll,
                             std::string_view lcMessages, std::string_view lang) {
  const std::string_view locale =
      !lcAll.empty() ? lcAll : (!lcMessages.empty() ? lcMessages : lang);
  if (!language.empty()) {
    // The first entry this program knows decides.
    size_t start = 0;
    // Entries are tried in order: "fr:es_MX:en" skips "fr" and gives Spanish at "es_MX". After the
    // last entry `start` becomes size + 1, which ends the loop. If no entry is known, the locale
    // variables decide.
    while (start <= language.size()) {
      size_t colon = language.find(':', start);
      if (colon == std::string_view::npos) colon = language.size();
      if (auto known = languageFromCode(language.substr(start, colon - start))) return *known;
      start = colon + 1;
    }
  }
  return languageFromCode(locale).value_or(TextLanguage::english);
}
