// Code page 866, in which every text of the program is held. The sources are UTF-8; the literal
// operator _cp866 turns a UTF-8 literal into its code page 866 bytes at compile time.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace bombdrop {

// The code page 866 byte of a Unicode code point, if it has one.
constexpr std::optional<unsigned char> Cp866FromCodePoint(char32_t cp) {
  if (cp < 0x80) return static_cast<unsigned char>(cp);
  if (cp >= 0x0410 && cp <= 0x042F) return static_cast<unsigned char>(0x80 + (cp - 0x0410));
  if (cp >= 0x0430 && cp <= 0x043F) return static_cast<unsigned char>(0xA0 + (cp - 0x0430));
  if (cp >= 0x0440 && cp <= 0x044F) return static_cast<unsigned char>(0xE0 + (cp - 0x0440));
  switch (cp) {
    case 0x0401:
      return 0xF0;  // Ё
    case 0x0451:
      return 0xF1;  // ё
    case 0x0404:
      return 0xF2;  // Є
    case 0x0454:
      return 0xF3;  // є
    case 0x0407:
      return 0xF4;  // Ї
    case 0x0457:
      return 0xF5;  // ї
    case 0x040E:
      return 0xF6;  // Ў
    case 0x045E:
      return 0xF7;  // ў
    case 0x00B0:
      return 0xF8;  // °
    case 0x2219:
      return 0xF9;  // ∙
    case 0x00B7:
      return 0xFA;  // ·
    case 0x221A:
      return 0xFB;  // √
    case 0x2116:
      return 0xFC;  // №
    case 0x00A4:
      return 0xFD;  // ¤
    case 0x25A0:
      return 0xFE;  // ■
    case 0x00A0:
      return 0xFF;  // no-break space
    case 0x25BA:
      return 0x10;  // ►
    case 0x25C4:
      return 0x11;  // ◄
    default:
      return std::nullopt;
  }
}

// Decodes one UTF-8 sequence at `pos`, advancing it; nullopt on a malformed sequence. Strict: a
// character in more bytes than it needs (which would let a "/" or a character 0 slip past a check
// of the bytes), a surrogate half or a code point past U+10FFFF is malformed too.
constexpr std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  int extra = 0;
  char32_t cp = 0;
  char32_t least = 0;  // the smallest code point that needs this many bytes
  if (lead < 0x80) {
    cp = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (pos + extra >= text.size()) return std::nullopt;
  for (int i = 1; i <= extra; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (byte(pos + i) & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  pos += 1 + extra;
  return cp;
}

// The code page 866 form of a UTF-8 text, or nullopt when a character has none.
std::optional<std::string> Utf8ToCp866(std::string_view utf8);
// The UTF-8 form of a code page 866 text (for messages on standard error and in tests).
std::string Cp866ToUtf8(std::string_view cp866);
// The UTF-8 form of a Cyrillic language's code page 866 text, as it is read off the screen:
// code page 866 has no і, and the text writes the Latin i, which the font draws alike. Inside a
// word with a Cyrillic letter, or as a word of its own (the conjunction і), a Latin i or I is given
// as the Cyrillic і or І it stands for; every other character as Cp866ToUtf8 gives it.
std::string CyrillicCp866ToUtf8(std::string_view cp866);
// Appends the UTF-8 form of the character `cp` to `out`.
void AppendUtf8(std::string& out, char32_t cp);

namespace detail {
template <std::size_t N>
struct Utf8Literal {
  constexpr Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
  char text[N]{};
};

template <Utf8Literal L>
struct Cp866Literal {
  static constexpr auto Encode() {
    std::array<char, sizeof(L.text)> out{};
    std::size_t length = 0;
    const std::string_view in(L.text, sizeof(L.text) - 1);
    for (std::size_t pos = 0; pos < in.size();) {
      const auto cp = DecodeUtf8(in, pos);
      if (!cp) throw "malformed UTF-8 in a program text";
      const auto byte = Cp866FromCodePoint(*cp);
      if (!byte) throw "a program text holds a character outside code page 866";
      out[length++] = static_cast<char>(*byte);
    }
    return std::pair{out, length};
  }
  static constexpr auto kEncoded = Encode();
};
}  // namespace detail

// "Выход"_cp866: the code page 866 bytes of a UTF-8 literal, converted while compiling.
template <detail::Utf8Literal L>
constexpr std::string_view operator""_cp866() {
  return std::string_view(detail::Cp866Literal<L>::kEncoded.first.data(),
                          detail::Cp866Literal<L>::kEncoded.second);
}

}  // namespace bombdrop
