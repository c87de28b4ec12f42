#pragma once

// The sealed form of the offline copy: AES-256-GCM (OpenSSL EVP) under a random 256-bit key,
// a fresh 96-bit nonce per seal, and the format version and the account as authenticated
// data. The header carries a key id and an account tag (both HMAC-SHA256 under the key, so
// they say nothing without it), which tell a wrong key and another account apart from an
// altered file before the cipher runs.
//
// Layout: "PSOC" | version (1) | key id (8) | account tag (16) | ciphertext length (4, big
// endian) | nonce (12) | ciphertext | tag (16). Authenticated data: the header up to the
// nonce, then the account text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

namespace snapshot_cipher {

inline constexpr std::uint8_t kFormatVersion = 1;
inline constexpr std::size_t kKeyBytes = 32;

// Offsets of the layout (tests alter single bytes of each part).
inline constexpr std::size_t kVersionAt = 4;
inline constexpr std::size_t kKeyIdAt = 5;
inline constexpr std::size_t kAccountTagAt = 13;
inline constexpr std::size_t kLengthAt = 29;
inline constexpr std::size_t kNonceAt = 33;
inline constexpr std::size_t kCiphertextAt = 45;
inline constexpr std::size_t kNonceBytes = 12;
inline constexpr std::size_t kTagBytes = 16;

// Why a sealed copy was refused. Nonce, ciphertext and tag are bound together by the cipher,
// so an alteration of any of them (or of the authenticated header) reads as `altered`.
enum class Refusal { truncated, notACopy, futureVersion, wrongKey, otherAccount, altered };

// The log's words for a refusal (nothing of the content).
std::string describe(Refusal refusal);

// A new random key (kKeyBytes bytes). Throws std::runtime_error when the generator fails.
std::string newKey();

// Seals `plaintext` for `account`. Throws std::runtime_error on a key of the wrong size or a
// failure of the library.
std::string seal(const std::string& key, const std::string& account, const std::string& plaintext);

// The plaintext, or why the sealed bytes were refused.
std::variant<std::string, Refusal> open(const std::string& key, const std::string& account,
                                        const std::string& sealed);

// The header's key id and account tag under `key`.
std::string keyIdOf(const std::string& key);
std::string accountTagOf(const std::string& key, const std::string& account);

}  // namespace snapshot_cipher
