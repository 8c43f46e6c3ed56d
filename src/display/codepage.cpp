/*
 * Converts text both ways between UTF-8 and code page 866: encoding gives up at the first
 * malformed or unmapped character, while decoding puts a question mark for unmapped bytes.
 */
#include "display/codepage.h"

namespace bombdrop {

std::optional<std::string> Utf8ToCp866(std::string_view utf8) {
  std::string out;
  for (std::size_t pos = 0; pos < utf8.size();) {
    // pos advances only on success, so a failure has to end the loop.
    const auto cp = DecodeUtf8(utf8, pos);
    if (!cp) return std::nullopt;
    const auto byte = Cp866FromCodePoint(*cp);
    if (!byte) return std::nullopt;
    out.push_back(static_cast<char>(*byte));
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // For example, U+0416 gives 0xD0 0x96.
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Cp866ToUtf8(std::string_view cp866) {
  // The inverse of the table above, found once by asking it about every code point it knows.
  static const auto kTable = [] {
    std::array<char32_t, 256> table{};
    // Bytes that no learned code point maps to, such as 0xB0, stay question marks.
    table.fill(U'?');
    const auto learn = [&](char32_t cp) {
      if (const auto byte = Cp866FromCodePoint(cp)) table[*byte] = cp;
    };
    for (char32_t cp = 0; cp < 0x80; ++cp) learn(cp);
    for (char32_t cp = 0x0400; cp < 0x0460; ++cp) learn(cp);
    // Has to follow the ASCII loop: ► and ◄ replace the control characters at 0x10 and 0x11.
    for (const char32_t cp : {U'°', U'∙', U'·', U'√', U'№', U'¤', U'■', U'\u00A0', U'►', U'◄'})
      learn(cp);
    return table;
  }();
  std::string out;
  for (const char ch : cp866) {
    // Without the cast, a signed char from 0x80 up would index outside the table.
    AppendUtf8(out, kTable[static_cast<unsigned char>(ch)]);
  }
  return out;
}

}  // namespace bombdrop
