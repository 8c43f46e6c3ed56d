// The replay runner fed as a hostile user would feed it: scripts beyond its limits, snapshot names
// no file can have, planted links, runs killed mid-write, messages that would reach a terminal.
// Each class of attack is one test, its cases rows of a table. Every refusal is one line on
// standard error and status 2 before anything runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/headless.h"
#include "replay_run.h"

namespace bombdrop {
namespace {

namespace fs = std::filesystem;

std::string Refusal(std::string_view text, bool script = false) {
  std::string error;
  EXPECT_FALSE(ParseReplayTokens(text, error, script)) << QuotedForMessage(text);
  return error;
}

bool Accepted(std::string_view text, bool script = false) {
  std::string error;
  const bool accepted = ParseReplayTokens(text, error, script).has_value();
  EXPECT_TRUE(accepted) << QuotedForMessage(text) << ": " << error;
  return accepted;
}

// One line a terminal shows as it is: no control bytes, a newline only at its end, not long.
void ExpectOneLine(const std::string& message, const std::string& context) {
  std::size_t controls = 0;
  for (const char c : message) controls += static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
  EXPECT_EQ(controls, 0u) << context << ": " << QuotedForMessage(message);
  EXPECT_LE(message.size(), 240u) << context;
  EXPECT_FALSE(message.empty()) << context;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A folder of the test's own, and the runner as a process in it.
class HostileRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("bombdrop-hostile-" + std::string(test->name()) + "-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "out");
  }
  void TearDown() override { fs::remove_all(dir_); }

  struct Run {
    int status;  // the exit status, or 128 + the signal that ended the process
    std::string out, err;
  };

  // `shell` comes before the runner in the same sh, for limits set with ulimit and trap.
  Run Replay(const std::string& arguments, const std::string& shell = "") {
    const std::string command = "cd '" + dir_.string() + "' && " + shell + " exec '" +
                                BOMBDROP_REPLAY + "' " + arguments + " >stdout 2>stderr";
    const int status = std::system(command.c_str());
    Run run{-1, ReadFile(dir_ / "stdout"), ReadFile(dir_ / "stderr")};
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.status = 128 + WTERMSIG(status);
    return run;
  }

  // A refusal as the runner gives it: status 2, one line on standard error, nothing written.
  void ExpectRefused(const std::string& arguments, const std::string& named) {
    const Run run = Replay(arguments);
    EXPECT_EQ(run.status, 2) << arguments;
    ASSERT_FALSE(run.err.empty()) << arguments;
    EXPECT_EQ(run.err.back(), '\n') << arguments;
    ExpectOneLine(run.err.substr(0, run.err.size() - 1), arguments);
    EXPECT_NE(run.err.find(named), std::string::npos) << arguments << ": " << run.err;
    EXPECT_TRUE(fs::is_empty(dir_ / "out")) << arguments;
  }

  std::vector<std::string> OutFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_ / "out"))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

TEST(HostileScripts, WaitsBeyondTheProgramTimeLimitAreRefused) {
  // One day of program time, 86400000 ms, in one wait or as a sum: numbers whose product by 1000
  // or whose sum would overflow are among them.
  for (const char* text :
       {"wait:86400001", "wait:86400000 wait:1", "wait:43200000 space wait:43200001",
        "wait:9223372036854775", "wait:9223372036854775807", "wait:99999999999999999999999",
        "wait:9223372036854775807 wait:9223372036854775807"}) {
    const std::string error = Refusal(text);
    EXPECT_NE(error.find("program time limit"), std::string::npos) << text << ": " << error;
    EXPECT_NE(error.find("'wait:"), std::string::npos) << text << ": " << error;
  }
  for (const char* text : {"wait:86400000", "wait:43200000 space wait:43200000", "wait:0"})
    Accepted(text);
}

TEST(HostileScripts, ARunEndsWhereItsProgramTimePassesTheLimit) {
  // Waits within the limit, and then the program's own delays carry the run past it.
  std::string error;
  HeadlessBackend backend(*ParseReplayTokens("wait:86400000 type:a", error));
  Surface surface;
  backend.Wait(kProgramTimeLimitMs * 100, surface);  // to the limit exactly
  EXPECT_EQ(backend.TakeKey(surface), "a");
  try {
    backend.Wait(1, surface);
    FAIL() << "the run should have ended";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 2);
    EXPECT_NE(backend.Error().find("program time limit"), std::string::npos) << backend.Error();
  }
}

