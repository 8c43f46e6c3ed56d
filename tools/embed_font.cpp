// Build step: reads the 8x14 console font (PSF1, gzip-compressed) and writes a C++ source that
// embeds its 256 glyphs, so the program needs no font file at run time.
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FONT.psf.gz OUTPUT.cpp\n", argv[0]);
    return 2;
  }
  gzFile in = gzopen(argv[1], "rb");
  if (!in) {
    std::fprintf(stderr, "%s: cannot open (install Debian's console-data package)\n", argv[1]);
    return 1;
  }
  std::vector<unsigned char> data;
  unsigned char chunk[4096];
  int got;
  while ((got = gzread(in, chunk, sizeof chunk)) > 0) data.insert(data.end(), chunk, chunk + got);
  gzclose(in);
  constexpr int kGlyphs = 256, kHeight = 14;
  // PSF1: magic 36 04, mode, bytes per glyph.
  if (data.size() < 4 + kGlyphs * kHeight || data[0] != 0x36 || data[1] != 0x04 ||
      data[3] != kHeight) {
    std::fprintf(stderr, "%s: not an 8x14 PSF1 font of 256 glyphs\n", argv[1]);
    return 1;
  }
  std::ofstream out(argv[2]);
  out << "// Generated at build time from " << argv[1] << ". Do not edit.\n"
      << "#include \"platform/font.h\"\n\nnamespace bombdrop {\n"
      << "const std::array<std::uint8_t, kFontBytes> kFontGlyphs = {\n";
  for (int i = 0; i < kGlyphs * kHeight; ++i) {
    out << static_cast<int>(data[4 + i]) << (i % 14 == 13 ? ",\n" : ",");
  }
  out << "};\n}  // namespace bombdrop\n";
  return out ? 0 : 1;
}
