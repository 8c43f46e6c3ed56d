#include "platform/sdl/keys.h"

#include "display/codepage.h"

namespace bombdrop {

namespace {

// An extended key: character 0, then the PC scan code.
std::string Extended(char scan_code) {
  return std::string{'\0', scan_code};
}

// The extended keys by their PC scan codes.
struct ScanKey {
  SDL_Keycode key;
  char scan_code;
};
constexpr ScanKey kScanKeys[] = {
    {SDLK_UP, 72},  {SDLK_DOWN, 80},   {SDLK_LEFT, 75},     {SDLK_RIGHT, 77},  {SDLK_HOME, 71},
    {SDLK_END, 79}, {SDLK_PAGEUP, 73}, {SDLK_PAGEDOWN, 81}, {SDLK_INSERT, 82}, {SDLK_DELETE, 83},
    {SDLK_F1, 59},  {SDLK_F2, 60},     {SDLK_F3, 61},       {SDLK_F4, 62},     {SDLK_F5, 63},
    {SDLK_F6, 64},  {SDLK_F7, 65},     {SDLK_F8, 66},       {SDLK_F9, 67},     {SDLK_F10, 68},
};

// The keypad while Num Lock is off: the same keys as the grey block. With Num Lock on its digits
// and point come as typed text.
constexpr ScanKey kKeypadKeys[] = {
    {SDLK_KP_8, 72}, {SDLK_KP_2, 80}, {SDLK_KP_4, 75}, {SDLK_KP_6, 77}, {SDLK_KP_7, 71},
    {SDLK_KP_1, 79}, {SDLK_KP_9, 73}, {SDLK_KP_3, 81}, {SDLK_KP_0, 82}, {SDLK_KP_PERIOD, 83},
};

}  // namespace

std::string KeyTextForKeyDown(SDL_Keycode key, Uint16 mod) {
  if (IsFullScreenToggle(key, mod)) return "";
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return "\r";
    case SDLK_ESCAPE:
      return "\x1b";
    case SDLK_TAB:
      return "\t";
    case SDLK_BACKSPACE:
      return "\b";
    default:
      break;
  }
  for (const ScanKey& k : kScanKeys) {
    if (k.key == key) return Extended(k.scan_code);
  }
  if ((mod & KMOD_NUM) == 0) {
    for (const ScanKey& k : kKeypadKeys) {
      if (k.key == key) return Extended(k.scan_code);
    }
  }
  return "";
}

std::string KeysForTypedText(std::string_view utf8) {
  std::string keys;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const auto code_point = DecodeUtf8(utf8, pos);
    if (!code_point) {
      ++pos;  // a broken sequence: skip its first byte and read on
      continue;
    }
    // Enter, Tab, Backspace and Esc come as keys, never as text; a control character here
    // would give them twice or fake the mark of an extended key.
    if (*code_point < 0x20 || *code_point == 0x7F) continue;
    if (const auto byte = Cp866FromCodePoint(*code_point)) keys += static_cast<char>(*byte);
  }
  return keys;
}

bool IsFullScreenToggle(SDL_Keycode key, Uint16 mod) {
  return (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (mod & KMOD_ALT) != 0;
}

}  // namespace bombdrop
