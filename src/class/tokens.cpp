/*
 * Makes, hashes, compares and picks out bearer secrets, and keeps no state between calls.
 * NewSecret and SecretHash both write their 32 bytes through Hex, so a secret and its hash look
 * alike. BearerSecret only cuts the secret out of a header value; judging it is left to the
 * caller.
 */
#include "class/tokens.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace bombdrop::classroom {
namespace {

std::string Hex(const unsigned char* bytes, std::size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    // The high half comes first: 0xA7 gives "a7", and 0x05 keeps its zero as "05".
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0f];
  }
  return text;
}

}  // namespace

std::string NewSecret() {
  unsigned char bytes[32];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes");
  return Hex(bytes, sizeof bytes);
}

std::string SecretHash(std::string_view secret) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(secret.data(), secret.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 failed");
  }
  return Hex(digest, length);
}

bool SecretsEqual(std::string_view given, std::string_view expected) {
  // The length of a secret is no secret: every key and token has 64 digits.
  return given.size() == expected.size() &&
         CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
}

std::string_view BearerSecret(std::string_view authorization) {
  constexpr std::string_view kScheme = "Bearer ";
  // A value that is the scheme alone, or shorter, holds no secret.
  if (authorization.size() <= kScheme.size()) return {};
  // The scheme matches in either case, so "BEARER x" and "bearer x" both give "x".
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    char c = authorization[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    char k = kScheme[i];
    if (k >= 'A' && k <= 'Z') k = static_cast<char>(k - 'A' + 'a');
    if (c != k) return {};
  }
  // A view into `authorization`, valid only as long as that text.
  std::string_view secret = authorization.substr(kScheme.size());
  while (!secret.empty() && secret.front() == ' ') secret.remove_prefix(1);
  while (!secret.empty() && secret.back() == ' ') secret.remove_suffix(1);
  return secret;
}

}  // namespace bombdrop::classroom
