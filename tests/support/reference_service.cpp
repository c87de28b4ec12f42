/*
 * Runs the service binary as a child process and learns its port from the first line it prints.
 * start() ends an earlier run, launches the binary with port 0 and waits for that line; stop()
 * ends the process and sets the port back to 0.
 */
#include "support/reference_service.h"

#include <QElapsedTimer>
#include <QFileInfo>

ReferenceService::~ReferenceService() { stop(); }

QString ReferenceService::binaryPath() {
  QByteArray fromEnv = qgetenv("PS_SERVICE_BINARY");
  if (!fromEnv.isEmpty()) return QString::fromLocal8Bit(fromEnv);
  return QStringLiteral(PS_SERVICE_BINARY);
}

bool ReferenceService::start(const QStringList& extraArgs, QString* error) {
  stop();
  const QString binary = binaryPath();
  if (binary.isEmpty() || !QFileInfo(binary).isExecutable()) {
    if (error) *error = QStringLiteral("reference service binary not found: ") + binary;
    return false;
  }
  // Created once and kept by stop(), so a restart on the same object finds the data of the run
  // before.
  if (!dataDir_) dataDir_ = std::make_unique<QTemporaryDir>();
  QStringList args{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"),
                   dataDir_->path()};
  args += extraArgs;
  process_ = std::make_unique<QProcess>();
  process_->setProgram(binary);
  process_->setArguments(args);
  process_->start();
  if (!process_->waitForStarted(10000)) {
    if (error) *error = QStringLiteral("could not start ") + binary;
    return false;
  }
  QElapsedTimer timer;
  timer.start();
  QByteArray line;
  while (timer.elapsed() < 20000) {
    if (process_->canReadLine()) {
      line = process_->readLine().trimmed();
      break;
    }
    // A process that has ended will print no port, so the rest of the 20 s is not waited out.
    if (process_->state() == QProcess::NotRunning) break;
    process_->waitForReadyRead(200);
  }
  bool ok = false;
  port_ = line.toInt(&ok);
  if (!ok || port_ <= 0) {
    // The error output has to be read before stop(), which discards the process.
    if (error) {
      *error = QStringLiteral("reference service printed no port: '%1' %2")
                   .arg(QString::fromUtf8(line), standardError());
    }
    stop();
    return false;
  }
  return true;
}

void ReferenceService::stop() {
  if (!process_) return;
  if (process_->state() != QProcess::NotRunning) {
    process_->terminate();
    if (!process_->waitForFinished(5000)) {
      process_->kill();
      process_->waitForFinished(5000);
    }
  }
  process_.reset();
  port_ = 0;
}

bool ReferenceService::isRunning() const {
  return process_ && process_->state() == QProcess::Running;
}

// Reading consumes the output: a second call returns only what arrived since.
QString ReferenceService::standardError() const {
  return process_ ? QString::fromUtf8(process_->readAllStandardError()) : QString();
}
