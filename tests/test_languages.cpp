// The program in each language: the same pictures as in Russian but for the cells its texts
// stand in, its words never over a drawing, the same numbers on every screen; the language's
// choice on the command line and the messages' language.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "display/codepage.h"
#include "platform/options.h"
#include "platform/screen_reading.h"
#include "replay_run.h"
#include "texts/messages.h"
#include "texts/texts.h"

namespace bombdrop {
namespace {

constexpr int kGlyphWidth = 8, kGlyphHeight = 14;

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

Shown RunTo(const Screen& screen, Language language) {
  ReplayOptions options;
  options.language = language;
  const ReplayResult run = RunReplay(screen.tokens, options);
  EXPECT_EQ(run.status, 0) << screen.name << ": " << run.error;
  Shown shown{run.snapshots.count("x") ? run.snapshots.at("x") : run.screen, ""};
  if (run.texts.count("x")) shown.text = run.texts.at("x");
  return shown;
}

bool Printed(const Surface& s, int cell) {
  return s.text[cell] != 0;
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

std::vector<std::string> Numbers(const std::string& words) {
  std::vector<std::string> numbers;
  std::string number;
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
    for (const Language language : {Language::kUk, Language::kBe, Language::kEn}) {
      const Shown shown = RunTo(screen, language);
      const std::string what =
          std::string(screen.name) + " in " + std::string(LanguageCode(language));
      const Surface& a = russian.surface;
      const Surface& b = shown.surface;
      EXPECT_EQ(a.palette, b.palette) << what;
      EXPECT_EQ(ScreenIdName(a.screen), ScreenIdName(b.screen)) << what;
      int differing = 0, over_drawing = 0;
      for (int cell = 0; cell < kTextRows * kTextColumns; ++cell) {
        const int row = cell / kTextColumns + 1, column = cell % kTextColumns + 1;
        if (Printed(b, cell) && !Printed(a, cell) && Drawn(a, cell)) {
          if (++over_drawing <= 3)
            ADD_FAILURE() << what << ": words over a drawing at " << row << "," << column;
        }
        if (Printed(a, cell) || Printed(b, cell)) continue;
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

// The retry question takes the answers of the language's keyboard: Н in Ukrainian, a Latin y
// only in English (where Н is no answer, and the question waits).
TEST(Languages, TheRetryAnswersAreThoseOfTheLanguagesKeyboard) {
  struct Case {
    Language language;
    const char* answer;
    ScreenId then;
  };
  for (const Case& c :
       {Case{Language::kUk, "н", ScreenId::kShortStatement},
        Case{Language::kBe, "Т", ScreenId::kMenu},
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
TEST(ProgramOptions, TheLanguageIsOneOfTheFourInAnyCase) {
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
