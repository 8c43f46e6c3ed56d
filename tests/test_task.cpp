// The task as the pupil meets it, through whole runs of the program: the short statement and
// the distance entry, the drop's verdict and question, the retry at a new height.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/scenario.h"
#include "app/task_facts.h"
#include "display/codepage.h"
#include "display/font.h"
#include "display/surface.h"
#include "platform/headless/headless.h"
#include "replay_run.h"
#include "screen_checks.h"
#include "task/colours.h"
#include "task/task.h"

namespace bombdrop {
namespace {

constexpr int kFrame = 14;  // the page frame's yellow

// The task's numbers the runs below type or expect: the first height's, and the fourth's, which
// the first retry draws.
const int kFirstHeight = kTask.heights_m[0];
const int kRetryHeight = kTask.heights_m[3];
const int kLeast = kTask.least_distances_m[0];
const int kMost = kTask.most_distance_m;
const int kFirstAnswer = RightAnswer(kTask, kFirstHeight);
const int kRetryAnswer = RightAnswer(kTask, kRetryHeight);

std::string N(int value) {
  return std::to_string(value);
}

// Code page 866 of a line built at run time.
std::string Cp866(const std::string& utf8) {
  return *Utf8ToCp866(utf8);
}

// From the start to the short statement: a key for the intro, Space for the title, the second
// menu item.
constexpr std::string_view kToEntry = "space space down enter ";

int CountColour(const Surface& s, int colour) {
  return CountColour(s, colour, 0, 0, kScreenWidth - 1, kScreenHeight - 1);
}

// Runs the program from the start with `keys` after kToEntry; the snapshot `name` must be there.
Surface Snap(std::string_view keys, const std::string& name) {
  const ReplayResult result = RunReplay(std::string(kToEntry) + std::string(keys));
  EXPECT_EQ(result.status, 0) << result.error;
  const auto found = result.snapshots.find(name);
  if (found == result.snapshots.end()) {
    ADD_FAILURE() << "no snapshot " << name << " after " << keys;
    return Surface{};
  }
  return found->second;
}

const std::string_view kHitText = "Мои поздравления! Вы поразили танк!"_cp866;
const std::string_view kMissText = "Вам не удалось поразить танк!"_cp866;
const std::string_view kQuestionText = "Хотите попробовать еще раз ? (y/n)"_cp866;
const std::string_view kRefusal = "Вы ввели неподходящее число !"_cp866;
const std::string_view kOtherOne = "Введите другое!"_cp866;

// --- The page and the entry ---------------------------------------------------------------

TEST(ShortStatement, PageShowsHeightRangeAndPrompt) {
  const Surface s = Snap("snap:page", "page");
  EXPECT_EQ(s.palette[0], 1);
  // The heading lies in the frame's top band, whose yellow arcs cross it.
  EXPECT_TRUE(TextAt(s, 3, 25, "**КРАТКОЕ***  ****  ***УСЛОВИЕ**"_cp866, kPageText, kFrame));
  EXPECT_TRUE(TextAt(s, 12, 23, Cp866("= " + N(kFirstHeight) + " м"), kPageText));
  EXPECT_TRUE(TextAt(s, 10, 43, Cp866("(Оно должно быть больше " + N(kLeast) + " м,"), kPageText));
  EXPECT_TRUE(TextAt(s, 11, 44, Cp866("но и не должно превышать " + N(kMost) + " м)"), kPageText));
  EXPECT_TRUE(TextAt(s, 8, 43, "Введите расстояние S(м):   "_cp866, kPageText));
  EXPECT_TRUE(TextAt(s, 23, 20, "Для выхода из 'Краткого условия' нажмите <Esc>"_cp866, kPageText));
  // The cross: a row across the middle and a column down to it.
  EXPECT_EQ(At(s, 64, 175), kPageText);
  EXPECT_EQ(At(s, 575, 175), kPageText);
  EXPECT_EQ(At(s, 319, 70), kPageText);
  // The hand-drawn symbols: the downstrokes of the two v and the strokes of H.
  EXPECT_EQ(At(s, 155, 102), kPageText);
  EXPECT_EQ(At(s, 161, 130), kPageText);
  EXPECT_EQ(At(s, 166, 138), kPageText);
  EXPECT_EQ(At(s, 159, 161), kPageText);
  EXPECT_EQ(At(s, 163, 166), kPageText);
}

TEST(ShortStatement, UnderscoreBlinksInTheEmptyField) {
  // The page is complete at the first poll of the blink; a cycle is the poll, half a second
  // blank, "_", half a second, blank again.
  const ReplayResult page = RunReplay(std::string(kToEntry) + "snap:page");
  const std::int64_t start_ms = page.program_time_us / 1000;
  for (const auto& [offset_ms, field] : {std::pair{200, "   "}, std::pair{700, "_  "},
                                         std::pair{1200, "   "}, std::pair{1700, "_  "}}) {
    SCOPED_TRACE(offset_ms);
    const ReplayResult run = RunReplay(
        std::string(kToEntry) + "wait:" + std::to_string(start_ms + offset_ms) + " shot:blink");
    ASSERT_EQ(run.snapshots.count("blink"), 1u);
    EXPECT_TRUE(TextAt(run.snapshots.at("blink"), 8, 67, field, kPageText));
  }
}

TEST(ShortStatement, BackspaceRestartsTheFieldAtColumn67) {
  for (const char* keys :
       {"type:1 bksp type:7 snap:f", "type:12 bksp type:7 snap:f", "type:123 bksp type:7 snap:f"}) {
    SCOPED_TRACE(keys);
    const Surface s = Snap(keys, "f");
    EXPECT_TRUE(TextAt(s, 8, 67, "7  ", kPageText));
  }
}

TEST(ShortStatement, FieldTakesDigitsOnlyAndAtMostThree) {
  const Surface s = Snap("type:2a2 right type:18 snap:f", "f");
  EXPECT_TRUE(TextAt(s, 8, 67, "221", kPageText));
  EXPECT_TRUE(TextAt(s, 8, 70, " ", kPageText));
}

TEST(ShortStatement, EscLeavesForTheMenuFromEveryEntryState) {
  // Blinking cursor, typing, full field (with an acceptable distance in it).
  for (const std::string& keys : {std::string("esc snap:m"), std::string("type:33 esc snap:m"),
                                  "type:" + N(kFirstAnswer) + " esc snap:m"}) {
    SCOPED_TRACE(keys);
    const Surface s = Snap(keys, "m");
    EXPECT_EQ(s.palette[0], 1);  // no drop: its sky would have left background 9
    EXPECT_TRUE(TextAt(s, 9, 27, "Краткое условие и исполнение"_cp866, kPageText));
  }
}

TEST(ShortStatement, RefusesDistancesOutsideTheRangeAndRemovesTheMessage) {
  for (const std::string& keys :
       {"type:" + N(kLeast) + " enter", "type:" + N(kMost + 1) + " enter",
        std::string("type:0 enter"), std::string("type:5 enter"), std::string("type:999 enter"),
        std::string("enter"), std::string("type:050 enter")}) {
    SCOPED_TRACE(keys);
    const ReplayResult result =
        RunReplay(std::string(kToEntry) + keys + " snap:refused space snap:again");
    ASSERT_EQ(result.snapshots.count("refused"), 1u);
    ASSERT_EQ(result.snapshots.count("again"), 1u);
    const Surface& refused = result.snapshots.at("refused");
    EXPECT_EQ(refused.palette[0], 1);
    EXPECT_TRUE(TextAt(refused, 18, 27, kRefusal, kWarning));
    EXPECT_TRUE(TextAt(refused, 19, 34, kOtherOne, kWarning));
    const Surface& again = result.snapshots.at("again");
    EXPECT_TRUE(TextAt(again, 18, 27, Blanks(29), kWarning));
    EXPECT_TRUE(TextAt(again, 19, 34, Blanks(15), kWarning));
    EXPECT_TRUE(TextAt(again, 8, 67, "   ", kPageText));
    EXPECT_TRUE(TextAt(again, 8, 43, "Введите расстояние S(м):"_cp866, kPageText));
  }
}

TEST(ShortStatement, AcceptsTheBoundsOfTheRange) {
  // A fourth digit is not taken: the field holds three.
  for (const std::string& keys :
       {"type:" + N(kLeast + 1) + " enter snap:q", "type:" + N(kMost) + " enter snap:q",
        "type:" + N(kLeast + 1) + "9 enter snap:q"}) {
    SCOPED_TRACE(keys);
    const Surface s = Snap(keys, "q");
    EXPECT_EQ(s.palette[0], 9);
    EXPECT_TRUE(TextAt(s, 10, 22, kQuestionText, kQuestionColour));
  }
}

// Distance keeps every converted entry, the refused ones too.
TEST(ShortStatement, DistanceHoldsTheLastConvertedEntry) {
  HeadlessBackend backend;
  StartDisplay(backend);
  SetGraphicsMode(9);
  Scenario scenario = MakeScenario();
  for (const char digit : N(kLeast)) backend.QueueKey(std::string(1, digit));
  backend.QueueKey("\r");
  std::string answer;
  EXPECT_THROW(RunShortStatement(scenario, answer), ProgramEnd);  // waiting after the refusal
  EXPECT_EQ(scenario.Distance, kLeast);
  EXPECT_EQ(scenario.HeightIndex, 1);
}

// --- The drop's end ------------------------------------------------------------------------------

TEST(DropVerdict, HitIsCongratulatedAndLeavesACrater) {
  const Surface s = Snap("type:" + N(kFirstAnswer) + " enter snap:end", "end");
  EXPECT_TRUE(TextAt(s, 8, 22, kHitText, kWarning));
  EXPECT_TRUE(TextAt(s, 10, 22, kQuestionText, kQuestionColour));
  EXPECT_EQ(s.palette[0], 9);
  EXPECT_EQ(CountColour(s, kTankColour), 0);
  EXPECT_EQ(CountColour(s, kRed), 0);
  // The crater: sky in the ground down to row 338 over a stretch of columns, none below.
  int crater_columns = 0;
  for (int x = 0; x < kScreenWidth; ++x) {
    crater_columns += CountColour(s, kSky, x, 328, x, 338) == 11;
  }
  EXPECT_GT(crater_columns, 10);
  EXPECT_EQ(CountColour(s, kSky, 0, 340, kScreenWidth - 1, kScreenHeight - 1), 0);
}

TEST(DropVerdict, BombStillInTheAirAtTheEndIsAMiss) {
  const Surface s = Snap("type:" + N(kLeast + 1) + " enter snap:end", "end");
  EXPECT_TRUE(TextAt(s, 8, 24, kMissText, kWarning));
  EXPECT_TRUE(TextAt(s, 10, 22, kQuestionText, kQuestionColour));
  EXPECT_EQ(CountColour(s, kRed), 0);
  // No burst: the whole ground strip is brown.
  EXPECT_EQ(CountColour(s, kBrown, 0, 328, kScreenWidth - 1, kScreenHeight - 1),
            kScreenWidth * (kScreenHeight - 328));
}

TEST(DropVerdict, GroundBurstLeavesAGapAndTheTraceStays) {
  const Surface s = Snap("type:" + N(kMost) + " enter snap:end", "end");
  EXPECT_TRUE(TextAt(s, 8, 24, kMissText, kWarning));
  EXPECT_GT(CountColour(s, kSky, 0, 328, kScreenWidth - 1, 337), 100);
  EXPECT_EQ(CountColour(s, kSky, 0, 340, kScreenWidth - 1, kScreenHeight - 1), 0);
  // The dotted trace from the release point under the bomb bay, all the way down.
  for (const int top : {36, 100, 200, 280}) {
    SCOPED_TRACE(top);
    EXPECT_GT(CountColour(s, kBrown, 0, top, kScreenWidth - 1, top + 40), 0);
  }
  EXPECT_EQ(CountColour(s, kBrown, 0, 0, 48, 320), 0);  // nothing before the release column
}

TEST(DropVerdict, CyrillicYesRedrawsThePageAtARandomHeight) {
  // The first random number of a run, 0.7055475, chooses height index 4.
  const Surface s = Snap("type:" + N(kFirstAnswer) + " enter type:Н snap:page", "page");
  EXPECT_EQ(s.palette[0], 1);
  EXPECT_TRUE(TextAt(s, 12, 23, Cp866("= " + N(kRetryHeight) + " м"), kPageText));
  EXPECT_TRUE(TextAt(s, 10, 66, Cp866(" " + N(kTask.least_distances_m[3]) + " м,"), kPageText));
}

TEST(DropVerdict, KeysTypedDuringTheFlightAnswerTheQuestion) {
  // Space, a digit and an arrow mean nothing to the question; т is no.
  const Surface s =
      Snap("type:" + N(kFirstAnswer) + " enter space type:7 up type:т snap:menu", "menu");
  EXPECT_EQ(s.palette[0], 1);
  EXPECT_TRUE(TextAt(s, 9, 27, "Краткое условие и исполнение"_cp866, kPageText));
}

// --- What the back end is told -------------------------------------------------------------

// A headless run that keeps what the program tells its back end of the pupil's work, each with
// the program time it came at.
class WorkRecorder : public HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  void EntryOpened() override { Note("opened"); }
  void DistanceConfirmed() override { Note("confirmed"); }
  void DropJudged(const DropRecord& drop) override {
    Note("judged H=" + std::to_string(int(drop.height)) +
         " S=" + std::to_string(int(drop.distance)) +
         " right=" + std::to_string(int(drop.right_distance)) + (drop.hit ? " hit" : " miss"));
  }
  std::vector<std::string> told;
  std::vector<std::int64_t> at_us;

