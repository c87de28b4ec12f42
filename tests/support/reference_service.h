#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// Runs the local reference service on a free loopback port for one test program.
class ReferenceService {
 public:
  ReferenceService() = default;
  ~ReferenceService();

  // Starts with `--port 0` plus `extraArgs`; returns false (with a message) on failure.
  bool start(const QStringList& extraArgs = {}, QString* error = nullptr);
  void stop();
  bool isRunning() const;

  int port() const { return port_; }
  QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
  QString dataDir() const { return dataDir_ ? dataDir_->path() : QString(); }
  QString standardError() const;

  static QString binaryPath();

 private:
  std::unique_ptr<QProcess> process_;
  std::unique_ptr<QTemporaryDir> dataDir_;
  int port_ = 0;
};
