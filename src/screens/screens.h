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
// The formulas' subscripts in the current language's letters, on the page's pixel window
// (0, 0, 640, -350): the plane's round letter about the world point (x, y), the pen left there;
// the tank's letter from the pen, the top left of its bar, the pen left at its stem's foot.
void DrawPlaneLetter(float x, float y, float deg_to_rad);
void DrawTankLetter();
void ShowSolution(Scenario& scenario);
void ShowFullStatement(Scenario& scenario);
[[noreturn]] void ShowFarewell();

}  // namespace bombdrop
