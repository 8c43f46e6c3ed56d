/*
 * Builds the starting record of constants and tables, then hands that same record to the title and
 * the menu in turn before ending the process.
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
  s.PlaneSpeedKmh = 180;
  s.TankSpeedKmh = 60;
  s.MenuRow = 6;
  s.HeightIndex = 1;
  s.Heights = {0, 500, 450, 400, 350, 300};
  s.Answers = {0, 333, 316, 298, 279, 258};
  constexpr float kLowerBounds[] = {0, 220, 210, 200, 190, 180};
  // Each answer must stay inside its limits: at 300 m, 258 lies in 180..420.
  for (int k = 1; k <= 5; ++k) {
    s.MaxDistances[k] = 420;
    s.MinDistances[k] = kLowerBounds[k];
  }
  return s;
}

std::uint32_t VariantSeed(int variant) {
  const std::uint32_t spread = static_cast<std::uint32_t>(variant) * 2654435761u;  // mod 2^32
  // Dividing drops the low 8 bits: variant 1 gives 10368889.
  return spread / 256;
}

void RunProgram(int variant) {
  if (variant > 0) SetRandomSeed(VariantSeed(variant));
  SetGraphicsMode(9);
  Scenario scenario = MakeScenario();
  // Needs the seed set above; a draw of 0.5 gives floor(3.5) = 3, the 400 m entry.
  if (variant > 0) scenario.HeightIndex = std::floor(NextRandom() * 5.0f + 1.0f);
  ShowTitle(scenario);
  RunMenu(scenario);
  EndProgram();
}

}  // namespace bombdrop
