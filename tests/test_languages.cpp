// The program in each language: the same pictures as in Russian but for the cells its texts
// stand in, its words never over a drawing, the same numbers on every screen; the language's
// choice on the command line and the messages' language.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "display/codepage.h"
#include "platform/options.h"
#include "platform/page_words.h"
#include "platform/screen_reading.h"
#include "replay_run.h"
#include "texts/languages.h"
#include "texts/messages.h"
#include "texts/texts.h"

namespace bombdrop {
namespace {

// The size of one text cell in pixels: counted from 0, column 2 covers x 16 to 23 and row 1 covers
// y 14 to 27.
constexpr int kGlyphWidth = 8, kGlyphHeight = 14;

// A replay script that leads to one picture. The moment must be named "x", the one name RunTo
// looks up; a script without it is judged by the screen the run ends on.
struct Screen {
  const char* name;
  const char* tokens;  // to the moment of "x": snap:x text:x, or shot:x; none: the run's end
};

// Every screen, and the moments of the drop whose texts stand over the bomb's trace.
constexpr Screen kScreens[] = {
    {"intro", "snap:x text:x"},
    {"title", "space snap:x text:x"},
    {"menu", "space space snap:x text:x"},
    {"menu, the second item", "space space down snap:x text:x"},
    {"full statement", "space space enter snap:x text:x"},
    {"solution", "space space down down enter snap:x text:x"},
    {"short statement", "space space down enter snap:x text:x"},
    {"typed digits", "space space down enter type:33 snap:x text:x"},
    {"refusal", "space space down enter type:5 enter snap:x text:x"},
    {"after the refusal", "space space down enter type:5 enter space snap:x text:x"},
    {"hit and question", "space space down enter type:333 enter snap:x text:x"},
    {"miss and question", "space space down enter type:230 enter snap:x text:x"},
    {"miss, the nearest", "space space down enter type:221 enter snap:x text:x"},
    {"miss, the farthest", "space space down enter type:420 enter snap:x text:x"},
    {"a retry", "space space down enter type:230 enter type:y snap:x text:x"},
    {"no retry", "space space down enter type:230 enter type:n snap:x text:x"},
    {"a frame of the drop", "space space down enter type:333 enter wait:2500 shot:x"},
    {"a frame of the demonstration", "space space down down down enter wait:3000 shot:x"},
    {"farewell", "space space up enter"},
};

struct Shown {
  Surface surface;
  std::string text;  // the text: file's words, "" for a shot
};

// Replays the screen's tokens from the start in the given language. A failed run is reported with
// EXPECT because gtest's ASSERT cannot be used in a function that returns a value, so the caller
// goes on to compare whatever the run left.
Shown RunTo(const Screen& screen, Language language) {
  ReplayOptions options;
  options.language = language;
  const ReplayResult run = RunReplay(screen.tokens, options);
  EXPECT_EQ(run.status, 0) << screen.name << ": " << run.error;
  Shown shown{run.snapshots.count("x") ? run.snapshots.at("x") : run.screen, ""};
  if (run.texts.count("x")) shown.text = run.texts.at("x");
  return shown;
}

// Asks the text grid, not the pixels: a nonzero character code counts, so a cell holding a blank
// (32) is printed although nothing may be visible there.
bool Printed(const Surface& s, int cell) {
  return s.text[cell] != 0;
}

// Whether a drawing crosses the letter printed in the cell: its pixels hold more than the
// background and the letter's one colour. The Russian headings' stars lie on their ellipses; a
// letter that takes a star's cell must not.
bool LetterOnADrawing(const Surface& s, int cell) {
  const unsigned char printed = static_cast<unsigned char>(s.text[cell]);
  if (printed == 0 || printed == ' ' || printed == '*') return false;
  const int row = cell / kTextColumns, column = cell % kTextColumns;
  int colour = 0;
  for (int y = 0; y < kGlyphHeight; ++y) {
    for (int x = 0; x < kGlyphWidth; ++x) {
      const int pixel =
          s.pixels[(row * kGlyphHeight + y) * kScreenWidth + column * kGlyphWidth + x];
      if (pixel == 0 || pixel == colour) continue;
      if (colour != 0) return true;
      colour = pixel;
    }
  }
  return false;
}

// Whether any pixel of the cell is drawn (not the background's attribute 0).
bool Drawn(const Surface& s, int cell) {
  const int row = cell / kTextColumns, column = cell % kTextColumns;
  for (int y = 0; y < kGlyphHeight; ++y)
    for (int x = 0; x < kGlyphWidth; ++x)
      if (s.pixels[(row * kGlyphHeight + y) * kScreenWidth + column * kGlyphWidth + x] != 0)
        return true;
  return false;
}

// Whether the cell is one of a drawn formula's, or just below it, where its subscripts hang.
bool UnderAFormula(const Surface& s, int row, int column) {
  for (int i = 0; i < s.drawn_word_count; ++i) {
    const DrawnCells& c = s.drawn_words[static_cast<std::size_t>(i)].cells;
    if (row >= c.row && row <= c.last_row + 1 && column >= c.from && column <= c.to) return true;
  }
  return false;
}

// Collects the runs of ASCII digits in reading order, as strings, so leading zeros matter. Signs
// and points only separate: "-3.50" gives "3" and "50".
std::vector<std::string> Numbers(const std::string& words) {
  std::vector<std::string> numbers;
  std::string number;
  // The added blank closes a number that ends the text; without it "x 12" would give nothing.
  for (const char c : words + " ") {
    if (c >= '0' && c <= '9') {
      number += c;
    } else if (!number.empty()) {
      numbers.push_back(number);
      number.clear();
    }
  }
  return numbers;
}

TEST(Languages, EachScreenIsTheRussianPictureButForTheCellsOfItsWords) {
  for (const Screen& screen : kScreens) {
    const Shown russian = RunTo(screen, Language::kRu);
    for (const LanguageRecord& record : LanguageRecords().subspan(1)) {
      const Language language = record.language;
      const Shown shown = RunTo(screen, language);
      // A language with other initials of the plane and the tank draws them under its formulas.
      const LanguageRecord& ru = RecordOf(Language::kRu);
      const bool own_letters =
          record.plane_letter != ru.plane_letter || record.tank_letter != ru.tank_letter;
      const std::string what =
          std::string(screen.name) + " in " + std::string(LanguageCode(language));
      const Surface& a = russian.surface;
      const Surface& b = shown.surface;
      EXPECT_EQ(a.palette, b.palette) << what;
      EXPECT_EQ(ScreenIdName(a.screen), ScreenIdName(b.screen)) << what;
      int differing = 0, over_drawing = 0;
      for (int cell = 0; cell < kTextRows * kTextColumns; ++cell) {
        const int row = cell / kTextColumns + 1, column = cell % kTextColumns + 1;
        if ((Printed(b, cell) && !Printed(a, cell) && Drawn(a, cell)) ||
            (a.text[cell] == '*' && LetterOnADrawing(b, cell))) {
          if (++over_drawing <= 3)
            ADD_FAILURE() << what << ": words over a drawing at " << row << "," << column;
        }
        if (Printed(a, cell) || Printed(b, cell)) continue;
        if (own_letters && UnderAFormula(a, row, column)) continue;
        const int top = (cell / kTextColumns) * kGlyphHeight;
        const int left = (cell % kTextColumns) * kGlyphWidth;
        bool same = true;
        for (int y = top; y < top + kGlyphHeight; ++y)
          for (int x = left; x < left + kGlyphWidth; ++x)
            same = same && a.pixels[y * kScreenWidth + x] == b.pixels[y * kScreenWidth + x];
        if (!same && ++differing <= 3)
          ADD_FAILURE() << what << ": the picture differs at " << row << "," << column;
      }
      // The text: file is the grid as printed, with the numbers of the Russian screen.
      EXPECT_EQ(shown.text.empty(), russian.text.empty()) << what;
      if (!shown.text.empty()) {
        EXPECT_EQ(shown.text, ScreenText(b)) << what;
        EXPECT_EQ(Numbers(shown.text), Numbers(russian.text)) << what;
      }
      EXPECT_EQ(Numbers(ScreenText(b)), Numbers(ScreenText(a))) << what;
    }
  }
}

// The units a number is read with in `table` (its readings of "{N} UNIT").
std::vector<std::string> UnitsOf(const TextTable& table) {
  std::vector<std::string> units;
  for (const SaidAs& reading : table.readings)
    if (reading.printed.starts_with("{N} ")) units.emplace_back(reading.printed.substr(4));
  return units;
}

// The first line of `text` that ends in a number whose unit begins the next line, or "".
std::string NumberPartedFromItsUnit(const std::string& text,
                                    const std::vector<std::string>& units) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::size_t last = line.find_last_not_of(' ');
    if (last == std::string::npos || line[last] < '0' || line[last] > '9') continue;
    const std::size_t first = lines[i + 1].find_first_not_of(' ');
    if (first == std::string::npos) continue;
    const std::string next = lines[i + 1].substr(first);
    for (const std::string& unit : units) {
      // The unit as a word of its own: "м" begins "м. На", not "мішені".
      const bool word_ends =
          next.size() == unit.size() ||
          std::string_view(" .,;:!?)").find(next[unit.size()]) != std::string_view::npos;
      if (next.starts_with(unit) && word_ends) return line;
    }
  }
  return "";
}

