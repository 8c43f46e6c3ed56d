// The world window and the drawing operations on the raster: lines and boxes, pixels, pixel
// reads, ellipses and arcs, flood fills, and the capture and put of sprites.
//
// Points are singles. With a world window set they are world coordinates (y up); without one
// they are pixels, rounded to the nearest (ties to even). Every operation but ReadPixel stores
// its last point in LastPoint (and the world last point).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bombdrop {

// A captured screen rectangle, kept in an array of singles used as raw bytes: width word,
// height word, then per row four bit planes (leftmost pixel in the top bit, rows padded to
// whole bytes).
struct SpriteBuffer {
  std::vector<float> cells;  // upper index + 1 cells of four bytes
};

enum class LineMode { kLine = 0, kBox = 1, kFilledBox = 2 };
constexpr std::uint16_t kSolid = 0xFFFF;

void SetWorldWindow(float x1, float y1, float x2, float y2);
void DrawLine(float x1, float y1, float x2, float y2, int colour = -1,
              LineMode mode = LineMode::kLine, std::uint16_t style = kSolid);
void SetPixel(float x, float y, int colour = -1);
int ReadPixel(float x, float y);
void DrawArc(float cx, float cy, float radius, int colour = -1);
void DrawArc(float cx, float cy, float radius, int colour, float start, float end);
// A border below 0 is the paint colour, as when none is given; above 15, attribute 15.
void FloodFill(float x, float y, int paint, int border = -1);
void CaptureSprite(float x1, float y1, float x2, float y2, SpriteBuffer& buffer,
                   std::size_t first_cell = 0);
void PutSprite(float x, float y, const SpriteBuffer& buffer, std::size_t first_cell = 0);

// Bytes a capture of a w x h rectangle takes.
std::size_t SpriteBytes(int width, int height);

// --- Pixel-level pieces, shared with the pen ---------------------------------------------------
// The colour an operation draws with: -1 is Foreground, above 15 is 15.
int ShapeColour(int colour);
// A line between two pixels, clipped to the screen, both ends included.
void DrawPixelLine(long x0, long y0, long x1, long y1, int attribute, std::uint16_t style = kSolid);
// The seed fill from pixel (x, y); nothing when it lies off the screen.
void FillFromPixel(long x, long y, int paint, int border);

}  // namespace bombdrop
