#include "platform/headless/snapshot_zlib.h"

#include <zlib.h>

#include <array>
#include <string_view>

#ifdef _WIN32
#include <string>

#include "platform/files.h"
#include "platform/headless/snapshot.h"
#endif

namespace bombdrop {
namespace {

// The layout of the snapshot files: no row filters, zlib's run-length strategy at its default
// level with a 32 KB window and the default memory level, the stream cut into IDAT chunks of
// 8192 bytes as it comes out of zlib and a last one with what is left (none when the stream ends
// exactly at a chunk's end: the file never holds an empty IDAT), the rows given to zlib one at a
// time.
constexpr std::size_t kIdatSize = 8192;

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutChunk(std::vector<std::uint8_t>& out, std::string_view type, const std::uint8_t* data,
              std::size_t length) {
  Put32(out, static_cast<std::uint32_t>(length));
  const std::size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data, data + length);
  const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
  Put32(out, static_cast<std::uint32_t>(crc));
}

bool PutImageData(std::vector<std::uint8_t>& out, const Surface& surface) {
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return false;
  std::array<std::uint8_t, kIdatSize> chunk;
  std::array<std::uint8_t, kScreenWidth + 1> row;
  z.next_out = chunk.data();
  z.avail_out = kIdatSize;
  bool ok = true;
  for (int y = 0; y <= kScreenHeight && ok; ++y) {
    const bool last = y == kScreenHeight;
    if (!last) {
      row[0] = 0;  // filter type None
      const std::uint8_t* pixels =
          surface.pixels.data() + static_cast<std::size_t>(y) * kScreenWidth;
      std::copy(pixels, pixels + kScreenWidth, row.begin() + 1);
      z.next_in = row.data();
      z.avail_in = row.size();
    }
    for (;;) {
      const int ret = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      if (ret != Z_OK && ret != Z_STREAM_END) {
        ok = false;
        break;
      }
      if (z.avail_out == 0) {
        PutChunk(out, "IDAT", chunk.data(), kIdatSize);
        z.next_out = chunk.data();
        z.avail_out = kIdatSize;
        if (ret == Z_OK && last) continue;
      }
      if (ret == Z_STREAM_END) {
        if (z.avail_out < kIdatSize) PutChunk(out, "IDAT", chunk.data(), kIdatSize - z.avail_out);
        break;
      }
      if (!last && z.avail_in == 0) break;
    }
  }
  deflateEnd(&z);
  return ok;
}

}  // namespace

std::vector<std::uint8_t> EncodeSnapshotPngWithZlib(const Surface& surface) {
  std::vector<std::uint8_t> out;
  const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out.insert(out.end(), std::begin(signature), std::end(signature));

  std::vector<std::uint8_t> header;
  Put32(header, kScreenWidth);
  Put32(header, kScreenHeight);
  header.insert(header.end(),
                {8, 3, 0, 0, 0});  // 8 bits, indexed, deflate, no filter, no interlace
  PutChunk(out, "IHDR", header.data(), header.size());

  std::array<std::uint8_t, 16 * 3> palette;
  for (int i = 0; i < 16; ++i) {
    const std::uint32_t rgb = ColourNumberToRgb(surface.palette[i]);
    palette[i * 3] = static_cast<std::uint8_t>(rgb >> 16);
    palette[i * 3 + 1] = static_cast<std::uint8_t>(rgb >> 8);
    palette[i * 3 + 2] = static_cast<std::uint8_t>(rgb);
  }
  PutChunk(out, "PLTE", palette.data(), palette.size());
  if (!PutImageData(out, surface)) return {};
  PutChunk(out, "IEND", nullptr, 0);
  return out;
}

#ifdef _WIN32
// Windows has no libpng: the snapshots are this writer's.
std::vector<std::uint8_t> EncodeSnapshotPng(const Surface& surface) {
  return EncodeSnapshotPngWithZlib(surface);
}

bool WriteSnapshotPng(const std::string& path, const Surface& surface) {
  const std::vector<std::uint8_t> bytes = EncodeSnapshotPng(surface);
  return !bytes.empty() && WriteWholeFile(path, bytes);
}
#endif

}  // namespace bombdrop