TEST(Languages, NoNumberIsPartedFromItsUnit) {
  const std::vector<std::string> units = {"км/год", "м"};
  struct Case {
    const char* text;
    bool parted;
  };
  for (const Case& c : {
           Case{"летить зі швидкістю 180\nкм/год на висоті\n", true},
           Case{"  швидкістю 180   \n     км/год.\n", true},
           Case{"висоті 500\nм. На деякій\n", true},
           Case{"швидкістю\n180 км/год на висоті\n", false},
           Case{"по 2000\nмішені\n", false},
           Case{"180 км/год\n", false},
           Case{"2000\n\nкм/год\n", false},
       }) {
    EXPECT_EQ(!NumberPartedFromItsUnit(c.text, units).empty(), c.parted) << c.text;
  }
  for (const Screen& screen : kScreens) {
    for (const LanguageRecord& record : LanguageRecords()) {
      const std::string text = RunTo(screen, record.language).text;
      EXPECT_EQ(NumberPartedFromItsUnit(text, UnitsOf(TableInUse(record.language))), "")
          << screen.name << " in " << record.code;
    }
  }
}

// The retry question takes the answers of the language's keyboard, by the keys' places: the Y
// key answers yes (н on a Ukrainian or Belarusian layout), the N key no (т there, though «так»
// begins with it: the question says which key answers which); a Latin y only in English (where
// Н is no answer, and the question waits).
TEST(Languages, TheRetryAnswersAreThoseOfTheLanguagesKeyboard) {
  struct Case {
    Language language;
    const char* answer;
    ScreenId then;
  };
  for (const Case& c :
       {Case{Language::kUk, "н", ScreenId::kShortStatement},
        Case{Language::kUk, "y", ScreenId::kShortStatement},
        Case{Language::kUk, "т", ScreenId::kMenu}, Case{Language::kBe, "Т", ScreenId::kMenu},
        Case{Language::kBe, "n", ScreenId::kMenu},
        Case{Language::kBe, "Н", ScreenId::kShortStatement},
        Case{Language::kEn, "y", ScreenId::kShortStatement},
        Case{Language::kEn, "н", ScreenId::kDrop}, Case{Language::kEn, "n", ScreenId::kMenu}}) {
    ReplayOptions options;
    options.language = c.language;
    const ReplayResult run = RunReplay(
        std::string("space space down enter type:230 enter type:") + c.answer + " snap:x", options);
    ASSERT_EQ(run.status, 0) << run.error;
    EXPECT_EQ(ScreenIdName(run.snapshots.at("x").screen), ScreenIdName(c.then))
        << LanguageCode(c.language) << " " << c.answer;
  }
}

