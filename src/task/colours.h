// The attributes the task's screens paint with, named by their part in the picture. The drop
// judges by colour (the tank's colour next to the bomb is a hit, the ground's below it a miss),
// so these are facts of the run that the drawings, the probes and the tests must share.
#pragma once

namespace bombdrop {

// The drop
inline constexpr int kSky = 0;             // what the bursts and the rings are wiped with
inline constexpr int kRed = 4;             // the tank blast's dome
inline constexpr int kBrown = 6;           // the ground: the bomb that finds it below misses
inline constexpr int kTankColour = 10;     // the tank: the bomb that finds it beside hits
inline constexpr int kPlaneColour = 11;    // the bomber, as the intro draws it
inline constexpr int kLightRed = 12;       // the bomb's burst, the rings' first phase, the verdict
inline constexpr int kYellow = 14;         // the rings' second phase
inline constexpr int kQuestionColour = 2;  // the retry question

// The short statement's page
inline constexpr int kPageText = 10;
inline constexpr int kPageBackground = 1;
inline constexpr int kWarning = 12;  // the refusal of a distance

}  // namespace bombdrop
