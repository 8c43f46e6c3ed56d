// The one record of the task's shared values, handed by reference to every screen routine.
#pragma once

#include <array>
#include <cstdint>

#include "app/task_facts.h"
#include "display/shapes.h"

namespace bombdrop {

// Every number is a single, the indices and the menu row included; the task's own numbers are
// kTask's (task_facts.h). The four tables use the
// entries 1..5, one per flight height; entry 0 is never used.
struct Scenario {
  float DegToRad = 0;
  float PlaneSpeedKmh = 0;
  float TankSpeedKmh = 0;
  SpriteBuffer TankSprite;
  SpriteBuffer PlaneSprite;
  std::array<float, 6> Heights{};
  float HeightIndex = 0;
  float Distance = 0;
  std::array<float, 6> Answers{};
  float MenuRow = 0;
  std::array<float, 6> MaxDistances{};
  std::array<float, 6> MinDistances{};
};

// The scenario as the program starts with it: constants, tables and two empty sprite buffers.
Scenario MakeScenario();

// The random generator's seed at the start of variant 1..999 of the task: the variant times
// 2654435761 (2^32 divided by the golden ratio, which spreads neighbouring numbers far apart)
// modulo 2^32, cut to the generator's 24 bits.
std::uint32_t VariantSeed(int variant);

// The program: graphics mode, the scenario, the title sequence, the menu. Ends the process
// through the back end (ProgramEnd). A variant 1..999 starts the random generator at its own
// seed and draws the first height from it before the intro; variant 0 is the task as it always
// was, at the height of the table's first entry.
void RunProgram(int variant = 0);

}  // namespace bombdrop
