// The loadable module's entry point (built into the module only).

#include <QtGlobal>

#include "app/signed_in_session.h"

extern "C" Q_DECL_EXPORT SessionModule* providerSearchSession() { return &signedInSession(); }
