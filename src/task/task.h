// The bombing task: entry of the distance S, the animated drop, the demonstration.
#pragma once

#include <string>

#include "app/scenario.h"

namespace bombdrop {

// What happened in one drop, for those who watch it (the tests); the program ignores it.
struct DropReport {
  int steps = 0;              // animation steps begun, the one that ended the run included
  int release_step = 0;       // 0: the bomb was never released
  int hit_step = 0;           // 0: the tank was not hit
  int ground_burst_step = 0;  // 0: no burst in the ground
  int ring_steps = 0;
  bool tank_hit = false;
};

void RunShortStatement(Scenario& scenario, std::string& retry_answer);
DropReport RunDrop(Scenario& scenario, std::string& retry_answer, float& demo_mode);
void RunDemonstration(Scenario& scenario);

}  // namespace bombdrop
