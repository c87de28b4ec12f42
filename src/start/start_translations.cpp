// Compiled into every program that links the services (an interface source of
// ps_services), so that the English plural forms ("1 doctor", "2 doctors") are there from
// the application's start, before any language is chosen.

#include <QCoreApplication>

#include "services/shown_language.h"

namespace {
void installStartTranslations() { installTranslations(TextLanguage::english); }
}  // namespace

Q_COREAPP_STARTUP_FUNCTION(installStartTranslations)