TEST(HostileScripts, TokensBeyondTheSizeLimitAreRefused) {
  EXPECT_NE(Refusal(std::string(kScriptLimitBytes + 1, ' ')).find("limit of 1048576 bytes"),
            std::string::npos);
  EXPECT_NE(Refusal("space" + std::string(kScriptLimitBytes, '\n'), true).find("1048576"),
            std::string::npos);
  // Up to the limit, one token may type them all: it stays one token, its keys one byte each.
  std::string error;
  const auto tokens = ParseReplayTokens("type:" + std::string(kScriptLimitBytes - 5, '7'), error);
  ASSERT_TRUE(tokens) << error;
  ASSERT_EQ(tokens->size(), 1u);
  EXPECT_EQ(tokens->front().text.size(), kScriptLimitBytes - 5);
}

TEST(HostileScripts, SnapshotNamesNoFileCanHaveAreRefusedWhenParsed) {
  struct Case {
    std::string name;
    const char* problem;
  };
  const std::vector<Case> refused = {
      {std::string("a\0b", 3), "control character"},
      {"a\x1b[2Jb", "control character"},
      {"a\x7f", "control character"},
      {"a\x01", "control character"},
      {"a/b", "folder separator"},
      {"a\\b", "folder separator"},
      {"..", "folder"},
      {".", "folder"},
      {"", "is empty"},
      {std::string(kSnapshotNameLimitBytes + 1, 'n'), "longer than 251 bytes"},
      {std::string(250, 'n') + "н", "longer than 251 bytes"},  // 252 bytes, 251 characters
      {"a:b", "cannot hold"},
      {"a*", "cannot hold"},
      {"a?b", "cannot hold"},
      {"<a>", "cannot hold"},
      {"a|b", "cannot hold"},
      {"\"a\"", "cannot hold"},
      {"con", "device"},
      {"NUL", "device"},
      {"Lpt1.x", "device"},
      {"a\xff", "UTF-8"},
      {"\xc0\xaf", "UTF-8"},  // "/" in two bytes
      {"\xed\xa0\x80", "UTF-8"},
  };
  for (const Case& c : refused) {
    for (const char* head : {"snap:", "shot:"}) {
      const std::string error = Refusal(std::string(head) + c.name + " space");
      EXPECT_NE(error.find(c.problem), std::string::npos) << QuotedForMessage(c.name) << error;
      EXPECT_NE(error.find(std::string("'") + head), std::string::npos) << error;
    }
  }
  for (const std::string& name :
       {std::string(kSnapshotNameLimitBytes, 'n'), std::string(249, 'n') + "н", std::string("ночь"),
        std::string("con2"), std::string("a.b"), std::string("..."), std::string("consul"),
        std::string("-menu-")}) {
    Accepted("snap:" + name);
  }
}

TEST_F(HostileRun, ARefusedRunWritesNoSnapshot) {
  // The bad name comes after good snapshots: none of them is written either.
  ExpectRefused("--keys 'space space snap:menu shot:" + std::string(300, 'n') + "' --out out",
                "longer than 251 bytes");
  WriteFile(dir_ / "bad.keys", std::string("space snap:menu\nshot:a\0b\n", 26));
  ExpectRefused("--script bad.keys --out out", "control character");
  // A folder so deep that a snapshot's path would be too long is found before the run too.
  const std::string deep = (dir_ / "out").string() + "/" + std::string(4000, 'd');
  const ReplayResult result = RunReplay("space snap:menu", deep);
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.error.find("too long"), std::string::npos) << result.error;
  EXPECT_TRUE(fs::is_empty(dir_ / "out"));
}

