/*
 * Makes and checks salted password hashes; both directions go through derive, and the salt and
 * iteration count are kept beside the hash so that a check can repeat the same derivation.
 */
#include "password.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <stdexcept>

#include "jwt.h"

namespace ps {

namespace {
constexpr int kIterations = 120000;
constexpr int kHashBytes = 32;

std::string derive(const std::string& password, const std::string& salt, int iterations) {
  std::string out(kHashBytes, '\0');
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()),
                        static_cast<int>(salt.size()), iterations, EVP_sha256(), kHashBytes,
                        reinterpret_cast<unsigned char*>(out.data())) != 1)
    throw std::runtime_error("PBKDF2 failed");
  return out;
}
}  // namespace

PasswordHash hashPassword(const std::string& password) {
  PasswordHash result;
  result.salt = randomBytes(16);
  result.iterations = kIterations;
  result.hash = derive(password, result.salt, kIterations);
  return result;
}

bool verifyPassword(const PasswordHash& stored, const std::string& password) {
  // A record without a hash matches no password; otherwise the comparison below would cover zero
  // bytes and succeed.
  if (stored.hash.empty()) return false;
  std::string candidate = derive(password, stored.salt, stored.iterations);
  // Takes the same time wherever the bytes differ. The stored hash must be kHashBytes long, as
  // hashPassword makes it.
  return CRYPTO_memcmp(candidate.data(), stored.hash.data(), stored.hash.size()) == 0;
}

}  // namespace ps
