#pragma once

// Reading a service answer away from the UI thread. A body of more than a few KB is decoded
// and turned into records on a worker of the global thread pool; only the finished value
// crosses back to the awaiting coroutine on the UI thread, moved, never copied. Small bodies
// are read in place, where a thread hop would cost more than the read (a body of a few KB
// decodes in microseconds and cannot nest deeper than its size).

#include <QByteArray>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include "utilities/json_bounds.h"

namespace offthread {

// Bodies up to this size are read on the calling thread.
inline constexpr qsizetype kInPlaceBytes = 4 * 1024;
// As `inPlaceBytes`: every body is read on a worker.
inline constexpr qsizetype kAlwaysOnWorker = -1;

// Runs `read(body)` on a worker when the body is larger than `inPlaceBytes`, else at once;
// its exception, if any, is raised to the caller.
template <typename T>
QCoro::Task<T> read(QByteArray body, std::function<T(const QByteArray&)> read,
                    qsizetype inPlaceBytes = kInPlaceBytes) {
  if (body.size() <= inPlaceBytes) co_return read(body);
  struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
  };
  // The future hands over a pointer: a copy of the value would walk a large record on the
  // UI thread.
  QFuture<std::shared_ptr<Outcome>> future =
      QtConcurrent::run([body = std::move(body), read = std::move(read)] {
        auto outcome = std::make_shared<Outcome>();
        try {
          outcome->value.emplace(read(body));
        } catch (...) {
          outcome->error = std::current_exception();
        }
        return outcome;
      });
  std::shared_ptr<Outcome> outcome = co_await future;
  if (outcome->error) std::rethrow_exception(outcome->error);
  co_return std::move(*outcome->value);
}

// The decoded body; JsonLimitError over the size or depth bound, JsonFormatError when it is
// not JSON.
inline Json decode(const QByteArray& body) {
  return jsonx::parseBounded(std::string_view(body.constData(), std::size_t(body.size())));
}

}  // namespace offthread
