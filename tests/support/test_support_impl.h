/*
 * Runs a value-returning coroutine to its end by pumping the event loop, then hands back its
 * result or rethrows its exception.
 */
#pragma once

#include <optional>
#include <stdexcept>

namespace testing_support {

template <typename T>
T runTask(QCoro::Task<T> task, int timeoutMs) {
  // Optional, so T needs no default constructor; it is filled whenever no failure was recorded.
  std::optional<T> result;
  std::exception_ptr failure;
  bool done = false;
  auto runner = [](QCoro::Task<T> inner, std::optional<T>& out, std::exception_ptr& error,
                   bool& finished) -> QCoro::Task<void> {
    try {
      out.emplace(co_await std::move(inner));
    } catch (...) {
      error = std::current_exception();
    }
    finished = true;
  };
  auto outer = runner(std::move(task), result, failure, done);
  waitUntil([&] { return done; }, timeoutMs);
  if (failure) std::rethrow_exception(failure);
  return std::move(*result);
}

}  // namespace testing_support
