// The snapshot writer that needs zlib alone cuts its image data into chunks as libpng does at
// every size: 8192 bytes each but the last, which holds what is left and is never empty.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "replay_run.h"
#include "snapshot_sizes.h"

namespace bombdrop {
namespace {

// The rows of the picture as the image data holds them: a filter byte of 0, then the pixels.
std::vector<std::uint8_t> Rows(const Surface& surface) {
  std::vector<std::uint8_t> rows;
  for (int y = 0; y < kScreenHeight; ++y) {
    rows.push_back(0);
    const auto* row = surface.pixels.data() + static_cast<std::size_t>(y) * kScreenWidth;
    rows.insert(rows.end(), row, row + kScreenWidth);
  }
  return rows;
}

std::vector<std::uint8_t> Inflated(const std::vector<std::uint8_t>& png) {
  std::vector<std::uint8_t> stream;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::size_t length = std::size_t{png[at]} << 24 | std::size_t{png[at + 1]} << 16 |
                               std::size_t{png[at + 2]} << 8 | png[at + 3];
    if (std::string(png.begin() + at + 4, png.begin() + at + 8) == "IDAT")
      stream.insert(stream.end(), png.begin() + at + 8, png.begin() + at + 8 + length);
    at += 12 + length;
  }
  std::vector<std::uint8_t> out((kScreenWidth + 1) * kScreenHeight + 1);
  uLongf size = out.size();
  if (uncompress(out.data(), &size, stream.data(), stream.size()) != Z_OK) return {};
  out.resize(size);
  return out;
}

void ExpectChunksCutAsLibpngCutsThem(const Surface& surface, std::size_t bytes,
                                     const std::string& what) {
  const std::vector<std::uint8_t> png = EncodeSnapshotPngWithZlib(surface);
  std::vector<std::size_t> expected(bytes / kImageDataChunkBytes, kImageDataChunkBytes);
  if (bytes % kImageDataChunkBytes) expected.push_back(bytes % kImageDataChunkBytes);
  EXPECT_EQ(ImageDataChunkLengths(png), expected) << what;
  // 8 signature, 25 header, 60 palette, 12 a chunk, 12 the end.
  EXPECT_EQ(png.size(), 8 + 25 + 60 + 12 * expected.size() + bytes + 12) << what;
  EXPECT_EQ(Inflated(png), Rows(surface)) << what;
}

TEST(SnapshotChunks, NoEmptyChunkWhereTheDataEndsAtAChunksEnd) {
  for (const std::size_t bytes : SizesAroundChunkEnds()) {
    const std::optional<Surface> surface = PictureCompressedTo(bytes);
    ASSERT_TRUE(surface) << "no picture of " << bytes << " bytes of image data found";
    ExpectChunksCutAsLibpngCutsThem(*surface, bytes, std::to_string(bytes) + " bytes");
  }
}

TEST(SnapshotChunks, TheSolutionPageAfterATypedDigitFillsOneChunkExactly) {
  const ReplayResult run = RunReplay("space space down enter type:1 snap:one");
  ASSERT_EQ(run.snapshots.count("one"), 1u);
  ExpectChunksCutAsLibpngCutsThem(run.snapshots.at("one"), kImageDataChunkBytes, "one");
}

}  // namespace
}  // namespace bombdrop