TEST_F(HostileRun, SnapshotFilesAreReplacedWholeNeverWrittenThrough) {
  ASSERT_EQ(Replay("--keys 'space space snap:menu' --out out").status, 0);
  const std::string menu = ReadFile(dir_ / "out/menu.png");
  ASSERT_GT(menu.size(), 4096u);
  const std::string page_keys = "--keys 'space space enter snap:menu' --out out";

  // A run killed while writing (here by the file size limit) leaves the previous file as it was;
  // at most its temporary file stays beside it.
  EXPECT_EQ(Replay(page_keys, "ulimit -f 4;").status, 128 + SIGXFSZ);
  EXPECT_EQ(ReadFile(dir_ / "out/menu.png"), menu);
  for (const std::string& name : OutFiles())
    EXPECT_TRUE(name == "menu.png" || name.rfind(".bombdrop-", 0) == 0) << name;
  for (const std::string& name : OutFiles())
    if (name != "menu.png") fs::remove(dir_ / "out" / name);

  // An overwrite that fails says so, keeps the previous file and leaves nothing else behind.
  const Run failed = Replay(page_keys, "trap '' XFSZ; ulimit -f 4;");
  EXPECT_EQ(failed.status, 2);
  EXPECT_NE(failed.err.find("cannot write snapshot"), std::string::npos) << failed.err;
  EXPECT_EQ(ReadFile(dir_ / "out/menu.png"), menu);
  EXPECT_EQ(OutFiles(), std::vector<std::string>{"menu.png"});

  // A link planted under the final name is replaced by the file; what it pointed at stays.
  WriteFile(dir_ / "victim", "keep");
  fs::remove(dir_ / "out/menu.png");
  fs::create_symlink(dir_ / "victim", dir_ / "out/menu.png");
  // A link to nowhere, under a name the writer might try, is not followed either.
  fs::create_symlink(dir_ / "made-through-a-link", dir_ / "out/page.png");
  ASSERT_EQ(Replay("--keys 'space space snap:menu enter snap:page' --out out").status, 0);
  EXPECT_EQ(ReadFile(dir_ / "victim"), "keep");
  EXPECT_FALSE(fs::exists(dir_ / "made-through-a-link"));
  EXPECT_FALSE(fs::is_symlink(dir_ / "out/menu.png"));
  EXPECT_FALSE(fs::is_symlink(dir_ / "out/page.png"));
  EXPECT_EQ(ReadFile(dir_ / "out/menu.png"), menu);
  EXPECT_EQ(OutFiles(), (std::vector<std::string>{"menu.png", "page.png"}));
}

TEST_F(HostileRun, SnapshotsWrittenToAFolderAreNotKeptInMemory) {
  const std::string out = (dir_ / "out").string();
  const std::string keys = "space space snap:a shot:b shot:c";
  EXPECT_TRUE(RunReplay(keys, out).snapshots.empty());
  ReplayOptions options;
  options.folder = out;
  EXPECT_EQ(RunReplay(keys, options).snapshots.size(), 3u);  // asked for
  EXPECT_EQ(RunReplay(keys).snapshots.size(), 3u);           // no folder: memory only
  EXPECT_EQ(OutFiles(), (std::vector<std::string>{"a.png", "b.png", "c.png"}));
}

TEST_F(HostileRun, ScriptsThatCannotBeReadAreRefused) {
  fs::create_directories(dir_ / "folder.keys");
  WriteFile(dir_ / "huge.keys", "");
  fs::resize_file(dir_ / "huge.keys", kScriptLimitBytes + 1);
  struct Case {
    std::string arguments;
    const char* named;
  };
  for (const Case& c : {
           Case{"--script folder.keys", "'folder.keys': it is a folder"},
           Case{"--script huge.keys", "'huge.keys': it is longer than the limit"},
           Case{"--script /dev/zero", "'/dev/zero': it is a device"},
           Case{"--script missing.keys", "'missing.keys': it cannot be opened"},
           // Opens, and its first read fails: the same as a read error further on.
           Case{"--script /proc/self/mem", "'/proc/self/mem': reading it failed"},
       }) {
    ExpectRefused(c.arguments + " --out out", c.named);
  }
}

TEST_F(HostileRun, AByteOrderMarkStartsAScriptFile) {
  WriteFile(dir_ / "bom.keys", "\xEF\xBB\xBF# the menu\nspace space snap:menu\n");
  EXPECT_EQ(Replay("--script bom.keys --out out").status, 0);
  EXPECT_EQ(OutFiles(), std::vector<std::string>{"menu.png"});
  fs::remove(dir_ / "out/menu.png");
  // Only at the start of a file: anywhere else it is part of a token.
  WriteFile(dir_ / "late.keys", "space \xEF\xBB\xBFspace snap:menu\n");
  ExpectRefused("--script late.keys --out out", "unknown token");
  EXPECT_NE(Refusal("\xEF\xBB\xBFspace").find("unknown token"), std::string::npos);
}

