/*
 * Stores secrets by key, either in a map or through QtKeychain jobs that are awaited as
 * coroutines. The keychain store starts with the desktop's service and moves to an in-memory store
 * when a job fails in certain ways. That move is one-way for the object's lifetime: each operation
 * checks fallback_ first, and keepsSecretsAcrossRuns() turns false with it.
 */
#include "services/credential_store.h"

#include <qt6keychain/keychain.h>
#include <QCoro/QCoroSignal>

#include "utilities/app_log.h"

QCoro::Task<std::optional<std::string>> MemoryCredentialStore::read(std::string key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) co_return std::nullopt;
  // A copy: QCoro moves from an lvalue of another type than the task's.
  std::optional<std::string> value = it->second;
  co_return value;
}

QCoro::Task<void> MemoryCredentialStore::write(std::string key, std::string value) {
  entries_[key] = std::move(value);
  co_return;
}

QCoro::Task<void> MemoryCredentialStore::remove(std::string key) {
  entries_.erase(key);
  co_return;
}

KeychainCredentialStore::KeychainCredentialStore(std::string service)
    : service_(std::move(service)) {}

// Later calls do nothing, which keeps the warning to one and preserves what the memory store
// already holds. Entries in the keychain are not copied over.
void KeychainCredentialStore::switchToMemory(const std::string& reason) {
  if (fallback_) return;
  clog.warning("No secret service available (" + reason +
               "); tokens are kept in memory for this session only");
  fallback_ = std::make_unique<MemoryCredentialStore>();
}

namespace {

// Refused access counts as a missing backend too, so a user who declines to unlock the keyring
// gets the memory store.
bool isBackendMissing(QKeychain::Error error) {
  return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented ||
         error == QKeychain::OtherError || error == QKeychain::AccessDeniedByUser ||
         error == QKeychain::AccessDenied;
}

template <typename Job>
void prepare(Job& job, const std::string& key) {
  // The jobs are locals of the coroutines below; a job that deleted itself on finishing would
  // destroy an object it does not own.
  job.setAutoDelete(false);
  job.setInsecureFallback(false);
  job.setKey(QString::fromStdString(key));
}

}  // namespace

QCoro::Task<std::optional<std::string>> KeychainCredentialStore::read(std::string key) {
  if (fallback_) co_return co_await fallback_->read(key);
  QKeychain::ReadPasswordJob job(QString::fromStdString(service_));
  prepare(job, key);
  job.start();
  co_await qCoro(&job, &QKeychain::Job::finished);
  if (job.error() == QKeychain::NoError) co_return job.textData().toStdString();
  // An absent entry is a normal answer and leaves the keychain in use.
  if (job.error() == QKeychain::EntryNotFound) co_return std::nullopt;
  if (isBackendMissing(job.error())) {
    switchToMemory(job.errorString().toStdString());
    co_return co_await fallback_->read(key);
  }
  co_return std::nullopt;
}

QCoro::Task<void> KeychainCredentialStore::write(std::string key, std::string value) {
  if (fallback_) co_return co_await fallback_->write(key, value);
  QKeychain::WritePasswordJob job(QString::fromStdString(service_));
  prepare(job, key);
  job.setTextData(QString::fromStdString(value));
  job.start();
  co_await qCoro(&job, &QKeychain::Job::finished);
  // Stricter than read() and remove(): any error switches to memory, so the value just given stays
  // readable for this session.
  if (job.error() != QKeychain::NoError) {
    switchToMemory(job.errorString().toStdString());
    co_await fallback_->write(key, value);
  }
}

QCoro::Task<void> KeychainCredentialStore::remove(std::string key) {
  if (fallback_) co_return co_await fallback_->remove(key);
  QKeychain::DeletePasswordJob job(QString::fromStdString(service_));
  prepare(job, key);
  job.start();
  co_await qCoro(&job, &QKeychain::Job::finished);
  // Removing an entry that does not exist counts as done.
  if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound &&
      isBackendMissing(job.error())) {
    switchToMemory(job.errorString().toStdString());
    co_await fallback_->remove(key);
  }
}
