#include "platform/typed_keys.h"

#include "display/codepage.h"

namespace bombdrop {

std::optional<char> KeyForTypedCharacter(char32_t code_point) {
  // A control character as text would give its key twice or fake the mark of an extended key.
  if (code_point < 0x20 || code_point == 0x7F) return std::nullopt;
  const auto byte = Cp866FromCodePoint(code_point);
  if (!byte) return std::nullopt;
  return static_cast<char>(*byte);
}

std::string KeysForTypedText(std::string_view utf8) {
  std::string keys;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const auto code_point = DecodeUtf8(utf8, pos);
    if (!code_point) {
      ++pos;  // a broken sequence: skip its first byte and read on
      continue;
    }
    if (const auto key = KeyForTypedCharacter(*code_point)) keys += *key;
  }
  return keys;
}

}  // namespace bombdrop
