#include "services/snapshot_store.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QSaveFile>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>
#include <sys/stat.h>

#include <atomic>
#include <exception>
#include <variant>

#include "models/patient.h"
#include "services/credential_store.h"
#include "services/offline_copy_file.h"
#include "services/snapshot_cipher.h"
#include "utilities/app_log.h"

namespace {

// An empty function means that no hook is set, so write() tests it before calling it.
std::function<bool()>& beforeCommit() {
  static std::function<bool()> hook;
  return hook;
}

// The reason is logged once per run, not at every load.
std::atomic<bool> loggedNoSecretService{false};

// exchange() sets the flag and returns its old value in one step, so of several callers only the
// first gets past it and logs.
void logNoSecretServiceOnce() {
  if (loggedNoSecretService.exchange(true)) return;
  clog.warning("Offline copy not kept: no Secret Service holds its key");
}

std::string toBase64(const std::string& bytes) {
  return QByteArray::fromStdString(bytes).toBase64().toStdString();
}

// Missing text, malformed base64 and a key that is not exactly 32 bytes long all give none.
// write() answers that with a new key, read() by deleting the copy.
std::optional<std::string> keyFromBase64(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(*text),
                                                      QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || decoded.decoded.size() != qsizetype(snapshot_cipher::kKeyBytes)) {
    return std::nullopt;
  }
  return decoded.decoded.toStdString();
}

// Gives null rather than an empty list when there is no array to hand on, so the models' fromJson
// can still tell the two apart.
Json listMember(const Json& body, const char* key) {
  if (!body.is_object()) return nullptr;
  const Json* list = jsonx::optArray(body, key);
  return list ? *list : Json(nullptr);
}

// The one worker thread that seals, writes, reads and opens copies, one at a time, in order
// (a static: at exit it waits for a write in progress).
struct WriterPool : QThreadPool {
  WriterPool() { setMaxThreadCount(1); }
};

QThreadPool* writer() {
  static WriterPool pool;
  return &pool;
}

struct Replaced {
  bool written = false;
  std::string failure;  // why not, for the log (empty when abandoned on purpose)
};

// Seals the copy and replaces the file at `path` with it (runs on the writer).
Replaced sealAndReplace(const QString& path, const std::string& key, const std::string& account,
                        const OfflineSnapshot& snapshot, const std::function<bool()>& hook) {
  try {
    const std::string sealed = snapshot_cipher::seal(key, account, snapshot.toJson().dump());
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
      return {false, "its folder cannot be created"};
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {false, file.errorString().toStdString()};
    // Owner only, whatever the umask; the rename keeps the mode.
    if (::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0) {
      file.cancelWriting();
      return {false, "its mode cannot be set to 0600"};
    }
    file.write(sealed.data(), qint64(sealed.size()));
    if (hook && !hook()) {
      file.cancelWriting();
      return {false, {}};
    }
    if (!file.commit()) return {false, file.errorString().toStdString()};
    return {true, {}};
  } catch (const std::exception& e) {
    return {false, e.what()};
  }
}

struct Opened {
  std::optional<OfflineSnapshot> snapshot;
  std::string refusal;  // why there is none, for the log
};

// Reads the file at `path` and opens the copy of `account` in it (runs on the writer).
Opened readAndOpen(const QString& path, const std::string& key, const std::string& account) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {std::nullopt, "the file cannot be read"};
  const QByteArray sealed = file.readAll();
  file.close();
  auto opened = snapshot_cipher::open(key, account, sealed.toStdString());
  if (const auto* refusal = std::get_if<snapshot_cipher::Refusal>(&opened)) {
    return {std::nullopt, snapshot_cipher::describe(*refusal)};
  }
  const Json json = Json::parse(std::get<std::string>(opened), nullptr, false);
  if (json.is_discarded()) return {std::nullopt, "its content is not readable"};
  try {
    return {OfflineSnapshot::fromJson(json), {}};
  } catch (const std::exception&) {
    // The reader's message could quote the content; the log keeps only the kind.
    return {std::nullopt, "its content is not readable"};
  }
}

}  // namespace

// The member names must match those fromJson() reads. The time is written in UTC, so the text does
// not depend on the time zone of the machine.
Json OfflineSnapshot::toJson() const {
  return Json{{"fetched_at", fetchedAt.toUtc().toIso8601String()},
              {"patient", patient},
              {"appointments", appointments},
              {"care_team", careTeam}};
}

// The fetch time and the patient are required; appointments and care team fall back to null, which
// toPatient() takes as "no separate answer kept".
OfflineSnapshot OfflineSnapshot::fromJson(const Json& json) {
  if (!json.is_object()) throw JsonFormatError("The offline copy is not an object");
  OfflineSnapshot snapshot;
  const std::string fetched = jsonx::reqString(json, "fetched_at");
  const std::optional<DateTime> at = DateTime::tryParse(fetched);
  // read() judges the age of the copy by this time, so a copy without it is refused as a whole.
  if (!at) throw JsonFormatError("The offline copy has no fetch time");
  snapshot.fetchedAt = *at;
  const Json* patient = jsonx::optObject(json, "patient");
  if (!patient) throw JsonFormatError("The offline copy holds no patient");
  snapshot.patient = *patient;
  snapshot.appointments = json.value("appointments", Json(nullptr));
  snapshot.careTeam = json.value("care_team", Json(nullptr));
  return snapshot;
}

