/*
 * Turns key presses into the program's key bytes by two routes: a table search for virtual key
 * codes, and code page 866 conversion for typed characters.
 */
#include "platform/win32/keys.h"

#include <windows.h>

#include "display/keys.h"
#include "platform/typed_keys.h"

namespace bombdrop {
namespace {

struct VirtualKey {
  unsigned code;
  Key key;
};
// Enter, Esc, Tab and Backspace also arrive as control characters, which KeyForTypedCharacter
// drops; a key typing a printable character, if listed here, would be queued twice.
constexpr VirtualKey kVirtualKeys[] = {
    {VK_RETURN, Key::kEnter},   {VK_ESCAPE, Key::kEsc},  {VK_TAB, Key::kTab},
    {VK_BACK, Key::kBackspace}, {VK_UP, Key::kUp},       {VK_DOWN, Key::kDown},
    {VK_LEFT, Key::kLeft},      {VK_RIGHT, Key::kRight}, {VK_HOME, Key::kHome},
    {VK_END, Key::kEnd},        {VK_PRIOR, Key::kPgUp},  {VK_NEXT, Key::kPgDn},
    {VK_INSERT, Key::kIns},     {VK_DELETE, Key::kDel},  {VK_F1, Key::kF1},
    {VK_F2, Key::kF2},          {VK_F3, Key::kF3},       {VK_F4, Key::kF4},
    {VK_F5, Key::kF5},          {VK_F6, Key::kF6},       {VK_F7, Key::kF7},
    {VK_F8, Key::kF8},          {VK_F9, Key::kF9},       {VK_F10, Key::kF10},
};

}  // namespace

std::string KeyTextForVirtualKey(unsigned virtual_key) {
  for (const VirtualKey& k : kVirtualKeys) {
    if (k.code == virtual_key) return std::string(KeyText(k.key));
  }
  return "";
}

std::optional<char> KeyForTypedUnit(unsigned utf16_unit) {
  // U+1F600 arrives as 0xD83D then 0xDE00, both dropped here; any other unit is a whole code point
  // already.
  if (utf16_unit >= 0xD800 && utf16_unit <= 0xDFFF) return std::nullopt;
  return KeyForTypedCharacter(static_cast<char32_t>(utf16_unit));
}

}  // namespace bombdrop
