#pragma once

// The one GET of every directory service: "accept: application/json", an HTTP failure
// logged as "HttpError {error}" and answered with none, a body that is not JSON raised.

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

#include "utilities/json_access.h"

class HttpClient;

QCoro::Task<std::optional<Json>> getDirectoryJson(HttpClient& client, QString url);
