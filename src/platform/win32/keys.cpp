#include "platform/win32/keys.h"

#include <windows.h>

#include "display/codepage.h"

namespace bombdrop {
namespace {

struct VirtualKey {
  unsigned key;
  char text;       // the character; 0 for an extended key
  char scan_code;  // the PC scan code of an extended key
};
constexpr VirtualKey kVirtualKeys[] = {
    {VK_RETURN, '\r', 0}, {VK_ESCAPE, '\x1b', 0}, {VK_TAB, '\t', 0}, {VK_BACK, '\b', 0},
    {VK_UP, 0, 72},       {VK_DOWN, 0, 80},       {VK_LEFT, 0, 75},  {VK_RIGHT, 0, 77},
    {VK_HOME, 0, 71},     {VK_END, 0, 79},        {VK_PRIOR, 0, 73}, {VK_NEXT, 0, 81},
    {VK_INSERT, 0, 82},   {VK_DELETE, 0, 83},     {VK_F1, 0, 59},    {VK_F2, 0, 60},
    {VK_F3, 0, 61},       {VK_F4, 0, 62},         {VK_F5, 0, 63},    {VK_F6, 0, 64},
    {VK_F7, 0, 65},       {VK_F8, 0, 66},         {VK_F9, 0, 67},    {VK_F10, 0, 68},
};

}  // namespace

std::string KeyTextForVirtualKey(unsigned virtual_key) {
  for (const VirtualKey& k : kVirtualKeys) {
    if (k.key != virtual_key) continue;
    return k.text ? std::string(1, k.text) : std::string{'\0', k.scan_code};
  }
  return "";
}

std::optional<char> KeyForTypedCharacter(unsigned utf16_unit) {
  if (utf16_unit < 0x20 || utf16_unit == 0x7F) return std::nullopt;
  if (utf16_unit >= 0xD800 && utf16_unit <= 0xDFFF) return std::nullopt;
  const auto byte = Cp866FromCodePoint(static_cast<char32_t>(utf16_unit));
  if (!byte) return std::nullopt;
  return static_cast<char>(*byte);
}

}  // namespace bombdrop
