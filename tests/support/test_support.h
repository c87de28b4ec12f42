#pragma once

// Shared set-up of the Qt test programs: isolated settings, an in-memory token store,
// a fixed clock, captured log entries, and running a coroutine to completion.

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <string>
#include <vector>

#include "services/credential_store.h"

namespace testing_support {

// QStandardPaths test mode (settings under ~/.qttest), cleared preferences, a fresh
// context with an in-memory credential store. Returns that store.
std::shared_ptr<MemoryCredentialStore> isolateContext();

// Strips ANSI escapes.
std::string plain(const std::string& text);

// Collects every log entry written while alive (ANSI escapes kept).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  const std::vector<std::string>& entries() const { return entries_; }
  // Entries without colors.
  std::vector<std::string> plainEntries() const;
  bool contains(const std::string& text) const;  // in any plain entry
  int count(const std::string& text) const;

 private:
  std::vector<std::string> entries_;
};

// Runs the task's event loop until it finishes (or `timeoutMs` passes: throws).
template <typename T>
T runTask(QCoro::Task<T> task, int timeoutMs = 30000);
void runTask(QCoro::Task<void> task, int timeoutMs = 30000);

void waitUntil(const std::function<bool()>& done, int timeoutMs);

}  // namespace testing_support

#include "support/test_support_impl.h"
