// Drawing operations from arbitrary bytes: a sequence of windows, lines, boxes, pixels, reads,
// arcs, fills, captures, puts, pen strings and texts with points anywhere (far off the screen, at
// the limits of 16-bit integers and singles, not-a-number and infinities), radii, angles and
// colours of any value, and sprite buffers of any size and content.
//
// Every operation either completes or ends in the orderly stop. A completed operation may change
// only the pixels it is meant to reach, and only to the colour it draws with: a pixel changed
// anywhere else is a write outside the rectangle, line or ellipse that was asked for.
//
// The stop writes its message to standard error; run with -close_fd_mask=2 to keep it quiet.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "display/picture.h"
#include "display/shapes.h"
#include "display/surface.h"
#include "platform/headless/headless.h"

namespace {

using namespace bombdrop;

// Ends the process by a signal, which the fuzzer takes for a crash and so keeps the input. It does
// not return, so code after a failed check may rely on the condition checked.
[[noreturn]] void Finding(const char* what) {
  __builtin_printf("finding: %s\n", what);
  // abort need not flush open streams, so without this the message could be lost when the output
  // goes to a pipe or a file.
  std::fflush(stdout);
  std::abort();
}

// With BOMBDROP_FUZZ_TRACE set, each operation is printed before it runs: the calls that make
// a reproducer.
const bool trace = std::getenv("BOMBDROP_FUZZ_TRACE") != nullptr;
// The attribute lets the compiler check the arguments against the format, counting parameters from
// 1. The newline is added here, so callers leave it out. Arguments are evaluated even when tracing
// is off, so they must have no side effects.
__attribute__((format(printf, 1, 2))) void Trace(const char* format, ...) {
  if (!trace) return;
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  std::printf("\n");
  // Flushed line by line, so that after a crash the last line shown is the operation that caused
  // it.
  std::fflush(stdout);
}

constexpr float kInf = std::numeric_limits<float>::infinity();

// Mixes likely places near the screen with extreme ones. ConsumeFloatingPoint gives finite values,
// so the infinities and not-a-number come from kSpecial alone. Once the input is used up, each
// draw gives its minimum: the choice is 0 and the coordinate -20.
float Coordinate(FuzzedDataProvider& in) {
  // Values where rounding or conversion changes its result: halves, the edges of the picture, both
  // sides of the 16-bit limits (32767, 32767.5, 32768), and the largest, smallest and non-finite
  // singles.
  static constexpr float kSpecial[] = {0,
                                       -1,
                                       1,
                                       0.5f,
                                       -0.5f,
                                       2.5f,
                                       319.5f,
                                       320,
                                       639,
                                       639.5f,
                                       640,
                                       -640,
                                       349,
                                       349.5f,
                                       350,
                                       175,
                                       32767,
                                       -32768,
                                       32767.5f,
                                       -32768.5f,
                                       32768,
                                       -32769,
                                       65535,
                                       65536,
                                       -65536,
                                       1e9f,
                                       -1e9f,
                                       1e30f,
                                       -1e30f,
                                       std::numeric_limits<float>::max(),
                                       -std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::min(),
                                       std::numeric_limits<float>::denorm_min(),
                                       kInf,
                                       -kInf,
                                       std::numeric_limits<float>::quiet_NaN()};
  switch (in.ConsumeIntegralInRange(0, 4)) {
    case 0:
      return static_cast<float>(in.ConsumeIntegralInRange(-20, 660));
    case 1:
      return in.ConsumeFloatingPointInRange<float>(-1000, 1000);
    case 2:
      return in.PickValueInArray(kSpecial);
    case 3:
      return static_cast<float>(in.ConsumeIntegral<std::int16_t>());
    default:
      return in.ConsumeFloatingPoint<float>();
  }
}

// Choices 2 and 3 both go to Coordinate, so a radius may also be huge, negative, infinite or not a
// number.
float Radius(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
      return static_cast<float>(in.ConsumeIntegralInRange(-2, 400));
    case 1:
      return in.ConsumeFloatingPointInRange<float>(-1, 1000);
    default:
      return Coordinate(in);
  }
}

