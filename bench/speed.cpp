// Speed of the headless runs: a whole scripted session against the program time it covers, and
// single drops in wall time.
//
//   build/bombdrop_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include "app/scenario.h"
#include "display/surface.h"
#include "platform/headless.h"
#include "replay_run.h"
#include "screens/screens.h"
#include "task/task.h"

namespace bombdrop {
namespace {

std::string ReadSession() {
  std::ifstream in(BOMBDROP_SESSION_KEYS);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// bench/session.keys: intro to farewell with a drop at every height and the demonstration.
// "speed" is program time over wall time, how many times faster than the window a replay runs.
void BM_ReplaySession(benchmark::State& state) {
  const std::string session = ReadSession();
  if (session.empty()) {
    state.SkipWithError("cannot read " BOMBDROP_SESSION_KEYS);
    return;
  }
  double program_seconds = 0;
  std::chrono::steady_clock::duration wall{};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const ReplayResult result = RunReplay(session, "", true);
    wall += std::chrono::steady_clock::now() - start;
    if (result.status != 0) {
      state.SkipWithError("the session does not end with status 0");
      return;
    }
    program_seconds = double(result.program_time_us) / 1e6;
    benchmark::DoNotOptimize(result.screen.pixels.data());
  }
  state.counters["program_s"] = program_seconds;
  state.counters["speed_x"] =
      program_seconds * double(state.iterations()) / std::chrono::duration<double>(wall).count();
}
BENCHMARK(BM_ReplaySession)->Unit(benchmark::kMillisecond)->UseRealTime();

// A headless display with the sprites captured by the intro, ready for drops.
struct DropStage {
  HeadlessBackend backend;
  Scenario scenario;

  DropStage() {
    StartDisplay(backend);
    SetGraphicsMode(9);
    scenario = MakeScenario();
    backend.QueueKey(" ");
    ShowIntro(scenario);
  }
};

// The demonstration's drop at 500 m: a hit with the tank blast and nine ring steps.
void BM_DropDemonstration(benchmark::State& state) {
  DropStage stage;
  for (auto _ : state) {
    stage.scenario.HeightIndex = 1;
    stage.scenario.Distance = stage.scenario.Answers[1];
    std::string unused_answer;
    float demo_mode = 100;
    const DropReport report = RunDrop(stage.scenario, unused_answer, demo_mode);
    benchmark::DoNotOptimize(report.hit_step);
  }
}
BENCHMARK(BM_DropDemonstration)->Unit(benchmark::kMillisecond)->UseRealTime();

// A pupil's drop at 500 m with S = 230: the bomb bursts in the ground, then the verdict and the
// retry question, answered "n".
void BM_DropMiss(benchmark::State& state) {
  DropStage stage;
  for (auto _ : state) {
    stage.scenario.HeightIndex = 1;
    stage.scenario.Distance = 230;
    std::string answer;
    float demo_mode = 0;
    stage.backend.QueueKey("n");
    const DropReport report = RunDrop(stage.scenario, answer, demo_mode);
    benchmark::DoNotOptimize(report.ground_burst_step);
  }
}
BENCHMARK(BM_DropMiss)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace bombdrop
