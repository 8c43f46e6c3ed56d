// The key vocabulary: each name gives the text the PC keyboard's buffer held for that key, and
// the replay's words and the retry question's answers each name one thing.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "display/codepage.h"
#include "display/keys.h"
#include "platform/typed_keys.h"

namespace bombdrop {
namespace {

TEST(Keys, EachNameGivesThePcKeyboardsText) {
  struct Case {
    Key key;
    std::string text;
  };
  // The PC's scan codes of the keys without a character.
  const Case cases[] = {
      {Key::kEnter, "\r"},      {Key::kEsc, "\x1b"},      {Key::kTab, "\t"},
      {Key::kBackspace, "\b"},  {Key::kSpace, " "},       {Key::kUp, {'\0', 72}},
      {Key::kDown, {'\0', 80}}, {Key::kLeft, {'\0', 75}}, {Key::kRight, {'\0', 77}},
      {Key::kHome, {'\0', 71}}, {Key::kEnd, {'\0', 79}},  {Key::kPgUp, {'\0', 73}},
      {Key::kPgDn, {'\0', 81}}, {Key::kIns, {'\0', 82}},  {Key::kDel, {'\0', 83}},
      {Key::kF1, {'\0', 59}},   {Key::kF2, {'\0', 60}},   {Key::kF3, {'\0', 61}},
      {Key::kF4, {'\0', 62}},   {Key::kF5, {'\0', 63}},   {Key::kF6, {'\0', 64}},
      {Key::kF7, {'\0', 65}},   {Key::kF8, {'\0', 66}},   {Key::kF9, {'\0', 67}},
      {Key::kF10, {'\0', 68}},
  };
  EXPECT_EQ(std::size(cases), std::size(kKeyNames));  // every name
  for (const Case& c : cases) {
    EXPECT_EQ(KeyText(c.key), c.text) << static_cast<int>(c.key);
    EXPECT_TRUE(IsKey(c.text, c.key));
  }
  // A key is only itself: not a longer text, nor the character 0 alone, nor another key.
  EXPECT_FALSE(IsKey(std::string{'\0', 72, 'x'}, Key::kUp));
  EXPECT_FALSE(IsKey(std::string(1, '\0'), Key::kUp));
  EXPECT_FALSE(IsKey("H", Key::kUp));
  EXPECT_FALSE(IsKey("", Key::kSpace));
  EXPECT_FALSE(IsKey("\r", Key::kEsc));
}

TEST(Keys, EachTextAndEachWordNamesOneKey) {
  std::set<std::string> texts, tokens;
  for (const KeyName& name : kKeyNames) {
    EXPECT_TRUE(texts.insert(std::string(name.Text())).second) << name.token;
    EXPECT_TRUE(tokens.insert(std::string(name.token)).second) << name.token;
    EXPECT_EQ(KeyOfToken(name.token), name.key);
  }
  for (const char* word : {"f0", "f01", "f11", "F1", "Up", "space ", "", "type:x", "enter\n"})
    EXPECT_FALSE(KeyOfToken(word)) << word;
}

TEST(Keys, TheRetryAnswersOnTheYAndNKeysOfBothLayouts) {
  struct Case {
    std::string key;
    Answer answer;
    Answer latin_only = answer;  // on an English keyboard
  };
  for (const Case& c : {
           Case{"y", Answer::kYes},
           Case{"Y", Answer::kYes},
           Case{std::string("Н"_cp866), Answer::kYes, Answer::kNone},
           Case{std::string("н"_cp866), Answer::kYes, Answer::kNone},
           Case{"n", Answer::kNo},
           Case{"N", Answer::kNo},
           Case{std::string("т"_cp866), Answer::kNo, Answer::kNone},
           Case{std::string("Т"_cp866), Answer::kNo, Answer::kNone},
           // Other letters, the Latin look-alikes of the Cyrillic ones, and keys without text.
           Case{std::string("Д"_cp866), Answer::kNone},
           Case{"H", Answer::kNone},
           Case{"T", Answer::kNone},
           Case{"yes", Answer::kNone},
           Case{"", Answer::kNone},
           Case{std::string(KeyText(Key::kEnter)), Answer::kNone},
           Case{std::string(KeyText(Key::kF1)), Answer::kNone},
       }) {
    EXPECT_EQ(AnswerIn(kAnswerKeys, c.key), c.answer) << c.key;
    EXPECT_EQ(AnswerIn(kLatinAnswerKeys, c.key), c.latin_only) << c.key;
  }
}

TEST(TypedKeys, TypedTextBecomesCodePage866KeysOnePerCharacter) {
  struct Case {
    std::string utf8;
    std::string expected;
  };
  const Case cases[] = {
      {"y", "y"},
      {" ", " "},
      {"333", "333"},
      // The retry answers of the Russian layout.
      {"Н", std::string("Н"_cp866)},
      {"н", std::string("н"_cp866)},
      {"Т", std::string("Т"_cp866)},
      {"т", std::string("т"_cp866)},
      {"ёЁ", std::string("ёЁ"_cp866)},
      // Characters with no code page 866 form are lost, the others of the same text kept.
      {"aéb", "ab"},
      {"€", ""},
      {"日本", ""},
      // Control characters come as keys, never as text: no second Enter, no false extended key.
      {std::string("\r\t\b\x1b", 4), ""},
      {std::string("a\0b", 3), "ab"},
      {"\x7f", ""},
      // A broken sequence loses only its own bytes.
      {"x\xffy", "xy"},
      {"1\xd0", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(KeysForTypedText(c.utf8), c.expected);
  }
  EXPECT_EQ(static_cast<unsigned char>(KeysForTypedText("н")[0]), 0xAD);
}

}  // namespace
}  // namespace bombdrop
