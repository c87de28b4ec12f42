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
  // True when what is written here outlives the run in a protected store (the Secret
  // Service); the offline copy's key is kept only then.
  virtual bool keepsSecretsAcrossRuns() const = 0;
};

class MemoryCredentialStore : public CredentialStore {
 public:
  // `standsInForSecretService`: tests that need a protected store make it act as one.
  explicit MemoryCredentialStore(bool standsInForSecretService = false)
      : standsIn_(standsInForSecretService) {}
  QCoro::Task<std::optional<std::string>> read(std::string key) override;
  QCoro::Task<void> write(std::string key, std::string value) override;
  QCoro::Task<void> remove(std::string key) override;
  bool keepsSecretsAcrossRuns() const override { return standsIn_; }
  const std::map<std::string, std::string>& entries() const { return entries_; }

 private:
  bool standsIn_;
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
  bool keepsSecretsAcrossRuns() const override { return !usingMemoryFallback(); }

 private:
  void switchToMemory(const std::string& reason);
  std::string service_;
  std::unique_ptr<MemoryCredentialStore> fallback_;
};
