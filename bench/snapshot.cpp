// Writing one snapshot: the screen encoded as the PNG file the replay runner writes, in memory
// and through to a file, for the pictures a session leaves on the screen most often.
#include "platform/snapshot.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/backend.h"
#include "replay_run.h"

namespace bombdrop {
namespace {

// The menu (text only), the full statement (the page frame's arcs and fills) and a drop in
// flight (the drop's scene with the bomber, the bomb and the tank).
const char* const kPictures[] = {
    "space space snap:p",
    "space space enter snap:p",
    "space space down enter type:333 enter wait:3000 shot:p",
};

Surface Picture(int which) {
  return RunReplay(kPictures[which]).snapshots.at("p");
}

void PictureArguments(benchmark::internal::Benchmark* b) {
  b->ArgName("picture");
  for (int i = 0; i < 3; ++i) b->Arg(i);
}

void BM_EncodeSnapshot(benchmark::State& state) {
  const Surface surface = Picture(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto png = EncodeSnapshotPng(surface);
    bytes = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeSnapshot)->Apply(PictureArguments)->Unit(benchmark::kMicrosecond);

// The whole write as the runner does it, into a file in the temporary folder.
void BM_WriteSnapshot(benchmark::State& state) {
  const Surface surface = Picture(static_cast<int>(state.range(0)));
  const std::string path = "/tmp/bombdrop-bench-snapshot-" + std::to_string(getpid()) + ".png";
  for (auto _ : state) {
    if (!WriteSnapshotPng(path, surface)) {
      state.SkipWithError("cannot write the snapshot");
      break;
    }
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_WriteSnapshot)->Apply(PictureArguments)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bombdrop
