// The secrets of the class server: pupils' join tokens and the teacher's key. Both are random
// (OpenSSL's generator), written as hex; a token is kept in the database only as its SHA-256, so
// that a copy of the database lets no one post as a pupil.
#pragma once

#include <string>
#include <string_view>

namespace bombdrop::classroom {

// 32 random bytes as 64 lowercase hex digits. Throws std::runtime_error when the generator fails.
std::string NewSecret();
// SHA-256 of `secret`, as 64 lowercase hex digits.
std::string SecretHash(std::string_view secret);
// Whether `given` equals `expected`, in a time that depends only on their lengths.
bool SecretsEqual(std::string_view given, std::string_view expected);
// The secret of an "Authorization: Bearer SECRET" header's value; empty when it is not one.
std::string_view BearerSecret(std::string_view authorization);

}  // namespace bombdrop::classroom
