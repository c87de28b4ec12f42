#pragma once

// The language the patient-facing texts are shown in, for every layer above the core: its
// translators (the program's own, compiled in as ":/i18n/provider-search_{code}.qm", and
// Qt's for its own dialogs) and the default locale of shown dates and numbers.
// style/language.h switches it and tells the open pages.

#include "utilities/text_language.h"

TextLanguage shownLanguage();
// Installs the language's translators (English has one too: its plural forms) and makes
// its locale the default. Needs the application object.
void installLanguage(TextLanguage language);
// Only the program's own translator of the language, keeping the default locale (what
// every program of the project has from its start).
void installTranslations(TextLanguage language);