float Angle(FuzzedDataProvider& in) {
  static const float kDegToRad = 0.0174532924f;
  // Angles about zero and the full circle: -0.0 equals zero yet carries a sign, -1e-7 is barely
  // negative, and 6.3 is just over two pi.
  static const float kSpecial[] = {0,
                                   360 * kDegToRad,
                                   6.2831855f,
                                   6.2831856f,
                                   6.3f,
                                   -0.0f,
                                   -1e-7f,
                                   3.14159265f,
                                   kInf,
                                   -kInf,
                                   std::numeric_limits<float>::quiet_NaN()};
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
      return static_cast<float>(in.ConsumeIntegralInRange(0, 360)) * kDegToRad;
    case 1:
      return in.ConsumeFloatingPointInRange<float>(-1, 7);
    case 2:
      return in.PickValueInArray(kSpecial);
    default:
      return in.ConsumeFloatingPoint<float>();
  }
}

// One choice in eight is any int at all; the rest run from -1 to 16, one step beyond each end of
// the attributes 0..15. The checks therefore compare pixels with ShapeColour of this value, not
// with the value itself.
int Colour(FuzzedDataProvider& in) {
  if (in.ConsumeIntegralInRange(0, 7) == 0) return in.ConsumeIntegral<int>();
  return in.ConsumeIntegralInRange(-1, 16);
}

// --- Where an operation may draw ---------------------------------------------------------------

// A rectangle of pixels, in the extended precision of the mapping; a pixel within one of it
// may change (the operation rounds each end).
struct Reach {
  // In pixels, with y growing downwards; Spanning puts the ends in order, so left <= right and top
  // <= bottom whenever `known` is true.
  long double left, top, right, bottom;
  bool known;  // false when a point does not map to a number
};

// Maps a coordinate as the window does, or leaves it alone when none is set: with xmin -50 and fx
// 2, x = 10 gives 120. Widening before the subtraction keeps two singles near their limits from
// overflowing.
long double PixelX(float x) {
  const WorldWindow& w = Display().window;
  return w.set ? (static_cast<long double>(x) - w.xmin) * w.fx : x;
}
// The window's y grows upwards, so the distance is taken from ymax: with ymax 50 and fy 2, y = 40
// gives row 20.
long double PixelY(float y) {
  const WorldWindow& w = Display().window;
  return w.set ? (w.ymax - static_cast<long double>(y)) * w.fy : y;
}

// Takes two opposite corners in any order, so callers need not sort them.
Reach Spanning(long double x0, long double y0, long double x1, long double y1) {
  Reach r{std::fmin(x0, x1), std::fmin(y0, y1), std::fmax(x0, x1), std::fmax(y0, y1), true};
  // fmin and fmax pass over a not-a-number when the other argument is a number: for NaN and 5 both
  // give 5, and the four ends look finite. The sum of the raw values stays NaN and so reveals it.
  r.known = std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) &&
            std::isfinite(r.bottom) && std::isfinite(x0 + x1 + y0 + y1);
  return r;
}

// Every pixel that differs from `before` (and so every pixel, the screen starting clear) must
// hold an attribute 0..15 and lie within `reach` (when known) and, when
// `colour` >= 0, hold that colour; `kept`, when >= 0, is a colour that no changed pixel had.
// The checks walk the whole screen; coverage of their comparisons would only slow the search.
#define NOT_COVERED __attribute__((no_sanitize("coverage")))

