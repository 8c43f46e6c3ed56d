/*
 * Turns an SDL key code and its modifier state into the program's key text by linear search of two
 * constant tables, the second consulted only while Num Lock is off; no state is kept between
 * calls.
 */
#include "platform/sdl/keys.h"

#include "display/keys.h"

namespace bombdrop {

namespace {

struct SdlKey {
  SDL_Keycode code;
  Key key;
};
// Searched whatever Num Lock says, which is why the keypad's Enter stands here and not with the
// keypad's arrows.
constexpr SdlKey kSdlKeys[] = {
    {SDLK_RETURN, Key::kEnter},
    {SDLK_KP_ENTER, Key::kEnter},
    {SDLK_ESCAPE, Key::kEsc},
    {SDLK_TAB, Key::kTab},
    {SDLK_BACKSPACE, Key::kBackspace},
    {SDLK_UP, Key::kUp},
    {SDLK_DOWN, Key::kDown},
    {SDLK_LEFT, Key::kLeft},
    {SDLK_RIGHT, Key::kRight},
    {SDLK_HOME, Key::kHome},
    {SDLK_END, Key::kEnd},
    {SDLK_PAGEUP, Key::kPgUp},
    {SDLK_PAGEDOWN, Key::kPgDn},
    {SDLK_INSERT, Key::kIns},
    {SDLK_DELETE, Key::kDel},
    {SDLK_F1, Key::kF1},
    {SDLK_F2, Key::kF2},
    {SDLK_F3, Key::kF3},
    {SDLK_F4, Key::kF4},
    {SDLK_F5, Key::kF5},
    {SDLK_F6, Key::kF6},
    {SDLK_F7, Key::kF7},
    {SDLK_F8, Key::kF8},
    {SDLK_F9, Key::kF9},
    {SDLK_F10, Key::kF10},
};

// The keypad while Num Lock is off: the same keys as the grey block. With Num Lock on its digits
// and point come as typed text.
constexpr SdlKey kKeypadKeys[] = {
    {SDLK_KP_8, Key::kUp},       {SDLK_KP_2, Key::kDown}, {SDLK_KP_4, Key::kLeft},
    {SDLK_KP_6, Key::kRight},    {SDLK_KP_7, Key::kHome}, {SDLK_KP_1, Key::kEnd},
    {SDLK_KP_9, Key::kPgUp},     {SDLK_KP_3, Key::kPgDn}, {SDLK_KP_0, Key::kIns},
    {SDLK_KP_PERIOD, Key::kDel},
};

}  // namespace

std::string KeyTextForKeyDown(SDL_Keycode code, Uint16 mod) {
  // Must come before the search: Enter is in the table, so Alt+Enter would otherwise also give the
  // text of Enter.
  if (IsFullScreenToggle(code, mod)) return "";
  for (const SdlKey& k : kSdlKeys) {
    if (k.code == code) return std::string(KeyText(k.key));
  }
  // With Num Lock on, keypad 8 gives "" here and arrives as typed text; searching regardless would
  // give both Up and 8 for one press.
  if ((mod & KMOD_NUM) == 0) {
    for (const SdlKey& k : kKeypadKeys) {
      if (k.code == code) return std::string(KeyText(k.key));
    }
  }
  return "";
}

bool IsFullScreenToggle(SDL_Keycode key, Uint16 mod) {
  // KMOD_ALT covers both Alt keys, so either one is enough, whatever other modifiers are held.
  return (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (mod & KMOD_ALT) != 0;
}

}  // namespace bombdrop
