#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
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
  // False only when the build was configured without the service (PS_BUILD_SERVICE=OFF).
  static bool isBuilt() { return !binaryPath().isEmpty(); }

 private:
  std::unique_ptr<QProcess> process_;
  std::unique_ptr<QTemporaryDir> dataDir_;
  int port_ = 0;
};

// Starts `service` (a ReferenceService) with the given arguments for a Qt Test function
// that needs it. A service that does not start fails the test with the reason; the test
// is skipped, and says why, only when the build was configured without the service.
#define REQUIRE_REFERENCE_SERVICE(service, ...)                                             \
  do {                                                                                    \
    if (!ReferenceService::isBuilt()) {                                                   \
      QSKIP("needs the reference service, which this build was configured without "      \
            "(PS_BUILD_SERVICE=OFF)");                                                    \
    }                                                                                     \
    QString referenceServiceError_;                                                       \
    QVERIFY2((service).start(QStringList{__VA_ARGS__}, &referenceServiceError_),          \
             qPrintable(QStringLiteral("the reference service could not be started: ") +  \
                        referenceServiceError_));                                         \
  } while (false)
