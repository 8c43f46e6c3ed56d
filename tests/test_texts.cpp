// The texts by name: each language's table, the screens that name themselves as they begin, and
// what the screens tell readers of the symbols they draw among their words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/task_facts.h"
#include "display/codepage.h"
#include "display/surface.h"
#include "platform/headless/headless.h"
#include "platform/screen_reading.h"
#include "replay_run.h"
#include "texts/languages.h"
#include "texts/task_numbers.h"
#include "texts/texts.h"

namespace bombdrop {
namespace {

// --- The tables --------------------------------------------------------------------------------

// Every written table: each placed text inside the grid on one row, the continued pieces
// without a place, every name with words of its own where the page needs them.
TEST(TextTables, EveryPlacedTextFitsItsRow) {
  for (const LanguageRecord& record : LanguageRecords()) {
    const Language language = record.language;
    const TextTable& table = TableOf(language);
    if (table.texts.empty()) continue;
    ASSERT_EQ(table.texts.size(), kTextCount);
    ASSERT_EQ(table.words.size(), kWordsCount);
    for (const PlacedText& placed : table.texts) {
      const std::string what = Cp866ToUtf8(placed.text);
      EXPECT_EQ(UnknownPlaceholder(placed.text), "") << what;
      const std::string printed = WithTaskNumbers(placed.text);
      // A translation may leave a line of the Russian page empty, never a piece at the cursor.
      EXPECT_TRUE(!printed.empty() || (language != Language::kRu && placed.row != 0)) << what;
      // The font draws ⁿ and ² where code page 866 has № and ¤: no text may use them.
      EXPECT_EQ(printed.find_first_of("\xFC\xFD"), std::string::npos) << what;
      if (placed.row == 0) {
        EXPECT_EQ(placed.column, 0) << what;
        continue;
      }
      EXPECT_GE(placed.row, 1) << what;
      EXPECT_LE(placed.row, kTextRows) << what;
      EXPECT_GE(placed.column, 1) << what;
      EXPECT_LE(placed.column - 1 + static_cast<int>(printed.size()), kTextColumns) << what;
    }
    for (const NamedWords& words : table.words) {
      std::size_t at = 0;
      while (at < words.words.size()) ASSERT_TRUE(DecodeUtf8(words.words, at)) << words.words;
    }
  }
}

// The task's numbers in a table's text: each name in braces gives way to the number kTask sets;
// a brace that names nothing stays as it is, and is reported so that no table ships it.
TEST(TextTables, TaskNumbersStandInForTheirNames) {
  const std::string plane = std::to_string(kTask.plane_speed_kmh);
  const std::string tank = std::to_string(kTask.tank_speed_kmh);
  struct Case {
    std::string_view text;
    std::string printed;
    std::string_view unknown;
  };
  const Case cases[] = {
      {"no numbers", "no numbers", ""},
      {"= {plane_kmh} km/h.", "= " + plane + " km/h.", ""},
      {"{plane_kmh}{tank_kmh}", plane + tank, ""},
      {"{tank_kmh", "{tank_kmh", "{tank_kmh"},
      {"{plane} km/h", "{plane} km/h", "{plane}"},
      {"{plane_kmh} {PLANE_KMH}", plane + " {PLANE_KMH}", "{PLANE_KMH}"},
      {"{}", "{}", "{}"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithTaskNumbers(c.text), c.printed) << c.text;
    EXPECT_EQ(UnknownPlaceholder(c.text), c.unknown) << c.text;
  }
}

// Every language is written: the program reads each language's own table and its own words.
TEST(TextTables, EveryLanguageSpeaksItsOwn) {
  struct Case {
    Language language;
    const char* exit;
    const char* title;
  };
  const Case cases[] = {{Language::kRu, "Выход", "Задание 5"},
                        {Language::kUk, "Вихiд", "Завдання 5"},
                        {Language::kBe, "Выхад", "Заданне 5"},
                        {Language::kEn, "Exit", "Task 5"}};
  // A language added goes untested no more than it goes unwritten.
  ASSERT_EQ(std::size(cases), LanguageRecords().size());
  for (const Case& c : cases) {
    SetLanguage(c.language);
    EXPECT_EQ(CurrentLanguage(), c.language);
    EXPECT_EQ(&TableInUse(c.language), &TableOf(c.language));
    EXPECT_EQ(TextOf(Text::kMenuExit), *Utf8ToCp866(c.exit));
    EXPECT_EQ(WordsOf(Words::kWindowTitle), c.title);
  }
  SetLanguage(Language::kRu);
}

// The retry question's answers follow the keyboard of the language: Н and Т lie on the Y and N
// keys of the Russian, Ukrainian and Belarusian layouts; a Latin keyboard has the Latin letters
// only.
TEST(TextTables, TheRetryAnswersOfEachLanguage) {
  const std::string yes_cyrillic("Н"_cp866), no_cyrillic("т"_cp866);
  for (const LanguageRecord& record : LanguageRecords()) {
    SetLanguage(record.language);
    EXPECT_EQ(AnswerOf("y"), Answer::kYes);
    EXPECT_EQ(AnswerOf("N"), Answer::kNo);
    const bool latin = record.script == Script::kLatin;
    const Answer cyrillic_yes = latin ? Answer::kNone : Answer::kYes;
    const Answer cyrillic_no = latin ? Answer::kNone : Answer::kNo;
    EXPECT_EQ(AnswerOf(yes_cyrillic), cyrillic_yes);
    EXPECT_EQ(AnswerOf(no_cyrillic), cyrillic_no);
  }
  SetLanguage(Language::kRu);
}

// The words of a text in UTF-8, lowercased, each a run of letters (the apostrophe of
// розв'язання and the Latin i of the Ukrainian and Belarusian і inside it).
std::vector<std::string> WordsOfText(std::string_view cp866) {
  std::vector<std::string> words;
  std::string word;
  for (const char byte : cp866) {
    const unsigned char b = static_cast<unsigned char>(byte);
    const bool letter =
        std::isalpha(b) || b == '\'' || (b >= 0x80 && b <= 0xAF) || (b >= 0xE0 && b <= 0xF7);
    if (letter) {
      // Lowercase: the capitals of code page 866 lie 0x20 (А..П) or 0x50 (Р..Я) below.
      unsigned char lower = b;
      if (b < 0x80) lower = static_cast<unsigned char>(std::tolower(b));
      if (b >= 0x80 && b <= 0x8F) lower = b + 0x20;
      if (b >= 0x90 && b <= 0x9F) lower = b + 0x50;
      if (b >= 0xF0 && b <= 0xF7 && b % 2 == 0) lower = b + 1;
      word += static_cast<char>(lower);
    } else if (!word.empty()) {
      words.push_back(Cp866ToUtf8(word));
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(Cp866ToUtf8(word));
  return words;
}

// No Russian word left in the translations: English has no Cyrillic letter at all; Ukrainian and
// Belarusian none of the letters their alphabets lack (ё ы э ъ, и щ ъ), and none of Russian's
// words but those spelt the same in the language.
TEST(TextTables, NoRussianWordIsLeftInTheTranslations) {
  std::set<std::string> russian;
  for (const PlacedText& placed : TableOf(Language::kRu).texts)
    for (const std::string& word : WordsOfText(placed.text)) russian.insert(word);
  struct Case {
    Language language;
    std::string_view foreign_letters;  // UTF-8
    std::set<std::string> same_words;
  };
  const Case cases[] = {
      {Language::kUk,
       "ёыэъЁЫЭЪ",
       {"'г'",   "бомба",     "в",  "ввели", "велесова", "вниз",      "горизонтально",
        "до",    "добромира", "за", "км",    "м",        "математич", "меню",
        "на",    "не",        "по", "раз",   "снаряд",   "снаряда",   "танк",
        "танка", "танком",    "то", "число"}},
      {Language::kBe,
       "ищъИЩЪ",
       {"'г'", "бомба", "вы", "года", "для", "за", "км", "м", "меню", "на", "не", "пункта", "танк",
        "танка"}},
      {Language::kEn, "", {}},
  };
  ASSERT_EQ(std::size(cases), LanguageRecords().size() - 1);
  for (const Case& c : cases) {
    const TextTable& table = TableOf(c.language);
    for (const PlacedText& placed : table.texts) {
      const std::string text = Cp866ToUtf8(placed.text);
      if (RecordOf(c.language).script == Script::kLatin) {
        for (const char byte : placed.text)
          EXPECT_LT(static_cast<unsigned char>(byte), 0x80) << text;
      }
      for (std::size_t at = 0; at < c.foreign_letters.size();) {
        const std::size_t from = at;
        DecodeUtf8(c.foreign_letters, at);
        EXPECT_EQ(text.find(c.foreign_letters.substr(from, at - from)), std::string::npos) << text;
      }
      for (const std::string& word : WordsOfText(placed.text)) {
        const bool cyrillic =
            word.find_first_not_of("abcdefghijklmnopqrstuvwxyz'") != std::string::npos;
        if (cyrillic && russian.count(word)) {
          EXPECT_TRUE(c.same_words.count(word)) << word << " in " << text;
        }
      }
    }
  }
}

// What a voice is handed for the drawn symbols and the short forms: in Ukrainian, Belarusian
// and Russian no Latin letter, which the voice would name in English; a reading of a number
// has its words for one, a few and many (in English: one and others), each with the number.
TEST(TextTables, SpokenWordsLeaveNoLetterToTheVoicesGuess) {
  const Words said[] = {Words::kSaidPlaneSpeed, Words::kSaidTankSpeed, Words::kSaidHeight,
                        Words::kSaidDistances,  Words::kSaidPlanePath, Words::kSaidTankPath,
                        Words::kSaidTime,       Words::kSaidResult,    Words::kPageFirstAsks,
                        Words::kPageLastAsks};
  for (const LanguageRecord& record : LanguageRecords()) {
    const TextTable& table = *record.table;
    const bool cyrillic = record.script == Script::kCyrillic;
    // A Latin letter but the N of "{N}", where the number goes.
    const auto latin = [](std::string_view text) {
      for (std::size_t i = 0; i < text.size(); ++i) {
        if (std::isalpha(static_cast<unsigned char>(text[i])) && (i == 0 || text[i - 1] != '{'))
          return true;
      }
      return false;
    };
    for (const Words name : said) {
      const std::string_view words = table.words[static_cast<std::size_t>(name)].words;
      EXPECT_FALSE(words.empty());
      if (cyrillic) {
        EXPECT_FALSE(latin(words)) << words;
      }
    }
    ASSERT_FALSE(table.readings.empty());
    for (const SaidAs& reading : table.readings) {
      if (cyrillic) {
        EXPECT_FALSE(latin(reading.said)) << reading.said;
      }
      if (!reading.printed.starts_with("{N} ")) {
        EXPECT_EQ(reading.said.find_first_of("{|"), std::string_view::npos) << reading.said;
        continue;
      }
      std::size_t forms = 1;
      for (std::size_t at = reading.said.find('|'); at != std::string_view::npos;
           at = reading.said.find('|', at + 1))
        ++forms;
      EXPECT_EQ(forms, cyrillic ? 3u : 2u) << reading.said;
      std::size_t numbers = 0;
      for (std::size_t at = reading.said.find("{N} "); at != std::string_view::npos;
           at = reading.said.find("{N} ", at + 1))
        ++numbers;
      EXPECT_EQ(numbers, forms) << reading.said;
    }
  }
}

// The pieces printed around a number go on at the cursor; a text erased leaves blanks in
// exactly its cells.
TEST(TextTables, PiecesGoOnAtTheCursorAndErasingBlanksTheTextsCells) {
  HeadlessBackend backend;
  StartDisplay(backend);
  SetGraphicsMode(9);
  PrintAt(Text::kShortHeight, LineEnd::kNone);
  PrintNumber(500);
  PrintOn(Text::kShortHeightAfter);
  PrintAt(Text::kShortRefused);
  const std::string text = ScreenText(Display().surface);
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[11], std::string(17, ' ') + "     = 500 м");
  EXPECT_EQ(lines[17], std::string(26, ' ') + "Вы ввели неподходящее число !");
  EraseAt(Text::kShortRefused);
  const Surface& s = Display().surface;
  for (int column = 27; column < 27 + 29; ++column)
    EXPECT_EQ(s.text[17 * kTextColumns + column - 1], ' ') << column;
  EXPECT_EQ(s.text[17 * kTextColumns + 26 - 1], 0);
  EXPECT_EQ(s.text[17 * kTextColumns + 27 + 29 - 1], 0);
}

// --- Which screen shows ------------------------------------------------------------------------

// Each case runs the program to a snapshot named "x" (the farewell: to its end).
TEST(ScreenIdentity, EachScreenNamesItself) {
  struct Case {
    const char* keys;
    ScreenId screen;
  };
  const Case cases[] = {
      {"snap:x", ScreenId::kIntro},
      {"space snap:x", ScreenId::kTitle},
      {"space space snap:x", ScreenId::kMenu},
      {"space space enter snap:x", ScreenId::kFullStatement},
      {"space space enter space snap:x", ScreenId::kMenu},
      {"space space down down enter snap:x", ScreenId::kSolution},
      {"space space down enter snap:x", ScreenId::kShortStatement},
      {"space space down enter type:5 enter snap:x", ScreenId::kShortStatement},  // refused
      {"space space down enter type:333 enter wait:3000 shot:x", ScreenId::kDrop},
      {"space space down enter type:333 enter snap:x", ScreenId::kDrop},  // the verdict
      {"space space down enter type:333 enter type:y snap:x", ScreenId::kShortStatement},
      {"space space down enter type:333 enter type:n snap:x", ScreenId::kMenu},
      {"space space down down down enter wait:3000 shot:x", ScreenId::kDemonstration},
      {"space space down down down enter snap:x", ScreenId::kMenu},
      {"space space up enter", ScreenId::kFarewell},
  };
  for (const Case& c : cases) {
    const ReplayResult result = RunReplay(c.keys);
    ASSERT_EQ(result.status, 0) << c.keys << ": " << result.error;
    const Surface& s = result.snapshots.count("x") ? result.snapshots.at("x") : result.screen;
    EXPECT_EQ(ScreenIdName(s.screen), ScreenIdName(c.screen)) << c.keys;
  }
}

TEST(ScreenIdentity, TheOrderlyStopNamesItsOwnScreen) {
  HeadlessBackend backend;
  StartDisplay(backend);
  SetGraphicsMode(9);
  ShowingScreen(ScreenId::kMenu);
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(SetTextCursor(26, 1), ProgramEnd);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(Display().surface.screen, ScreenId::kStop);
}

// --- What readers are told of the drawings -----------------------------------------------------

struct Reading {
  int row, last_row, from, to, after_row;
  std::string_view words;
};

std::vector<Reading> ReadingsOf(const Surface& s) {
  std::vector<Reading> found;
  for (int i = 0; i < s.drawn_word_count; ++i) {
    const DrawnWords& d = s.drawn_words[static_cast<std::size_t>(i)];
    found.push_back(
        {d.cells.row, d.cells.last_row, d.cells.from, d.cells.to, d.cells.after_row, d.words});
  }
  return found;
}

// Each drawn symbol is read in the cells of the grid where it stands, in the order drawn; a new
// screen starts with none.
TEST(DrawnWords, EachScreenTellsItsSymbolsInTheirBlankCells) {
  const ReplayResult result = RunReplay(
      "space snap:title space snap:menu down enter snap:short esc down enter snap:solution");
  ASSERT_EQ(result.status, 0) << result.error;
  struct Case {
    const char* snapshot;
    std::vector<Words> words;
  };
  const Case cases[] = {
      {"title", {}},
      {"menu", {Words::kSaidUpArrow, Words::kSaidDownArrow}},
      {"short", {Words::kSaidPlaneSpeed, Words::kSaidTankSpeed, Words::kSaidHeight}},
      {"solution",
       {Words::kSaidDistances, Words::kSaidPlanePath, Words::kSaidTankPath, Words::kSaidTime,
        Words::kSaidResult}},
  };
  for (const Case& c : cases) {
    const Surface& s = result.snapshots.at(c.snapshot);
    const std::vector<Reading> readings = ReadingsOf(s);
    ASSERT_EQ(readings.size(), c.words.size()) << c.snapshot;
    for (std::size_t i = 0; i < readings.size(); ++i) {
      const Reading& r = readings[i];
      EXPECT_EQ(r.words, WordsOf(c.words[i])) << c.snapshot;
      EXPECT_LE(r.row, r.last_row);
      EXPECT_LE(r.from, r.to);
      EXPECT_GE(r.row, 1);
      EXPECT_LE(r.last_row, kTextRows);
      EXPECT_GE(r.from, 1);
      EXPECT_LE(r.to, kTextColumns);
    }
  }
  EXPECT_EQ(result.snapshots.at("short").divide.column, 41);
  EXPECT_EQ(result.snapshots.at("menu").divide.column, 0);
  EXPECT_EQ(ReadingsOf(result.snapshots.at("solution"))[4].after_row, 21);
}

}  // namespace
}  // namespace bombdrop

namespace bombdrop {
namespace {

// The page reads this object as it stands: the menu's, whole; the short statement's divide.
TEST(ScreenReading, TheScreenAsThePageHearsIt) {
  const ReplayResult result = RunReplay(
      "space snap:title space snap:menu down enter snap:short type:100 enter snap:refused space "
      "snap:again");
  ASSERT_EQ(result.status, 0) << result.error;
  EXPECT_EQ(ScreenReadingJson(result.snapshots.at("title")),
            R"({"id":"title","name":"Зачетная работа по физике и информатике","cells":[],)"
            R"("split":null,"typing":null})");
  EXPECT_EQ(ScreenReadingJson(result.snapshots.at("menu")),
            R"({"id":"menu","name":"Меню","cells":[)"
            R"({"row":21,"last":21,"from":27,"to":30,"after":0,"say":"клавиша со стрелкой вверх"},)"
            R"({"row":22,"last":22,"from":27,"to":30,"after":0,"say":"клавиша со стрелкой вниз"}],)"
            R"("split":null,"typing":null})");
  const std::string short_statement = ScreenReadingJson(result.snapshots.at("short"));
  EXPECT_NE(short_statement.find(R"("id":"short-statement","name":"Краткое условие")"),
            std::string::npos);
  // The field of S, where the program waits for its digits.
  EXPECT_NE(short_statement.find(R"("split":{"top":5,"bottom":13,"column":41},)"
                                 R"("typing":{"row":8,"from":67,"to":69}})"),
            std::string::npos);
  // While the refusal shows no digit is read; then the field again.
  EXPECT_NE(ScreenReadingJson(result.snapshots.at("refused")).find(R"("typing":null})"),
            std::string::npos);
  EXPECT_NE(ScreenReadingJson(result.snapshots.at("again")).find(R"("typing":{"row":8,)"),
            std::string::npos);
}

TEST(ScreenReading, JsonStringsEscapeWhatJsonMust) {
  std::string out;
  AppendJsonString(out, std::string_view("a\"b\\c\n\x01ё", 9));
  EXPECT_EQ(out, "\"a\\\"b\\\\c\\u000a\\u0001ё\"");
}

}  // namespace
}  // namespace bombdrop
