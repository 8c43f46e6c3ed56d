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
#include "snapshot_sizes.h"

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

// Where the image data ends at a chunk's end, or a few bytes either side of it.
TEST(SnapshotWithZlib, SameFileAsLibpngAroundChunkEnds) {
  for (const std::size_t bytes : SizesAroundChunkEnds()) {
    const std::optional<Surface> surface = PictureCompressedTo(bytes);
    ASSERT_TRUE(surface) << "no picture of " << bytes << " bytes of image data found";
    EXPECT_EQ(EncodeSnapshotPngWithZlib(*surface), EncodeSnapshotPng(*surface)) << bytes;
  }
}

// Pictures of runs of random colours and lengths, from long runs to noise: sizes from a few
// hundred bytes to many chunks, ending anywhere in a chunk.
TEST(SnapshotWithZlib, SameFileAsLibpngForRandomPictures) {
  std::mt19937 random(2024);
  for (int picture = 0; picture < 100; ++picture) {
    Surface s;
    const unsigned longest_run = 1u << (random() % 12);  // 1 (noise) to 2048
    const unsigned colours = 2 + random() % 15;
    for (std::size_t i = 0; i < s.pixels.size();) {
      const std::size_t run = 1 + random() % longest_run;
      const auto colour = static_cast<std::uint8_t>(random() % colours);
      for (std::size_t j = 0; j < run && i < s.pixels.size(); ++j) s.pixels[i++] = colour;
    }
    for (auto& p : s.palette) p = static_cast<std::uint8_t>(random() % 64);
    EXPECT_EQ(EncodeSnapshotPngWithZlib(s), EncodeSnapshotPng(s))
        << "picture " << picture << ": runs up to " << longest_run << ", " << colours << " colours";
  }
}

}  // namespace
}  // namespace bombdrop
