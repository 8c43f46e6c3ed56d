// A text from outside (an argument, a name from the environment, a replay token) shown in a
// one-line message: quoted, with nothing in it that a terminal would act on, and cut short.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bombdrop {

enum class QuoteStyle {
  // In single quotes; printable UTF-8 as it is, so that a Russian token reads as typed; line
  // breaks and tabs as \n, \r, \t, every other control byte and broken UTF-8 as \xhh; a quote
  // and a backslash after a backslash.
  kToken,
  // In double quotes; printable ASCII alone as it is, every other byte (the quote and the
  // backslash too) as \xHH.
  kAscii,
  // A Windows path as Windows shows one: in double quotes, which no Windows name can hold, and the
  // backslashes as they are; printable UTF-8 as it is, everything else as in kToken.
  kWindowsPath,
};

// `text` quoted in `style`, cut once the quoted text holds `longest` characters (escapes counted
// by their characters, the opening quote too), with "..." where it was cut.
std::string QuotedForMessage(std::string_view text, std::size_t longest = 80,
                             QuoteStyle style = QuoteStyle::kToken);

// A file or folder name quoted in the form of the system the program runs on: kWindowsPath on
// Windows, kToken elsewhere.
std::string QuotedPathForMessage(std::string_view path);

}  // namespace bombdrop
