#pragma once

// The language of the patient-facing texts: the translators, the locale of dates and numbers,
// and the switch that re-reads every open page's texts (like the theme switch).

#include <QLocale>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "utilities/text_language.h"

// The language chosen in the preferences, otherwise the desktop's (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG of this process).
TextLanguage startLanguage(std::optional<TextLanguage> chosen);

// The language shown now (English until one is applied).
TextLanguage displayLanguage();
// es_US or en_US: the locale of shown dates, times and numbers.
QLocale displayLocale();
// A language's own name ("English", "Español"), the same in every language.
QString languageName(TextLanguage language);

// Emits `changed` after every language switch.
class LanguageNotifier : public QObject {
  Q_OBJECT
 public:
  static LanguageNotifier& instance();
 signals:
  void changed();
};

// Installs the language's translations (the program's and Qt's own dialogs), makes its
// locale the default and re-reads every open page's texts. Needs the application object.
void switchLanguage(TextLanguage language);

// Runs `apply` now and again after every language switch while `owner` lives.
void onLanguageChange(QObject* owner, std::function<void()> apply);
