// Typed characters as the program's keys: the PC keyboard gives one code page 866 byte for each
// character it types. Whatever a window's keyboard reports, its text ends here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bombdrop {

// A typed character as the program's code page 866 byte; nothing for control characters (Enter,
// Tab, Backspace and Esc come as keys, never as text) and characters outside code page 866.
std::optional<char> KeyForTypedCharacter(char32_t code_point);

// Typed text as the program's keys: one code page 866 byte per character, in order. Characters
// without a code page 866 form, control characters and broken sequences are dropped.
std::string KeysForTypedText(std::string_view utf8);

}  // namespace bombdrop
