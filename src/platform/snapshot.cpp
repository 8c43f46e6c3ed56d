/*
 * Encodes one picture through libpng in order, header, palette, rows, end, and deletes the file
 * again if a step fails.
 */
#include "platform/snapshot.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace bombdrop {

bool WriteSnapshotPng(const std::string& path, const Surface& surface) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info;
  // libpng reports an error by jumping back here with a non-zero value, so a failure in a call
  // below takes the else branch and still reaches the cleanup.
  if (ok && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; ++i) {
      const std::uint32_t rgb = ColourNumberToRgb(surface.palette[i]);
      // The casts keep the low byte: 0xFFAA00 gives 0xFF, 0xAA, 0x00.
      palette[i] = {static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8),
                    static_cast<png_byte>(rgb)};
    }
    png_set_PLTE(png, info, palette, 16);
    png_write_info(png, info);
    for (int y = 0; y < kScreenHeight; ++y) {
      png_write_row(png, surface.pixels.data() + static_cast<std::size_t>(y) * kScreenWidth);
    }
    png_write_end(png, nullptr);
  } else {
    ok = false;
  }
  png_destroy_write_struct(&png, &info);
  // Closing stands first in the condition so that it also happens after a failure; it can fail
  // itself when the last buffered bytes do not fit.
  ok = (std::fclose(file) == 0) && ok;
  if (!ok) std::remove(path.c_str());
  return ok;
}

}  // namespace bombdrop
