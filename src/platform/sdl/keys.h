// What a key press in the SDL window means to the program: the window's keys turned into the keys
// of the PC keyboard the program reads, character 0 and a scan code for the keys that have no
// character. Typed characters come as text (platform/typed_keys.h).
#pragma once

#include <SDL.h>

#include <string>

namespace bombdrop {

// The key text of a pressed key that the window reports only as a key (Enter, Esc, Tab,
// Backspace, arrows, Home, End, PgUp, PgDn, Ins, Del, F1..F10, the keypad's arrows while Num Lock
// is off), or "" when the key gives nothing of its own: either its character comes as typed text
// (letters, digits, Space, punctuation), or the program has no use for it (Shift, F11, ...).
std::string KeyTextForKeyDown(SDL_Keycode key, Uint16 mod);

// Alt+Enter switches between the window and full screen; it is no key of the program.
bool IsFullScreenToggle(SDL_Keycode key, Uint16 mod);

}  // namespace bombdrop
