/*
 * Keeps the accounts in one vector and answers each lookup with a linear scan that returns a
 * pointer into it, or null. A later add can move the elements and leave such pointers dangling, so
 * adding belongs before the first lookup. E-mail addresses are compared in lower case, user names
 * exactly as typed.
 */
#include "accounts.h"

#include <algorithm>
#include <cctype>

namespace ps {

namespace {
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
}  // namespace

void Accounts::add(Account account, const std::string& password) {
  account.password = hashPassword(password);
  if (decoy_.hash.empty()) decoy_ = hashPassword("decoy-" + account.userId);
  accounts_.push_back(std::move(account));
}

const Account* Accounts::authenticate(const std::string& userNameOrEmail,
                                      const std::string& password) const {
  std::string wanted = lower(userNameOrEmail);
  for (const auto& account : accounts_) {
    // The first match decides: a wrong password ends the search with null instead of trying later
    // accounts.
    if (lower(account.email) == wanted || account.userName == userNameOrEmail)
      return verifyPassword(account.password, password) ? &account : nullptr;
  }
  verifyPassword(decoy_, password);
  return nullptr;
}

const Account* Accounts::find(const std::string& userNameOrEmail) const {
  std::string wanted = lower(userNameOrEmail);
  for (const auto& account : accounts_)
    if (lower(account.email) == wanted || account.userName == userNameOrEmail) return &account;
  return nullptr;
}

const Account* Accounts::byPatientId(const std::string& patientId) const {
  for (const auto& account : accounts_)
    if (account.patientId == patientId) return &account;
  return nullptr;
}

Accounts demoAccounts() {
  Accounts accounts;
  // The trailing {} is the password hash, which add fills in from the second argument.
  accounts.add({"maria.garcia@example.com", "maria.garcia", "u-48213", "Maria Garcia", "100234", {}},
               "Demo-Patient-1");
  accounts.add({"sam.lee@example.com", "sam.lee", "u-51877", "Sam Lee", "100871", {}},
               "Demo-Patient-2");
  return accounts;
}

}  // namespace ps
