/*
 * Seals a text with AES-256-GCM into one byte string and opens it again. The layout is magic,
 * version, key id, account tag, plaintext length, nonce, ciphertext and GCM tag. seal writes the
 * parts in that order and open finds them by the k...At offsets, so the two must change together.
 * Bad input data comes back as a Refusal, while a key of the wrong size or a failing OpenSSL call
 * throws.
 */
#include "services/snapshot_cipher.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace snapshot_cipher {

namespace {

const std::string kMagic = "PSOC";
// Both widths are the gaps between neighbouring offsets, so moving an offset also changes how many
// HMAC bytes are kept.
constexpr std::size_t kKeyIdBytes = kAccountTagAt - kKeyIdAt;
constexpr std::size_t kAccountTagBytes = kLengthAt - kAccountTagAt;

// seal appends the ciphertext directly after the nonce, without padding, so the offsets have to
// agree.
static_assert(kCiphertextAt == kNonceAt + kNonceBytes);

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The deleter frees the context on every way out, including the throws in seal and open.
CipherContext newContext() {
  CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!context) throw std::runtime_error("Cannot create a cipher context");
  return context;
}

const unsigned char* bytes(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

unsigned char* bytes(std::string& text) { return reinterpret_cast<unsigned char*>(text.data()); }

// Gives the first size bytes of the digest. SHA-256 yields 32, and the length check stops a larger
// size from reading past them.
std::string hmac(const std::string& key, const std::string& message, std::size_t size) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), bytes(message),
            message.size(), digest, &length) ||
      length < size) {
    throw std::runtime_error("HMAC-SHA256 failed");
  }
  return std::string(reinterpret_cast<const char*>(digest), size);
}

void requireKey(const std::string& key) {
  if (key.size() != kKeyBytes) throw std::runtime_error("The key is not 256 bits long");
}

std::string bigEndian(std::uint32_t value) {
  // Each cast keeps the lowest 8 bits: 258 becomes the bytes 0, 0, 1, 2.
  return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// The caller must make sure that four bytes exist from at on. The cast to unsigned char matters
// where char is signed: a byte 0xFF would otherwise extend to all ones and overwrite the higher
// bytes.
std::uint32_t readBigEndian(const std::string& text, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(text[at + i]);
  return value;
}

// Covers everything before the nonce, plus the account name, which is not stored in readable form.
// It works on the bare header in seal and on the whole string in open, because both share those
// first bytes. A changed header byte therefore fails the tag check.
std::string authenticatedData(const std::string& sealed, const std::string& account) {
  return sealed.substr(0, kNonceAt) + account;
}

}  // namespace

std::string describe(Refusal refusal) {
  switch (refusal) {
    case Refusal::truncated: return "the file is cut short";
    case Refusal::notACopy: return "the file is not an offline copy";
    case Refusal::futureVersion: return "the file was written in a newer format";
    case Refusal::wrongKey: return "the file was sealed under another key";
    case Refusal::otherAccount: return "the file belongs to another account";
    case Refusal::altered: return "the file fails authentication (altered)";
  }
  return "unknown";
}

std::string newKey() {
  std::string key(kKeyBytes, '\0');
  if (RAND_bytes(bytes(key), static_cast<int>(key.size())) != 1) {
    throw std::runtime_error("The random generator failed");
  }
  return key;
}

// The same key gives the same id, which lets open recognise a different key before it decrypts.
std::string keyIdOf(const std::string& key) {
  requireKey(key);
  return hmac(key, "provider-search offline copy key id", kKeyIdBytes);
}

std::string accountTagOf(const std::string& key, const std::string& account) {
  requireKey(key);
  // The zero byte separates label and account. It is added as a char because a zero inside the
  // literal would end the string there.
  return hmac(key, std::string("provider-search offline copy account") + '\0' + account,
              kAccountTagBytes);
}

