// What the Windows back end adds: the keys of its window messages, and files named in Russian.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "display/keys.h"
#include "platform/files.h"
#include "platform/stream_text.h"
#include "platform/win32/keys.h"
#include "replay_run.h"

namespace bombdrop {
namespace {

TEST(Win32Keys, VirtualKeysByTheirNames) {
  struct Case {
    unsigned key;
    std::optional<Key> name;  // none: no key of the program
  };
  for (const Case& c :
       {Case{VK_RETURN, Key::kEnter}, Case{VK_ESCAPE, Key::kEsc}, Case{VK_TAB, Key::kTab},
        Case{VK_BACK, Key::kBackspace}, Case{VK_UP, Key::kUp}, Case{VK_DOWN, Key::kDown},
        Case{VK_LEFT, Key::kLeft}, Case{VK_RIGHT, Key::kRight}, Case{VK_HOME, Key::kHome},
        Case{VK_END, Key::kEnd}, Case{VK_PRIOR, Key::kPgUp}, Case{VK_NEXT, Key::kPgDn},
        Case{VK_INSERT, Key::kIns}, Case{VK_DELETE, Key::kDel}, Case{VK_F1, Key::kF1},
        Case{VK_F10, Key::kF10},
        // Their characters come as character messages, or they mean nothing.
        Case{'A', {}}, Case{'7', {}}, Case{VK_SPACE, {}}, Case{VK_NUMPAD8, {}}, Case{VK_F11, {}},
        Case{VK_SHIFT, {}}, Case{VK_MENU, {}}}) {
    EXPECT_EQ(KeyTextForVirtualKey(c.key), c.name ? std::string(KeyText(*c.name)) : "") << c.key;
  }
}

TEST(Win32Keys, TypedCharactersInCodePage866) {
  struct Case {
    unsigned unit;
    std::optional<char> key;
  };
  for (const Case& c :
       {Case{'a', 'a'}, Case{' ', ' '}, Case{'3', '3'}, Case{0x0410, '\x80'} /* А */,
        Case{0x043D, '\xad'} /* н */, Case{0x0422, '\x92'} /* Т */, Case{0x0451, '\xf1'} /* ё */,
        // Enter, Tab, Backspace, Esc and Ctrl+letters come as keys, or not at all.
        Case{'\r', std::nullopt}, Case{'\t', std::nullopt}, Case{0x08, std::nullopt},
        Case{0x1b, std::nullopt}, Case{0x01, std::nullopt}, Case{0x7f, std::nullopt},
        Case{0x20AC, std::nullopt} /* € */, Case{0xD83D, std::nullopt},
        Case{0xDE00, std::nullopt}}) {
    EXPECT_EQ(KeyForTypedUnit(c.unit), c.key) << std::hex << c.unit;
  }
}

std::string Utf8(const std::wstring& wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, s.data(), size, nullptr, nullptr);
  s.pop_back();
  return s;
}

// A folder of its own in the temporary folder, named in Russian, removed afterwards.
class RussianNames : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    folder_ = std::wstring(temp) + L"снимки-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
    utf8_folder_ = Utf8(folder_);
  }
  void TearDown() override {
    for (const std::wstring& name : Names()) DeleteFileW((folder_ + L"\\" + name).c_str());
    RemoveDirectoryW((folder_ + L"\\папка").c_str());
    RemoveDirectoryW(folder_.c_str());
  }
  // The names in the folder, as the system lists them.
  std::vector<std::wstring> Names() const {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const HANDLE find = FindFirstFileW((folder_ + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
      const std::wstring name = found.cFileName;
      if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
  }
  std::optional<std::string> Read(const std::string& path, std::size_t max_bytes = 1 << 20) {
    return ReadWholeFile(path, max_bytes, failure_);
  }
  std::wstring folder_;
  std::string utf8_folder_;
  ReadFailure failure_ = ReadFailure::kNone;
};

TEST_F(RussianNames, WrittenReadAndReplaced) {
  EXPECT_TRUE(IsWritableFolder(utf8_folder_));
  const std::string file = utf8_folder_ + "\\меню.png";
  ASSERT_TRUE(WriteWholeFile(file, {1, 2, 3, 4}));
  ASSERT_TRUE(WriteWholeFile(file, {5, 6}));  // over the old one
  EXPECT_EQ(Read(file), std::string("\x05\x06"));
  EXPECT_EQ(failure_, ReadFailure::kNone);
  // The file under its own name, and nothing left beside it.
  EXPECT_EQ(Names(), std::vector<std::wstring>{L"меню.png"});
  // Forward slashes, as the replay runner joins its folder and a snapshot's name, do as well.
  std::string forward = file;
  for (char& c : forward) c = c == '\\' ? '/' : c;
  EXPECT_EQ(Read(forward), std::string("\x05\x06"));
}

TEST_F(RussianNames, FailuresSayWhy) {
  EXPECT_FALSE(Read(utf8_folder_ + "\\ключи.txt"));
  EXPECT_EQ(failure_, ReadFailure::kCannotOpen);
  EXPECT_FALSE(Read(utf8_folder_));
  EXPECT_EQ(failure_, ReadFailure::kIsFolder);
  ASSERT_TRUE(WriteWholeFile(utf8_folder_ + "\\ключи.txt", {'a', 'b', 'c'}));
  EXPECT_FALSE(Read(utf8_folder_ + "\\ключи.txt", 2));
  EXPECT_EQ(failure_, ReadFailure::kTooLarge);
  EXPECT_EQ(Read(utf8_folder_ + "\\ключи.txt", 3), std::string("abc"));
  EXPECT_FALSE(Read("\xff\xfe"));  // not UTF-8

  EXPECT_FALSE(WriteWholeFile(utf8_folder_ + "\\нет\\меню.png", {1}));
  // A folder under the name is not replaced.
  ASSERT_TRUE(CreateDirectoryW((folder_ + L"\\папка").c_str(), nullptr));
  EXPECT_FALSE(WriteWholeFile(utf8_folder_ + "\\папка", {1}));
  EXPECT_EQ(Names().size(), 2u);  // ключи.txt and папка: no temporary file left behind

  EXPECT_FALSE(IsWritableFolder(utf8_folder_ + "\\нет"));
  EXPECT_FALSE(IsWritableFolder(utf8_folder_ + "\\ключи.txt"));  // a file, not a folder
  EXPECT_FALSE(IsWritableFolder(""));
}

// Each failure the system reports comes with its reason, in one line; a success clears it.
TEST_F(RussianNames, FailuresCarryTheSystemsReason) {
  const auto expect_reason = [](const char* what) {
    const std::string& reason = FileFailureReason();
    EXPECT_FALSE(reason.empty()) << what;
    EXPECT_EQ(reason.find_first_of("\r\n"), std::string::npos) << what << ": " << reason;
    EXPECT_NE(reason.back(), '.') << what << ": " << reason;
  };
  EXPECT_FALSE(Read(utf8_folder_ + "\\ключи.txt"));
  expect_reason("a missing script");
  EXPECT_FALSE(WriteWholeFile(utf8_folder_ + "\\нет\\меню.png", {1}));
  expect_reason("a missing folder");
  EXPECT_FALSE(IsWritableFolder(utf8_folder_ + "\\нет"));
  expect_reason("a missing folder to write to");
  ASSERT_TRUE(WriteWholeFile(utf8_folder_ + "\\ключи.txt", {'a'}));
  EXPECT_EQ(FileFailureReason(), "");
  EXPECT_FALSE(IsWritableFolder(utf8_folder_ + "\\ключи.txt"));
  expect_reason("a file as folder");
  // A device is never read: it may have no end.
  EXPECT_FALSE(Read("NUL"));
  EXPECT_EQ(failure_, ReadFailure::kIsDevice);
}

TEST(Win32Paths, NamesJoinedToFoldersAsWindowsJoinsThem) {
  struct Case {
    std::string folder, joined;
  };
  for (const Case& c : {
           Case{"снимки", "снимки\\a.png"},
           Case{"C:\\снимки", "C:\\снимки\\a.png"},
           Case{"C:\\снимки\\", "C:\\снимки\\a.png"},
           Case{"C:/снимки/", "C:/снимки/a.png"},
           Case{"C:", "C:a.png"},  // the drive's current folder, not its top
           Case{"C:\\", "C:\\a.png"},
           Case{"\\\\?\\C:\\снимки", "\\\\?\\C:\\снимки\\a.png"},
           Case{"\\\\server\\share", "\\\\server\\share\\a.png"},
           Case{".", ".\\a.png"},
       }) {
    EXPECT_EQ(PathInFolder(c.folder, "a.png"), c.joined) << c.folder;
  }
}

// "C:" alone is the current folder of drive C:, as everywhere in Windows.
TEST_F(RussianNames, ADriveAloneIsItsCurrentFolder) {
  wchar_t before[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, before), 0u);
  ASSERT_EQ(folder_.substr(0, 2), L"C:");
  ASSERT_TRUE(SetCurrentDirectoryW(folder_.c_str()));
  const bool writable = IsWritableFolder("C:");
  const bool written = WriteWholeFile(PathInFolder("C:", "меню.png"), {1, 2});
  const ReplayResult run = RunReplay("space snap:титул", "C:");
  SetCurrentDirectoryW(before);
  EXPECT_TRUE(writable);
  EXPECT_TRUE(written);
  EXPECT_EQ(run.status, 0) << run.error;
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"меню.png", L"титул.png"}));
  EXPECT_EQ(GetFileAttributesW(L"C:\\меню.png"), INVALID_FILE_ATTRIBUTES);
}