 private:
  void Note(std::string what) {
    told.push_back(std::move(what));
    at_us.push_back(ProgramTimeUs());
  }
};

TEST(PupilsWork, EachDropIsToldWithTheEntrysStartAndEnter) {
  // A refusal, a miss at the first height, yes with a Cyrillic letter, a hit at the retry's
  // height, no; then the demonstration, whose drop is no work of the pupil's, and an entry left
  // with Esc.
  std::string error;
  auto tokens = ParseReplayTokens(
      std::string(kToEntry) + "wait:10000 type:100 enter space type:230 enter type:н type:" +
          N(kRetryAnswer) + " enter type:т down down enter up up enter esc",
      error);
  ASSERT_TRUE(tokens) << error;
  WorkRecorder backend(std::move(*tokens));
  StartDisplay(backend);
  try {
    RunProgram();
  } catch (const ProgramEnd&) {
  }
  const std::vector<std::string> expected = {
      "opened",
      "confirmed",
      "judged H=" + N(kFirstHeight) + " S=230 right=" + N(kFirstAnswer) + " miss",
      "opened",
      "confirmed",
      "judged H=" + N(kRetryHeight) + " S=" + N(kRetryAnswer) + " right=" + N(kRetryAnswer) +
          " hit",
      "opened",
  };
  EXPECT_EQ(backend.told, expected);
  ASSERT_EQ(backend.at_us.size(), expected.size());
  // The entry is open from before the first key, through the refusal, to the Enter that takes
  // S; the drop's 540 steps of 10 ms lie between that Enter and the verdict.
  EXPECT_LT(backend.at_us[0], 10000000);
  EXPECT_GE(backend.at_us[1], 10000000);
  EXPECT_GE(backend.at_us[2] - backend.at_us[1], 5400000);
  EXPECT_LT(backend.at_us[2] - backend.at_us[1], 7000000);
}

}  // namespace
}  // namespace bombdrop
