/*
 * Puts the process-wide state of a test program into a known condition, records log entries and
 * lets synchronous tests wait on coroutines. The recorder works through the shared log sink, so it
 * acts on the whole program while it is alive. A coroutine is run by wrapping it and pumping the
 * Qt event loop until the wrapper reports its end.
 */
#include "support/test_support.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>
#include <regex>

#include "services/web_context.h"
#include "utilities/app_log.h"

namespace testing_support {

std::shared_ptr<MemoryCredentialStore> isolateContext() {
  // Must come before the QSettings below, so that the test location is cleared and not the user's
  // own settings.
  QStandardPaths::setTestModeEnabled(true);
  QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("ProviderSearch"),
            QStringLiteral("provider-search"))
      .clear();
  webContext().resetForTests();
  resetCurrentThemeForTests();
  auto store = std::make_shared<MemoryCredentialStore>();
  webContext().setCredentialStore(store);
  return store;
}

std::string plain(const std::string& text) {
  static const std::regex ansi("\x1b\\[[0-9;]*m");
  return std::regex_replace(text, ansi, "");
}

LogCapture::LogCapture() {
  // The sink holds this, so the destructor has to take it out before entries_ goes.
  clog.setSink([this](std::string_view line) { entries_.emplace_back(line); });
}

LogCapture::~LogCapture() { clog.resetSink(); }

std::vector<std::string> LogCapture::plainEntries() const {
  std::vector<std::string> out;
  for (const auto& e : entries_) out.push_back(plain(e));
  return out;
}

bool LogCapture::contains(const std::string& text) const { return count(text) > 0; }

int LogCapture::count(const std::string& text) const {
  int n = 0;
  for (const auto& e : entries_) {
    if (plain(e).find(text) != std::string::npos) ++n;
  }
  return n;
}

void waitUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  // A condition that already holds returns without touching the event loop.
  while (!done()) {
    if (timer.elapsed() > timeoutMs) throw std::runtime_error("timed out waiting for a task");
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!done()) QThread::msleep(1);
  }
}

void runTask(QCoro::Task<void> task, int timeoutMs) {
  std::exception_ptr failure;
  bool done = false;
  // State comes in as parameters, not captures: a coroutine frame keeps its parameters but not the
  // lambda object.
  auto runner = [](QCoro::Task<void> inner, std::exception_ptr& error,
                   bool& finished) -> QCoro::Task<void> {
    try {
      co_await std::move(inner);
    } catch (...) {
      error = std::current_exception();
    }
    finished = true;
  };
  auto outer = runner(std::move(task), failure, done);
  waitUntil([&] { return done; }, timeoutMs);
  if (failure) std::rethrow_exception(failure);
}

}  // namespace testing_support
