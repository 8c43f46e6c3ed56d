// The drawing operations at the sizes the program uses them.
#include <benchmark/benchmark.h>

#include "app/scenario.h"
#include "display/picture.h"
#include "display/shapes.h"
#include "display/surface.h"
#include "platform/headless/headless.h"
#include "screens/screens.h"

namespace bombdrop {
namespace {

void StartHeadless(HeadlessBackend& backend) {
  StartDisplay(backend);
  SetGraphicsMode(9);
}

void BM_FullScreenFloodFill(benchmark::State& state) {
  HeadlessBackend backend;
  StartHeadless(backend);
  int paint = 1;
  for (auto _ : state) {
    FloodFill(320, 175, paint, 15);  // no border anywhere: the whole screen
    paint = paint == 1 ? 2 : 1;
  }
}
BENCHMARK(BM_FullScreenFloodFill)->Unit(benchmark::kMicrosecond);

void BM_PutBomberSprite(benchmark::State& state) {
  HeadlessBackend backend;
  backend.QueueKey(" ");
  StartHeadless(backend);
  Scenario scenario = MakeScenario();
  ShowIntro(scenario);  // captures the bomber; leaves the window it was captured in
  for (auto _ : state) PutSprite(9, -25, scenario.PlaneSprite);
}
BENCHMARK(BM_PutBomberSprite);

void BM_ArcOfRadius50(benchmark::State& state) {
  HeadlessBackend backend;
  StartHeadless(backend);
  SetWorldWindow(0, 562.5f, 300, -37.5f);  // the drop's window: the tank blast's dome
  const float half_turn = 180 * MakeScenario().DegToRad;
  for (auto _ : state) DrawArc(150, 0, 50, 6, 0, half_turn);
}
BENCHMARK(BM_ArcOfRadius50);

void BM_LongPictureString(benchmark::State& state) {
  HeadlessBackend backend;
  StartHeadless(backend);
  // The title's tank in its quarter-turned pose, all seven strings in one.
  const std::string tank =
      "a1 c8 bm 514,202 d80 r10 u3 bu67 u10 nl10 bd10 r60 u10 r10 d80 l10 u3"
      "l60 bm+5,-5 p12,8 bm-5,+5 c8 u67 br60 nd67 bu10"
      "bm-2,+30 d10 l3 u10 r3 bd 20 d10 l3 u10 r3 bm-8,+20 l40"
      "bm+5,+2 r30 bm-5,+2 l20 bm-20,+3 nr60 bm+2,-37 u10 r3 d10 l3"
      "bd20 u10 r3 d10 l3 br23 r10 m+10,-10 u20 m-10,-5 m-4,-3"
      "u20 r1 u5 l5 d5 r2 bm+0,-4 c12 nr2 bd1 nr2 bd1 nr2 bd1 nr2 bd1 br1 nd8 bl1 c8 d20 m-4,+3 "
      "m-10,+5 d20 m+10,+10 r10 "
      "bm-5,-20 u10 r10 d10 l10 bm+2,-2 r6 bm+7,+12 l30";
  for (auto _ : state) {
    ClearScreen();
    DrawPicture(tank);
  }
}
BENCHMARK(BM_LongPictureString)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bombdrop