// A folder named in the long form that takes paths past 260 characters: the snapshots go there.
TEST_F(RussianNames, LongFormFoldersTakeTheSnapshots) {
  const std::string long_form = "\\\\?\\" + utf8_folder_;
  EXPECT_TRUE(IsWritableFolder(long_form));
  const ReplayResult run = RunReplay("space snap:титул space snap:меню", long_form);
  EXPECT_EQ(run.status, 0) << run.error;
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"меню.png", L"титул.png"}));
  // Forward slashes are no separators in that form: such a folder is refused before the run.
  EXPECT_FALSE(IsWritableFolder(long_form + "/."));
}

// Without long paths turned on, Windows opens no path past 259 characters: a snapshot whose path
// (or its temporary file's) would be longer is refused before the run, unless the folder is given
// in the long form.
TEST_F(RussianNames, SnapshotPathsPastTheSystemsLimitRefusedBeforeTheRun) {
  using LongPathsEnabled = BOOLEAN(WINAPI*)();
  const auto enabled = reinterpret_cast<LongPathsEnabled>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlAreLongPathsEnabled")));
  if (enabled && enabled()) GTEST_SKIP() << "long paths are turned on here";
  // A folder whose full path is 200 characters.
  const std::wstring deep = folder_ + L"\\" + std::wstring(200 - folder_.size() - 1, L'd');
  ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr));
  struct Case {
    std::size_t name_length;  // the snapshot's path: 200 + 1 + this + 4
    bool fits;
  };
  for (const Case& c : {Case{1, true}, Case{54, true}, Case{55, false}, Case{200, false}}) {
    const std::string name(c.name_length, 'n');
    const ReplayResult plain = RunReplay("space snap:" + name, Utf8(deep));
    EXPECT_EQ(plain.status, c.fits ? 0 : 2) << c.name_length << ": " << plain.error;
    if (!c.fits) {
      EXPECT_NE(plain.error.find("too long"), std::string::npos) << plain.error;
    }
    const ReplayResult long_form = RunReplay("space snap:" + name, "\\\\?\\" + Utf8(deep));
    EXPECT_EQ(long_form.status, 0) << c.name_length << ": " << long_form.error;
  }
  // Written: the fitting ones twice over, the others in the long form alone.
  for (const std::size_t length : {1, 54, 55, 200}) {
    const std::wstring file = L"\\\\?\\" + deep + L"\\" + std::wstring(length, L'n') + L".png";
    EXPECT_NE(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES) << length;
    DeleteFileW(file.c_str());
  }
  RemoveDirectoryW(deep.c_str());
}

