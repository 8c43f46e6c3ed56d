// What a key press in the Windows window means to the program: the PC keyboard's keys as the
// program reads them, from the window's key and character messages.
#pragma once

#include <optional>
#include <string>

namespace bombdrop {

// The key text of a key the window reports only by its virtual key code (Enter, Esc, Tab,
// Backspace, the arrows, Home, End, PgUp, PgDn, Ins, Del, F1..F10): one character, or character
// 0 and the PC scan code. "" for keys whose character comes as a character message, or that the
// program has no use for. The keypad with Num Lock off already reports the grey keys' codes.
std::string KeyTextForVirtualKey(unsigned virtual_key);

// A typed character (one UTF-16 unit of a character message) as the program's code page 866
// byte, as KeyForTypedCharacter gives it; nothing for halves of surrogate pairs, which no code
// page 866 character has.
std::optional<char> KeyForTypedUnit(unsigned utf16_unit);

}  // namespace bombdrop
