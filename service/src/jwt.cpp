/*
 * Signs JSON payloads as compact tokens and checks such tokens again, on top of an unpadded
 * base64url codec and OpenSSL's HMAC. sign and verify share mac, computed over the encoded text
 * "header.payload", so verify checks the characters as received and never has to rebuild the JSON.
 * A refused token yields nullopt without a reason, while a failure inside OpenSSL throws.
 */
#include "jwt.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace ps {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Inverse of kAlphabet: gives the index of c there, or -1; the two must change together.
int decodeChar(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}
}  // namespace

// Collects bits and writes six at a time, filling the last group with zero bits. "A" is 01000001:
// 010000 gives Q, and the remaining 01 becomes 010000, again Q, so the result is "QQ".
std::string base64UrlEncode(const std::string& bytes) {
  std::string out;
  unsigned value = 0;
  int bits = 0;
  for (unsigned char c : bytes) {
    value = (value << 8) | c;
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out += kAlphabet[(value >> bits) & 0x3F];
    }
  }
  if (bits > 0) out += kAlphabet[(value << (6 - bits)) & 0x3F];
  return out;
}

std::optional<std::string> base64UrlDecode(const std::string& text) {
  // Only the one form the encoder writes: no padding, no stray characters, and the
  // unused low bits of the last character zero, so no two texts give the same bytes.
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  unsigned value = 0;
  int bits = 0;
  for (char c : text) {
    int d = decodeChar(c);
    if (d < 0) return std::nullopt;
    value = (value << 6) | static_cast<unsigned>(d);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((value >> bits) & 0xFF);
    }
  }
  // "QQ" leaves four zero bits and decodes to "A"; "QR" leaves 0001 and is refused.
  if ((value & ((1u << bits) - 1)) != 0) return std::nullopt;
  return out;
}

std::string JwtSigner::mac(const std::string& data) const {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()),
           reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest,
           &length) == nullptr)
    throw std::runtime_error("HMAC-SHA256 failed");
  return std::string(reinterpret_cast<char*>(digest), length);
}

// Adds no claims of its own: the payload must already hold integer "exp" and "iat", or verify will
// refuse the token.
std::string JwtSigner::sign(const Json& payload) const {
  static const std::string header = base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})");
  std::string signingInput = header + "." + base64UrlEncode(payload.dump());
  return signingInput + "." + base64UrlEncode(mac(signingInput));
}

std::optional<Json> JwtSigner::verify(const std::string& token, long long now) const {
  if (token.size() > 8192) return std::nullopt;
  auto first = token.find('.');
  auto second = first == std::string::npos ? first : token.find('.', first + 1);
  if (second == std::string::npos || token.find('.', second + 1) != std::string::npos)
    return std::nullopt;
  auto signature = base64UrlDecode(token.substr(second + 1));
  std::string expected = mac(token.substr(0, second));
  // The sizes are compared first because CRYPTO_memcmp reads expected.size() bytes from both
  // sides; its running time does not depend on where they differ.
  if (!signature || signature->size() != expected.size() ||
      CRYPTO_memcmp(signature->data(), expected.data(), expected.size()) != 0)
    return std::nullopt;
  auto header = base64UrlDecode(token.substr(0, first));
  auto payload = base64UrlDecode(token.substr(first + 1, second - first - 1));
  if (!header || !payload) return std::nullopt;
  // With exceptions off, malformed JSON gives a discarded value, which the is_object checks turn
  // away.
  Json h = Json::parse(*header, nullptr, false);
  Json p = Json::parse(*payload, nullptr, false);
  if (!h.is_object() || h.value("alg", "") != "HS256" || !p.is_object()) return std::nullopt;
  // A token ends at "exp" itself: with exp 1000 it passes at 999 and fails at 1000. At now = 1000
  // an "iat" of 1060 still passes and 1061 does not.
  if (!p.contains("exp") || !p["exp"].is_number_integer() || p["exp"].get<long long>() <= now)
    return std::nullopt;
  if (!p.contains("iat") || !p["iat"].is_number_integer() || p["iat"].get<long long>() > now + kIssuedAtAllowance)
    return std::nullopt;
  return p;
}

std::string randomBytes(std::size_t count) {
  std::string out(count, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1)
    throw std::runtime_error("no random bytes available");
  return out;
}

std::string toHex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  // The unsigned type keeps c >> 4 within 0 to 15; a negative char would index outside digits.
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

}  // namespace ps
