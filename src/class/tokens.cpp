#include "class/tokens.h"

#ifdef _WIN32
// No OpenSSL for mingw: the system's own random numbers and SHA-256 (bcrypt).
#include <windows.h>
// bcrypt.h takes its types from windows.h, which comes first.
#include <bcrypt.h>
#else
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#endif

#include <stdexcept>

namespace bombdrop::classroom {
namespace {

std::string Hex(const unsigned char* bytes, std::size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0f];
  }
  return text;
}

}  // namespace

std::string NewSecret() {
  unsigned char bytes[32];
#ifdef _WIN32
  if (BCryptGenRandom(nullptr, bytes, sizeof bytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
    throw std::runtime_error("no random bytes");
#else
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes");
#endif
  return Hex(bytes, sizeof bytes);
}

std::array<unsigned char, 32> Sha256(std::string_view text) {
  std::array<unsigned char, 32> digest{};
#ifdef _WIN32
  // The calls of Windows 7 on (the one-call BCryptHash came with Windows 10).
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  const bool done =
      BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) == 0 &&
      BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) == 0 &&
      BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(text.data())),
                     static_cast<ULONG>(text.size()), 0) == 0 &&
      BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0) == 0;
  if (hash) BCryptDestroyHash(hash);
  if (algorithm) BCryptCloseAlgorithmProvider(algorithm, 0);
  if (!done) throw std::runtime_error("SHA-256 failed");
#else
  unsigned int length = 0;
  if (EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 failed");
#endif
  return digest;
}

std::string SecretHash(std::string_view secret) {
  const auto digest = Sha256(secret);
  return Hex(digest.data(), digest.size());
}

bool SecretsEqual(std::string_view given, std::string_view expected) {
  // The length of a secret is no secret: every key and token has 64 digits.
  if (given.size() != expected.size()) return false;
#ifdef _WIN32
  volatile unsigned char differ = 0;
  for (std::size_t i = 0; i < given.size(); ++i) differ = differ | (given[i] ^ expected[i]);
  return differ == 0;
#else
  return CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
#endif
}

std::string_view BearerSecret(std::string_view authorization) {
  constexpr std::string_view kScheme = "Bearer ";
  if (authorization.size() <= kScheme.size()) return {};
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    char c = authorization[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    char k = kScheme[i];
    if (k >= 'A' && k <= 'Z') k = static_cast<char>(k - 'A' + 'a');
    if (c != k) return {};
  }
  std::string_view secret = authorization.substr(kScheme.size());
  while (!secret.empty() && secret.front() == ' ') secret.remove_prefix(1);
  while (!secret.empty() && secret.back() == ' ') secret.remove_suffix(1);
  return secret;
}

}  // namespace bombdrop::classroom