// A language's code is taken in capitals too ("EN" can mean nothing else); anything else that is
// not exactly a code is refused, with the codes named.
TEST(ProgramOptions, TheLanguageIsOneOfTheRecordsInAnyCase) {
  for (const LanguageRecord& record : LanguageRecords()) {
    EXPECT_EQ(LanguageFromText(record.code), record.language) << record.code;
    EXPECT_EQ(LanguageCode(record.language), record.code);
  }
  struct Case {
    const char* text;
    const char* code;  // the language taken, or null: refused
  };
  for (const Case& c :
       {Case{"ru", "ru"},           Case{"uk", "uk"},
        Case{"be", "be"},           Case{"en", "en"},
        Case{"RU", "ru"},           Case{"En", "en"},
        Case{"uK", "uk"},           Case{"BE", "be"},
        Case{"", nullptr},          Case{"de", nullptr},
        Case{"ru ", nullptr},       Case{" ru", nullptr},
        Case{"ru_RU", nullptr},     Case{"en-GB", nullptr},
        Case{"rus", nullptr},       Case{"r", nullptr},
        Case{"uk\n", nullptr},      Case{"=en", nullptr},
        Case{"\xd0\xb5n", nullptr}, Case{"ruuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu", nullptr}}) {
    EXPECT_EQ(LanguageFromText(c.text).has_value(), c.code != nullptr) << '"' << c.text << '"';
    ProgramOptions options;
    std::string refusal;
    const std::vector<std::string> args = {"--language", c.text};
    EXPECT_EQ(TakeProgramOption(args, 0, options, refusal),
              c.code ? OptionTaken::kTaken : OptionTaken::kRefused)
        << c.text;
    if (c.code) {
      EXPECT_EQ(LanguageCode(options.language), c.code);
      EXPECT_TRUE(options.language_given);
    } else {
      EXPECT_EQ(refusal.find('\n'), std::string::npos) << refusal;
      EXPECT_NE(refusal.find("unknown language"), std::string::npos) << refusal;
      EXPECT_NE(refusal.find("give ru, uk, be or en"), std::string::npos) << refusal;
    }
  }
}

