// The program's counted delays, in counts of 10 µs (kMicrosecondsPerCount), by what each one
// times. The screens and the task wait them; the tests, the measurements and the page's tests
// read them here.
#pragma once

#include <cstdint>

namespace bombdrop {

// Between two poses of the title's bomber and tank.
constexpr std::int64_t kTitlePause = 200000;
// Each half of the entry cursor's blink: the underscore shown, then the field blank.
constexpr std::int64_t kBlinkHalf = 50000;
// One step of the drop: the bomber, the tank and the bomb move on.
constexpr std::int64_t kStepDelay = 1000;
// The red disc where the bomb hits the ground.
constexpr std::int64_t kGroundBurstDelay = 15000;
// The red dome over the hit tank.
constexpr std::int64_t kTankBlastDelay = 10000;
// Each flash of the shock rings after a hit.
constexpr std::int64_t kRingDelay = 10000;

}  // namespace bombdrop