// Each test can be switched off by its argument: a null or unknown `reach` allows any position,
// and -1 for `colour` or `kept` drops that comparison. The test for attributes 0..15 stays on for
// each changed pixel.
NOT_COVERED void CheckChanges(const Surface& before, const Reach* reach, int colour, int kept,
                              const char* what) {
  const Surface& now = Display().surface;
  for (int y = 0; y < kScreenHeight; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * kScreenWidth;
    // Passes over an untouched row in one comparison, one byte to a pixel, as this runs over the
    // whole screen after nearly every drawing operation.
    if (std::memcmp(&now.pixels[row], &before.pixels[row], kScreenWidth) == 0) continue;
    for (int x = 0; x < kScreenWidth; ++x) {
      const std::size_t i = row + x;
      // A pixel drawn over in the colour it already had counts as unchanged, so it is not held to
      // the reach either.
      if (now.pixels[i] == before.pixels[i]) continue;
      if (now.pixels[i] > 15) Finding("a pixel outside the 16 attributes");
      if (colour >= 0 && now.pixels[i] != colour) {
        __builtin_printf("%s: pixel (%d, %d) became %d, not %d\n", what, x, y, now.pixels[i],
                         colour);
        Finding("a pixel drawn in another colour");
      }
      if (kept >= 0 && before.pixels[i] == kept) {
        __builtin_printf("%s: pixel (%d, %d) of the border colour %d painted\n", what, x, y, kept);
        Finding("a border pixel painted");
      }
      // The margin of one allows for rounding either way: with right = 100.4 a change at x = 101
      // is accepted and one at 102 is a finding.
      if (reach && reach->known &&
          (x < reach->left - 1 || x > reach->right + 1 || y < reach->top - 1 ||
           y > reach->bottom + 1)) {
        __builtin_printf("%s: pixel (%d, %d) changed outside (%Lg, %Lg)-(%Lg, %Lg)\n", what, x, y,
                         reach->left, reach->top, reach->right, reach->bottom);
        Finding("a pixel changed outside the operation's reach");
      }
    }
  }
}

// Compares the pixels alone; the window, the cursor and the colours may have changed.
NOT_COVERED void CheckUnchanged(const Surface& before, const char* what) {
  if (Display().surface.pixels != before.pixels) {
    __builtin_printf("%s changed the screen\n", what);
    Finding("an operation that must not draw changed pixels");
  }
}

// Drawing operations pass ShapeColour of the colour asked for; those that must leave the drawing
// colour alone pass the value saved before the call.
void CheckDrawingColour(int expected, const char* what) {
  if (Display().drawing_color != expected) {
    __builtin_printf("%s: drawing colour %d, expected %d\n", what, Display().drawing_color,
                     expected);
    Finding("drawing colour not the colour drawn with");
  }
}

// --- Sprite buffers ------------------------------------------------------------------------------

std::vector<SpriteBuffer> buffers;

// The reference points into the vector, and a later call may add a buffer and move them all, so it
// holds until the next call. Buffers stay from one operation to the next, which lets a put draw
// what an earlier capture stored.
SpriteBuffer& SomeBuffer(FuzzedDataProvider& in) {
  if (buffers.empty() || in.ConsumeIntegralInRange(0, 3) == 0) {
    SpriteBuffer b;
    // A size of zero is allowed: such a buffer has no room even for a header.
    b.cells.assign(in.ConsumeIntegralInRange<std::size_t>(0, 700), 0.0f);
    Trace("SpriteBuffer b%zu; b%zu.cells.assign(%zu, 0.0f);", buffers.size(), buffers.size(),
          b.cells.size());
    if (in.ConsumeBool() && !b.cells.empty()) {
      // Raw content, header included: a buffer that was never captured into.
      const std::vector<std::uint8_t> bytes =
          in.ConsumeBytes<std::uint8_t>(b.cells.size() * sizeof(float));
      // ConsumeBytes returns fewer bytes than asked when the input runs short; the cells beyond
      // them keep their zeros.
      if (!bytes.empty()) std::memcpy(b.cells.data(), bytes.data(), bytes.size());
      Trace("/* b%zu: %zu bytes of raw content */", buffers.size(), bytes.size());
    }
    buffers.push_back(std::move(b));
  }
  // Picks among all the buffers, so the one just made is not necessarily the one returned.
  return buffers[in.ConsumeIntegralInRange<std::size_t>(0, buffers.size() - 1)];
}

// Mostly the start of the buffer; otherwise up to two cells past its end. For 10 cells the range
// is 0..12, where 10, 11 and 12 are outside.
std::size_t FirstCell(FuzzedDataProvider& in, const SpriteBuffer& b) {
  if (in.ConsumeIntegralInRange(0, 3) != 0) return 0;
  return in.ConsumeIntegralInRange<std::size_t>(0, b.cells.size() + 2);
}

