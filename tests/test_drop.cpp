// The drop run on its own, headless: the intro captures the sprites, then RunDrop flies.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/scenario.h"
#include "display/keys.h"
#include "display/surface.h"
#include "platform/headless/headless.h"
#include "screen_checks.h"
#include "screens/delays.h"
#include "screens/screens.h"
#include "task/colours.h"
#include "task/task.h"

namespace bombdrop {
namespace {

constexpr int kGroundLine = 327;

// Keeps the screen as it stands during the delays that show something: the first step of the
// run, the tank blast's dome and the ground burst's disc.
class WatchingBackend : public HeadlessBackend {
 public:
  void Wait(std::int64_t counts, const Surface& surface) override {
    if (counts == kStepDelay && !first_step) first_step = std::make_unique<Surface>(surface);
    if (counts == kTankBlastDelay) {
      ++long_waits;
      if (!dome) dome = std::make_unique<Surface>(surface);
    }
    if (counts == kGroundBurstDelay) {
      ++bursts;
      if (!burst) burst = std::make_unique<Surface>(surface);
    }
    HeadlessBackend::Wait(counts, surface);
  }

  std::unique_ptr<Surface> first_step, dome, burst;
  int long_waits = 0;  // the blast and the ring steps
  int bursts = 0;
};

int LeftmostColumnOf(const Surface& s, int colour) {
  for (int x = 0; x < kScreenWidth; ++x) {
    for (int y = 0; y < kScreenHeight; ++y) {
      if (At(s, x, y) == colour) return x;
    }
  }
  return -1;
}

// Pixel column of a world x of the run (300 units over 640 columns).
int ColumnOf(double world_x) {
  return static_cast<int>(std::nearbyint(world_x * (639.0 / 300)));
}

// World x of the tank's aim point in a given step.
double TankAimX(int step) {
  return 136 + 0.15625 * step + 14.0625;
}

class DropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartDisplay(backend_);
    SetGraphicsMode(9);
    backend_.QueueKey(" ");
    ShowIntro(scenario_);
    backend_.first_step.reset();
  }

  DropReport Drop(int height_index, float distance, float demo_mode = 100) {
    scenario_.HeightIndex = static_cast<float>(height_index);
    scenario_.Distance = distance;
    return RunDrop(scenario_, answer_, demo_mode);
  }

  const Surface& Screen() { return Display().surface; }

  WatchingBackend backend_;
  Scenario scenario_ = MakeScenario();
  std::string answer_ = "unchanged";
};

struct DemoCase {
  int height_index;
  int release_step;
};

class DemonstrationDistanceTest : public DropTest,
                                  public ::testing::WithParamInterface<DemoCase> {};

TEST_P(DemonstrationDistanceTest, ReleasesInItsStepAndHits) {
  const DemoCase c = GetParam();
  const std::size_t polls = backend_.PollCount();
  const DropReport report = Drop(c.height_index, scenario_.Answers[c.height_index]);
  EXPECT_EQ(report.release_step, c.release_step);
  EXPECT_TRUE(report.tank_hit);
  EXPECT_GT(report.hit_step, report.release_step);
  EXPECT_EQ(report.ground_burst_step, 0);
  EXPECT_EQ(report.ring_steps, 9);
  EXPECT_EQ(report.steps, 540);
  EXPECT_EQ(backend_.long_waits, 10);  // the blast and nine ring steps
  EXPECT_EQ(backend_.bursts, 0);
  // A demonstration prints nothing, reads no key and leaves the answer alone.
  EXPECT_EQ(backend_.PollCount(), polls);
  EXPECT_EQ(answer_, "unchanged");
  EXPECT_EQ(Display().foreground, kBrown);
  EXPECT_EQ(Screen().palette[0], 9);
  // The tank is never put again after the hit.
  EXPECT_EQ(CountColour(Screen(), kTankColour, 0, 0, kScreenWidth - 1, kScreenHeight - 1), 0);
}

INSTANTIATE_TEST_SUITE_P(FiveHeights, DemonstrationDistanceTest,
                         ::testing::Values(DemoCase{1, 92}, DemoCase{2, 111}, DemoCase{3, 131},
                                           DemoCase{4, 150}, DemoCase{5, 172}));

