#pragma once

// The one network session of the program: every HTTP client and the network images send
// through it, so connections and TLS sessions are reused. It keeps no cookies: the sign-in
// state lives in the tokens alone.

#include <QNetworkAccessManager>

QNetworkAccessManager& sharedNetworkAccessManager();
