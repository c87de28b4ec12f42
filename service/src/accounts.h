#pragma once
// Patient accounts that can sign in; passwords are kept only as salted hashes.
#include <string>
#include <vector>

#include "password.h"

namespace ps {

struct Account {
  std::string email, userName, userId, name, patientId;
  PasswordHash password;
};

class Accounts {
 public:
  void add(Account account, const std::string& password);
  // The account whose e-mail (any case) or user name matches and whose password is right.
  const Account* authenticate(const std::string& userNameOrEmail, const std::string& password) const;
  // The account whose e-mail (any case) or user name matches; the password is not checked.
  const Account* find(const std::string& userNameOrEmail) const;
  const Account* byPatientId(const std::string& patientId) const;

 private:
  std::vector<Account> accounts_;
  PasswordHash decoy_;  // checked for unknown names, so they take as long as known ones
};

// The demo patients of the sample data (credentials are listed in service/README.md).
Accounts demoAccounts();

}  // namespace ps