TEST_F(DropTest, ReleaseStepIsTheFirstWhoseGapHasTheFloorOfAThirdOfS) {
  struct Case {
    float distance;
    int release_step;
  };
  // 316 and 1 depend on the plane aim factor's last bit: with 1/19.2 exactly they would fall
  // one step later (112, 448).
  const Case cases[] = {{420, 1}, {422, 1}, {316, 111}, {221, 214}, {3, 444}, {1, 447}, {423, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    EXPECT_EQ(Drop(1, c.distance).release_step, c.release_step);
  }
}

TEST_F(DropTest, FirstStepShowsTankAtColumn290AndBomberAtColumn1) {
  Drop(1, scenario_.Answers[1]);
  ASSERT_TRUE(backend_.first_step);
  const Surface& s = *backend_.first_step;
  // Column 0 of each sprite is background: their drawings begin one column further right.
  EXPECT_EQ(LeftmostColumnOf(s, kTankColour), 291);
  EXPECT_EQ(LeftmostColumnOf(s, kPlaneColour), 2);
  EXPECT_GT(CountColour(s, kTankColour, 291, 326, 356, 326), 0);  // the tank stands on row 326
  EXPECT_EQ(CountColour(s, kTankColour, 0, 327, kScreenWidth - 1, kScreenHeight - 1), 0);
  EXPECT_GT(CountColour(s, kPlaneColour, 2, 36, 102, 36), 0);  // the fuselage bottom at H = 500
  EXPECT_EQ(CountColour(s, kPlaneColour, 0, 37, kScreenWidth - 1, kScreenHeight - 1), 0);
}

TEST_F(DropTest, LastPutLeavesTheBomberAtTheRightEdge) {
  Drop(1, scenario_.Answers[1]);
  EXPECT_GT(CountColour(Screen(), kPlaneColour, 639, 21, 639, 36), 0);
  EXPECT_EQ(CountColour(Screen(), kPlaneColour, 0, 21, 538, 36), 0);
}

TEST_F(DropTest, HitShowsRedDomeOverTheTankThenACrater) {
  const DropReport report = Drop(1, scenario_.Answers[1]);
  ASSERT_TRUE(report.tank_hit);
  ASSERT_TRUE(backend_.dome);
  const Surface& dome = *backend_.dome;
  const int aim = ColumnOf(TankAimX(report.hit_step));
  // The dome: 106 columns to each side, 77 rows high, standing on the ground line.
  EXPECT_EQ(At(dome, aim, kGroundLine - 40), kRed);
  EXPECT_EQ(At(dome, aim, kGroundLine - 77), kBrown);
  EXPECT_EQ(At(dome, aim, kGroundLine - 79), kSky);
  EXPECT_EQ(At(dome, aim - 100, kGroundLine - 3), kRed);
  EXPECT_EQ(At(dome, aim + 100, kGroundLine - 3), kRed);
  EXPECT_EQ(At(dome, aim - 110, kGroundLine - 3), kSky);
  EXPECT_EQ(CountColour(dome, kTankColour, 0, 0, kScreenWidth - 1, kScreenHeight - 1), 0);
  // The bomb's brown trace inside the dome stops both fills and stays.
  EXPECT_GT(CountColour(dome, kBrown, aim - 100, kGroundLine - 70, aim + 100, kGroundLine - 2), 0);

  // After it: the crater, a bowl of sky down to row 339 in the ground; the dome is gone.
  const Surface& end = Screen();
  for (int y = kGroundLine; y <= 338; ++y) EXPECT_EQ(At(end, aim, y), kSky) << "row " << y;
  EXPECT_EQ(At(end, aim, 341), kBrown);
  EXPECT_EQ(At(end, aim - 50, 330), kBrown);
  EXPECT_EQ(At(end, aim + 50, 330), kBrown);
  EXPECT_EQ(At(end, aim, kGroundLine - 40), kSky);
  EXPECT_EQ(CountColour(end, kRed, 0, 0, kScreenWidth - 1, kScreenHeight - 1), 0);
}

TEST_F(DropTest, MissOnTheGroundBurstsOnceAndLeavesAGap) {
  backend_.QueueKey("n");
  const DropReport report = Drop(1, scenario_.MaxDistances[1], 0);
  EXPECT_FALSE(report.tank_hit);
  EXPECT_GT(report.ground_burst_step, report.release_step);
  EXPECT_EQ(backend_.bursts, 1);
  EXPECT_EQ(backend_.long_waits, 0);
  EXPECT_EQ(answer_, "n");
  ASSERT_TRUE(backend_.burst);
  const Surface& burst = *backend_.burst;
  // Every red pixel of the disc that lay in the ground is sky afterwards; the ground below the
  // disc and beside it stays brown.
  int red_in_ground = 0;
  for (int y = kGroundLine; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (At(burst, x, y) != kRed) continue;
      ++red_in_ground;
      EXPECT_EQ(At(Screen(), x, y), kSky) << x << "," << y;
    }
  }
  EXPECT_GT(red_in_ground, 100);
  EXPECT_EQ(CountColour(Screen(), kSky, 0, 340, kScreenWidth - 1, kScreenHeight - 1), 0);
  EXPECT_EQ(CountColour(Screen(), kRed, 0, 0, kScreenWidth - 1, kScreenHeight - 1), 0);
}

TEST_F(DropTest, BombStillFallingAtTheEndIsAMissWithoutBurst) {
  backend_.QueueKey("N");
  const DropReport report = Drop(1, scenario_.MinDistances[1] + 1, 0);
  EXPECT_EQ(report.release_step, 214);
  EXPECT_FALSE(report.tank_hit);
  EXPECT_EQ(report.ground_burst_step, 0);
  EXPECT_EQ(backend_.bursts, 0);
  EXPECT_EQ(answer_, "N");
  EXPECT_EQ(Display().foreground, 2);
  EXPECT_EQ(CountColour(Screen(), kBrown, 0, 328, kScreenWidth - 1, kScreenHeight - 1),
            kScreenWidth * (kScreenHeight - 328));
}

TEST_F(DropTest, QuestionIgnoresEveryKeyButTheEightAnswers) {
  for (const char* key : {" ", "\r", "7", "x", "\x1b"}) backend_.QueueKey(key);
  backend_.QueueKey(KeyText(Key::kUp));
  backend_.QueueKey("\x8D");  // Н
  Drop(1, scenario_.Answers[1], 0);
  EXPECT_EQ(answer_, "\x8D");
}

TEST_F(DropTest, DemonstrationUsesTheAnswerOfTheHeightAndLeavesKeysQueued) {
  scenario_.HeightIndex = 3;
  backend_.QueueKey("q");
  RunDemonstration(scenario_);
  EXPECT_EQ(scenario_.Distance, 298);
  EXPECT_EQ(backend_.long_waits, 10);
  EXPECT_EQ(PollKey(), "q");
}

}  // namespace
}  // namespace bombdrop
