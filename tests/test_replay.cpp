// The headless back end and the replay runner: tokens, program time, snapshots, exit statuses.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "display/font.h"
#include "display/keys.h"
#include "display/surface.h"
#include "platform/headless/headless.h"
#include "platform/headless/snapshot.h"
#include "replay_run.h"

namespace bombdrop {
namespace {

// Checks key tokens, program time and snapshots on a HeadlessBackend held in the test, the
// embedded font against the font file, and the replay runner both as a separate process and
// through RunReplay. Token text goes through Tokens into the back end, and each TakeKey or Wait is
// handed a Surface, the screen a snapshot copies at that moment. Program time moves only through
// those calls, so the times expected here are exact. When text does not parse, Tokens records the
// failure and returns an empty list, so the test goes on without touching an empty optional.
std::vector<ReplayToken> Tokens(std::string_view text) {
  std::string error;
  auto tokens = ParseReplayTokens(text, error);
  EXPECT_TRUE(tokens) << error;
  return tokens ? *tokens : std::vector<ReplayToken>{};
}

// A poll loop that notes the program time at which each key arrives.
std::vector<std::pair<std::string, std::int64_t>> KeyTimes(HeadlessBackend& backend, int keys) {
  std::vector<std::pair<std::string, std::int64_t>> seen;
  Surface surface;
  // An empty string from TakeKey means that no key was due. Asking for more keys than the tokens
  // hold does not loop for ever: the first empty poll after the last token throws ProgramEnd.
  while (static_cast<int>(seen.size()) < keys) {
    std::string key = backend.TakeKey(surface);
    // The time is read after the poll, so it includes the milliseconds spent by the empty polls
    // before this key.
    if (!key.empty()) seen.emplace_back(key, backend.ProgramTimeUs());
  }
  return seen;
}

TEST(ReplayTokens, KeysByTheirNames) {
  // Eighteen tokens give nineteen keys, as type: gives one key per character. The Cyrillic letter
  // is two bytes in UTF-8 but arrives as the single byte 0xAD.
  HeadlessBackend backend(
      Tokens("space enter esc tab bksp up down left right home end pgup pgdn "
             "ins del f1 f10 type:3н"));
  const std::vector<std::string> keys = {" ",
                                         "\r",
                                         "\x1b",
                                         "\t",
                                         "\b",
                                         std::string(KeyText(Key::kUp)),
                                         std::string(KeyText(Key::kDown)),
                                         std::string(KeyText(Key::kLeft)),
                                         std::string(KeyText(Key::kRight)),
                                         std::string(KeyText(Key::kHome)),
                                         std::string(KeyText(Key::kEnd)),
                                         std::string(KeyText(Key::kPgUp)),
                                         std::string(KeyText(Key::kPgDn)),
                                         std::string(KeyText(Key::kIns)),
                                         std::string(KeyText(Key::kDel)),
                                         std::string(KeyText(Key::kF1)),
                                         std::string(KeyText(Key::kF10)),
                                         "3",
                                         "\xad"};
  // The count comes from the expected list, and KeyTimes returns exactly that many pairs or
  // throws, so index i exists in both lists.
  const auto seen = KeyTimes(backend, static_cast<int>(keys.size()));
  for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(seen[i].first, keys[i]) << i;
}

TEST(ReplayTokens, BadTokensAreNamed) {
  struct Case {
    const char* text;
    const char* named;
  };
  // The message must quote the bad token itself, not the good one before it: for "space jump" it
  // names 'jump'. The last case types the euro sign, for which there is no key byte, and only the
  // head of its token is looked for.
  for (const Case& c :
       {Case{"space jump", "'jump'"}, Case{"wait:12x", "'wait:12x'"}, Case{"wait:", "'wait:'"},
        Case{"wait:-5", "'wait:-5'"}, Case{"f11", "'f11'"}, Case{"snap:../x", "'snap:../x'"},
        Case{"shot:", "'shot:'"}, Case{"type:\xe2\x82\xac", "type:"}}) {
    std::string error;
    EXPECT_FALSE(ParseReplayTokens(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.named), std::string::npos) << c.text << ": " << error;
  }
}

TEST(ReplayTokens, ScriptCommentsAreWholeLines) {
  std::string error;
  // The last argument turns on the script rules. The second comment line is indented and still
  // counts as one; the double space and the newline add no empty tokens, which leaves space and
  // tab.
  const auto tokens = ParseReplayTokens("# intro\n  # title\nspace  tab\n", error, true);
  ASSERT_TRUE(tokens);
  EXPECT_EQ(tokens->size(), 2u);
}

TEST(HeadlessTime, EmptyPollsTakeAMillisecondDelaysTenMicrosecondsACount) {
  HeadlessBackend backend(Tokens("wait:5 space"));
  Surface surface;
  // The key is due at 5000 microseconds, so this poll finds nothing and moves the time from 0 to
  // 1000.
  EXPECT_EQ(backend.TakeKey(surface), "");
  EXPECT_EQ(backend.ProgramTimeUs(), 1000);
  // The count is in units of ten microseconds: 200000 of them are 2000000, added to the 1000
  // already spent.
  backend.Wait(200000, surface);
  EXPECT_EQ(backend.ProgramTimeUs(), 2001000);
  EXPECT_EQ(backend.TakeKey(surface), " ");  // fell due during the delay
  // A poll that returns a key costs no program time.
  EXPECT_EQ(backend.ProgramTimeUs(), 2001000);
}

TEST(HeadlessTime, WaitsAddUpToOneTimeline) {
  HeadlessBackend backend(Tokens("wait:3 type:a wait:2 type:b type:c"));
  const auto seen = KeyTimes(backend, 3);
  // Each wait counts from the moment the one before it ended: a is due at 3 ms, b at 3 + 2 = 5 ms,
  // and c, with no wait of its own, at the same 5 ms.
  EXPECT_EQ(seen[0], (std::pair<std::string, std::int64_t>{"a", 3000}));
  EXPECT_EQ(seen[1], (std::pair<std::string, std::int64_t>{"b", 5000}));
  EXPECT_EQ(seen[2], (std::pair<std::string, std::int64_t>{"c", 5000}));
}

TEST(HeadlessTime, UsedUpTokensEndTheRunAtTheNextEmptyPoll) {
  HeadlessBackend backend(Tokens("space tab"));
  Surface surface;
  EXPECT_EQ(backend.TakeKey(surface), " ");
  EXPECT_EQ(backend.TakeKey(surface), "\t");
  // The back end ends a program by throwing ProgramEnd out of TakeKey, with the exit status
  // inside. FAIL is reached only if the poll returns normally.
  try {
    backend.TakeKey(surface);
    FAIL() << "the run should have ended";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
  }
}

TEST(HeadlessSnapshots, SnapWaitsUntilTheKeysBeforeItAreRead) {
  HeadlessBackend backend(Tokens("type:a snap:one type:b shot:two"));
  Surface surface;
  // Pixel 0 marks the moment: its value in a snapshot tells which state of the surface was copied.
  surface.pixels[0] = 1;
  EXPECT_EQ(backend.TakeKey(surface), "a");
  EXPECT_TRUE(backend.Snapshots().empty());
  surface.pixels[0] = 2;
  EXPECT_EQ(backend.TakeKey(surface), "");  // the empty poll takes the snapshot
  // This must stop the test when the name is missing, since at() would throw.
  ASSERT_EQ(backend.Snapshots().count("one"), 1u);
  EXPECT_EQ(backend.Snapshots().at("one").pixels[0], 2);
  // The tokens after it take effect at once: a shot shows the same moment.
  EXPECT_EQ(backend.Snapshots().at("two").pixels[0], 2);
  surface.pixels[0] = 3;
  // The poll that took the snapshots returned no key, so b arrives only now. The shot after it did
  // not wait for b to be read, as a snap would have.
  EXPECT_EQ(backend.TakeKey(surface), "b");
}

TEST(HeadlessSnapshots, PngHoldsAttributesAndPalette) {
  Surface surface;
  // Palette entries differ from their own indexes, so a writer that mixed up the two would show:
  // entry 0 is colour 9, entry 1 is 57, entry 8 is 56 and entry 15 is 63.
  for (int i = 0; i < 16; ++i)
    surface.palette[i] = static_cast<std::uint8_t>(i == 0 ? 9 : 56 + i % 8);
  for (std::size_t i = 0; i < surface.pixels.size(); ++i) surface.pixels[i] = i % 16;
  const auto path = std::filesystem::temp_directory_path() / "bombdrop-snapshot-test.png";
  ASSERT_TRUE(WriteSnapshotPng(path.string(), surface));

  std::FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  // Reads everything before the image data; the getters below have nothing to return until this
  // has run.
  png_read_info(png, info);
  EXPECT_EQ(png_get_image_width(png, info), 640u);
  EXPECT_EQ(png_get_image_height(png, info), 350u);
  // At eight bits a pixel is one byte, so a decoded row can be compared directly with 640 entries
  // of the surface.
  EXPECT_EQ(png_get_bit_depth(png, info), 8);
  EXPECT_EQ(png_get_color_type(png, info), PNG_COLOR_TYPE_PALETTE);
  png_colorp palette = nullptr;
  int entries = 0;
  // The palette pointer refers to memory owned by the libpng structures and is valid only until
  // they are destroyed.
  png_get_PLTE(png, info, &palette, &entries);
  ASSERT_EQ(entries, 16);
  EXPECT_EQ(palette[0].red, 0);
  // Colours have six bits, the lower three giving two thirds of blue, green and red and the upper
  // three the last third. Colour 9 is 001001, full blue without red; 57 is 111001, where red has
  // only its third, 0x55.
  EXPECT_EQ(palette[0].blue, 0xFF);  // colour 9, the sky
  EXPECT_EQ(palette[1].red, 0x55);   // colour 57
  std::vector<png_byte> row(640);
  bool rows_match = true;
  // Rows can only be read from the top down. The result is gathered in one flag, so a bad picture
  // gives one failure instead of up to 224000.
  for (int y = 0; y < 350; ++y) {
    png_read_row(png, row.data(), nullptr);
    for (int x = 0; x < 640; ++x) rows_match &= row[x] == surface.pixels[y * 640 + x];
  }
  EXPECT_TRUE(rows_match);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  std::filesystem::remove(path);
  // A file that cannot be created is reported by the return value.
  EXPECT_FALSE(WriteSnapshotPng("/nonexistent-folder/x.png", surface));
}

TEST(FontFile, EmbeddedGlyphsAreTheConsoleFontsOwn) {
  gzFile in = gzopen(BOMBDROP_FONT_FILE, "rb");
  ASSERT_NE(in, nullptr);
  // Four header bytes come before the glyphs, hence the 4 in each file index. With 14 rows to a
  // glyph, 'A' (65) starts at 910 in the embedded table and at 914 in the file.
  std::vector<unsigned char> file(4 + kFontBytes);
  ASSERT_EQ(gzread(in, file.data(), static_cast<unsigned>(file.size())),
            static_cast<int>(file.size()));
  gzclose(in);
  // The braces around the characters make them int, as a list in a range-for must have one element
  // type.
  for (const int glyph : {16, 17, int{'A'}, int{'0'}, 0x80 /* А */, 0xAF /* п */, 0xEF /* я */}) {
    for (int r = 0; r < kGlyphHeight; ++r)
      EXPECT_EQ(kFontGlyphs[glyph * kGlyphHeight + r], file[4 + glyph * kGlyphHeight + r]) << glyph;
  }
}

// Every glyph but the six letters the font draws as other signs (≥ ≤ ⌠ ⌡ ÷ ≈) is the font's
// own; those are made from its letters: Є є Э э turned over, Ї ї I i with the dots of Ё ё beside
// the stem, Ў ў У у with a breve.
TEST(FontFile, TheLettersTheFontLacksAreMadeFromItsOwn) {
  gzFile in = gzopen(BOMBDROP_FONT_FILE, "rb");
  ASSERT_NE(in, nullptr);
  std::vector<unsigned char> file(4 + kFontBytes);
  ASSERT_EQ(gzread(in, file.data(), static_cast<unsigned>(file.size())),
            static_cast<int>(file.size()));
  gzclose(in);
  struct Made {
    int code;
    const char* rows[kGlyphHeight];
  };
  const Made made[] = {
      {0xF2, /* Є */
       {"........", "........", ".#####..", "##...##.", "##......", "####....", "##......",
        "##......", "##...##.", "##...##.", ".#####..", "........", "........", "........"}},
      {0xF3, /* є */
       {"........", "........", "........", "........", "........", ".#####..", "##...##.",
        "####....", "##......", "##...##.", ".#####..", "........", "........", "........"}},
      {0xF4, /* Ї */
       {".##..##.", ".##..##.", "........", "..####..", "...##...", "...##...", "...##...",
        "...##...", "...##...", "...##...", "..####..", "........", "........", "........"}},
      {0xF5, /* ї */
       {"........", "........", ".##..##.", ".##..##.", "........", "..###...", "...##...",
        "...##...", "...##...", "...##...", "..####..", "........", "........", "........"}},
      {0xF6, /* Ў */
       {".#...#..", "..###...", "........", "##...##.", "##...##.", "##...##.", "##...##.",
        ".######.", ".....##.", "##...##.", ".#####..", "........", "........", "........"}},
      {0xF7, /* ў */
       {"........", "........", ".#...#..", "..###...", "........", "##...##.", "##...##.",
        "##...##.", "##...##.", "##...##.", ".######.", ".....##.", ".#####..", "........"}},
  };
  // The 250 glyphs outside 0xF2 to 0xF7 must match the file byte for byte; the first difference
  // ends the test.
  for (int glyph = 0; glyph < 256; ++glyph) {
    if (glyph >= 0xF2 && glyph <= 0xF7) continue;
    for (int r = 0; r < kGlyphHeight; ++r)
      ASSERT_EQ(kFontGlyphs[glyph * kGlyphHeight + r], file[4 + glyph * kGlyphHeight + r]) << glyph;
  }
  for (const Made& m : made) {
    // Each row is turned back into text, so that a failure shows the drawing. The highest bit is
    // the leftmost column: 0xC0 becomes "##......".
    for (int r = 0; r < kGlyphHeight; ++r) {
      std::string row;
      for (int c = 0; c < 8; ++c)
        row += kFontGlyphs[m.code * kGlyphHeight + r] & (0x80 >> c) ? '#' : '.';
      EXPECT_EQ(row, m.rows[r]) << std::hex << m.code << " row " << std::dec << r;
    }
  }
}

// The arguments are pasted into a shell command as they stand, so callers quote token lists
// themselves. Messages are discarded because only the status is checked.
int RunReplayTool(const std::string& arguments) {
  const std::string command =
      "'" + std::string(BOMBDROP_REPLAY) + "' " + arguments + " 2>/dev/null";
  // system() returns a wait status, not the exit code, so it has to be unpacked. A shell that did
  // not exit normally gives -1, which no expected status equals.
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ReplayTool, ExitStatuses) {
  const auto folder = std::filesystem::temp_directory_path() / "bombdrop-replay-test";
  // The folder has to exist first: the runner refuses a missing one, even when no token takes a
  // snapshot.
  std::filesystem::create_directories(folder);
  EXPECT_EQ(RunReplayTool("--keys 'space space snap:menu' --out " + folder.string()), 0);
  EXPECT_TRUE(std::filesystem::exists(folder / "menu.png"));
  EXPECT_EQ(RunReplayTool("--keys 'space jump' --out " + folder.string()), 2);
  EXPECT_EQ(RunReplayTool("--keys 'space' --out /nonexistent-folder"), 2);
  EXPECT_EQ(RunReplayTool("--keys"), 2);
  EXPECT_EQ(RunReplayTool("--script /nonexistent-script"), 2);
  // The exit item ends the program itself; keys after it may go unused, a snapshot may not.
  EXPECT_EQ(RunReplayTool("--keys 'space space up enter space' --out " + folder.string()), 0);
  EXPECT_EQ(RunReplayTool("--keys 'space space up enter snap:never' --out " + folder.string()), 2);
  std::filesystem::remove_all(folder);
}

TEST(ReplayRun, SnapshotsOfTheMenuCarryItsPalette) {
  // Without a folder the snapshots come back in the result. Bad tokens also come back as a result,
  // with status 2, so the test process carries on.
  const ReplayResult result = RunReplay("space space snap:menu");
  EXPECT_EQ(result.status, 0);
  ASSERT_EQ(result.snapshots.count("menu"), 1u);
  EXPECT_EQ(result.snapshots.at("menu").palette[0], 1);  // the menu's dark blue background
  EXPECT_EQ(RunReplay("space nonsense").status, 2);
}

}  // namespace
}  // namespace bombdrop
