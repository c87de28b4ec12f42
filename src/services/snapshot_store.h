#pragma once

#include <memory>

// The offline copy on disk: the service's last answers for the patient's record, appointments
// and care team with the time of the fetch, sealed by snapshot_cipher under a key kept in
// the credential store beside the tokens. One file, replaced atomically (QSaveFile), mode
// 0600. A copy that cannot be opened is deleted and the log says why, never what it held.

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>

#include "utilities/date_time.h"
#include "utilities/json_access.h"

class CredentialStore;
class Patient;

struct OfflineSnapshot {
  DateTime fetchedAt;
  Json patient = nullptr;       // the body of GET /api/v1/patient/info
  Json appointments = nullptr;  // the body of GET /api/v1/patient/appointments, or null
  Json careTeam = nullptr;      // the body of GET /api/v1/patient/careteam, or null

  Json toJson() const;
  static OfflineSnapshot fromJson(const Json& json);  // throws JsonFormatError
  // The record as the screens show it: the info answer, with the appointments and the care
  // team of their own answers when those are newer.
  Patient toPatient() const;
};

// The answers a write seals, shared and never changed once handed over: the worker builds
// the snapshot from them, so that the UI thread copies no answer (a long record's JSON
// takes a noticeable time to copy).
struct SharedSnapshotParts {
  DateTime fetchedAt;
  std::shared_ptr<const Json> patient;
  std::shared_ptr<const Json> appointments;
  std::shared_ptr<const Json> careTeam;

  OfflineSnapshot snapshot() const;
};

class SnapshotStore {
 public:
  // The credential store entry of the key (base64).
  static constexpr const char* kKeyEntry = "offlineCopyKey";

  explicit SnapshotStore(CredentialStore& credentials, QString path = {});

  const QString& path() const { return path_; }
  bool exists() const;

  // Seals and writes the copy for `account`, creating the key on first use; the sealing and
  // the file run on a worker of their own, one write after another. Writes nothing
  // (and logs once per run why) when the credential store does not outlive the run. True
  // when the file was replaced. Never throws: failures are logged.
  QCoro::Task<bool> write(std::string account, OfflineSnapshot snapshot);
  // The same, the snapshot built from `parts` on the worker.
  QCoro::Task<bool> write(std::string account, SharedSnapshotParts parts);
  // The copy of `account`; none when there is no file, or when the copy is refused (then the
  // file is deleted and the reason logged). Read and opened on the writer's worker, after the
  // writes asked for before.
  QCoro::Task<std::optional<OfflineSnapshot>> read(std::string account);
  // Deletes the file and its key.
  QCoro::Task<void> remove();

  // Called (on the writer's thread) between writing the new file and renaming it over the
  // old one; returning false abandons the write there (tests stand in for a crash there).
  static void setBeforeCommitForTests(std::function<bool()> hook);

 private:
  void deleteFile(const std::string& reason);
  CredentialStore& credentials_;
  QString path_;
};