TEST(HostileScripts, MessagesQuoteTheTokenEscapedAndCut) {
  struct Case {
    std::string text;
    std::string shown;  // in the message
  };
  const std::vector<Case> cases = {
      {"\x1b]0;owned\x07", "'\\x1b]0;owned\\x07'"},
      {"\x1b[2Jjump", "'\\x1b[2Jjump'"},
      {"jump\xc2\x9b", "'jump\\xc2\\x9b'"},  // the one-character escape sequence opener
      {"jump\xff\xfe", "'jump\\xff\\xfe'"},
      {"it's\\", "'it\\'s\\\\'"},
      {"прыжок", "'прыжок'"},
      {std::string(100'000, 'x'), "'" + std::string(79, 'x') + "...'"},
      {"snap:" + std::string(100'000, '\x1b'), "'snap:\\x1b"},
      {"type:" + std::string(100'000, '\x80'), "'type:\\x80"},
      {"wait:" + std::string(100'000, '9'), "'wait:999"},
  };
  for (const Case& c : cases) {
    const std::string error = Refusal(c.text);
    ExpectOneLine(error, c.shown);
    EXPECT_NE(error.find(c.shown), std::string::npos) << QuotedForMessage(error);
  }
}

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// The window program's arguments and display names are quoted the other way: printable ASCII
// alone, in double quotes, cut where its caller asks.
TEST(HostileScripts, ArgumentsQuotedInPrintableAsciiAndCut) {
  struct Case {
    std::string text;
    std::size_t longest;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"--frobnicate", 41, "\"--frobnicate\""},
      {"", 41, "\"\""},
      {"\x1b]0;x\x07\n", 64, "\"\\x1B]0;x\\x07\\x0A\""},
      {"a\"b\\c'", 41, "\"a\\x22b\\x5Cc'\""},
      {"но", 41, "\"\\xD0\\xBD\\xD0\\xBE\""},
      {std::string(100'000, 'x'), 41, "\"" + std::string(40, 'x') + "...\""},
      // Sixteen escapes reach 65 bytes, past the 64 asked for: there the text is cut.
      {std::string(100'000, '\x1b'), 64, "\"" + Repeated("\\x1B", 16) + "...\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QuotedForMessage(c.text, c.longest, QuoteStyle::kAscii), c.shown);
  }
}

TEST_F(HostileRun, MessagesOfTheRunnerAreOneLine) {
  WriteFile(dir_ / "long.keys", "space " + std::string(1'000'000, 'x') + "\x1b[2J\n");
  ExpectRefused("--script long.keys --out out", "unknown token 'xxx");
  ExpectRefused("--keys 'space jump' --out \"$(printf 'no\\033[2Jwhere')\"",
                "folder 'no\\x1b[2Jwhere'");
  ExpectRefused("--script \"$(printf 'no\\nwhere')\"", "'no\\nwhere'");
}

TEST(HostileScripts, TypedTextIsStrictUtf8) {
  // Overlong forms (of "3", of "н"), surrogate halves, code points past U+10FFFF, cut sequences,
  // and character 0, which would begin an extended key.
  for (const char* text :
       {"type:\xc0\xb3", "type:\xe0\x80\xb3", "type:\xf0\x80\x80\xb3", "type:\xe0\x91\x8d",
        "type:\xc1\xbf", "type:\xed\xa0\x80", "type:\xed\xbf\xbf", "type:\xf4\x90\x80\x80",
        "type:\xf8\x88\x80\x80\x80", "type:\xd0", "type:a\xd0", "type:\x80", "type:\xc0\x80"}) {
    EXPECT_NE(Refusal(text).find("bad token 'type:"), std::string::npos) << text;
  }
  EXPECT_NE(Refusal(std::string("type:a\0H", 8)).find("character 0"), std::string::npos);
  std::string error;
  const auto typed = ParseReplayTokens("type:н№\xc2\xa0\x7f", error);
  ASSERT_TRUE(typed) << error;
  EXPECT_EQ(typed->front().text, "\xad\xfc\xff\x7f");
}

TEST_F(HostileRun, ArgumentsOfTheRunner) {
  struct Case {
    std::string arguments;
    int status;
    std::string out;  // on standard output
    std::string err;  // on standard error, one line
  };
  const std::vector<Case> cases = {
      {"--help", 0, "usage: bombdrop-replay --keys", ""},
      {"--keys space --help", 0, "Exit status:", ""},
      {"--version", 0, std::string("bombdrop-replay ") + BOMBDROP_VERSION + "\n", ""},
      {"", 2, "", "no tokens"},
      {"--out out", 2, "", "no tokens"},
      {"--keys", 2, "", "no value after --keys"},
      {"--keys space --script x.keys", 2, "", "give the tokens once"},
      {"--keys space --keys tab", 2, "", "give the tokens once"},
      {"--bogus", 2, "", "unknown argument '--bogus'"},
      {"--help", 0, "--variant N  the variant of the task", ""},
      {"\"$(printf 'x\\033[2J')\"", 2, "", "unknown argument 'x\\x1b[2J'"},
  };
  for (const Case& c : cases) {
    const Run run = Replay(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments;
    if (c.status == 0) {
      EXPECT_NE(run.out.find(c.out), std::string::npos) << c.arguments << ": " << run.out;
      EXPECT_EQ(run.err, "") << c.arguments;
    } else {
      EXPECT_EQ(run.out, "") << c.arguments;
      ASSERT_FALSE(run.err.empty()) << c.arguments;
      ExpectOneLine(run.err.substr(0, run.err.size() - 1), c.arguments);
      EXPECT_NE(run.err.find(c.err), std::string::npos) << c.arguments << ": " << run.err;
    }
  }
}

// A variant that is none is refused before anything runs, wherever it stands among the arguments.
TEST_F(HostileRun, VariantsOutsideTheRangeAreRefused) {
  const std::string run = "--keys 'space snap:title' --out out ";
  ExpectRefused("--variant 1000 " + run,
                "the variant is a whole number from 0 to 999, not \"1000\"");
  for (const char* value : {"-3", "7x", "' 7'", "+7", "0x7", "''", "00001", "7.0"})
    ExpectRefused(run + "--variant " + value, "the variant is a whole number from 0 to 999, not");
  ExpectRefused(run + "--variant", "no value after --variant");
  const Run leading_zeros = Replay(run + "--variant 007");
  EXPECT_EQ(leading_zeros.status, 0) << leading_zeros.err;
}

// A language that is none of the program's is refused before anything runs; the refusal, and
// every message, is said in Russian when the language asked for is Russian or, without one, when
// the system's locale is.
TEST_F(HostileRun, LanguagesThatAreNoneAreRefused) {
  const std::string run = "--keys 'space snap:title' --out out ";
  for (const char* value : {"''", "de", "ru_RU", "' ru'", "en-GB", "ukr", "rururururururururu"})
    ExpectRefused(run + "--language " + value, "unknown language");
  ExpectRefused(run + "--language=de", "unknown language \"de\"");
  ExpectRefused("--language xx " + run, "unknown language \"xx\": give ru, uk, be or en");
  ExpectRefused(run + "--language", "no value after --language");
  ExpectRefused(run + "--language ru --variant 1000", "вариант — целое число от 0 до 999");
  ExpectRefused(run + "--language en --variant 1000", "the variant is a whole number");
  const Run russian = Replay(run + "--language xx", "LC_ALL=ru_RU.UTF-8 LANG=C");
  EXPECT_EQ(russian.status, 2);
  EXPECT_NE(russian.err.find("неизвестный язык \"xx\""), std::string::npos) << russian.err;
  const Run english = Replay("--bad", "LC_ALL= LC_MESSAGES=en_GB.UTF-8 LANG=ru_RU.UTF-8");
  EXPECT_NE(english.err.find("unknown argument"), std::string::npos) << english.err;
  const Run taken = Replay(run + "--language be");
  EXPECT_EQ(taken.status, 0) << taken.err;
  EXPECT_TRUE(fs::exists(dir_ / "out" / "title.png"));
}

// The messages in each language, chosen by --language in any of its spellings or by the locale;
// --language wins over the locale, and a refused one leaves the locale's.
TEST_F(HostileRun, TheMessagesAreInTheLanguageAskedFor) {
  struct Case {
    std::string arguments;
    std::string environment;
    std::string said;
  };
  const std::vector<Case> cases = {
      {"--language uk --bogus", "", "невідомий аргумент '--bogus' (довідка: bombdrop-replay"},
      {"--language=be --bogus", "", "невядомы аргумент '--bogus' (даведка: bombdrop-replay"},
      {"--language EN --bogus", "LC_ALL=ru_RU.UTF-8", "unknown argument '--bogus'"},
      {"--language=Ru --bogus", "", "неизвестный аргумент '--bogus'"},
      {"--bogus", "LC_ALL= LANG=uk_UA.UTF-8", "невідомий аргумент"},
      {"--bogus", "LC_ALL= LC_MESSAGES=be_BY.UTF-8 LANG=C", "невядомы аргумент"},
      {"--language xx", "LC_ALL=be_BY.UTF-8", "невядомая мова \"xx\": пазначце ru, uk, be або en"},
      {"--keys space --language", "LC_ALL=uk_UA.UTF-8",
       "немає значення після --language: вкажіть ru, uk, be або en (довідка"},
      {"--script missing.keys", "LC_ALL=uk_UA.UTF-8",
       "не вдається прочитати сценарій 'missing.keys': його не вдається відкрити (немає такого "
       "файлу або теки)"},
      {"--keys space --out missing", "LC_ALL=be_BY.UTF-8",
       "папку 'missing': няма такога файла або папкі"},
  };
  for (const Case& c : cases) {
    const Run run = Replay(c.arguments, c.environment);
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << c.arguments << ": " << run.err;
  }
}

// Each hostile input with the status it must end with and the words its one line must hold: the
// case (not only that something failed) and the system's reason where the system refused.
TEST_F(HostileRun, EachFailureSaysWhichItIsAndWhy) {
  WriteFile(dir_ / "a-file", "");
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  // A terminal of our own, held open for the runs.
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(grantpt(terminal), 0);
  ASSERT_EQ(unlockpt(terminal), 0);
  const std::string terminal_path = ptsname(terminal);
  struct Case {
    std::string arguments;
    int status;
    std::vector<std::string> words;  // on standard error, one line; none for status 0
    std::string shell = "";
  };
  const std::string farewell = "space space up enter ";
  const std::vector<Case> cases = {
      // The program ends after the farewell: keys after it may stay unused, snapshots may not.
      {"--keys '" + farewell + "space space' --out out", 0, {}},
      {"--keys '" + farewell + "snap:f1 space shot:f2' --out out",
       2,
       {"ended before 2 snapshot tokens were used", "the first 'snap:f1'"}},
      {"--keys '" + farewell + "wait:600000 shot:late' --out out",
       2,
       {"snapshot token 'shot:late' was used"}},
      {"--keys 'type:' --out out", 2, {"'type:'", "there is no text to type"}},
      {"--keys 'type:1€' --out out", 2, {"no character '€' (U+20AC)", "position 2"}},
      {"--keys \"$(printf 'type:ab\\320')\" --out out", 2, {"not UTF-8", "position 3", "'\\xd0'"}},
      {"--keys \"$(printf 'type:я\\302\\205')\" --out out",
       2,
       {"no character '\\xc2\\x85' (U+0085)", "position 2"}},
      {"--keys space --out missing", 2, {"folder 'missing'", "No such file or directory"}},
      {"--keys space --out a-file", 2, {"folder 'a-file'", "Not a directory"}},
      // A full disk, as the file size limit makes it.
      {"--keys 'space space snap:m' --out out",
       2,
       {"cannot write snapshot 'out/m.png'", "File too large"},
       "trap '' XFSZ; ulimit -f 4;"},
      {"--script missing.keys", 2, {"it cannot be opened", "No such file or directory"}},
      {"--script /dev/null", 2, {"'/dev/null': it is a device"}},
      {"--script " + terminal_path, 2, {"it is a terminal"}},
      {"--script fifo", 2, {"'fifo': it is a named pipe that no program writes to"}},
      // A pipe with a writer is read to its end.
      {"--script /dev/stdin --out out", 0, {}, "printf 'space space snap:piped' |"},
  };
  for (const Case& c : cases) {
    const Run run = Replay(c.arguments, c.shell);
    const std::string context = c.shell + " " + c.arguments;
    EXPECT_EQ(run.status, c.status) << context << ": " << run.err;
    if (c.status == 0) {
      EXPECT_EQ(run.err, "") << context;
      continue;
    }
    ASSERT_FALSE(run.err.empty()) << context;
    EXPECT_EQ(run.err.back(), '\n') << context;
    ExpectOneLine(run.err.substr(0, run.err.size() - 1), context);
    for (const std::string& word : c.words)
      EXPECT_NE(run.err.find(word), std::string::npos) << context << ": " << run.err << word;
  }
  close(terminal);
  EXPECT_EQ(OutFiles(), std::vector<std::string>{"piped.png"});

  // Lost output is a failure too: the usage and the version into a full disk.
  for (const char* argument : {"--help", "--version"}) {
    const std::string command = "cd '" + dir_.string() + "' && '" + BOMBDROP_REPLAY + "' " +
                                argument + " >/dev/full 2>stderr";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << argument;
    const std::string err = ReadFile(dir_ / "stderr");
    EXPECT_NE(err.find("cannot write to standard output: No space left on device"),
              std::string::npos)
        << argument << ": " << err;
  }
}

// The runner started with the given arguments, its signals as a shell gives them to a program it
// starts in the foreground.
pid_t StartReplay(const std::vector<std::string>& arguments, bool close_standard_streams = false) {
  std::vector<char*> argv{const_cast<char*>(BOMBDROP_REPLAY)};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd <= 2; ++fd) {
    if (close_standard_streams) {
      posix_spawn_file_actions_addclose(&actions, fd);
    } else if (fd > 0) {
      posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_WRONLY, 0);
    }
  }
  pid_t pid = -1;
  if (posix_spawn(&pid, BOMBDROP_REPLAY, &actions, &attributes, argv.data(), environ) != 0)
    pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return pid;
}

TEST_F(HostileRun, ARunEndedBySignalWhileWritingLeavesNoTemporaryFile) {
  // Thousands of snapshots in a row: a run is writing one whenever it is ended. The temporary file
  // lives for a part of each, so that ending the runs at many moments hits it often.
  std::string keys = "space space";
  for (int i = 0; i < 4000; ++i) keys += " shot:a";
  const std::string out = (dir_ / "out").string();
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    for (int run = 0; run < 20; ++run) {
      const pid_t pid = StartReplay({"--keys", keys, "--out", out});
      ASSERT_GT(pid, 0);
      std::this_thread::sleep_for(std::chrono::microseconds(15000 + 1713 * run));
      kill(pid, sig);
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      // It ends by the signal, as a run without a file being written would.
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig << " " << status;
      for (const std::string& name : OutFiles())
        EXPECT_EQ(name, "a.png") << "signal " << sig << ", run " << run;
    }
  }
  // What was written before is whole: a PNG to its last chunk.
  const std::string png = ReadFile(dir_ / "out/a.png");
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
}

TEST_F(HostileRun, ClosedStandardStreamsAreOpenedOnDevNull) {
  // Started with 0, 1 and 2 closed and held reading a pipe, the runner shows what they are.
  const fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const pid_t pid =
      StartReplay({"--script", fifo.string(), "--out", (dir_ / "out").string()}, true);
  ASSERT_GT(pid, 0);
  const int writer = open(fifo.c_str(), O_WRONLY);  // once the runner reads
  ASSERT_GE(writer, 0);
  for (int fd = 0; fd <= 2; ++fd) {
    const fs::path link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
    EXPECT_EQ(fs::read_symlink(link), "/dev/null") << fd;
  }
  const std::string keys = "space space snap:menu";
  EXPECT_EQ(write(writer, keys.data(), keys.size()), ssize_t(keys.size()));
  close(writer);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(OutFiles(), std::vector<std::string>{"menu.png"});
}

}  // namespace
}  // namespace bombdrop
