/*
 * Sets up one session and runs it: the task's figures fill a Scenario, which goes to the title,
 * then the menu, before the program ends. Callers start the display first.
 */
#include "app/scenario.h"

#include <cmath>

#include "display/float_bits.h"
#include "display/surface.h"
#include "screens/screens.h"

namespace bombdrop {

Scenario MakeScenario() {
  Scenario s;
  // The sprite buffers are sized from the rectangles the intro captures, in four-byte cells.
  s.TankSprite.cells.assign(static_cast<std::size_t>(std::floor(185.0f)) + 4 + 1, 0.0f);
  s.PlaneSprite.cells.assign(static_cast<std::size_t>(std::floor(219.375f)) + 4 + 1, 0.0f);
  s.DegToRad = FloatFromBits(0x3C8EFA35u);  // the single nearest pi/180
  s.PlaneSpeedKmh = static_cast<float>(kTask.plane_speed_kmh);
  s.TankSpeedKmh = static_cast<float>(kTask.tank_speed_kmh);
  s.MenuRow = 6;
  s.HeightIndex = 1;
  // Slots count from 1 while the task's arrays count from 0, so HeightIndex 1 means heights_m[0].
  for (int k = 1; k <= 5; ++k) {
    const int height = kTask.heights_m[k - 1];
    s.Heights[k] = static_cast<float>(height);
    s.Answers[k] = static_cast<float>(RightAnswer(kTask, height));
    s.MaxDistances[k] = static_cast<float>(kTask.most_distance_m);
    s.MinDistances[k] = static_cast<float>(kTask.least_distances_m[k - 1]);
  }
  return s;
}

std::uint32_t VariantSeed(int variant) {
  const std::uint32_t spread = static_cast<std::uint32_t>(variant) * 2654435761u;  // mod 2^32
  // Dropping the low 8 bits leaves a seed below 2^24; variant 1 gives 10368889.
  return spread / 256;
}

void RunProgram(int variant) {
  if (variant > 0) SetRandomSeed(VariantSeed(variant));
  SetGraphicsMode(9);
  Scenario scenario = MakeScenario();
  // Drawn after seeding, so a variant repeats its height; a draw of 0.5 gives floor(3.5) = 3.
  if (variant > 0) scenario.HeightIndex = std::floor(NextRandom() * 5.0f + 1.0f);
  ShowTitle(scenario);
  RunMenu(scenario);
  EndProgram();
}

}  // namespace bombdrop
