#pragma once
// Salted PBKDF2-HMAC-SHA256 password hashes.
#include <string>

namespace ps {

struct PasswordHash {
  std::string salt;  // raw bytes
  std::string hash;  // raw bytes
  int iterations = 0;
};

PasswordHash hashPassword(const std::string& password);
bool verifyPassword(const PasswordHash& stored, const std::string& password);

}  // namespace ps
