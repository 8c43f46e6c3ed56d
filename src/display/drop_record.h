// A drop of the pupil's as the program judged it: what a learning platform or the class server
// is told.
#pragma once

namespace bombdrop {

// A drop of the pupil's that has ended, with the program's own verdict.
struct DropRecord {
  float height = 0;          // m
  float distance = 0;        // S as the pupil entered it, m
  float right_distance = 0;  // the S that hits the tank at this height, m
  bool hit = false;          // the bomb's probes found the tank
};

}  // namespace bombdrop
