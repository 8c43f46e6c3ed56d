// The variants of the task: each starts the heights where its own seed leads, the pictures stay
// those of the task, and the option is read alike by every front of the program.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/scenario.h"
#include "platform/options.h"
#include "replay_run.h"

namespace bombdrop {
namespace {

// The heights of the screens of `tokens`, in the order the text: tokens name them: "= H м" of
// the short statement, "высоте H" of the full one.
std::vector<int> HeightsShown(const std::string& tokens, int variant) {
  ReplayOptions options;
  options.variant = variant;
  const ReplayResult run = RunReplay(tokens, options);
  EXPECT_EQ(run.status, 0) << run.error;
  std::vector<int> heights;
  for (int i = 1; run.texts.count("s" + std::to_string(i)); ++i) {
    const std::string& text = run.texts.at("s" + std::to_string(i));
    std::smatch found;
    static const std::regex height("(?:= |высоте +)([0-9]+) м");
    EXPECT_TRUE(std::regex_search(text, found, height)) << text;
    heights.push_back(found.empty() ? 0 : std::stoi(found[1]));
  }
  return heights;
}

// To the menu; the short statement; back; the full statement three times; the short one again.
constexpr char kTour[] =
    "space space down enter text:s1 esc up enter text:s2 space enter text:s3 space enter text:s4 "
    "space down enter text:s5";

TEST(Variants, EachStartsAtItsOwnHeightAndTheFullStatementDrawsOnFromThere) {
  struct Case {
    int variant;
    std::vector<int> heights;  // first, the full statement's three, the short statement's last
  };
  for (const Case& c : {
           Case{0, {500, 350, 400, 400, 400}},  // the task as it always was
           Case{1, {450, 400, 300, 300, 300}},
           Case{2, {350, 300, 300, 350, 350}},
           Case{3, {500, 450, 300, 450, 450}},
           Case{999, {350, 400, 400, 350, 350}},
       }) {
    EXPECT_EQ(HeightsShown(kTour, c.variant), c.heights) << "variant " << c.variant;
  }
}

TEST(Variants, NeighboursUpToThirtyNeverStartAtTheSameHeight) {
  int before = 0;
  for (int variant = 1; variant <= 30; ++variant) {
    const std::vector<int> first = HeightsShown("space space down enter text:s1", variant);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NE(first[0], before) << "variants " << variant - 1 << " and " << variant;
    before = first[0];
  }
}

// A variant changes the heights and nothing of the pictures: its first short statement is, pixel
// for pixel and in its palette, the one the task as it always was shows at that height after as
// many full statements as it takes to get there.
TEST(Variants, PicturesAreThoseOfTheTaskAtTheSameHeight) {
  struct Case {
    int variant;
    int full_statements;  // of variant 0 to come to the variant's first height
  };
  for (const Case& c : {Case{1, 4}, Case{2, 1}, Case{3, 0}, Case{999, 1}}) {
    ReplayOptions options;
    options.variant = c.variant;
    const ReplayResult variant = RunReplay("space space down enter snap:short", options);
    std::string tokens = "space space ";
    for (int i = 0; i < c.full_statements; ++i) tokens += "enter space ";
    const ReplayResult task = RunReplay(tokens + "down enter snap:short");
    ASSERT_EQ(variant.status, 0) << variant.error;
    ASSERT_EQ(task.status, 0) << task.error;
    const Surface& a = variant.snapshots.at("short");
    const Surface& b = task.snapshots.at("short");
    EXPECT_TRUE(a.pixels == b.pixels) << "variant " << c.variant;
    EXPECT_EQ(a.palette, b.palette) << "variant " << c.variant;
    EXPECT_EQ(a.text, b.text) << "variant " << c.variant;
  }
}

#ifdef BOMBDROP_GUIDE
// The teachers' guide's table (scripts/variant-table writes it) is what the program shows.
TEST(Variants, TheGuidesTableOfFirstHeightsIsTheProgramsOwn) {
  std::ifstream file(BOMBDROP_GUIDE);
  std::stringstream guide;
  guide << file.rdbuf();
  const std::string text = guide.str();
  const std::size_t from = text.find("<!-- variants -->"), to = text.find("<!-- /variants -->");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  const std::string table = text.substr(from, to - from);
  static const std::regex cell(R"(\| ([0-9]+) \| ([0-9]+) )");
  int rows = 0;
  for (auto it = std::sregex_iterator(table.begin(), table.end(), cell);
       it != std::sregex_iterator(); ++it, ++rows) {
    const int variant = std::stoi((*it)[1]);
    const std::vector<int> first = HeightsShown("space space down enter text:s1", variant);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(std::stoi((*it)[2]), first[0]) << "variant " << variant;
  }
  EXPECT_EQ(rows, 30);
}
#endif

TEST(Variants, SeedsSpreadTheNumbersOverTheGeneratorsRange) {
  EXPECT_EQ(VariantSeed(1), 2654435761u / 256);
  EXPECT_EQ(VariantSeed(2), 1013904226u / 256);  // 2 x 2654435761 modulo 2^32
  EXPECT_EQ(VariantSeed(999),
            static_cast<std::uint32_t>(999ull * 2654435761ull % 4294967296ull / 256));
  for (int variant = 1; variant <= 999; ++variant) EXPECT_LT(VariantSeed(variant), 1u << 24);
}

TEST(ProgramOptions, TheVariantIsAWholeNumberUpTo999) {
  struct Case {
    const char* text;
    int variant;  // -1: refused
  };
  for (const Case& c :
       {Case{"0", 0}, Case{"1", 1}, Case{"7", 7}, Case{"999", 999}, Case{"0999", 999},
        Case{"1000", -1}, Case{"-3", -1}, Case{"7x", -1}, Case{"", -1}, Case{" 7", -1},
        Case{"+7", -1}, Case{"7 ", -1}, Case{"99999999999", -1}, Case{"٣", -1}}) {
    const auto variant = VariantFromText(c.text);
    EXPECT_EQ(variant ? *variant : -1, c.variant) << '"' << c.text << '"';
  }
}

TEST(ProgramOptions, TakesItsOwnAndLeavesTheRest) {
  ProgramOptions options;
  std::string refusal;
  const std::vector<std::string> args = {"--keys", "space", "--variant", "12", "--variant"};
  EXPECT_EQ(TakeProgramOption(args, 0, options, refusal), OptionTaken::kNotOurs);
  EXPECT_EQ(TakeProgramOption(args, 2, options, refusal), OptionTaken::kTaken);
  EXPECT_EQ(options.variant, 12);
  EXPECT_EQ(TakeProgramOption(args, 4, options, refusal), OptionTaken::kRefused);
  EXPECT_EQ(refusal, "no value after --variant: give a whole number from 0 to 999");
  EXPECT_EQ(options.variant, 12);
}

TEST(ProgramOptions, TheTitleNamesTheVariant) {
  EXPECT_EQ(WindowTitle({}), "Задание 5");
  EXPECT_EQ(WindowTitle({.variant = 7}), "Задание 5 — вариант 7");
}

}  // namespace
}  // namespace bombdrop
