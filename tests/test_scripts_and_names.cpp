// What a Windows user brings to the replay runner, checked on every system: key scripts as
// Notepad saves them, and the names Windows keeps for its devices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/message_quote.h"

namespace bombdrop {
namespace {

std::string Utf16(std::u16string_view text, bool big_endian) {
  std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    out += big_endian ? high : low;
    out += big_endian ? low : high;
  }
  return out;
}

// The tokens as text, one a line: kind, then what it holds.
std::string Listed(const std::vector<ReplayToken>& tokens) {
  std::string out;
  for (const ReplayToken& t : tokens)
    out +=
        std::to_string(static_cast<int>(t.kind)) + " " + t.text + " " + std::to_string(t.ms) + "\n";
  return out;
}

TEST(ScriptEncodings, NotepadsUtf16ReadAndOtherCodePagesRefused) {
  const std::string utf8 = "# меню\r\nspace space type:н wait:10 snap:меню\r\n";
  std::string error;
  const auto expected = ParseReplayTokens(utf8, error, true);
  ASSERT_TRUE(expected) << error;
  ASSERT_EQ(expected->size(), 5u);
  const std::u16string text16 = u"# меню\r\nspace space type:н wait:10 snap:меню\r\n";

  struct Read {
    const char* what;
    std::string script;
  };
  for (const Read& c : {
           Read{"UTF-8", utf8},
           Read{"UTF-8 with its byte order mark", "\xEF\xBB\xBF" + utf8},
           Read{"UTF-16, little end first (Notepad's Unicode)", Utf16(text16, false)},
           Read{"UTF-16, big end first", Utf16(text16, true)},
           Read{"UTF-16 with a character beyond 16 bits in a comment",
                Utf16(u"# \U0001F4A3\n" + text16, false)},
       }) {
    const auto tokens = ParseReplayTokens(c.script, error, true);
    ASSERT_TRUE(tokens) << c.what << ": " << error;
    EXPECT_EQ(Listed(*tokens), Listed(*expected)) << c.what;
  }

  struct Refused {
    const char* what;
    std::string script;
    std::string message;
  };
  for (const Refused& c : {
           // "type:н" in code page 1251 (Notepad's ANSI on a Russian system), and in 866.
           Refused{"code page 1251", "space type:\xED", "not UTF-8 text (line 1)"},
           Refused{"code page 866", "space\ntype:\xAD", "not UTF-8 text (line 2)"},
           Refused{"code page 1251 in a comment", "space\r\nspace\r\n# \xEC\xE5\xED\xFE\r\n",
                   "not UTF-8 text (line 3)"},
           Refused{"UTF-16 cut in a character", Utf16(text16, false) + "x", "UTF-16"},
           Refused{"UTF-16 with half a pair", Utf16(u"space \xD83D space", false), "UTF-16"},
           Refused{"UTF-16 ending in half a pair", Utf16(u"space \xD83D", true), "UTF-16"},
           Refused{"UTF-16 with the second half alone", Utf16(u"\xDE00", false), "UTF-16"},
       }) {
    EXPECT_FALSE(ParseReplayTokens(c.script, error, true)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find("save it as UTF-8"), std::string::npos) << c.what << ": " << error;
  }
  // Tokens given on the command line are no file: no byte order mark is looked for there.
  EXPECT_FALSE(ParseReplayTokens(Utf16(u"space", false), error, false));
  EXPECT_NE(error.find("unknown token"), std::string::npos) << error;
}

TEST(SnapshotNames, WindowsDeviceNamesRefusedOnEverySystem) {
  std::string error;
  for (const char* name : {"COM\u00b9", "com\u00b2", "Com\u00b3.png", "LPT\u00b9", "lpt\u00b2.x",
                           "lPt\u00b3", "CONIN$", "conin$", "CONOUT$.log", "conout$", "COM9"}) {
    for (const char* head : {"snap:", "shot:"}) {
      EXPECT_FALSE(ParseReplayTokens(std::string(head) + name, error)) << name;
      EXPECT_NE(error.find("names a device"), std::string::npos) << name << ": " << error;
    }
  }
  // Names that only look like them.
  for (const char* name : {"com\u2074", "com\u00b9\u00b9", "conin", "conout", "conin$$", "con-1",
                           "lpt\u00b3a", "\u00b9"}) {
    EXPECT_TRUE(ParseReplayTokens(std::string("snap:") + name, error)) << name << ": " << error;
  }
}

TEST(PathsInMessages, WindowsPathsAsWindowsShowsThemCutByCharacters) {
  struct Case {
    std::string path;
    std::string shown;
  };
  std::string letters;
  for (int i = 0; i < 100; ++i) letters += "ы";
  std::string shown_letters;
  for (int i = 0; i < 79; ++i) shown_letters += "ы";
  for (const Case& c : {
           Case{"C:\\Users\\ученик\\снимки\\меню.png", "\"C:\\Users\\ученик\\снимки\\меню.png\""},
           Case{"\\\\?\\C:\\снимки", "\"\\\\?\\C:\\снимки\""},
           Case{"C:", "\"C:\""},
           Case{"D:\\it's here", "\"D:\\it's here\""},
           // What no Windows name holds is still shown escaped.
           Case{"C:\\a\"b", "\"C:\\a\\x22b\""},
           Case{"C:\\\x1b[2J\xff", "\"C:\\\\x1b[2J\\xff\""},
           Case{letters, "\"" + shown_letters + "...\""},
           Case{"C:\\" + std::string(200, 'x'), "\"C:\\" + std::string(76, 'x') + "...\""},
       }) {
    EXPECT_EQ(QuotedForMessage(c.path, 80, QuoteStyle::kWindowsPath), c.shown) << c.path;
  }
  // Tokens and paths elsewhere are cut by characters too: 79 of them after the quote.
  EXPECT_EQ(QuotedForMessage(letters), "'" + shown_letters + "...'");
  EXPECT_EQ(QuotedForMessage(std::string(100, '\x01')).size(), 1 + 20 * 4 + 4u);
#ifdef _WIN32
  EXPECT_EQ(QuotedPathForMessage("C:\\снимки"), "\"C:\\снимки\"");
#else
  EXPECT_EQ(QuotedPathForMessage("/tmp/it's"), "'/tmp/it\\'s'");
#endif
}

}  // namespace
}  // namespace bombdrop