// Reads the width and then the height, two 16-bit words that together fill one cell. `first` must
// be below the number of cells. Copying the bytes avoids reading a float through a pointer to
// another type.
void HeaderOf(const SpriteBuffer& b, std::size_t first, int& w, int& h) {
  std::uint16_t words[2];
  std::memcpy(words, reinterpret_cast<const std::uint8_t*>(b.cells.data()) + first * sizeof(float),
              sizeof words);
  w = words[0];
  h = words[1];
}

// --- The operations ------------------------------------------------------------------------------

void OneOperation(FuzzedDataProvider& in) {
  // A copy of the surface for each operation, so that a change is laid to the operation that made
  // it.
  const Surface before = Display().surface;
  // An operation that ends in the stop throws out of this function, so the checks after a call run
  // only when it completed. Arcs have two of the sixteen numbers, and 15 falls to the default.
  switch (in.ConsumeIntegralInRange(0, 15)) {
    case 0: {
      // Declarators are initialised from left to right, while the order of function arguments is
      // unspecified; drawing the values here makes the same input give the same call with any
      // compiler.
      const float x1 = Coordinate(in), y1 = Coordinate(in), x2 = Coordinate(in),
                  y2 = Coordinate(in);
      Trace("SetWorldWindow(%.9g, %.9g, %.9g, %.9g);", x1, y1, x2, y2);
      SetWorldWindow(x1, y1, x2, y2);
      CheckUnchanged(before, "SetWorldWindow");
      break;
    }
    case 1:
      Trace("Display().window = WorldWindow{};");
      Display().window = WorldWindow{};  // back to pixel coordinates, as at the start
      break;
    case 2: {
      const float x1 = Coordinate(in), y1 = Coordinate(in), x2 = Coordinate(in),
                  y2 = Coordinate(in);
      const int colour = Colour(in);
      const auto mode = static_cast<LineMode>(in.ConsumeIntegralInRange(0, 2));
      const auto style = in.ConsumeBool() ? kSolid : in.ConsumeIntegral<std::uint16_t>();
      // The rectangle between the two points bounds each line mode, a slanting line as well as a
      // box.
      const Reach reach = Spanning(PixelX(x1), PixelY(y1), PixelX(x2), PixelY(y2));
      Trace("DrawLine(%.9g, %.9g, %.9g, %.9g, %d, LineMode(%d), 0x%x);", x1, y1, x2, y2, colour,
            static_cast<int>(mode), style);
      DrawLine(x1, y1, x2, y2, colour, mode, style);
      CheckChanges(before, &reach, ShapeColour(colour), -1, "DrawLine");
      CheckDrawingColour(ShapeColour(colour), "DrawLine");
      break;
    }
    case 3: {
      const float x = Coordinate(in), y = Coordinate(in);
      const int colour = Colour(in);
      // The point serves as both corners, so with the margin of CheckChanges a point at x = 10 may
      // change columns 9 to 11 and no others.
      const Reach reach = Spanning(PixelX(x), PixelY(y), PixelX(x), PixelY(y));
      Trace("SetPixel(%.9g, %.9g, %d);", x, y, colour);
      SetPixel(x, y, colour);
      CheckChanges(before, &reach, ShapeColour(colour), -1, "SetPixel");
      CheckDrawingColour(ShapeColour(colour), "SetPixel");
      break;
    }
    case 4: {
      // Kept for comparison, because reading a pixel must not move the last point, which is part
      // of the display's state.
      const int last_x = Display().last_x, last_y = Display().last_y;
      const float x = Coordinate(in), y = Coordinate(in);
      Trace("ReadPixel(%.9g, %.9g);", x, y);
      const int found = ReadPixel(x, y);
      if (found < -1 || found > 15) Finding("ReadPixel outside -1..15");
      if (Display().last_x != last_x || Display().last_y != last_y)
        Finding("ReadPixel moved the last point");
      CheckUnchanged(before, "ReadPixel");
      break;
    }
    case 5:
    case 6: {
      const float x = Coordinate(in), y = Coordinate(in), radius = Radius(in);
      const int colour = Colour(in);
      const bool whole = in.ConsumeBool();
      // Drawn even for a whole circle, so that flipping `whole` does not shift the meaning of the
      // bytes that follow.
      const float start = Angle(in), end = Angle(in);
      const long double cx = PixelX(x), cy = PixelY(y);
      // The horizontal radius in pixels bounds the height too. A radius of 10 with fx 2 gives 10 *
      // 2 + 1 = 21; fabs is there because the radius may be negative.
      const long double rx = std::fabs(static_cast<long double>(radius) *
                                       (Display().window.set ? Display().window.fx : 1.0)) +
                             1;
      const Reach reach = Spanning(cx - rx, cy - rx, cx + rx, cy + rx);
      if (whole) {
        Trace("DrawArc(%.9g, %.9g, %.9g, %d);", x, y, radius, colour);
        DrawArc(x, y, radius, colour);
      } else {
        Trace("DrawArc(%.9g, %.9g, %.9g, %d, %.9g, %.9g);", x, y, radius, colour, start, end);
        DrawArc(x, y, radius, colour, start, end);
      }
      CheckChanges(before, &reach, ShapeColour(colour), -1, "DrawArc");
      CheckDrawingColour(ShapeColour(colour), "DrawArc");
      break;
    }
    case 7: {
      const float x = Coordinate(in), y = Coordinate(in);
      const int paint = Colour(in);
      const int border = in.ConsumeBool() ? -1 : Colour(in);
      Trace("FloodFill(%.9g, %.9g, %d, %d);", x, y, paint, border);
      FloodFill(x, y, paint, border);
      const int painted = ShapeColour(paint);
      // A fill may spread over the whole screen, so no reach is given. A negative border means the
      // paint colour is the border, and one above 15 counts as 15: border 16 makes 15 the colour
      // that must stay.
      CheckChanges(before, nullptr, painted, border < 0 ? painted : std::min(border, 15),
                   "FloodFill");
      CheckDrawingColour(painted, "FloodFill");
      break;
    }
    case 8: {
      const float x1 = Coordinate(in), y1 = Coordinate(in), x2 = Coordinate(in),
                  y2 = Coordinate(in);
      SpriteBuffer& b = SomeBuffer(in);
      const std::size_t first = FirstCell(in, b);
      const int colour = Display().drawing_color;
      Trace("CaptureSprite(%.9g, %.9g, %.9g, %.9g, b%zu /* %zu cells */, %zu);", x1, y1, x2, y2,
            static_cast<std::size_t>(&b - buffers.data()), b.cells.size(), first);
      CaptureSprite(x1, y1, x2, y2, b, first);
      CheckUnchanged(before, "CaptureSprite");
      CheckDrawingColour(colour, "CaptureSprite");
      // A capture that completed fits its buffer.
      if (first >= b.cells.size()) Finding("a capture past the end of its buffer completed");
      int w = 0, h = 0;
      HeaderOf(b, first, w, h);
      // The room is counted from `first`, not from the start: 100 cells with first = 90 leave 10 *
      // 4 = 40 bytes for the header and the pixels.
      if (SpriteBytes(w, h) > (b.cells.size() - first) * sizeof(float))
        Finding("a capture larger than its buffer completed");
      break;
    }
    case 9: {
      const float x = Coordinate(in), y = Coordinate(in);
      const SpriteBuffer& b = SomeBuffer(in);
      const std::size_t first = FirstCell(in, b);
      int w = 0, h = 0;
      // Without a header the size stays 0 by 0 for the trace, and the put itself must end in the
      // stop; coming back from it is a finding.
      const bool has_header = first < b.cells.size();
      if (has_header) HeaderOf(b, first, w, h);
      const int colour = Display().drawing_color;
      Trace("PutSprite(%.9g, %.9g, b%zu /* %zu cells, %d x %d */, %zu);", x, y,
            static_cast<std::size_t>(&b - buffers.data()), b.cells.size(), w, h, first);
      PutSprite(x, y, b, first);
      if (!has_header) Finding("a put from past the end of its buffer completed");
      const long double px = PixelX(x), py = PixelY(y);
      // The put's point is the top row without a window and the bottom row with one, so a sprite
      // 20 rows high reaches 19 rows down or 19 rows up.
      const long double rows = Display().window.set ? -(h - 1) : h - 1;
      const Reach reach = Spanning(px, py, px + w - 1, py + rows);
      // A sprite brings its own colours, so no single colour is expected; the pixels must still be
      // attributes 0..15.
      CheckChanges(before, &reach, -1, -1, "PutSprite");
      CheckDrawingColour(colour, "PutSprite");
      break;
    }
    case 10: {
      // A capture put back where it came from changes nothing.
      const float x1 = Coordinate(in), y1 = Coordinate(in), x2 = Coordinate(in),
                  y2 = Coordinate(in);
      SpriteBuffer& b = SomeBuffer(in);
      Trace("CaptureSprite(%.9g, %.9g, %.9g, %.9g, b%zu /* %zu cells */); PutSprite back;", x1, y1,
            x2, y2, static_cast<std::size_t>(&b - buffers.data()), b.cells.size());
      CaptureSprite(x1, y1, x2, y2, b);
      const Reach rect = Spanning(PixelX(x1), PixelY(y1), PixelX(x2), PixelY(y2));
      // The corners must lie at least one pixel inside the screen, so that rounding cannot carry
      // them off it. Other rectangles still run, but without the comparison.
      const bool on_screen = rect.known && rect.left >= 1 && rect.top >= 1 &&
                             rect.right <= kScreenWidth - 2 && rect.bottom <= kScreenHeight - 2;
      // Without a window the put's point is the upper-left corner; with one (y up) the lower-left.
      PutSprite(std::fmin(x1, x2), std::fmin(y1, y2), b);
      if (on_screen) CheckUnchanged(before, "a capture put back in its place");
      break;
    }
    case 11: {
      const std::string picture = in.ConsumeRandomLengthString(24);
      Trace("DrawPicture(\"%s\");", picture.c_str());
      // No check follows, since a picture string may draw in many places and colours;
      // fuzz_picture.cpp checks what the pen leaves alone.
      DrawPicture(picture);
      break;
    }
    case 12:
      Trace("ClearScreen();");
      ClearScreen();
      break;
    case 13: {
      const int foreground = in.ConsumeIntegralInRange(0, 15);
      const int background = in.ConsumeIntegralInRange(0, 63);
      Trace("SetColor(%d, %d);", foreground, background);
      SetColor(foreground, background);
      break;
    }
    case 14: {
      const int row = in.ConsumeIntegralInRange(0, 26), column = in.ConsumeIntegralInRange(0, 81);
      Trace("SetTextCursor(%d, %d);", row, column);
      SetTextCursor(row, column);
      break;
    }
    default: {
      const auto end = static_cast<LineEnd>(in.ConsumeIntegralInRange(0, 2));
      if (in.ConsumeBool()) {
        const std::string text = in.ConsumeRandomLengthString(100);
        Trace("PrintText(/* %zu bytes */, LineEnd(%d));", text.size(), static_cast<int>(end));
        PrintText(text, end);
      } else {
        const float value = in.ConsumeBool() ? Coordinate(in) : in.ConsumeFloatingPoint<float>();
        Trace("PrintNumber(%.9g, LineEnd(%d));", value, static_cast<int>(end));
        PrintNumber(value, end);
      }
      break;
    }
  }
}

}  // namespace

// Each input starts from a fresh display in graphics mode 9 and without buffers, so a finding
// depends on its own input and not on those run before it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  HeadlessBackend backend;
  StartDisplay(backend);
  SetGraphicsMode(9);
  // The buffers are global and would otherwise outlive the input; clearing them also starts the
  // names b0, b1 in the trace anew.
  buffers.clear();
  try {
    // Stops after 64 operations or when the input is used up, whichever comes first. The last
    // operation may run out of bytes midway and then goes on with the minimum values.
    for (int n = 0; n < 64 && in.remaining_bytes() > 0; ++n) OneOperation(in);
  } catch (const ProgramEnd& end) {
    // The orderly stop is a proper answer to an impossible argument and ends the sequence there;
    // any other exit status is a finding.
    if (end.status != kStopExitStatus) Finding("a drawing operation ended the process");
  }
  return 0;
}
