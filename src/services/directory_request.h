#pragma once

// The one GET of every directory service: "accept: application/json"; a failed request or
// a body that is not JSON reaches the caller as a ServiceError (never as an empty answer).
// Bodies of more than a few KB are decoded on a worker thread.

#include <QByteArray>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

#include "services/off_thread_read.h"
#include "services/service_error.h"
#include "utilities/json_access.h"

class HttpClient;

QCoro::Task<Json> getDirectoryJson(HttpClient& client, QString url);

// The same through a fresh plain client (directory requests carry no token).
QCoro::Task<Json> getDirectoryJson(QString url);

// The same GET, answering the undecoded body (for callers that read it off the UI thread).
QCoro::Task<QByteArray> getDirectoryBody(HttpClient& client, QString url);

// The same GET, its answer decoded and turned into a record by `read` on a worker when the
// body is large (only the record crosses back); a refusal of `read` is an unreadable answer.
template <typename T>
QCoro::Task<T> getDirectoryRecord(HttpClient& client, QString url, std::function<T(Json&&)> read) {
  QByteArray body = co_await getDirectoryBody(client, std::move(url));
  // Named before the co_await (a lambda temporary's captures would be destroyed twice).
  std::function<T(const QByteArray&)> fromBytes = [read = std::move(read)](const QByteArray& bytes) {
    return readAnswer([&] { return read(offthread::decode(bytes)); });
  };
  co_return co_await offthread::read<T>(std::move(body), std::move(fromBytes));
}
