// Writing one snapshot: the screen encoded as the PNG file the replay runner writes, in memory
// and through to a file, for the pictures a session leaves on the screen most often.
#include "platform/headless/snapshot.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "display/backend.h"
#include "platform/headless/snapshot_zlib.h"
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

// The same file made by the writer that uses zlib alone.
void BM_EncodeSnapshotZlibAlone(benchmark::State& state) {
  const Surface surface = Picture(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const auto png = EncodeSnapshotPngWithZlib(surface);
    benchmark::DoNotOptimize(png.data());
  }
}
BENCHMARK(BM_EncodeSnapshotZlibAlone)->Apply(PictureArguments)->Unit(benchmark::kMicrosecond);

// The whole write as the runner does it, into a new file in the temporary folder each time (a
// run writes each of its snapshots once, into a folder of its own).
void BM_WriteSnapshot(benchmark::State& state) {
  const Surface surface = Picture(static_cast<int>(state.range(0)));
  const std::string stem = "/tmp/bombdrop-bench-snapshot-" + std::to_string(getpid()) + "-";
  std::vector<std::string> written;
  for (auto _ : state) {
    written.push_back(stem + std::to_string(written.size()) + ".png");
    if (!WriteSnapshotPng(written.back(), surface)) {
      state.SkipWithError("cannot write the snapshot");
      break;
    }
  }
  for (const std::string& path : written) std::remove(path.c_str());
}
BENCHMARK(BM_WriteSnapshot)->Apply(PictureArguments)->Unit(benchmark::kMicrosecond);

// The same over a file that is there already, as when a script is run again into the same
// folder: the file system then also lets go of the old file's blocks.
void BM_WriteSnapshotOverOldFile(benchmark::State& state) {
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
BENCHMARK(BM_WriteSnapshotOverOldFile)->Apply(PictureArguments)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bombdrop
