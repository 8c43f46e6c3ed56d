// The drop of the demonstration at 500 m (a hit, the tank's blast and rings) timed on the wall
// clock beside its designed duration, through any window back end: what bombdrop-pace and its
// Windows counterpart share.
#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/scenario.h"
#include "display/backend.h"
#include "platform/headless/headless.h"
#include "task/task.h"

namespace bombdrop {

// Passes everything on to the window and adds up the counts of delay the program asks for.
class DelayCountingBackend : public Backend {
 public:
  explicit DelayCountingBackend(Backend& window) : window_(window) {}

  void Wait(std::int64_t counts, const Surface& surface) override {
    delay_counts_ += counts;
    window_.Wait(counts, surface);
  }
  std::string TakeKey(const Surface& surface) override { return window_.TakeKey(surface); }
  void AwaitStopKey(const Surface& surface) override { window_.AwaitStopKey(surface); }
  [[noreturn]] void End(int status, const Surface& surface) override {
    window_.End(status, surface);
    throw ProgramEnd{status};  // the window has thrown it already
  }

  void ResetDelayCounts() { delay_counts_ = 0; }
  std::int64_t DelayCounts() const { return delay_counts_; }

 private:
  Backend& window_;
  std::int64_t delay_counts_ = 0;
};

// Runs the drop `drops` times through `backend` (the display started on it), one line each;
// whether every drop kept within 3% of its designed duration.
inline bool MeasureDrops(DelayCountingBackend& backend, Scenario& scenario, int drops) {
  using Clock = std::chrono::steady_clock;
  bool within = true;
  for (int run = 1; run <= drops; ++run) {
    scenario.HeightIndex = 1;
    scenario.Distance = scenario.Answers[1];
    std::string unused_answer;
    float demo_mode = 100;
    backend.ResetDelayCounts();
    const auto start = Clock::now();
    const DropReport report = RunDrop(scenario, unused_answer, demo_mode);
    const double measured = std::chrono::duration<double>(Clock::now() - start).count();
    const double designed = double(backend.DelayCounts() * kMicrosecondsPerCount) / 1e6;
    const double ratio = measured / designed;
    std::printf(
        "drop %d (demonstration at 500 m, %d steps, %s, %d ring steps): designed %.2f s, "
        "measured %.3f s, ratio %.4f\n",
        run, report.steps, report.tank_hit ? "a hit" : "a miss", report.ring_steps, designed,
        measured, ratio);
    std::fflush(stdout);
    if (std::fabs(ratio - 1) > 0.03) within = false;
  }
  return within;
}

}  // namespace bombdrop
