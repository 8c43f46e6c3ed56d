// Letters A to Z as a to z and every other byte as it is: for names the protocols and the
// options take in either case (header names, media types, language codes), where the locale's
// idea of a capital letter must not count.
#pragma once

#include <string>
#include <string_view>

namespace bombdrop {

inline std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c | 0x20);
  return lower;
}

}  // namespace bombdrop
