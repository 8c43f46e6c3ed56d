// The task as it is set: the speeds, the five flight heights, g, and the distances S the short
// statement takes at each height. Every other number of the task (the right answers, the text
// tables' speeds, the guide's tables, the tests' expectations) is worked out from this one
// record, so setting the task differently is an edit here and nowhere else.
#pragma once

#include <array>
#include <cmath>

namespace bombdrop {

struct TaskFacts {
  int plane_speed_kmh;  // the bomber's, constant and level
  int tank_speed_kmh;   // the tank's, the same way
  int g;                // m/s², as the task's solution rounds it
  // Entry k - 1 belongs to the menu's height k: the program starts at the first.
  std::array<int, 5> heights_m;
  // At each height the short statement takes an S greater than its least and at most its most.
  std::array<int, 5> least_distances_m;
  int most_distance_m;
};

inline constexpr TaskFacts kTask = {
    .plane_speed_kmh = 180,
    .tank_speed_kmh = 60,
    .g = 10,
    .heights_m = {500, 450, 400, 350, 300},
    .least_distances_m = {220, 210, 200, 190, 180},
    .most_distance_m = 420,
};

// The distance S at which the bomb released at `height_m` falls on the tank:
// S = (v_plane - v_tank) * sqrt(2H / g), the speeds in m/s.
inline double RightDistance(const TaskFacts& task, double height_m) {
  const double closing_speed = (task.plane_speed_kmh - task.tank_speed_kmh) / 3.6;
  return closing_speed * std::sqrt(2 * height_m / task.g);
}

// The right answer as the program states it: whole metres, the nearest.
inline int RightAnswer(const TaskFacts& task, double height_m) {
  return static_cast<int>(std::lround(RightDistance(task, height_m)));
}

}  // namespace bombdrop
