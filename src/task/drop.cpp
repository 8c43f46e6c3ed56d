// The animated drop: the bomber and the tank fly right across the screen, the bomb falls when
// the gap between their aim points reaches S, and the screen itself decides: a probe that finds
// the tank's colour next to the bomb is a hit, one that finds the ground's colour below it is a
// miss.
//
// The result of a run hangs on single bits (the release step of S = 316 does), so every value of
// the run is kept as a single and every expression is worked in double from those singles. The
// offsets of the run (speed times a factor) are never stored: each expression that needs one
// works it out afresh.
#include <cmath>
#include <string>

#include "display/codepage.h"
#include "display/float_bits.h"
#include "display/keys.h"
#include "display/shapes.h"
#include "display/surface.h"
#include "screens/delays.h"
#include "task/colours.h"
#include "task/task.h"
#include "texts/texts.h"

namespace bombdrop {
namespace {

// Flags are singles like every other number of the run: 100 set, 0 clear.
constexpr float kSet = 100;
constexpr float kClear = 0;
bool IsSet(float flag) {
  return flag == kSet;
}

// The factors, each a speed in km/h to world x units; they are the singles the run was tuned with.
constexpr float kPlaneAimFactor = FloatFromBits(0x3D555556u);  // 20 pixels into the bomber
constexpr float kBombBayFactor = FloatFromBits(0x3E055555u);   // 50 pixels into the bomber
constexpr float kTankAimFactor = 0.078125f;                    // 30 pixels into the tank
constexpr float kFallFactor = 0.0091875f;

constexpr float kTankPutY = 2;  // world y whose pixel row lies just above the ground line
constexpr float kLastStep = 640;

// The state of one run, all singles, all clear at the start of a call.
struct RunState {
  float TankX = 0;
  float PlaneX = 0;
  float PlaneY = 0;
  float ReleaseX = 0;
  float BombX = 0;
  float BombY = 0;
  float BombReleased = kClear;
  float TankHit = kClear;
  float BombStopped = kClear;
  float GroundBurstShown = kClear;
  float TankBlastShown = kClear;
  float RingRadius = 16;
  float RingPhase = 0;
  float RingColour = 0;
};

// --- Lengths of the run, in world x units, worked out in double from the speeds ----------------
double WorldWidth(const Scenario& s) {
  return double(s.PlaneSpeedKmh) * 6 / double(3.6f);
}
double PlaneStep(const Scenario& s) {
  return double(s.PlaneSpeedKmh) * 6 / 2304;
}
double TankStep(const Scenario& s) {
  return double(s.TankSpeedKmh) * 6 / 2304;
}
double TankStart(const Scenario& s) {
  return std::floor(double(s.PlaneSpeedKmh) * 6 / double(7.92f));
}
double TankAimOffset(const Scenario& s) {
  return double(s.PlaneSpeedKmh) * kTankAimFactor;
}
double PlaneAimOffset(const Scenario& s) {
  return double(s.PlaneSpeedKmh) * kPlaneAimFactor;
}
double BombBayOffset(const Scenario& s) {
  return double(s.PlaneSpeedKmh) * kBombBayFactor;
}
double EndOfRun(const Scenario& s) {
  return double(s.PlaneSpeedKmh) * 3240 / 2304;
}

float FlightHeight(const Scenario& s) {
  return s.Heights[TableIndex(s.HeightIndex)];
}

// An arc angle in radians, from degrees, in single precision like every angle of the program.
float Radians(const Scenario& s, float degrees) {
  return degrees * s.DegToRad;
}

// Sky over the whole screen, the ground line and the brown strip below it.
void DrawScene(const Scenario& s) {
  SetColor(kBrown, 9);
  SetWorldWindow(0, 562.5f, static_cast<float>(WorldWidth(s)), -37.5f);
  ClearScreen();
  DrawLine(0, 0, static_cast<float>(WorldWidth(s)), 0, -1);
  FloodFill(1, -3, kBrown, kBrown);
}

bool ReleaseDue(const Scenario& s, const RunState& r) {
  const double gap = (double(r.TankX) + TankAimOffset(s)) - (double(r.PlaneX) + PlaneAimOffset(s));
  return std::floor(double(s.Distance) / 3) == std::floor(gap);
}

// The bomb keeps under the bomb bay and drops 0.0091875 n^2 / 2 y units in n steps.
void MoveBomb(const Scenario& s, RunState& r) {
  r.BombX = static_cast<float>(double(r.PlaneX) + BombBayOffset(s));
  const double travelled = double(r.BombX) - double(r.ReleaseX);
  const double step = PlaneStep(s);
  r.BombY = static_cast<float>(double(FlightHeight(s)) -
                               travelled * travelled / (2 * (step * step)) * double(kFallFactor));
}

// A red disc flashes where the bomb hits the ground and leaves a gap of sky there.
void ShowGroundBurst(const RunState& r) {
  const float fill_x = r.BombX;
  const float fill_y = static_cast<float>(double(r.BombY) - 9);
  DrawArc(r.BombX, r.BombY, 10, kLightRed);
  FloodFill(fill_x, fill_y, kRed, kLightRed);
  CountDelay(kGroundBurstDelay);
  FloodFill(fill_x, fill_y, kSky, kLightRed);
  DrawArc(r.BombX, r.BombY, 10, kSky);
}

// A red dome over the tank, then the crater where it stood.
void ShowTankBlast(const Scenario& s, RunState& r) {
  const float aim_x = static_cast<float>(double(r.TankX) + TankAimOffset(s));
  const float right = 0;
  const float left = Radians(s, 180);
  const float full = Radians(s, 360);
  DrawArc(aim_x, 0, 50, kBrown, right, left);
  FloodFill(aim_x, 5, kRed, kBrown);
  CountDelay(kTankBlastDelay);
  FloodFill(aim_x, 5, kSky, kBrown);
  DrawArc(aim_x, 0, 50, kSky, right, left);
  r.TankBlastShown = kSet;
  DrawArc(aim_x, 60, 30, kSky, left, full);
  FloodFill(aim_x, 0, kSky, kSky);
}

void DrawRings(const Scenario& s, const RunState& r, int colour) {
  const float aim_x = static_cast<float>(double(r.TankX) + TankAimOffset(s));
  const float start = Radians(s, 10);
  const float end = Radians(s, 170);
  for (int inner = 0; inner <= 20; inner += 4) {
    DrawArc(aim_x, 0, static_cast<float>(double(r.RingRadius) - inner), colour, start, end);
  }
}

// One flash of the shock rings, light red and yellow in turn, each a little wider.
void ShowRingStep(const Scenario& s, RunState& r) {
  r.RingPhase = r.RingPhase + 1;
  if (r.RingPhase == 1) r.RingColour = kLightRed;
  if (r.RingPhase == 2) {
    r.RingColour = kYellow;
    r.RingPhase = 0;
  }
  r.RingRadius = r.RingRadius + 4;
  DrawRings(s, r, ToInt16(r.RingColour));
  CountDelay(kRingDelay);
  DrawRings(s, r, kSky);
}

// Moves the released bomb, probes the screen around it and draws it while it still flies.
void FollowBomb(const Scenario& s, RunState& r, int step, DropReport& report) {
  MoveBomb(s, r);
  const double x = r.BombX;
  const double y = r.BombY;
  const int probes[] = {
      ReadPixel(static_cast<float>(x + 3), r.BombY),
      ReadPixel(static_cast<float>(x - 3), r.BombY),
      ReadPixel(r.BombX, static_cast<float>(y - 3)),
      ReadPixel(r.BombX, static_cast<float>(y + 3)),
  };
  for (int colour : probes) {
    if (colour == kTankColour && !IsSet(r.TankHit)) {
      r.TankHit = kSet;
      report.hit_step = step;
    }
  }
  const int ground = ReadPixel(r.BombX, static_cast<float>(y - 9));
  if (IsSet(r.TankHit) || ground == kBrown) r.BombStopped = kSet;
  if (ground == kBrown && !IsSet(r.GroundBurstShown) && !IsSet(r.TankHit)) {
    ShowGroundBurst(r);
    r.GroundBurstShown = kSet;
    report.ground_burst_step = step;
  }
  if (!IsSet(r.BombStopped)) {
    DrawArc(r.BombX, r.BombY, 0.7f, kLightRed);
    DrawArc(r.BombX, r.BombY, 1.1f, kLightRed);
  }
}

// Both sprites at their places; the tank only while it is there.
void PutVehicles(const Scenario& s, const RunState& r) {
  if (!IsSet(r.TankHit)) PutSprite(r.TankX, kTankPutY, s.TankSprite);
  PutSprite(r.PlaneX, r.PlaneY, s.PlaneSprite);
}

// The bomb gives way to the sky and leaves a brown speck of its trace.
void ClearBomb(const RunState& r) {
  DrawArc(r.BombX, r.BombY, 0.7f, kSky);
  DrawArc(r.BombX, r.BombY, 1.1f, kSky);
  DrawArc(r.BombX, r.BombY, 0.5f, -1);
}

// The texts and their colours, written as the pupil sees them.
void AskForRetry(const RunState& r, std::string& retry_answer) {
  SetColor(kLightRed);
  PrintAt(IsSet(r.TankHit) ? Text::kDropHit : Text::kDropMiss);
  SetColor(kQuestionColour);
  PrintAt(Text::kDropAgain);
  do {
    retry_answer = PollKey();
  } while (AnswerOf(retry_answer) == Answer::kNone);
}

}  // namespace

DropReport RunDrop(Scenario& scenario, std::string& retry_answer, float& demo_mode) {
  const Scenario& s = scenario;
  DropReport report;
  RunState r;
  DrawScene(s);
  r.TankX = static_cast<float>(TankStart(s));
  r.PlaneX = 0;

  for (float step = 1; step <= kLastStep; step = step + 1) {
    const int step_number = static_cast<int>(step);
    report.steps = step_number;
    r.PlaneY = FlightHeight(s);
    r.TankX = static_cast<float>(double(r.TankX) + TankStep(s));
    r.PlaneX = static_cast<float>(double(r.PlaneX) + PlaneStep(s));
    if (std::floor(EndOfRun(s)) == std::floor(double(r.PlaneX))) break;

    PutVehicles(s, r);
    if (!IsSet(r.BombReleased) && ReleaseDue(s, r)) {
      r.ReleaseX = static_cast<float>(double(r.PlaneX) + BombBayOffset(s));
      r.BombReleased = kSet;
      report.release_step = step_number;
      CurrentBackend().BombReleased();
    }
    if (IsSet(r.BombReleased)) FollowBomb(s, r, step_number, report);
    CountDelay(kStepDelay);
    // A put replaces its whole rectangle, so the second puts mend where the bomb crossed them.
    PutVehicles(s, r);
    if (IsSet(r.BombReleased) && !IsSet(r.BombStopped)) ClearBomb(r);
    if (IsSet(r.TankHit) && !IsSet(r.TankBlastShown)) ShowTankBlast(s, r);
    if (IsSet(r.TankHit) && r.RingRadius < 50) {
      ShowRingStep(s, r);
      ++report.ring_steps;
    }
  }

  report.tank_hit = IsSet(r.TankHit);
  if (demo_mode == 100) return report;
  CurrentBackend().DropJudged(
      {FlightHeight(s), s.Distance, s.Answers[TableIndex(s.HeightIndex)], report.tank_hit});
  AskForRetry(r, retry_answer);
  return report;
}

}  // namespace bombdrop
