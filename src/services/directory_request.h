#pragma once

// The one GET of every directory service: "accept: application/json"; a failed request or
// a body that is not JSON reaches the caller as a ServiceError (never as an empty answer).
// Bodies of more than a few KB are decoded on a worker thread.

#include <QByteArray>
#include <QString>
#include <qcoro/qcorotask.h>

#include "services/service_error.h"
#include "utilities/json_access.h"

class HttpClient;

QCoro::Task<Json> getDirectoryJson(HttpClient& client, QString url);

// The same through a fresh plain client (directory requests carry no token).
QCoro::Task<Json> getDirectoryJson(QString url);

// The same GET, answering the undecoded body (for callers that read it off the UI thread).
QCoro::Task<QByteArray> getDirectoryBody(HttpClient& client, QString url);
