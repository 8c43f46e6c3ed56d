// Build step: reads the 8x14 console font (PSF1, gzip-compressed) and writes a C++ source that
// embeds its 256 glyphs, so the program needs no font file at run time. Every failure names the
// file and what is wrong with it, so that a broken build says why.
#include <sys/stat.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int kGlyphs = 256, kHeight = 14;
constexpr std::size_t kHeader = 4;

int Fail(const char* path, const std::string& what) {
  std::fprintf(stderr, "bombdrop-embed-font: %s: %s\n", path, what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FONT.psf.gz OUTPUT.cpp\n", argv[0]);
    return 2;
  }
  const char* font = argv[1];
  const char* output = argv[2];

  struct stat info;
  if (stat(font, &info) != 0) {
    if (errno == ENOENT) {
      return Fail(font, "no such file (the font comes with Debian's console-data package)");
    }
    return Fail(font, std::string("cannot read: ") + std::strerror(errno));
  }
  if (!S_ISREG(info.st_mode)) return Fail(font, "cannot read: not a regular file");

  gzFile in = gzopen(font, "rb");
  if (!in) return Fail(font, std::string("cannot read: ") + std::strerror(errno ? errno : EIO));
  std::vector<unsigned char> data;
  unsigned char chunk[4096];
  int got;
  while ((got = gzread(in, chunk, sizeof chunk)) > 0) data.insert(data.end(), chunk, chunk + got);
  if (got < 0) {
    int code = 0;
    gzerror(in, &code);
    const std::string why = code == Z_ERRNO ? std::strerror(errno) : "damaged compressed data";
    gzclose(in);
    return Fail(font, "cannot read: " + why);
  }
  // A stream cut off in the middle reads as far as it goes; only the close tells.
  if (gzclose(in) == Z_BUF_ERROR)
    return Fail(font, "cannot read: the compressed data ends too early");

  // PSF1: magic 36 04, mode, bytes per glyph; the glyphs follow.
  if (data.size() < kHeader || data[0] != 0x36 || data[1] != 0x04) {
    return Fail(font, "not a PSF1 console font (wrong magic number)");
  }
  if (data[3] != kHeight) {
    return Fail(font, "a font of " + std::to_string(data[3]) + " rows per glyph, not 14");
  }
  if (data.size() < kHeader + kGlyphs * kHeight) {
    return Fail(font, "cut short: fewer than 256 glyphs");
  }

  // Written beside the output and renamed into place, so that a failed step leaves no half
  // source behind for the next build to take as up to date.
  const std::string partial = std::string(output) + ".part";
  std::FILE* out = std::fopen(partial.c_str(), "w");
  if (!out) return Fail(output, std::string("cannot write: ") + std::strerror(errno));
  std::fprintf(out,
               "// Generated at build time from %s. Do not edit.\n"
               "#include \"display/font.h\"\n\nnamespace bombdrop {\n"
               "const std::array<std::uint8_t, kFontBytes> kFontGlyphs = {\n",
               font);
  for (int i = 0; i < kGlyphs * kHeight; ++i) {
    std::fprintf(out, "%d%s", data[kHeader + i], i % kHeight == kHeight - 1 ? ",\n" : ",");
  }
  std::fputs("};\n}  // namespace bombdrop\n", out);
  errno = 0;
  const bool written = !std::ferror(out);
  // The filesystem library's rename replaces an existing output on Windows too, where the C
  // library's refuses, so that a build folder made before can be built again.
  std::error_code renamed;
  const bool closed = std::fclose(out) == 0;
  if (closed && written) std::filesystem::rename(partial, output, renamed);
  if (!closed || !written || renamed) {
    const std::string why = renamed ? renamed.message() : std::strerror(errno ? errno : EIO);
    std::remove(partial.c_str());
    return Fail(output, "cannot write: " + why);
  }
  return 0;
}
