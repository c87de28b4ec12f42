#pragma once

// The one network session of the program: every HTTP client sends through it, so
// connections and TLS sessions are reused. It keeps no cookies: the sign-in state lives in
// the tokens alone.

#include <QNetworkAccessManager>

QNetworkAccessManager& sharedNetworkAccessManager();

// The photos' own session: a slow or stuck picture holds only its own connections, never
// the ones the service requests need. No cookies either.
QNetworkAccessManager& imageNetworkAccessManager();
