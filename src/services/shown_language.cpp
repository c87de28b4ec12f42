/*
 * Keeps the current language and the translators installed for it in two function statics. Both
 * install calls take out the earlier translators, record the language and load the program's own
 * file; installLanguage also sets the default locale and adds Qt's files.
 */
#include "services/shown_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>
#include <vector>

#include "utilities/app_log.h"

namespace {
TextLanguage& current() {
  static TextLanguage language = TextLanguage::english;
  return language;
}

std::vector<std::unique_ptr<QTranslator>>& installed() {
  static std::vector<std::unique_ptr<QTranslator>> translators;
  return translators;
}

void removeInstalled() {
  for (auto& translator : installed()) QCoreApplication::removeTranslator(translator.get());
  installed().clear();
}

// The application stores only the pointer, so a loaded translator has to stay in installed() for
// as long as it is in use; one that fails to load is destroyed on return.
bool installFrom(const QString& name, const QString& folder) {
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(name, folder)) return false;
  QCoreApplication::installTranslator(translator.get());
  installed().push_back(std::move(translator));
  return true;
}

void installOwn(TextLanguage language) {
  const QString code = QString::fromStdString(languageCode(language));
  if (!installFrom(QStringLiteral("provider-search_%1.qm").arg(code), QStringLiteral(":/i18n"))) {
    clog.warning("No translation compiled in for " + languageCode(language));
  }
}
}  // namespace

TextLanguage shownLanguage() { return current(); }

void installTranslations(TextLanguage language) {
  removeInstalled();
  current() = language;
  installOwn(language);
}

void installLanguage(TextLanguage language) {
  removeInstalled();
  current() = language;
  QLocale::setDefault(language == TextLanguage::spanish
                          ? QLocale(QLocale::Spanish, QLocale::UnitedStates)
                          : QLocale(QLocale::English, QLocale::UnitedStates));
  installOwn(language);
  // Qt's texts are English in its source, so English needs no files from it.
  if (language == TextLanguage::english) return;
  // Qt's own dialogs and context menus; the program works without them.
  const QString code = QString::fromStdString(languageCode(language));
  const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // A file that is missing is skipped without a log line.
  for (const char* name : {"qtbase", "qscintilla"}) {
    installFrom(QStringLiteral("%1_%2").arg(QLatin1String(name), code), qtFolder);
  }
}
