// The keys the program knows by name, and the answers of the retry question. PollKey gives each
// key as its text, as the PC keyboard's buffer held it: a key with a character as that character
// in code page 866, one without (the arrows, Home, the F-keys, ...) as character 0 and the key's
// PC scan code. Every back end turns its own key codes into these names, the screens compare
// names, and a replay script writes them as its words.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "display/codepage.h"

namespace bombdrop {

enum class Key {
  kEnter,
  kEsc,
  kTab,
  kBackspace,
  kSpace,
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPgUp,
  kPgDn,
  kIns,
  kDel,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
};

struct KeyName {
  Key key;
  char text[2];            // the character, or character 0 and the PC scan code
  std::string_view token;  // the key's word in a replay script
  constexpr std::string_view Text() const { return {text, text[0] != '\0' ? 1u : 2u}; }
};

// In the order of Key.
inline constexpr KeyName kKeyNames[] = {
    {Key::kEnter, {'\r'}, "enter"},  {Key::kEsc, {'\x1b'}, "esc"},
    {Key::kTab, {'\t'}, "tab"},      {Key::kBackspace, {'\b'}, "bksp"},
    {Key::kSpace, {' '}, "space"},   {Key::kUp, {0, 72}, "up"},
    {Key::kDown, {0, 80}, "down"},   {Key::kLeft, {0, 75}, "left"},
    {Key::kRight, {0, 77}, "right"}, {Key::kHome, {0, 71}, "home"},
    {Key::kEnd, {0, 79}, "end"},     {Key::kPgUp, {0, 73}, "pgup"},
    {Key::kPgDn, {0, 81}, "pgdn"},   {Key::kIns, {0, 82}, "ins"},
    {Key::kDel, {0, 83}, "del"},     {Key::kF1, {0, 59}, "f1"},
    {Key::kF2, {0, 60}, "f2"},       {Key::kF3, {0, 61}, "f3"},
    {Key::kF4, {0, 62}, "f4"},       {Key::kF5, {0, 63}, "f5"},
    {Key::kF6, {0, 64}, "f6"},       {Key::kF7, {0, 65}, "f7"},
    {Key::kF8, {0, 66}, "f8"},       {Key::kF9, {0, 67}, "f9"},
    {Key::kF10, {0, 68}, "f10"},
};

constexpr bool InKeyOrder() {
  for (std::size_t i = 0; i < std::size(kKeyNames); ++i)
    if (static_cast<std::size_t>(kKeyNames[i].key) != i) return false;
  return true;
}
static_assert(InKeyOrder());

// The key's text, as PollKey gives it.
constexpr std::string_view KeyText(Key key) {
  return kKeyNames[static_cast<std::size_t>(key)].Text();
}

// Whether the text PollKey gave is that key.
constexpr bool IsKey(std::string_view text, Key key) {
  return text == KeyText(key);
}

// The key of a replay script's word ("up", "f1", ...), if it names one.
constexpr std::optional<Key> KeyOfToken(std::string_view token) {
  for (const KeyName& name : kKeyNames)
    if (name.token == token) return name.key;
  return std::nullopt;
}

// The answers of the retry question: the letters of the Y and N keys in either case, Latin, and
// on a Russian, Ukrainian or Belarusian keyboard also those of the Cyrillic layout on the same
// keys (Н, н and Т, т in all three).
enum class Answer { kNone, kYes, kNo };

struct AnswerKey {
  std::string_view text;
  Answer answer;
};
inline constexpr AnswerKey kAnswerKeys[] = {
    {"y", Answer::kYes}, {"Y", Answer::kYes}, {"Н"_cp866, Answer::kYes}, {"н"_cp866, Answer::kYes},
    {"n", Answer::kNo},  {"N", Answer::kNo},  {"т"_cp866, Answer::kNo},  {"Т"_cp866, Answer::kNo},
};
// An English keyboard has the Latin letters only.
inline constexpr AnswerKey kLatinAnswerKeys[] = {
    {"y", Answer::kYes},
    {"Y", Answer::kYes},
    {"n", Answer::kNo},
    {"N", Answer::kNo},
};

// What the key that PollKey gave answers among `answers`; kNone for any other key.
constexpr Answer AnswerIn(std::span<const AnswerKey> answers, std::string_view key) {
  for (const AnswerKey& a : answers)
    if (key == a.text) return a.answer;
  return Answer::kNone;
}

}  // namespace bombdrop