// A null answer leaves in place whatever Patient::fromJson() took from the info body.
Patient OfflineSnapshot::toPatient() const {
  Patient record = Patient::fromJson(patient);
  if (appointments.is_object()) {
    record.appointments = PatientAppointments::fromJson(listMember(appointments, "appointments"));
  }
  if (careTeam.is_object()) {
    record.careTeam = PatientCareTeam::fromJson(listMember(careTeam, "care_team"));
  }
  return record;
}

// The credential store is held by reference and not owned: it must outlive this object and any
// write(), read() or remove() still suspended.
SnapshotStore::SnapshotStore(CredentialStore& credentials, QString path)
    : credentials_(credentials), path_(path.isEmpty() ? offlineCopyPath() : std::move(path)) {}

bool SnapshotStore::exists() const { return QFileInfo::exists(path_); }

void SnapshotStore::setBeforeCommitForTests(std::function<bool()> hook) {
  beforeCommit() = std::move(hook);
}

// Removes the file alone; the key stays for the next write() to use again. The reason goes to the
// log as it is, so callers pass fixed phrases and never text taken from the copy.
void SnapshotStore::deleteFile(const std::string& reason) {
  QFile::remove(path_);
  clog.warning("Offline copy deleted: " + reason);
}

OfflineSnapshot SharedSnapshotParts::snapshot() const {
  OfflineSnapshot made;
  made.fetchedAt = fetchedAt;
  if (patient) made.patient = *patient;
  if (appointments) made.appointments = *appointments;
  if (careTeam) made.careTeam = *careTeam;
  return made;
}

QCoro::Task<bool> SnapshotStore::write(std::string account, OfflineSnapshot snapshot) {
  SharedSnapshotParts parts;
  parts.fetchedAt = snapshot.fetchedAt;
  parts.patient = std::make_shared<const Json>(std::move(snapshot.patient));
  parts.appointments = std::make_shared<const Json>(std::move(snapshot.appointments));
  parts.careTeam = std::make_shared<const Json>(std::move(snapshot.careTeam));
  co_return co_await write(std::move(account), std::move(parts));
}

QCoro::Task<bool> SnapshotStore::write(std::string account, SharedSnapshotParts parts) {
  try {
    if (!credentials_.keepsSecretsAcrossRuns()) {
      logNoSecretServiceOnce();
      co_return false;
    }
    std::optional<std::string> key = keyFromBase64(co_await credentials_.read(kKeyEntry));
    if (!key) {
      key = snapshot_cipher::newKey();
      co_await credentials_.write(kKeyEntry, toBase64(*key));
    }
    // The store may have found out only now that no Secret Service answers.
    if (!credentials_.keepsSecretsAcrossRuns()) {
      logNoSecretServiceOnce();
      co_await credentials_.remove(kKeyEntry);
      co_return false;
    }
    // Sealed and written on the store's one worker: the disk's pace never holds up the UI
    // thread, and copies land in the order they were asked for.
    QFuture<Replaced> replaced =
        QtConcurrent::run(writer(), [path = path_, key = std::move(*key), account = std::move(account),
                                     parts = std::move(parts), hook = beforeCommit()] {
          return sealAndReplace(path, key, account, parts.snapshot(), hook);
        });
    const Replaced outcome = co_await replaced;
    if (!outcome.failure.empty()) clog.warning("Offline copy not written: " + outcome.failure);
    if (outcome.written) clog.info("Offline copy updated");
    co_return outcome.written;
  } catch (const std::exception& e) {
    clog.warning(std::string("Offline copy not written: ") + e.what());
    co_return false;
  }
}

QCoro::Task<std::optional<OfflineSnapshot>> SnapshotStore::read(std::string account) {
  if (!exists()) co_return std::nullopt;
  try {
    const std::optional<std::string> key = keyFromBase64(co_await credentials_.read(kKeyEntry));
    // Without a Secret Service this run the key is out of reach, not gone: the copy stays.
    if (!credentials_.keepsSecretsAcrossRuns()) co_return std::nullopt;
    if (!key) {
      deleteFile("its key is not in the credential store");
      co_return std::nullopt;
    }
    // Read and opened on the writer, behind any write asked for before.
    QFuture<Opened> opening =
        QtConcurrent::run(writer(), [path = path_, key = std::move(*key), account = std::move(account)] {
          return readAndOpen(path, key, account);
        });
    Opened opened = co_await opening;
    if (!opened.snapshot) {
      deleteFile(opened.refusal);
      co_return std::nullopt;
    }
    OfflineSnapshot snapshot = std::move(*opened.snapshot);
    const std::int64_t ageMs =
        clockx::nowMilliseconds() - snapshot.fetchedAt.millisecondsSinceEpoch();
    if (ageMs > std::int64_t(kOfflineCopyMaxAgeDays) * 86'400'000) {
      deleteFile("it is older than 30 days");
      co_return std::nullopt;
    }
    co_return snapshot;
  } catch (const std::exception&) {
    deleteFile("it cannot be opened");
    co_return std::nullopt;
  }
}

QCoro::Task<void> SnapshotStore::remove() {
  if (exists()) {
    QFile::remove(path_);
    clog.info("Offline copy deleted");
  }
  // Runs even when there is no file, because deleteFile() may have removed the file earlier and
  // left the key.
  co_await credentials_.remove(kKeyEntry);
}
