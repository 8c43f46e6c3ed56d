// Snapshot pictures made to a compressed size: the IDAT chunks of a snapshot file are 8192 bytes
// each but the last, and the writers must agree where the image data ends at, or just around, a
// chunk's end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "display/backend.h"
#include "platform/headless/snapshot_zlib.h"

namespace bombdrop {

constexpr std::size_t kImageDataChunkBytes = 8192;

// The lengths of the IDAT chunks of a PNG file, in order.
inline std::vector<std::size_t> ImageDataChunkLengths(const std::vector<std::uint8_t>& png) {
  std::vector<std::size_t> lengths;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::size_t length = std::size_t{png[at]} << 24 | std::size_t{png[at + 1]} << 16 |
                               std::size_t{png[at + 2]} << 8 | png[at + 3];
    if (png[at + 4] == 'I' && png[at + 5] == 'D' && png[at + 6] == 'A' && png[at + 7] == 'T')
      lengths.push_back(length);
    at += 12 + length;
  }
  return lengths;
}

inline std::size_t ImageDataBytes(const Surface& surface) {
  std::size_t total = 0;
  for (const std::size_t length : ImageDataChunkLengths(EncodeSnapshotPngWithZlib(surface)))
    total += length;
  return total;
}

// Noise of 16 colours in the first `count` pixels, colour 0 after them.
inline Surface NoiseAtTheTop(std::size_t count, unsigned seed) {
  Surface s;
  std::mt19937 random(seed);
  for (std::size_t i = 0; i < count && i < s.pixels.size(); ++i)
    s.pixels[i] = static_cast<std::uint8_t>(random() % 16);
  for (int i = 0; i < 16; ++i) s.palette[i] = static_cast<std::uint8_t>(i * 4 + 3);
  return s;
}

// A picture whose compressed image data is exactly `bytes` long; nullopt if none is found. The
// size grows with the noise by about half a byte a pixel, a little unevenly: the amount of noise is
// found by halving, then tried pixel by pixel around it, for a few seeds.
inline std::optional<Surface> PictureCompressedTo(std::size_t bytes) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    std::size_t low = 0, high = Surface{}.pixels.size();
    while (low < high) {
      const std::size_t middle = (low + high) / 2;
      if (ImageDataBytes(NoiseAtTheTop(middle, seed)) < bytes) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    for (std::size_t count = low > 32 ? low - 32 : 0; count < low + 32; ++count) {
      Surface s = NoiseAtTheTop(count, seed);
      if (ImageDataBytes(s) == bytes) return s;
    }
  }
  return std::nullopt;
}

// The sizes at the ends of the first chunks: just under, at, and just over (the last four bytes
// of the stream are its check value, which zlib may give out on its own).
inline std::vector<std::size_t> SizesAroundChunkEnds() {
  constexpr std::size_t k = kImageDataChunkBytes;
  return {k - 1, k, k + 1, k + 4, 2 * k - 1, 2 * k, 2 * k + 1, 3 * k};
}

}  // namespace bombdrop