// "--NAME=VALUE" is the option and its value, for the options that take one; a value given after
// its option stays whole, and an argument that only looks like one is left to be refused.
TEST(ProgramOptions, AValueAfterAnEqualsSignIsTheOptionsValue) {
  using Args = std::vector<std::string>;
  struct Case {
    Args given;
    Args apart;
  };
  for (const Case& c : {
           Case{{"--language=en"}, {"--language", "en"}},
           Case{{"--variant=7", "--class=http://a:1"}, {"--variant", "7", "--class", "http://a:1"}},
           Case{{"--language="}, {"--language", ""}},
           Case{{"--language=a=b"}, {"--language", "a=b"}},
           Case{{"--out=x"}, {"--out", "x"}},  // the caller's own option
           Case{{"--keys", "--language=en"}, {"--keys", "--language=en"}},
           Case{{"--language", "--variant=7"}, {"--language", "--variant=7"}},
           Case{{"--help=x"}, {"--help=x"}},
           Case{{"-language=en"}, {"-language=en"}},
           Case{{"--bogus=1", "="}, {"--bogus=1", "="}},
           Case{{"--language"}, {"--language"}},
       }) {
    EXPECT_EQ(OptionValuesApart(c.given, {"--keys", "--out"}), c.apart) << c.given.front();
  }
  // Apart, the value is refused as given on its own.
  ProgramOptions options;
  std::string refusal;
  EXPECT_EQ(TakeProgramOption(OptionValuesApart({"--language="}), 0, options, refusal),
            OptionTaken::kRefused);
  EXPECT_NE(refusal.find("unknown language \"\""), std::string::npos) << refusal;
}

