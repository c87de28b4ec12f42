/*
 * Judges the offline copy's age by its file's modification time alone, without opening it.
 */
#include "services/offline_copy_file.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "utilities/app_log.h"
#include "utilities/date_time.h"

QString offlineCopyPath() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
         QStringLiteral("/offline-copy.bin");
}

bool removeExpiredOfflineCopy() {
  const QFileInfo file(offlineCopyPath());
  if (!file.exists()) return false;
  const qint64 ageMs = clockx::nowMilliseconds() - file.lastModified().toMSecsSinceEpoch();
  // 30 days are 2,592,000,000 ms, more than a 32-bit int holds, hence the qint64 cast; a copy of
  // exactly that age stays.
  if (ageMs <= qint64(kOfflineCopyMaxAgeDays) * 86'400'000) return false;
  if (!QFile::remove(file.filePath())) {
    clog.warning("Offline copy older than 30 days could not be deleted");
    return false;
  }
  clog.info("Offline copy deleted: it is older than 30 days");
  return true;
}
