#pragma once

// The protected store of the two tokens. The real one is the desktop's Secret Service
// (through QtKeychain, never its plain-text fallback); tests use the in-memory one.

#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>

class CredentialStore {
 public:
  virtual ~CredentialStore() = default;
  virtual QCoro::Task<std::optional<std::string>> read(std::string key) = 0;
  virtual QCoro::Task<void> write(std::string key, std::string value) = 0;
  virtual QCoro::Task<void> remove(std::string key) = 0;
};

class MemoryCredentialStore : public CredentialStore {
 public:
  QCoro::Task<std::optional<std::string>> read(std::string key) override;
  QCoro::Task<void> write(std::string key, std::string value) override;
  QCoro::Task<void> remove(std::string key) override;
  const std::map<std::string, std::string>& entries() const { return entries_; }

 private:
  std::map<std::string, std::string> entries_;
};

// Secret Service store. When no secret service answers, tokens stay in memory for the
// session and one warning is logged.
class KeychainCredentialStore : public CredentialStore {
 public:
  explicit KeychainCredentialStore(std::string service = "provider-search");
  QCoro::Task<std::optional<std::string>> read(std::string key) override;
  QCoro::Task<void> write(std::string key, std::string value) override;
  QCoro::Task<void> remove(std::string key) override;
  bool usingMemoryFallback() const { return fallback_ != nullptr; }

 private:
  void switchToMemory(const std::string& reason);
  std::string service_;
  std::unique_ptr<MemoryCredentialStore> fallback_;
};
