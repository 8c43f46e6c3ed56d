// The snapshot writer that needs zlib alone (the Windows build's) gives the libpng writer's files
// byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/headless/snapshot.h"
#include "platform/headless/snapshot_zlib.h"
#include "replay_run.h"

namespace bombdrop {
namespace {

Surface Noise(unsigned seed, int colours) {
  Surface s;
  std::mt19937 random(seed);
  for (auto& p : s.pixels) p = static_cast<std::uint8_t>(random() % colours);
  for (int i = 0; i < 16; ++i) s.palette[i] = static_cast<std::uint8_t>(random() % 64);
  return s;
}

TEST(SnapshotWithZlib, SameFileAsLibpng) {
  struct Case {
    std::string what;
    Surface surface;
  };
  std::vector<Case> cases;
  cases.push_back({"an empty screen", Surface{}});
  const ReplayResult run =
      RunReplay("space snap:title space snap:menu down enter type:333 enter snap:verdict");
  ASSERT_EQ(run.snapshots.size(), 3u);
  for (const auto& [name, surface] : run.snapshots) cases.push_back({name, surface});
  // Noise compresses badly: many IDAT chunks, and long matches nowhere.
  cases.push_back({"noise of 16 colours", Noise(1, 16)});
  cases.push_back({"noise of 2 colours", Noise(2, 2)});
  Surface stripes;
  for (std::size_t i = 0; i < stripes.pixels.size(); ++i) stripes.pixels[i] = (i / 97) % 16;
  cases.push_back({"stripes", stripes});
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> libpng = EncodeSnapshotPng(c.surface);
    ASSERT_FALSE(libpng.empty()) << c.what;
    EXPECT_EQ(EncodeSnapshotPngWithZlib(c.surface), libpng) << c.what;
  }
}

}  // namespace
}  // namespace bombdrop