TEST(ProgramOptions, TheTitleIsInTheLanguage) {
  // With no variant set, the title ends after the task's number; the two cases below add a dash
  // and the variant.
  EXPECT_EQ(WindowTitle({.language = Language::kUk}), "Завдання 5");
  EXPECT_EQ(WindowTitle({.language = Language::kBe, .variant = 12}), "Заданне 5 — варыянт 12");
  EXPECT_EQ(WindowTitle({.language = Language::kEn, .variant = 3}), "Task 5 — variant 3");
}

// The messages follow the locale as the C library reads it: LC_ALL over LC_MESSAGES over LANG,
// an empty one as not set; the locale's language where it is one of the program's, else English.
TEST(Messages, TheSystemsLanguageIsTheLocalesFirstSetVariable) {
  struct Case {
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    Language language;
  };
  const auto ru = Language::kRu, uk = Language::kUk, be = Language::kBe, en = Language::kEn;
  for (const Case& c :
       {Case{nullptr, nullptr, nullptr, en}, Case{nullptr, nullptr, "ru_RU.UTF-8", ru},
        Case{"", "", "ru_UA.UTF-8", ru}, Case{"C", nullptr, "ru_RU.UTF-8", en},
        Case{nullptr, "en_US.UTF-8", "ru_RU.UTF-8", en},
        Case{"ru_RU.KOI8-R", "en_US.UTF-8", nullptr, ru}, Case{nullptr, nullptr, "uk_UA.UTF-8", uk},
        Case{nullptr, nullptr, "be_BY.UTF-8", be}, Case{nullptr, nullptr, "be_BY@latin", be},
        Case{nullptr, "uk", "ru_RU.UTF-8", uk}, Case{"be_BY.CP1251", "uk_UA.UTF-8", nullptr, be},
        Case{nullptr, nullptr, "C.UTF-8", en}, Case{nullptr, nullptr, "POSIX", en},
        Case{nullptr, nullptr, "r", en}, Case{nullptr, nullptr, "ukr_UA", en},
        Case{nullptr, nullptr, "bem_ZM.UTF-8", en}, Case{nullptr, nullptr, "de_DE.UTF-8", en}}) {
    EXPECT_EQ(MessageLanguageOfLocale(c.lc_all, c.lc_messages, c.lang), c.language)
        << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_messages ? c.lc_messages : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

// The names in braces of a message, sorted: the values it is given.
std::vector<std::string> Placeholders(std::string_view text) {
  std::vector<std::string> names;
  for (std::size_t at = text.find('{'); at != std::string_view::npos; at = text.find('{', at + 1))
    names.emplace_back(text.substr(at, text.find('}', at) - at + 1));
  std::sort(names.begin(), names.end());
  return names;
}

// Every message is written in every language, with the English one's placeholders, in any order.
TEST(Messages, EachIsWrittenInEveryLanguageWithTheSamePlaceholders) {
  for (std::size_t i = 0; i < kMessageCount; ++i) {
    const auto message = static_cast<Message>(i);
    const std::string_view english = MessageText(message, Language::kEn);
    EXPECT_FALSE(english.empty()) << i;
    for (std::size_t l = 0; l < kLanguageCount; ++l) {
      const auto language = static_cast<Language>(l);
      if (language == Language::kEn) continue;
      const std::string_view text = MessageText(message, language);
      EXPECT_FALSE(text.empty()) << LanguageCode(language) << " " << english;
      EXPECT_NE(text, english) << LanguageCode(language);
      EXPECT_EQ(Placeholders(text), Placeholders(english)) << LanguageCode(language) << " " << text;
    }
  }
  for (const auto& [language, said] : {std::pair{Language::kRu, "нет значения после --out"},
                                       std::pair{Language::kUk, "немає значення після --out"},
                                       std::pair{Language::kBe, "няма значэння пасля --out"},
                                       std::pair{Language::kEn, "no value after --out"}}) {
    SetMessageLanguage(language);
    EXPECT_EQ(Say(Message::kNoValue, {{"option", "--out"}}), said);
  }
  SetMessageLanguage(Language::kEn);
}

// A usage text is read in a terminal: in every language its lines stay within the width of the
// longest English or Russian one, 91 characters.
TEST(Messages, TheUsagesLinesFitATerminalInEveryLanguage) {
  constexpr std::size_t kWidest = 91;
  for (std::size_t i = 0; i < kMessageCount; ++i) {
    for (std::size_t l = 0; l < kLanguageCount; ++l) {
      const std::string_view text = MessageText(static_cast<Message>(i), static_cast<Language>(l));
      if (text.find('\n') == std::string_view::npos) continue;
      std::size_t characters = 0;
      for (const char c : text) {
        if (c == '\n') {
          characters = 0;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && ++characters > kWidest) {
          ADD_FAILURE() << LanguageCode(static_cast<Language>(l)) << ": " << text;
          break;
        }
      }
    }
  }
}

// The common reasons of a failure are said in the messages' language; in English as the GNU C
// library words them, so that nothing changes for an English reader; a rare one keeps the C
// library's.
TEST(Messages, TheSystemsReasonsAreInTheMessagesLanguage) {
  const int common[] = {ENOENT, EACCES, ENOSPC, EROFS, EISDIR, ENOTDIR, EPIPE, EADDRINUSE};
  for (const int error : common) {
    SetMessageLanguage(Language::kEn);
#ifndef _WIN32  // Windows' C library words some of them otherwise, or not at all
    EXPECT_EQ(SystemReason(error), std::strerror(error));
#endif
    for (const Language language : {Language::kRu, Language::kUk, Language::kBe}) {
      SetMessageLanguage(language);
      const std::string reason = SystemReason(error);
      EXPECT_FALSE(reason.empty());
      EXPECT_NE(reason, std::strerror(error)) << LanguageCode(language);
    }
  }
  SetMessageLanguage(Language::kUk);
  EXPECT_EQ(SystemReason(ENOENT), "немає такого файлу або теки");
  EXPECT_EQ(SystemReason(EXDEV), std::strerror(EXDEV));
  SetMessageLanguage(Language::kEn);
}

}  // namespace
}  // namespace bombdrop

