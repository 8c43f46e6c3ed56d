// The one record of the task's shared values, handed by reference to every screen routine.
#pragma once

#include <array>

#include "display/shapes.h"

namespace bombdrop {

// Every number is a single, the indices and the menu row included. The four tables use the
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

// The program: graphics mode, the scenario, the title sequence, the menu. Ends the process
// through the back end (ProgramEnd).
void RunProgram();

}  // namespace bombdrop
