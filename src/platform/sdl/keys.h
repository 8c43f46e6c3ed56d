// What a key press means to the program: the keyboard of the window turned into the keys of the
// PC keyboard the program reads, one character in code page 866, or character 0 and a scan code
// for the keys that have no character.
#pragma once

#include <SDL.h>

#include <string>
#include <string_view>

namespace bombdrop {

// The key text of a pressed key that the window reports only as a key (Enter, Esc, Tab,
// Backspace, arrows, Home, End, PgUp, PgDn, Ins, Del, F1..F10, the keypad's arrows while Num Lock
// is off), or "" when the key gives nothing of its own: either its character comes as typed text
// (letters, digits, Space, punctuation), or the program has no use for it (Shift, F11, ...).
std::string KeyTextForKeyDown(SDL_Keycode key, Uint16 mod);

// Typed text as the program's keys: one code page 866 byte per character, in order. Characters
// without a code page 866 form, control characters and broken sequences are dropped.
std::string KeysForTypedText(std::string_view utf8);

// Alt+Enter switches between the window and full screen; it is no key of the program.
bool IsFullScreenToggle(SDL_Keycode key, Uint16 mod);

}  // namespace bombdrop