namespace bombdrop {
namespace {

// The pixels of the rectangle (x0, y0)-(x1, y1) as rows of '#' (drawn) and '.'.
std::vector<std::string> PixelRows(const Surface& s, int x0, int y0, int x1, int y1) {
  std::vector<std::string> rows;
  for (int y = y0; y <= y1; ++y) {
    std::string row;
    for (int x = x0; x <= x1; ++x) row += s.pixels[y * kScreenWidth + x] != 0 ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

// The short statement's v with its subscripts, the plane's about the pixel (166, 109), the
// tank's bar from (163, 134): each language draws its own initials in the same hand.
TEST(Languages, TheSubscriptsAreTheInitialsOfTheLanguagesWords) {
  struct Plane {
    PlaneLetter letter;
    std::vector<std::string> rows;  // x 162..169, y 105..114
  };
  const Plane planes[] = {
      {PlaneLetter::kEs,
       {"........", "...###..", ".##.....", "##......", "#.......", "##......", ".##...##",
        "...###..", "........", "........"}},
      {PlaneLetter::kEl,
       {"........", "....###.", "...#..#.", "..#...#.", ".#....#.", ".#....#.", ".#....#.",
        "#.....#.", "........", "........"}},
      {PlaneLetter::kPe,
       {"........", "........", ".#.###..", ".##...##", ".#.....#", ".##...##", ".#.###..",
        ".#......", ".#......", ".#......"}},
  };
  struct Tank {
    TankLetter letter;
    std::vector<std::string> rows;  // x 162..170, y 131..141
  };
  const Tank tanks[] = {
      {TankLetter::kTe,
       {".........", ".........", ".........", ".#######.", "....#....", "....#....", "....#....",
        "....#....", "....#....", "....#....", "........."}},
      {TankLetter::kTee,
       {".........", "....#....", "....#....", "....#....", "..#####..", "....#....", "....#....",
        "....#....", "....#....", ".....##..", "........."}},
  };
  for (const LanguageRecord& record : LanguageRecords()) {
    ReplayOptions options;
    options.language = record.language;
    const ReplayResult run = RunReplay("space space down enter snap:x", options);
    ASSERT_EQ(run.status, 0) << run.error;
    const Surface& s = run.snapshots.at("x");
    const auto plane = std::find_if(std::begin(planes), std::end(planes), [&](const Plane& p) {
      return p.letter == record.plane_letter;
    });
    const auto tank = std::find_if(std::begin(tanks), std::end(tanks),
                                   [&](const Tank& t) { return t.letter == record.tank_letter; });
    ASSERT_NE(plane, std::end(planes)) << record.code << ": no picture of its plane's letter";
    ASSERT_NE(tank, std::end(tanks)) << record.code << ": no picture of its tank's letter";
    EXPECT_EQ(PixelRows(s, 162, 105, 169, 114), plane->rows) << record.code;
    EXPECT_EQ(PixelRows(s, 162, 131, 170, 141), tank->rows) << record.code;
  }
}

}  // namespace
}  // namespace bombdrop

namespace bombdrop {
namespace {

// The page's words hold every language, in the records' order, each under its code with its own
// name: the page's choice of the language, its addresses and a learning platform's preference
// are made of them.
TEST(Languages, ThePagesWordsHaveEveryLanguage) {
  const std::string json = PageWordsJson();
  std::vector<std::size_t> starts;
  for (const LanguageRecord& record : LanguageRecords()) {
    std::string key;
    AppendJsonString(key, record.code);
    starts.push_back(json.find(key + ":{", starts.empty() ? 0 : starts.back()));
    ASSERT_NE(starts.back(), std::string::npos) << record.code;
  }
  starts.push_back(json.size());
  for (std::size_t i = 0; i < LanguageRecords().size(); ++i) {
    const LanguageRecord& record = LanguageRecords()[i];
    std::string own_name = "\"languageOwnName\":";
    AppendJsonString(own_name, OwnName(record.language));
    EXPECT_LT(json.find(own_name, starts[i]), starts[i + 1]) << record.code;
    EXPECT_FALSE(OwnName(record.language).empty()) << record.code;
  }
  // One own name per language: the choice never offers two alike.
  std::set<std::string_view> names;
  for (const LanguageRecord& record : LanguageRecords()) names.insert(OwnName(record.language));
  EXPECT_EQ(names.size(), LanguageRecords().size());
}

}  // namespace
}  // namespace bombdrop

namespace bombdrop {
namespace {

// Code page 866 has no і: a Cyrillic language's grid writes the Latin i, and what is read off
// the screen gives the Cyrillic letter back inside a Cyrillic word or as a word of its own.
TEST(Languages, TheLetterIReadOffACyrillicScreenIsCyrillic) {
  struct Case {
    const char* grid;  // UTF-8 of the code page 866 bytes, the Latin i as the grid writes it
    const char* read;
  };
  for (const Case& c : {
           Case{"фiзики", "фізики"},
           Case{"Iнформатика", "Інформатика"},
           Case{"танка i снаряда", "танка і снаряда"},
           Case{"I ти", "І ти"},
           Case{"гiмназiї 2904", "гімназії 2904"},
           Case{"y - так, n - нi", "y - так, n - ні"},
           Case{"DIGITAL STUDIOS", "DIGITAL STUDIOS"},
           Case{"<Tab> is", "<Tab> is"},
           Case{"раcстояние", "раcстояние"},
           Case{"iм'я", "ім'я"},
           Case{"", ""},
       }) {
    EXPECT_EQ(CyrillicCp866ToUtf8(*Utf8ToCp866(c.grid)), c.read) << c.grid;
  }
  // The words outside the grid are written in UTF-8 and give і as it is: no Latin i in a Cyrillic
  // word, nor as the word і (as Belarusian's title once had), in a Cyrillic language's words.
  const auto latin_i_among_cyrillic = [](std::string_view utf8) {
    std::vector<char32_t> text;
    for (std::size_t at = 0; at < utf8.size();) text.push_back(DecodeUtf8(utf8, at).value_or(U'?'));
    const auto letter = [](char32_t c) {
      return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= 0x400 && c <= 0x4FF);
    };
    for (std::size_t from = 0; from < text.size();) {
      std::size_t to = from;
      bool cyrillic = false, latin_i = false;
      while (to < text.size() && letter(text[to])) {
        cyrillic = cyrillic || text[to] >= 0x400;
        latin_i = latin_i || text[to] == U'i' || text[to] == U'I';
        ++to;
      }
      if (latin_i && (cyrillic || to - from == 1)) return true;
      from = to == from ? from + 1 : to;
    }
    return false;
  };
  EXPECT_TRUE(latin_i_among_cyrillic("па фізіцы i інфарматыцы"));
  EXPECT_TRUE(latin_i_among_cyrillic("фiзики"));
  EXPECT_FALSE(latin_i_among_cyrillic("фізики, Tab, DIGITAL"));
  for (const LanguageRecord& record : LanguageRecords()) {
    if (record.script != Script::kCyrillic) continue;
    for (const NamedWords& words : record.table->words)
      EXPECT_FALSE(latin_i_among_cyrillic(words.words)) << record.code << ": " << words.words;
    for (const SaidAs& reading : record.table->readings) {
      EXPECT_FALSE(latin_i_among_cyrillic(reading.printed))
          << record.code << ": " << reading.printed;
      EXPECT_FALSE(latin_i_among_cyrillic(reading.said)) << record.code << ": " << reading.said;
    }
  }
  // The title of each language: the grid keeps its bytes, the text: file and the page's words
  // give і; English keeps its Latin i.
  struct Shown {
    Language language;
    const char* grid;
    const char* text;
  };
  for (const Shown& c : {
           Shown{Language::kRu, "Зачетная работа по физике и информатике",
                 "Зачетная работа по физике и информатике"},
           Shown{Language::kUk, "Залiкова робота з фiзики та iнформатики",
                 "Залікова робота з фізики та інформатики"},
           Shown{Language::kBe, "Залiковая праца па фiзiцы i iнфарматыцы",
                 "Заліковая праца па фізіцы і інфарматыцы"},
           Shown{Language::kEn, "Coursework in physics and computer science",
                 "Coursework in physics and computer science"},
       }) {
    ReplayOptions options;
    options.language = c.language;
    const ReplayResult run = RunReplay("space snap:x text:x", options);
    ASSERT_EQ(run.status, 0) << run.error;
    const Surface& s = run.snapshots.at("x");
    const std::string grid(reinterpret_cast<const char*>(s.text.data()) + kTextColumns,
                           kTextColumns);
    EXPECT_NE(Cp866ToUtf8(grid).find(c.grid), std::string::npos) << LanguageCode(c.language);
    EXPECT_NE(run.texts.at("x").find(c.text), std::string::npos) << LanguageCode(c.language);
    EXPECT_NE(ScreenReadingJson(s).find(WordsIn(c.language, Words::kScreenTitle)),
              std::string::npos);
    EXPECT_EQ(WordsIn(c.language, Words::kScreenTitle), c.text);
  }
  SetLanguage(Language::kRu);
}

}  // namespace
}  // namespace bombdrop