std::string seal(const std::string& key, const std::string& account, const std::string& plaintext) {
  requireKey(key);
  // The EVP calls take lengths as int, and this is the largest 32-bit int. It also fits the
  // four-byte length field.
  if (plaintext.size() > 0x7fffffffU) throw std::runtime_error("The copy is too large");
  std::string nonce(kNonceBytes, '\0');
  // A fresh nonce for each call, since GCM must not use the same nonce twice under one key.
  if (RAND_bytes(bytes(nonce), static_cast<int>(nonce.size())) != 1) {
    throw std::runtime_error("The random generator failed");
  }
  std::string sealed = kMagic + char(kFormatVersion) + keyIdOf(key) + accountTagOf(key, account) +
                       bigEndian(static_cast<std::uint32_t>(plaintext.size())) + nonce;
  const std::string aad = authenticatedData(sealed, account);

  CipherContext context = newContext();
  int length = 0;
  std::string ciphertext(plaintext.size(), '\0');
  std::string tag(kTagBytes, '\0');
  // The order is fixed: cipher, nonce length, then key and nonce; the additional data (null
  // output) before the plaintext; the tag only after the final step. Every call must return 1, and
  // the chain stops at the first that does not.
  if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, int(kNonceBytes), nullptr) != 1 ||
      EVP_EncryptInit_ex(context.get(), nullptr, nullptr, bytes(key), bytes(nonce)) != 1 ||
      EVP_EncryptUpdate(context.get(), nullptr, &length, bytes(aad), int(aad.size())) != 1 ||
      EVP_EncryptUpdate(context.get(), bytes(ciphertext), &length, bytes(plaintext),
                        int(plaintext.size())) != 1 ||
      EVP_EncryptFinal_ex(context.get(), bytes(ciphertext) + length, &length) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, int(kTagBytes), bytes(tag)) != 1) {
    throw std::runtime_error("AES-256-GCM encryption failed");
  }
  return sealed + ciphertext + tag;
}

std::variant<std::string, Refusal> open(const std::string& key, const std::string& account,
                                        const std::string& sealed) {
  requireKey(key);
  // Compares only as many bytes as the input has: "PS" passes and is then refused as truncated,
  // while "PX" is not a copy.
  if (sealed.compare(0, kMagic.size(), kMagic, 0, std::min(sealed.size(), kMagic.size())) != 0) {
    return Refusal::notACopy;
  }
  // The shortest valid input has an empty ciphertext. This must precede the reads at fixed offsets
  // below.
  if (sealed.size() < kCiphertextAt + kTagBytes) return Refusal::truncated;
  const auto version = static_cast<std::uint8_t>(sealed[kVersionAt]);
  // Checked before the remaining fields, which are laid out as this version writes them. A lower
  // version is refused as not a copy.
  if (version > kFormatVersion) return Refusal::futureVersion;
  if (version != kFormatVersion) return Refusal::notACopy;
  // Held in 64 bits so that adding the header and tag sizes cannot wrap, even for a length of
  // 0xFFFFFFFF.
  const std::uint64_t length = readBigEndian(sealed, kLengthAt);
  const std::uint64_t expected = kCiphertextAt + length + kTagBytes;
  // Past these two checks the size matches exactly, so the substr calls below stay in range. One
  // byte too few is truncated, one too many is altered.
  if (sealed.size() < expected) return Refusal::truncated;
  if (sealed.size() > expected) return Refusal::altered;
  // The key comes before the account because the account tag depends on the key too: with the
  // order reversed, a different key would be reported as another account.
  if (sealed.compare(kKeyIdAt, kKeyIdBytes, keyIdOf(key)) != 0) return Refusal::wrongKey;
  if (sealed.compare(kAccountTagAt, kAccountTagBytes, accountTagOf(key, account)) != 0) {
    return Refusal::otherAccount;
  }

  const std::string aad = authenticatedData(sealed, account);
  std::string nonce = sealed.substr(kNonceAt, kNonceBytes);
  std::string ciphertext = sealed.substr(kCiphertextAt, length);
  std::string tag = sealed.substr(kCiphertextAt + length, kTagBytes);
  std::string plaintext(ciphertext.size(), '\0');
  CipherContext context = newContext();
  int written = 0;
  // Mirrors the steps in seal, except that the expected tag is set before the final call. A
  // failure here is a library error, not a verdict on the data, so it throws.
  if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, int(kNonceBytes), nullptr) != 1 ||
      EVP_DecryptInit_ex(context.get(), nullptr, nullptr, bytes(key), bytes(nonce)) != 1 ||
      EVP_DecryptUpdate(context.get(), nullptr, &written, bytes(aad), int(aad.size())) != 1 ||
      EVP_DecryptUpdate(context.get(), bytes(plaintext), &written, bytes(ciphertext),
                        int(ciphertext.size())) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, int(kTagBytes), bytes(tag)) != 1) {
    throw std::runtime_error("AES-256-GCM decryption failed");
  }
  // The tag is checked here; nothing of the plaintext is used before it passes.
  if (EVP_DecryptFinal_ex(context.get(), bytes(plaintext) + written, &written) != 1) {
    return Refusal::altered;
  }
  return plaintext;
}

}  // namespace snapshot_cipher
