// Quoting for one-line messages, as message_quote.h describes it.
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
  const bool path = style == QuoteStyle::kWindowsPath;
  const char mark = ascii || path ? '"' : '\'';
  std::string out(1, mark);
  std::size_t shown = 1;  // characters, not bytes: a Russian name is cut where an English one is
  const auto escape = [&](unsigned char c) {
    const std::size_t before = out.size();
    AppendEscaped(out, c);
    shown += out.size() - before;
  };
  std::size_t pos = 0;
  while (pos < text.size() && shown < longest) {
    if (ascii) {
      const auto c = static_cast<unsigned char>(text[pos++]);
      if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
        out += static_cast<char>(c);
        ++shown;
      } else {
        AppendHex(out, c, "0123456789ABCDEF");
        shown += 4;
      }
      continue;
    }
    const std::size_t start = pos;
    const auto cp = DecodeUtf8(text, pos);
    if (!cp) {
      escape(static_cast<unsigned char>(text[pos++]));
    } else if (*cp < 0x20 || (*cp >= 0x7F && *cp < 0xA0) || (path && *cp == '"')) {
      // Control characters, C1 ones too: a terminal would act on them. In a path, the quote that
      // would seem to end it.
      for (std::size_t i = start; i < pos; ++i) escape(static_cast<unsigned char>(text[i]));
    } else {
      if (!path && (*cp == '\\' || *cp == '\'')) {
        out += '\\';
        ++shown;
      }
      out.append(text.substr(start, pos - start));
      ++shown;
    }
  }
  if (pos < text.size()) out += "...";
  return out + mark;
}

std::string QuotedPathForMessage(std::string_view path) {
#ifdef _WIN32
  return QuotedForMessage(path, 80, QuoteStyle::kWindowsPath);
#else
  return QuotedForMessage(path);
#endif
}

}  // namespace bombdrop
