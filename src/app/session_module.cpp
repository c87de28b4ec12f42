#include "app/session_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <stdexcept>

#include "utilities/app_log.h"

namespace {

SessionModule& (*registeredInstance)() = nullptr;
SessionModule* loaded = nullptr;

using EntryPoint = SessionModule* (*)();

// Beside the program in the build tree, else where the installation puts it (a path
// relative to the program's own folder, never to the working directory).
QStringList candidatePaths() {
  const QDir programDir(QCoreApplication::applicationDirPath());
  return {programDir.filePath(QStringLiteral(PS_SESSION_MODULE_FILE)),
          QDir::cleanPath(programDir.filePath(
              QStringLiteral(PS_SESSION_MODULE_INSTALL_DIR "/" PS_SESSION_MODULE_FILE)))};
}

SessionModule* loadFromDisk() {
  QStringList reasons;
  for (const QString& path : candidatePaths()) {
    if (!QFileInfo::exists(path)) continue;
    QLibrary library(path);
    // Every symbol resolves now: a mismatched module fails here, not in the middle of a
    // sign-in.
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library.load()) {
      reasons << library.errorString();
      continue;
    }
    const auto entry = reinterpret_cast<EntryPoint>(library.resolve("providerSearchSession"));
    if (!entry) {
      reasons << library.errorString();
      continue;
    }
    clog.info("Session module loaded: " + path.toStdString());
    return entry();  // the library stays loaded for the rest of the run
  }
  if (reasons.isEmpty()) reasons << QStringLiteral("not found beside the program");
  throw std::runtime_error("Cannot load " + std::string(PS_SESSION_MODULE_FILE) + ": " +
                           reasons.join(QStringLiteral("; ")).toStdString());
}

}  // namespace

void registerSessionModule(SessionModule& (*instance)()) { registeredInstance = instance; }

SessionModule& sessionModule() {
  if (registeredInstance) return registeredInstance();
  if (!loaded) loaded = loadFromDisk();
  return *loaded;
}
