// The offline copy of the context: the patient answers of this session, sealed into one file
// after each successful load, and read back for the account of the stored sign-in.

#include <exception>

#include "services/credential_store.h"
#include "services/snapshot_store.h"
#include "services/web_context.h"
#include "utilities/app_log.h"

std::optional<std::string> WebContext::offlineCopyAccount() const {
  // The patient id in the signed refresh token names the account whatever was typed.
  if (std::optional<std::string> id = refreshToken.patientID(); id && !id->empty()) return id;
  return std::nullopt;
}

QCoro::Task<void> WebContext::keepOfflineCopy(PatientAnswer kind, Json body) {
  try {
    const std::optional<std::string> account = offlineCopyAccount();
    if (!account) co_return;
    if (!offlineAnswers_ || offlineAnswersAccount_ != *account) {
      // Answers of another account never mix into this one's copy.
      offlineAnswers_ = std::make_shared<SharedSnapshotParts>();
      offlineAnswersAccount_ = *account;
    }
    SharedSnapshotParts& answers = *offlineAnswers_;
    auto shared = std::make_shared<const Json>(std::move(body));
    switch (kind) {
      case PatientAnswer::info:
        answers.patient = std::move(shared);
        // The record holds its own appointments and care team, newer than any kept before.
        answers.appointments.reset();
        answers.careTeam.reset();
        break;
      case PatientAnswer::appointments: answers.appointments = std::move(shared); break;
      case PatientAnswer::careTeam: answers.careTeam = std::move(shared); break;
    }
    answers.fetchedAt = DateTime::now();
    // Nothing is written before the record itself arrived.
    if (!answers.patient || !answers.patient->is_object()) co_return;
    SnapshotStore store(credentialStore());
    co_await store.write(*account, answers);
  } catch (const std::exception& e) {
    clog.warning(std::string("Offline copy not written: ") + e.what());
  }
}

QCoro::Task<std::optional<OfflineSnapshot>> WebContext::readOfflineCopy() {
  const std::optional<std::string> account = offlineCopyAccount();
  if (!account) co_return std::nullopt;
  SnapshotStore store(credentialStore());
  co_return co_await store.read(*account);
}

QCoro::Task<void> WebContext::dropOfflineCopyOfOtherAccount() {
  try {
    SnapshotStore store(credentialStore());
    const std::optional<std::string> account = offlineCopyAccount();
    if (!store.exists() || !account) co_return;
    // Reading refuses (and deletes) the copy of any other account.
    co_await store.read(*account);
  } catch (const std::exception& e) {
    clog.warning(std::string("Offline copy check failed: ") + e.what());
  }
}

QCoro::Task<void> WebContext::removeOfflineCopy() {
  offlineAnswers_.reset();
  offlineAnswersAccount_.clear();
  SnapshotStore store(credentialStore());
  co_await store.remove();
}
