// The demonstration: the drop at the current height with the right distance, so that the bomb
// hits the tank; no verdict, no question, and the keys typed meanwhile are left to the menu.
#include <string>

#include "display/surface.h"
#include "task/task.h"

namespace bombdrop {

void RunDemonstration(Scenario& scenario) {
  ShowingScreen(ScreenId::kDemonstration);
  scenario.Distance = scenario.Answers[TableIndex(scenario.HeightIndex)];
  std::string unused_answer;
  float demo_mode = 100;
  RunDrop(scenario, unused_answer, demo_mode);
}

}  // namespace bombdrop
