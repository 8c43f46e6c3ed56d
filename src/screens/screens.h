// The screen routines outside the drop: each takes the scenario and returns to its caller,
// which redraws its own screen.
#pragma once

#include "app/scenario.h"

namespace bombdrop {

void ShowIntro(Scenario& scenario);
void ShowTitle(Scenario& scenario);
void Pause();
void RunMenu(Scenario& scenario);
void DrawPageFrame(float deg_to_rad);
void ShowSolution(Scenario& scenario);
void ShowFullStatement(Scenario& scenario);
[[noreturn]] void ShowFarewell();

}  // namespace bombdrop
