// Build step: reads the 8x14 console font (PSF1, gzip-compressed) and writes a C++ source that
// embeds its 256 glyphs, so the program needs no font file at run time. Every failure names the
// file and what is wrong with it, so that a broken build says why.
//
// The font is the older "alternative" code page: at 0xF2..0xF7, where code page 866 has the
// Ukrainian and Belarusian letters Є є Ї ї Ў ў, it draws ≥ ≤ ⌠ ⌡ ÷ ≈. Those six glyphs are made
// here from the font's own letters, so that they match its style: Є є are Э э turned over, Ї ї
// are I i with the two dots of Ё ё set beside the stem, Ў ў are У у with a breve above. No
// Russian text prints these codes, so the Russian screens are drawn exactly as before.
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <array>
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

using Glyph = std::array<unsigned char, kHeight>;  // a row a byte, the leftmost pixel the top bit

// The columns (0 the leftmost) the glyph's pixels span in rows first..last.
void Span(const Glyph& glyph, int first, int last, int& left, int& right) {
  left = 8, right = -1;
  for (int row = first; row <= last; ++row)
    for (int column = 0; column < 8; ++column)
      if (glyph[row] & (0x80 >> column))
        left = std::min(left, column), right = std::max(right, column);
}

// The rows of the glyph that hold any pixel, from the top: first..last.
void Rows(const Glyph& glyph, int& first, int& last) {
  first = kHeight, last = -1;
  for (int row = 0; row < kHeight; ++row)
    if (glyph[row]) first = std::min(first, row), last = std::max(last, row);
}

// The glyph turned over left to right within the columns it spans.
Glyph Mirrored(const Glyph& glyph) {
  int left, right;
  Span(glyph, 0, kHeight - 1, left, right);
  Glyph out{};
  for (int row = 0; row < kHeight; ++row)
    for (int column = left; column <= right; ++column)
      if (glyph[row] & (0x80 >> column)) out[row] |= 0x80 >> (left + right - column);
  return out;
}

// The rows of the glyph's topmost part: from its top down to its first empty row (the dots of
// Ё, the dot of i; the whole glyph for a letter in one piece).
void TopPart(const Glyph& glyph, int& first, int& last) {
  int bottom;
  Rows(glyph, first, bottom);
  last = first;
  while (last < bottom && glyph[last + 1]) ++last;
}

// The letter made a row shorter until it begins at row `top` or lower: a row of its straight
// part (one like the row below it) is left out and the rows above it move down.
Glyph Lowered(Glyph glyph, int top) {
  for (;;) {
    int first, last;
    Rows(glyph, first, last);
    if (first >= top) return glyph;
    int repeated = first + 1;
    while (repeated < last && glyph[repeated] != glyph[repeated + 1]) ++repeated;
    if (repeated >= last) return glyph;
    for (int row = repeated; row > first; --row) glyph[row] = glyph[row - 1];
    glyph[first] = 0;
  }
}

// The letter with the diaeresis of `dotted` (Ё or ё) in place of its own dot if it has one,
// each of the two dots just beside the letter's stem, a row of space under them.
Glyph WithDots(Glyph letter, const Glyph& dotted) {
  int dots_top, dots_bottom;
  TopPart(dotted, dots_top, dots_bottom);
  int dot_left, dot_right;
  Span(dotted, dots_top, dots_bottom, dot_left, dot_right);
  int dot_width = 0;  // the run of pixels at the left of the dots' top row
  while (dotted[dots_top] & (0x80 >> (dot_left + dot_width))) ++dot_width;
  int letter_top, letter_bottom, mark_bottom;
  Rows(letter, letter_top, letter_bottom);
  TopPart(letter, letter_top, mark_bottom);
  if (mark_bottom < letter_bottom)  // the letter's own dot goes
    for (int row = letter_top; row <= mark_bottom; ++row) letter[row] = 0;
  letter = Lowered(letter, dots_bottom + 2);
  // The stem: the letter's narrowest part, in its lowest row but one.
  int stem_left, stem_right;
  Span(letter, letter_bottom - 1, letter_bottom - 1, stem_left, stem_right);
  for (int row = dots_top; row <= dots_bottom; ++row) {
    if (!(dotted[row] & (0x80 >> dot_left))) continue;
    for (int i = 0; i < dot_width; ++i)
      letter[row] |= (0x80 >> (stem_left - dot_width + i)) | (0x80 >> (stem_right + 1 + i));
  }
  return letter;
}

// The letter with a breve in the two rows above it, a row of space between: a cup as wide as
// the letter's top but a pixel in at each side.
Glyph WithBreve(Glyph letter) {
  letter = Lowered(letter, 3);
  int top, bottom, left, right;
  Rows(letter, top, bottom);
  Span(letter, top, top, left, right);
  letter[top - 3] = static_cast<unsigned char>((0x80 >> (left + 1)) | (0x80 >> (right - 1)));
  for (int column = left + 2; column <= right - 2; ++column) letter[top - 2] |= 0x80 >> column;
  return letter;
}

// Puts the six letters of code page 866 the font lacks at their codes.
void AddMissingLetters(unsigned char* glyphs) {
  const auto at = [&](int code) {
    Glyph glyph;
    std::memcpy(glyph.data(), glyphs + code * kHeight, kHeight);
    return glyph;
  };
  const auto put = [&](int code, const Glyph& glyph) {
    std::memcpy(glyphs + code * kHeight, glyph.data(), kHeight);
  };
  // Code page 866: Э 0x9D, э 0xED, I 0x49, i 0x69, Ё 0xF0, ё 0xF1, У 0x93, у 0xE3.
  put(0xF2, Mirrored(at(0x9D)));
  put(0xF3, Mirrored(at(0xED)));
  put(0xF4, WithDots(at(0x49), at(0xF0)));
  put(0xF5, WithDots(at(0x69), at(0xF1)));
  put(0xF6, WithBreve(at(0x93)));
  put(0xF7, WithBreve(at(0xE3)));
}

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

  AddMissingLetters(data.data() + kHeader);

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
