// The sealed offline copy: every way a sealed file can be refused (each with its own log
// reason, the file deleted), the atomic replacement, the file mode, the 30-day limit, and the
// copy's life with the context against the reference service: written after a load, deleted
// at logout and at another account's sign-in, never written without a Secret Service, and
// kept (with the stored sign-in) when the service cannot be reached.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <vector>
#include <sys/stat.h>

#include "models/patient.h"
#include "services/credential_store.h"
#include "services/offline_copy_file.h"
#include "services/snapshot_cipher.h"
#include "services/snapshot_store.h"
#include "services/web_context.h"
#include "support/reference_service.h"
#include "support/test_support.h"

using namespace testing_support;
using snapshot_cipher::Refusal;

namespace {

// The first tests drive SnapshotStore directly: a sample is sealed into a temporary folder, its
// bytes or its age are changed, and the read must either return the same snapshot or refuse it,
// delete the file and log why. The later ones run webContext() against a reference service and
// follow the copy through sign-in, load, logout and loss of the service; they are skipped when
// that service cannot start. A copy opens only with the key in the credential store, so file and
// store belong together in each test. The store tests use separate file names, while the context
// tests share offlineCopyPath().
const std::string kAccount = "P100001";

// fetchedAt is the current time, so the age limit does not get in the way unless a test moves it.
// The name and the number are distinctive enough to be searched for in files and logs.
OfflineSnapshot sampleSnapshot() {
  OfflineSnapshot snapshot;
  snapshot.fetchedAt = DateTime::now();
  snapshot.patient = Json::parse(R"({"patient_id": "P100001", "user_name": "maria",
      "name": {"whole_name": "Maria Elena Garcia"}, "ssn": "123-45-6789"})");
  snapshot.appointments = Json::parse(R"({"appointments": []})");
  return snapshot;
}

// A file that cannot be opened gives an empty string, the same as an empty file, so callers check
// the size or existence where the difference matters.
std::string readFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

// QVERIFY returns from this helper only: the test is marked as failed, but its caller carries on.
// The bytes are flushed when the QFile goes out of scope, so they are on disk once the function
// returns.
void writeFile(const QString& path, const std::string& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes.data(), qint64(bytes.size()));
}

// The store keeps the key as Base64 text; this returns the raw bytes, or an empty string when
// there is no entry.
std::string storedKey(const MemoryCredentialStore& store) {
  const auto it = store.entries().find(SnapshotStore::kKeyEntry);
  if (it == store.entries().end()) return {};
  return QByteArray::fromBase64(QByteArray::fromStdString(it->second)).toStdString();
}

// How a test alters the sealed file before it is read back.
enum class Change {
  none,
  flipNonce,
  flipTag,
  flipCiphertext,
  // The account tag in the header is rewritten to match the reader, while the ciphertext stays
  // sealed for kAccount.
  authenticatedDataOfAnotherAccount,
  truncateInCiphertext,
  truncateInHeader,
  sealedUnderAnotherKey,
  futureVersion,
  notACopy,
  // The file is left as written; only the account that asks for it differs.
  readAsAnotherAccount,
};

}  // namespace

// Q_DECLARE_METATYPE must stand at global scope, hence after the unnamed namespace closes. The
// Change column of the table needs it.
Q_DECLARE_METATYPE(Change)

class OfflineSnapshotTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    // Moves the standard paths to test locations, away from the user's own data, before a test
    // asks for offlineCopyPath().
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(folder_.isValid());
  }

  // First: the reason is logged once per run.
  void nothingWrittenWithoutASecretService() {
    MemoryCredentialStore memoryOnly;  // does not outlive the run
    const QString path = folder_.filePath(QStringLiteral("no-secret-service.bin"));
    SnapshotStore store(memoryOnly, path);
    LogCapture log;
    QVERIFY(!runTask(store.write(kAccount, sampleSnapshot())));
    // Asked twice on purpose: both writes are refused, but the log may hold one line. An earlier
    // test meeting the same refusal would use that line up and leave a count of 0 here.
    QVERIFY(!runTask(store.write(kAccount, sampleSnapshot())));
    QVERIFY(!QFile::exists(path));
    // Not even a key is stored when the write is refused.
    QVERIFY(memoryOnly.entries().empty());
    QCOMPARE(log.count("Offline copy not kept: no Secret Service holds its key"), 1);
  }

  void sealedFileRefusals_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("reason");  // empty: opened
    QTest::newRow("round trip") << Change::none << QString();
    // The three flips share one reason, since authentication shows that something changed but not
    // where.
    QTest::newRow("flipped byte in the nonce")
        << Change::flipNonce << QString::fromStdString(describe(Refusal::altered));
    QTest::newRow("flipped byte in the tag")
        << Change::flipTag << QString::fromStdString(describe(Refusal::altered));
    QTest::newRow("flipped byte in the ciphertext")
        << Change::flipCiphertext << QString::fromStdString(describe(Refusal::altered));
    QTest::newRow("authenticated data of another account")
        << Change::authenticatedDataOfAnotherAccount
        << QString::fromStdString(describe(Refusal::altered));
    // A shortened file has its own reason, although the missing bytes would also break the
    // authentication.
    QTest::newRow("truncated in the ciphertext")
        << Change::truncateInCiphertext << QString::fromStdString(describe(Refusal::truncated));
    QTest::newRow("truncated in the header")
        << Change::truncateInHeader << QString::fromStdString(describe(Refusal::truncated));
    QTest::newRow("another account's key")
        << Change::sealedUnderAnotherKey << QString::fromStdString(describe(Refusal::wrongKey));
    QTest::newRow("version from the future")
        << Change::futureVersion << QString::fromStdString(describe(Refusal::futureVersion));
    QTest::newRow("not an offline copy")
        << Change::notACopy << QString::fromStdString(describe(Refusal::notACopy));
    QTest::newRow("read as another account")
        << Change::readAsAnotherAccount << QString::fromStdString(describe(Refusal::otherAccount));
  }

  // Writes a good copy, changes its bytes in memory as the row asks, puts them back and reads. The
  // key in the credential store stays the one made by write().
  void sealedFileRefusals() {
    QFETCH(Change, change);
    QFETCH(QString, reason);
    // With true the store counts as one that outlives the run, so write() agrees to keep a key in
    // it.
    MemoryCredentialStore credentials(true);
    const QString path = folder_.filePath(QStringLiteral("refusal.bin"));
    // The rows share this path, and the round trip row leaves its file behind.
    QFile::remove(path);
    SnapshotStore store(credentials, path);
    const OfflineSnapshot written = sampleSnapshot();
    QVERIFY(runTask(store.write(kAccount, written)));
    const std::string key = storedKey(credentials);
    QCOMPARE(key.size(), snapshot_cipher::kKeyBytes);
    std::string sealed = readFile(path);
    // Guarantees a full header, some ciphertext and a tag, so the fixed offsets used below fall
    // inside the string.
    QVERIFY(sealed.size() > snapshot_cipher::kCiphertextAt + snapshot_cipher::kTagBytes);

    std::string readAs = kAccount;
    switch (change) {
      case Change::none: break;
      case Change::flipNonce: sealed[snapshot_cipher::kNonceAt + 3] ^= 0x01; break;
      // The tag closes the file, so the last byte belongs to it. XOR with a single bit is certain
      // to change the byte, whereas a fixed value could happen to match it.
      case Change::flipTag: sealed[sealed.size() - 1] ^= 0x80; break;
      case Change::flipCiphertext: sealed[snapshot_cipher::kCiphertextAt + 7] ^= 0x20; break;
      case Change::authenticatedDataOfAnotherAccount: {
        // A header that passes every check for the other account: only the cipher's
        // authentication of the account can refuse it.
        readAs = "P100002";
        const std::string tag = snapshot_cipher::accountTagOf(key, readAs);
        // The new tag is made with the real key and replaces as many bytes as it has, so the
        // fields after it keep their offsets.
        sealed.replace(snapshot_cipher::kAccountTagAt, tag.size(), tag);
        break;
      }
      case Change::truncateInCiphertext: sealed.resize(sealed.size() - 20); break;
      // Keeps only the bytes ahead of the nonce, so the header itself is incomplete.
      case Change::truncateInHeader: sealed.resize(snapshot_cipher::kNonceAt); break;
      case Change::sealedUnderAnotherKey:
        // A sound file for the right account and content, but under a fresh key, while the
        // credential store still holds the one from write().
        sealed = snapshot_cipher::seal(snapshot_cipher::newKey(), kAccount,
                                       written.toJson().dump());
        break;
      case Change::futureVersion:
        sealed[snapshot_cipher::kVersionAt] = char(snapshot_cipher::kFormatVersion + 1);
        break;
      // With its first byte changed the file no longer counts as an offline copy at all, so the
      // reason differs from that of the other flips.
      case Change::notACopy: sealed[0] = 'X'; break;
      case Change::readAsAnotherAccount: readAs = "P100002"; break;
    }
    writeFile(path, sealed);

    LogCapture log;
    const std::optional<OfflineSnapshot> read = runTask(store.read(readAs));
    if (reason.isEmpty()) {
      QVERIFY(read.has_value());
      // Compares the whole snapshot, fetchedAt included, not just the name checked next.
      QVERIFY(read->toJson() == written.toJson());
      QCOMPARE(read->toPatient().wholeName(), std::string("Maria Elena Garcia"));
      QVERIFY(QFile::exists(path));
      QVERIFY(!log.contains("Offline copy deleted"));
      return;
    }
    QVERIFY(!read.has_value());
    QVERIFY2(!QFile::exists(path), "a refused copy is deleted");
    QVERIFY2(log.contains("Offline copy deleted: " + reason.toStdString()),
             qPrintable(reason));
    // The log says why, never what the copy held.
    QVERIFY(!log.contains("Maria"));
    QVERIFY(!log.contains("123-45-6789"));
  }

  void sealedFileHidesContentAndIsOwnerOnly() {
    MemoryCredentialStore credentials(true);
    // The "mode" folder does not exist yet, so write() has to create it.
    const QString path = folder_.filePath(QStringLiteral("mode/copy.bin"));
    SnapshotStore store(credentials, path);
    QVERIFY(runTask(store.write(kAccount, sampleSnapshot())));
    const std::string first = readFile(path);
    // The account is in the list as well: the header identifies it by the tag from accountTagOf(),
    // not by its plain ID.
    for (const char* value : {"Maria", "Garcia", "123-45-6789", "maria", "P100001"}) {
      QVERIFY2(first.find(value) == std::string::npos, value);
    }
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    // The mask drops the file type bits; 0600 means the owner may read and write and no one else
    // has access.
    QCOMPARE(int(info.st_mode & 0777), 0600);
    // A fresh nonce per write: the same content seals differently.
    QVERIFY(runTask(store.write(kAccount, sampleSnapshot())));
    const std::string second = readFile(path);
    QCOMPARE(second.size(), first.size());
    // Only the nonce bytes are compared. fetchedAt may differ between the two samples, so a
    // difference in the ciphertext alone would prove nothing.
    QVERIFY(second.compare(snapshot_cipher::kNonceAt, snapshot_cipher::kNonceBytes, first,
                           snapshot_cipher::kNonceAt, snapshot_cipher::kNonceBytes) != 0);
    QCOMPARE(storedKey(credentials).size(), snapshot_cipher::kKeyBytes);
  }

  void writeAbandonedBeforeTheRenameLeavesTheOldCopy() {
    MemoryCredentialStore credentials(true);
    const QString path = folder_.filePath(QStringLiteral("atomic.bin"));
    SnapshotStore store(credentials, path);
    OfflineSnapshot old = sampleSnapshot();
    QVERIFY(runTask(store.write(kAccount, old)));
    OfflineSnapshot newer = sampleSnapshot();
    newer.patient["name"]["whole_name"] = "Maria Replaced";
    // The process "dies" after the new bytes are written and before the rename.
    bool reached = false;
    QThread* writerThread = nullptr;
    // The hook runs just before the rename, and returning false makes write() give up there. It
    // also notes which thread it runs on for the check below.
    SnapshotStore::setBeforeCommitForTests([&reached, &writerThread] {
      reached = true;
      writerThread = QThread::currentThread();
      return false;
    });
    QVERIFY(!runTask(store.write(kAccount, newer)));
    // Cleared right after the write, because the hook is static, would stop later writes too, and
    // refers to local variables of this test.
    SnapshotStore::setBeforeCommitForTests({});
    // Shows that the write failed at the hook and not through some earlier refusal.
    QVERIFY(reached);
    // The file was written away from the UI thread.
    QVERIFY(writerThread != nullptr);
    QVERIFY(writerThread != QThread::currentThread());
    const std::optional<OfflineSnapshot> read = runTask(store.read(kAccount));
    QVERIFY(read.has_value());
    QCOMPARE(read->toPatient().wholeName(), std::string("Maria Elena Garcia"));
    // No temporary file is left beside it.
    QCOMPARE(QDir(folder_.path()).entryList({QStringLiteral("atomic.bin*")}, QDir::Files).size(),
             qsizetype(1));
  }

  // Writes asked for back to back land in that order, and a read asked for after them sees
  // the last one.
  void writesLandInTheOrderAskedFor() {
    MemoryCredentialStore credentials(true);
    const QString path = folder_.filePath(QStringLiteral("ordered.bin"));
    SnapshotStore store(credentials, path);
    QVERIFY(runTask(store.write(kAccount, sampleSnapshot())));  // the key exists from here
    std::vector<QCoro::Task<bool>> writes;
    for (int i = 0; i < 5; ++i) {
      OfflineSnapshot snapshot = sampleSnapshot();
      snapshot.patient["name"]["whole_name"] = "Maria " + std::to_string(i);
      // A QCoro task starts running when it is called, so all five writes are requested before the
      // first is waited for.
      writes.push_back(store.write(kAccount, snapshot));
    }
    // Requested while the writes are still unawaited, so the result depends on the store's own
    // ordering and not on the loop below. The last write has i = 4, hence "Maria 4".
    QCoro::Task<std::optional<OfflineSnapshot>> reading = store.read(kAccount);
    for (auto& write : writes) QVERIFY(runTask(std::move(write)));
    const std::optional<OfflineSnapshot> read = runTask(std::move(reading));
    QVERIFY(read.has_value());
    QCOMPARE(read->toPatient().wholeName(), std::string("Maria 4"));
  }

  void copyOlderThan30DaysIsDeleted() {
    MemoryCredentialStore credentials(true);
    const QString path = folder_.filePath(QStringLiteral("old.bin"));
    SnapshotStore store(credentials, path);
    OfflineSnapshot snapshot = sampleSnapshot();
    // The age is counted from fetchedAt, not from the file, which is brand new here. 31 days is
    // just past the limit and 29, further down, just within it.
    snapshot.fetchedAt = DateTime::now().addDays(-31);
    QVERIFY(runTask(store.write(kAccount, snapshot)));
    LogCapture log;
    QVERIFY(!runTask(store.read(kAccount)).has_value());
    QVERIFY(!QFile::exists(path));
    QVERIFY(log.contains("Offline copy deleted: it is older than 30 days"));

    snapshot.fetchedAt = DateTime::now().addDays(-29);
    QVERIFY(runTask(store.write(kAccount, snapshot)));
    QVERIFY(runTask(store.read(kAccount)).has_value());
  }

  void startDeletesAFileOlderThan30Days() {
    const QString path = offlineCopyPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // These bytes are no valid copy, which does not matter: the expiry check goes by the age of
    // the file and needs neither key nor content.
    writeFile(path, "sealed");
    QVERIFY(!removeExpiredOfflineCopy());
    QVERIFY(QFile::exists(path));
    const std::int64_t realNow = clockx::nowMilliseconds();
    // 31 days are 2,678,400,000 ms, more than a 32-bit int can hold, hence the LL. Moving the
    // clock ahead ages the file without touching it.
    clockx::setNow([realNow] { return realNow + 31LL * 86'400'000; });
    // Kept in a variable so that the real clock is back before a failing QVERIFY can leave the
    // function.
    const bool removed = removeExpiredOfflineCopy();
    clockx::setNow({});
    QVERIFY(removed);
    QVERIFY(!QFile::exists(path));
  }

  // The context against the reference service.

  void writtenAfterALoadAndDeletedAtLogout() {
    if (!startService()) return;
    auto credentials = isolateWithSecretService();
    QVERIFY(runTask(webContext().signIn("maria.garcia@example.com", "Demo-Patient-1")).ok());
    // Signing in writes nothing by itself; the copy appears with the patient load that follows.
    QVERIFY(!QFile::exists(offlineCopyPath()));
    QVERIFY(runTask(webContext().initializePatientContext()));
    QVERIFY(QFile::exists(offlineCopyPath()));
    std::optional<OfflineSnapshot> copy = runTask(webContext().readOfflineCopy());
    QVERIFY(copy.has_value());
    QCOMPARE(copy->toPatient().wholeName(), webContext().patient().wholeName());
    QVERIFY(copy->patient.is_object());
    // The first load stores the patient alone. Appointments stay null until refreshAppointments()
    // has fetched them.
    QVERIFY(copy->appointments.is_null());
    // A reload of the appointments replaces the copy with their newer answer.
    QVERIFY(runTask(webContext().refreshAppointments()));
    copy = runTask(webContext().readOfflineCopy());
    QVERIFY(copy.has_value() && copy->appointments.is_object());
    QCOMPARE(copy->toPatient().appointments.appointments.size(),
             webContext().patient().appointments.appointments.size());

    // The data folder and the settings file hold the patient's values only sealed.
    const Patient& patient = webContext().patient();
    std::vector<std::string> values{patient.wholeName(), patient.userName};
    if (patient.ssn) values.push_back(*patient.ssn);
    if (!patient.phoneNumbers.phoneNumbers.empty() &&
        patient.phoneNumbers.phoneNumbers.front().phoneNumber) {
      values.push_back(*patient.phoneNumbers.phoneNumbers.front().phoneNumber);
    }
    // Very short values could turn up in sealed bytes by chance, so anything under 4 bytes is left
    // out. The next check makes sure there is still something to search for.
    std::erase_if(values, [](const std::string& value) { return value.size() < 4; });
    QVERIFY(!values.empty());
    // Writes the settings file now, so that the search below has current contents to look at.
    runTask(webContext().saveAppPreferences());
    // The settings file is named explicitly because the directory walk covers the application data
    // folder only.
    QStringList files{QSettings(QSettings::NativeFormat, QSettings::UserScope,
                                QStringLiteral("ProviderSearch"), QStringLiteral("provider-search"))
                          .fileName()};
    QDirIterator it(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    // Guards the search itself: if the walk missed the copy, the loop below would pass without
    // having looked at it.
    QVERIFY(files.contains(offlineCopyPath()));
    for (const QString& file : files) {
      const std::string bytes = readFile(file);
      for (const std::string& value : values) {
        QVERIFY2(bytes.find(value) == std::string::npos,
                 qPrintable(file + QStringLiteral(" holds ") + QString::fromStdString(value)));
      }
    }

    // Logout removes the file, its key and the refresh token. Without the key, a duplicate of the
    // file made elsewhere could not be opened either.
    runTask(webContext().clearTokensFromPreferences());
    QVERIFY(!QFile::exists(offlineCopyPath()));
    QVERIFY(!credentials->entries().count(SnapshotStore::kKeyEntry));
    QVERIFY(!credentials->entries().count("refreshToken"));
  }

  void anotherAccountsSignInDeletesTheCopy() {
    if (!startService()) return;
    isolateWithSecretService();
    QVERIFY(runTask(webContext().signIn("maria.garcia@example.com", "Demo-Patient-1")).ok());
    QVERIFY(runTask(webContext().initializePatientContext()));
    QVERIFY(QFile::exists(offlineCopyPath()));
    // The same account's sign-in keeps it.
    QVERIFY(runTask(webContext().signIn("maria.garcia@example.com", "Demo-Patient-1")).ok());
    QVERIFY(QFile::exists(offlineCopyPath()));
    LogCapture log;
    // The sign-in alone must delete the first account's copy, before any data of the second
    // account is loaded.
    QVERIFY(runTask(webContext().signIn("sam.lee@example.com", "Demo-Patient-2")).ok());
    QVERIFY(!QFile::exists(offlineCopyPath()));
    QVERIFY(log.contains("Offline copy deleted: " + describe(Refusal::otherAccount)));
    // The load then writes a new copy for the second account, which must hold that patient and not
    // the first one.
    QVERIFY(runTask(webContext().initializePatientContext()));
    const std::optional<OfflineSnapshot> copy = runTask(webContext().readOfflineCopy());
    QVERIFY(copy.has_value());
    QCOMPARE(copy->toPatient().wholeName(), webContext().patient().wholeName());
  }

  void unreachableServiceKeepsTheStoredSignInAndTheCopy() {
    if (!startService()) return;
    auto credentials = isolateWithSecretService();
    QVERIFY(runTask(webContext().signIn("maria.garcia@example.com", "Demo-Patient-1")).ok());
    QVERIFY(runTask(webContext().initializePatientContext()));
    service_.stop();
    // A new start: the context knows only what the credential store keeps.
    webContext().resetForTests();
    // The reset is followed by setting both the store and the address again. It is the same store
    // object, so the refresh token and the key survive this "restart" as they would in a Secret
    // Service.
    webContext().setCredentialStore(credentials);
    setServiceBaseUrl(baseUrl_);
    const SignInResult result =
        runTask(webContext().signInFromLoginForm("maria.garcia@example.com", "Demo-Patient-1"));
    // No answer is not a refusal: only then do the stored token and the copy stay in place.
    QVERIFY(result.withoutAnswer());
    QVERIFY(credentials->entries().count("refreshToken"));
    QVERIFY(runTask(webContext().readOfflineCopy()).has_value());
  }

  void cleanupTestCase() { service_.stop(); }

 private:
  // Starts the service on first use and leaves it running for later tests. On failure the test is
  // marked as skipped, but the caller must still return by itself, hence the false. qSkip is
  // called directly because the QSKIP macro by default returns without a value, which a bool
  // function does not allow.
  bool startService() {
    if (service_.isRunning()) return true;
    QString error;
    if (!service_.start({}, &error)) {
      QTest::qSkip(qPrintable(error), __FILE__, __LINE__);
      return false;
    }
    baseUrl_ = service_.baseUrl().toStdString();
    return true;
  }

  // Call after startService(), which fills baseUrl_. The context is isolated first and then given
  // its store and address; a copy left by an earlier test is removed. The caller shares the store
  // with the context and can inspect its entries.
  std::shared_ptr<MemoryCredentialStore> isolateWithSecretService() {
    isolateContext();
    auto credentials = std::make_shared<MemoryCredentialStore>(true);
    webContext().setCredentialStore(credentials);
    setServiceBaseUrl(baseUrl_);
    QFile::remove(offlineCopyPath());
    return credentials;
  }

  QTemporaryDir folder_;
  ReferenceService service_;
  // Saved at the start so that the address can still be used after the service has been stopped.
  std::string baseUrl_;
};

// The slots run in the order they are declared, which the once-per-run log check at the top relies
// on.
QTEST_GUILESS_MAIN(OfflineSnapshotTest)
#include "offline_snapshot_test.moc"
