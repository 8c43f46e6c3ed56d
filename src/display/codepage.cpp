/*
 * Converts texts between UTF-8 and code page 866 a character at a time. Cp866FromCodePoint is the
 * one source for both directions: Utf8ToCp866 asks it directly, and Cp866ToUtf8 turns it round
 * into a table. CyrillicCp866ToUtf8 adds a choice made word by word and leaves the other
 * characters to Cp866ToUtf8.
 */
#include "display/codepage.h"

namespace bombdrop {

// All or nothing: one malformed or unknown character discards the whole result, while an empty
// text gives an empty one.
std::optional<std::string> Utf8ToCp866(std::string_view utf8) {
  std::string out;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const auto cp = DecodeUtf8(utf8, pos);
    if (!cp) return std::nullopt;
    const auto byte = Cp866FromCodePoint(*cp);
    if (!byte) return std::nullopt;
    out.push_back(static_cast<char>(*byte));
  }
  return out;
}

// Does not check `cp`: a surrogate half or a value past U+10FFFF would be written as malformed
// UTF-8.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // U+0456 gives 0xC0 | 0x11 = 0xD1, then 0x80 | 0x16 = 0x96.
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
    // Bytes that no code point below leads to, 0xB0 to 0xDF, stay question marks.
    table.fill(U'?');
    const auto learn = [&](char32_t cp) {
      if (const auto byte = Cp866FromCodePoint(cp)) table[*byte] = cp;
    };
    // This must come before the signs: ► and ◄ share bytes 0x10 and 0x11 with control characters,
    // and the later entry wins.
    for (char32_t cp = 0; cp < 0x80; ++cp) learn(cp);
    for (char32_t cp = 0x0400; cp < 0x0460; ++cp) learn(cp);
    for (const char32_t cp : {U'°', U'∙', U'·', U'√', U'№', U'¤', U'■', U'\u00A0', U'►', U'◄'})
      learn(cp);
    return table;
  }();
  std::string out;
  for (const char ch : cp866) {
    AppendUtf8(out, kTable[static_cast<unsigned char>(ch)]);
  }
  return out;
}

std::string CyrillicCp866ToUtf8(std::string_view cp866) {
  const auto latin = [](unsigned char b) {
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
  };
  // The gap between the ranges holds no letters, and from 0xF8 on come signs.
  const auto cyrillic = [](unsigned char b) {
    return (b >= 0x80 && b <= 0xAF) || (b >= 0xE0 && b <= 0xF7);
  };
  std::string out;
  for (std::size_t at = 0; at < cp866.size();) {
    std::size_t end = at;
    bool has_cyrillic = false;
    // The word is measured to its end before anything is written, because the Cyrillic letter may
    // follow the i, as in "iнший".
    while (end < cp866.size() && (latin(static_cast<unsigned char>(cp866[end])) ||
                                  cyrillic(static_cast<unsigned char>(cp866[end])))) {
      has_cyrillic = has_cyrillic || cyrillic(static_cast<unsigned char>(cp866[end]));
      ++end;
    }
    if (end == at) {
      out += Cp866ToUtf8(cp866.substr(at, 1));
      ++at;
      continue;
    }
    const std::string_view word = cp866.substr(at, end - at);
    const bool alone = word == "i" || word == "I";
    for (const char ch : word) {
      if ((has_cyrillic || alone) && (ch == 'i' || ch == 'I')) {
        AppendUtf8(out, ch == 'i' ? U'\u0456' : U'\u0406');
      } else {
        out += Cp866ToUtf8(std::string_view(&ch, 1));
      }
    }
    at = end;
  }
  return out;
}

}  // namespace bombdrop
