// The pen: reads a picture string command by command and draws it on the pixel raster.
//
// The pen's position is LastPoint plus one fraction per axis in 1/256 pixel, kept together as
// pixel * 256 + fraction. Moves without an angle shift the pixel and leave the fractions alone;
// moves under an angle are turned and stretched for the 4:3 screen and keep their sub-pixel
// remainders, so that a turned picture closes up where it should.
#include "display/picture.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "display/float_bits.h"
#include "display/shapes.h"
#include "display/surface.h"

namespace bombdrop {

namespace {

// The single nearest pi/180, the same factor with which the program turns degrees into radians.
const float kDegToRad = FloatFromBits(0x3C8EFA35u);

// The display's aspect ratio: a pixel is 256/187 times as tall as it is wide.
constexpr long double kAspect = 187.0L / 256.0L;

// A number has at most four digits: 9999 and its negative fit a 16-bit integer.
constexpr int kMaxDigits = 4;

[[noreturn]] void RefusePicture() {
  StopProgram(StopReason::kIllegalFunctionCall, "DrawPicture");
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
char UpperCase(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The characters of a picture string, blanks and tabs passed over wherever they stand.
struct PictureReader {
  std::string_view text;
  std::size_t at = 0;

  bool AtEnd() {
    while (at < text.size() && IsBlank(text[at])) ++at;
    return at >= text.size();
  }
  // The next character that is not a blank; only valid when not AtEnd().
  char Peek() { return AtEnd() ? '\0' : text[at]; }
  char Take() {
    const char c = Peek();
    ++at;
    return c;
  }
};

// A run of signs, each minus negating, then one to four digits. Reading stops at the first
// character that is not a digit, or after the fourth digit; what follows belongs to the next
// command (so a fifth digit stands where a command letter is expected and stops the program).
int ReadNumber(PictureReader& reader) {
  bool negative = false;
  while (!reader.AtEnd() && (reader.Peek() == '+' || reader.Peek() == '-')) {
    if (reader.Take() == '-') negative = !negative;
  }
  int value = 0;
  int digits = 0;
  while (digits < kMaxDigits && !reader.AtEnd() && IsDigit(reader.Peek())) {
    value = value * 10 + (reader.Take() - '0');
    ++digits;
  }
  if (digits == 0) RefusePicture();
  return negative ? -value : value;
}

// The number of a command whose number may be left out: none at the end or before a letter.
bool HasNumber(PictureReader& reader) {
  return !reader.AtEnd() && !IsLetter(reader.Peek());
}

int ReadCount(PictureReader& reader) {
  return HasNumber(reader) ? ReadNumber(reader) : 1;
}

int ReadRequiredNumber(PictureReader& reader) {
  if (!HasNumber(reader)) RefusePicture();
  return ReadNumber(reader);
}

void ReadComma(PictureReader& reader) {
  if (reader.AtEnd() || reader.Take() != ',') RefusePicture();
}

// Attributes given to C and P: above 15 is 15; a negative one is no attribute at all.
int PenAttribute(int n) {
  if (n < 0) RefusePicture();
  return n > 15 ? 15 : n;
}

// LastPoint holds 16-bit pixels. A pen sent beyond that range stays at its edge, far off the
// screen, rather than wrapping round to the other side and drawing a line across the picture.
std::int16_t PenPixel(long long pixel) {
  constexpr long long kLow = std::numeric_limits<std::int16_t>::min();
  constexpr long long kHigh = std::numeric_limits<std::int16_t>::max();
  return static_cast<std::int16_t>(pixel < kLow ? kLow : pixel > kHigh ? kHigh : pixel);
}

// The prefixes B and N; they apply to the next movement only.
struct Prefixes {
  bool blank = false;      // B: move without drawing
  bool no_update = false;  // N: draw, but leave the pen where it was
};

// Draws from the pen's pixel to the target and moves the pen there, as the prefixes allow.
void FinishMove(long long x, long long y, std::uint8_t fraction_x, std::uint8_t fraction_y,
                Prefixes& prefixes) {
  DisplayState& display = Display();
  if (!prefixes.blank) {
    DrawPixelLine(display.last_x, display.last_y, static_cast<long>(x), static_cast<long>(y),
                  display.drawing_color);
  }
  if (!prefixes.no_update) {
    display.last_x = PenPixel(x);
    display.last_y = PenPixel(y);
    display.pen.fraction_x = fraction_x;
    display.pen.fraction_y = fraction_y;
  }
  prefixes = Prefixes{};
}

// One axis of a turned move: pixel * 256 + fraction plus the turned length in 1/256 pixel.
long long TurnedPosition(std::int16_t pixel, std::uint8_t fraction, long double length) {
  return static_cast<long long>(pixel) * 256 + fraction + std::llrint(length * 256);
}

void MoveBy(int dx, int dy, Prefixes& prefixes) {
  const DisplayState& display = Display();
  const PenState& pen = display.pen;
  if (!pen.has_angle) {
    FinishMove(static_cast<long long>(display.last_x) + dx,
               static_cast<long long>(display.last_y) + dy, pen.fraction_x, pen.fraction_y,
               prefixes);
    return;
  }
  const long double turned_x =
      static_cast<long double>(dx) * pen.c + static_cast<long double>(dy) * pen.q;
  const long double turned_y =
      static_cast<long double>(dy) * pen.c + static_cast<long double>(dx) * pen.p;
  const long long x = TurnedPosition(display.last_x, pen.fraction_x, turned_x);
  const long long y = TurnedPosition(display.last_y, pen.fraction_y, turned_y);
  // The upper part is the pixel and the low 8 bits the fraction, also below zero.
  FinishMove(x >> 8, y >> 8, static_cast<std::uint8_t>(x & 0xFF),
             static_cast<std::uint8_t>(y & 0xFF), prefixes);
}

void MoveTo(int x, int y, Prefixes& prefixes) {
  FinishMove(x, y, 128, 128, prefixes);
}

// A n: n quarter turns counterclockwise, with the factors kept as singles.
void SetAngle(int quarter_turns) {
  if (quarter_turns < 0 || quarter_turns > 3) RefusePicture();
  const long double theta = static_cast<long double>(quarter_turns) * 90 * kDegToRad;
  const long double sine = std::sin(theta);
  PenState& pen = Display().pen;
  pen.has_angle = true;
  pen.c = static_cast<float>(std::cos(theta));
  pen.p = static_cast<float>(-sine * kAspect);
  pen.q = static_cast<float>(sine / kAspect);
}

// P f,b: paint from the pen's pixel up to the border colour; the pen stays.
void FillAtPen(int paint, int border) {
  DisplayState& display = Display();
  display.drawing_color = paint;
  if (OnScreen(display.last_x, display.last_y)) {
    FillFromPixel(display.last_x, display.last_y, paint, border);
  }
}

}  // namespace

void DrawPicture(std::string_view picture) {
  PictureReader reader{picture};
  Prefixes prefixes;
  while (!reader.AtEnd()) {
    switch (UpperCase(reader.Take())) {
      case 'U': {
        const int n = ReadCount(reader);
        MoveBy(0, -n, prefixes);
        break;
      }
      case 'D': {
        const int n = ReadCount(reader);
        MoveBy(0, n, prefixes);
        break;
      }
      case 'L': {
        const int n = ReadCount(reader);
        MoveBy(-n, 0, prefixes);
        break;
      }
      case 'R': {
        const int n = ReadCount(reader);
        MoveBy(n, 0, prefixes);
        break;
      }
      case 'E': {
        const int n = ReadCount(reader);
        MoveBy(n, -n, prefixes);
        break;
      }
      case 'F': {
        const int n = ReadCount(reader);
        MoveBy(n, n, prefixes);
        break;
      }
      case 'G': {
        const int n = ReadCount(reader);
        MoveBy(-n, n, prefixes);
        break;
      }
      case 'H': {
        const int n = ReadCount(reader);
        MoveBy(-n, -n, prefixes);
        break;
      }
      case 'M': {
        // A sign before the first number makes the move relative; the second one's sign
        // does not matter.
        const bool relative = !reader.AtEnd() && (reader.Peek() == '+' || reader.Peek() == '-');
        const int x = ReadNumber(reader);
        ReadComma(reader);
        const int y = ReadNumber(reader);
        if (relative) {
          MoveBy(x, y, prefixes);
        } else {
          MoveTo(x, y, prefixes);
        }
        break;
      }
      case 'B':
        prefixes.blank = true;
        break;
      case 'N':
        prefixes.no_update = true;
        break;
      case 'A':
        SetAngle(ReadRequiredNumber(reader));
        break;
      case 'C':
        Display().drawing_color = PenAttribute(ReadRequiredNumber(reader));
        break;
      case 'P': {
        const int paint = PenAttribute(ReadNumber(reader));
        ReadComma(reader);
        const int border = PenAttribute(ReadNumber(reader));
        FillAtPen(paint, border);
        break;
      }
      default:
        RefusePicture();
    }
  }
}

}  // namespace bombdrop
