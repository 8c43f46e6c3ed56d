// Speed of the headless runs: a whole scripted session against the program time it covers, in
// this process and as a run of the replay runner of its own, and single drops in wall time.
//
//   build/bombdrop_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#ifdef __linux__
#include <spawn.h>
#include <sys/wait.h>
#endif

#include "app/scenario.h"
#include "display/surface.h"
#include "platform/headless/headless.h"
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

#ifdef __linux__
extern "C" char** environ;

// The same session as a whole process: bombdrop-replay --script bench/session.keys, from the
// start of the process to its end (loading, reading the script, the run). The runner is the one
// built beside this benchmark.
void BM_ReplayProcess(benchmark::State& state) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path runner =
      fs::read_symlink("/proc/self/exe", error).parent_path() / "bombdrop-replay";
  if (error || !fs::exists(runner)) {
    state.SkipWithError("bombdrop-replay is not built beside the benchmarks");
    return;
  }
  const std::string session = ReadSession();
  if (session.empty()) {
    state.SkipWithError("cannot read " BOMBDROP_SESSION_KEYS);
    return;
  }
  const double program_seconds = double(RunReplay(session, "", true).program_time_us) / 1e6;
  std::string program = runner.string(), script_option = "--script", script = BOMBDROP_SESSION_KEYS,
              out_option = "--out", folder = fs::temp_directory_path().string();
  char* const argv[] = {program.data(),    script_option.data(), script.data(),
                        out_option.data(), folder.data(),        nullptr};
  std::chrono::steady_clock::duration wall{};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    int status = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv, environ) != 0 ||
        waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the runner does not end the session with status 0");
      return;
    }
    wall += std::chrono::steady_clock::now() - start;
  }
  state.counters["program_s"] = program_seconds;
  state.counters["speed_x"] =
      program_seconds * double(state.iterations()) / std::chrono::duration<double>(wall).count();
}
BENCHMARK(BM_ReplayProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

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
