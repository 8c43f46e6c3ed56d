// Quoting for one-line messages; see message_quote.h for who uses it.
#include "platform/message_quote.h"

#include "display/codepage.h"

namespace bombdrop {
namespace {

void AppendHex(std::string& out, unsigned char c, const char* digits) {
  out += "\\x";
  out += digits[c >> 4];
  out += digits[c & 15];
}

void AppendEscaped(std::string& out, unsigned char c) {
  switch (c) {
    case '\n':
      out += "\\n";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\r':
      out += "\\r";
      return;
    default:
      AppendHex(out, c, "0123456789abcdef");
  }
}

}  // namespace

std::string QuotedForMessage(std::string_view text, std::size_t longest, QuoteStyle style) {
  const bool ascii = style == QuoteStyle::kAscii;
  const char mark = ascii ? '"' : '\'';
  std::string out(1, mark);
  std::size_t pos = 0;
  while (pos < text.size() && out.size() < longest) {
    if (ascii) {
      const auto c = static_cast<unsigned char>(text[pos++]);
      if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
        out += static_cast<char>(c);
      } else {
        AppendHex(out, c, "0123456789ABCDEF");
      }
      continue;
    }
    const std::size_t start = pos;
    const auto cp = DecodeUtf8(text, pos);
    if (!cp) {
      AppendEscaped(out, static_cast<unsigned char>(text[pos++]));
    } else if (*cp < 0x20 || (*cp >= 0x7F && *cp < 0xA0)) {
      // Control characters, C1 ones too: a terminal would act on them.
      for (std::size_t i = start; i < pos; ++i)
        AppendEscaped(out, static_cast<unsigned char>(text[i]));
    } else {
      if (*cp == '\\' || *cp == '\'') out += '\\';
      out.append(text.substr(start, pos - start));
    }
  }
  if (pos < text.size()) out += "...";
  return out + mark;
}

}  // namespace bombdrop
