#include "platform/headless/snapshot.h"

#include <png.h>
#include <zlib.h>

#include "platform/files.h"

namespace bombdrop {
namespace {

void AppendToBuffer(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void FlushNothing(png_structp) {}

// The file's layout, which any other writer of these snapshots must follow byte for byte: no
// row filters, zlib's run-length strategy at its default level with a 32 KB window, and libpng's
// IDAT chunks of 8192 bytes. Run lengths suit a picture of few colours in long runs: about four
// times faster than the default strategy, for files a little larger.
bool Encode(png_structp png, png_infop info, const Surface& surface,
            std::vector<std::uint8_t>& bytes) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_write_fn(png, &bytes, AppendToBuffer, FlushNothing);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_strategy(png, Z_RLE);
  png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    const std::uint32_t rgb = ColourNumberToRgb(surface.palette[i]);
    palette[i] = {static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8),
                  static_cast<png_byte>(rgb)};
  }
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  for (int y = 0; y < kScreenHeight; ++y) {
    png_write_row(png, surface.pixels.data() + static_cast<std::size_t>(y) * kScreenWidth);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodeSnapshotPng(const Surface& surface) {
  std::vector<std::uint8_t> bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  const bool ok = png && info && Encode(png, info, surface, bytes);
  png_destroy_write_struct(&png, &info);
  if (!ok) bytes.clear();
  return bytes;
}

bool WriteSnapshotPng(const std::string& path, const Surface& surface) {
  const std::vector<std::uint8_t> bytes = EncodeSnapshotPng(surface);
  return !bytes.empty() && WriteWholeFile(path, bytes);
}

}  // namespace bombdrop