// The program's texts reach a console as Unicode, whatever its code page, and anything else as
// the UTF-8 bytes.
TEST(Win32Console, TextToAConsoleAsUnicodeAndElsewhereAsUtf8) {
  struct Case {
    std::string utf8;
    std::wstring shown;
  };
  const std::vector<Case> cases = {
      {"«Задание 5»", L"«Задание 5»"},
      {"ёЁ №1 — ok", L"ёЁ №1 — ok"},
      {"snap:\xff", L"snap:\xFFFD"},  // not UTF-8: the replacement character
  };
  wchar_t temp[MAX_PATH];
  ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
  const std::wstring path = std::wstring(temp) + L"поток-" + std::to_wstring(GetCurrentProcessId());
  std::FILE* file = _wfopen(path.c_str(), L"wb");
  ASSERT_NE(file, nullptr);
  for (const Case& c : cases) EXPECT_TRUE(WriteToStream(file, c.utf8));
  std::fclose(file);
  ReadFailure failure{};
  EXPECT_EQ(ReadWholeFile(Utf8(path), 1000, failure),
            cases[0].utf8 + cases[1].utf8 + cases[2].utf8);
  DeleteFileW(path.c_str());

  // A console of the test's own, in place of whatever it was started with. Wine makes a working
  // one only where it has a display to show it on.
  FreeConsole();
  AllocConsole();
  const UINT code_page = GetConsoleOutputCP();
  SetConsoleOutputCP(866);
  // A screen of its own, not shown, read back character by character.
  const HANDLE screen =
      CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  DWORD mode = 0;
  if (screen == INVALID_HANDLE_VALUE || !GetConsoleMode(screen, &mode)) {
    FreeConsole();
    GTEST_SKIP() << "no console to write to here (wine without a display)";
  }
  std::FILE* console = _fdopen(_open_osfhandle(reinterpret_cast<intptr_t>(screen), _O_WRONLY), "w");
  ASSERT_NE(console, nullptr);
  SHORT row = 0;
  for (const Case& c : cases) {
    EXPECT_TRUE(WriteToStream(console, c.utf8 + "\n")) << c.utf8;
    std::wstring shown(c.shown.size() + 2, L'\0');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(screen, shown.data(), static_cast<DWORD>(shown.size()), {0, row++},
                                &read);
    EXPECT_EQ(shown.substr(0, c.shown.size() + 1), c.shown + L" ") << c.utf8;
  }
  std::fclose(console);
  SetConsoleOutputCP(code_page);
  FreeConsole();
}

}  // namespace
}  // namespace bombdrop
