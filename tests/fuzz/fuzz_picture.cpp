// Picture strings from arbitrary bytes: each either draws or ends in the orderly stop, and the
// pen leaves everything but the raster, its own state and the drawing colour as it found them.
//
// The stop writes its message to standard error; run with -close_fd_mask=2 to keep it quiet.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "display/picture.h"
#include "display/shapes.h"
#include "display/surface.h"
#include "platform/headless/headless.h"

namespace {

using namespace bombdrop;

[[noreturn]] void Finding(const char* what) {
  __builtin_printf("finding: %s\n", what);
  std::fflush(stdout);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  HeadlessBackend backend;
  StartDisplay(backend);
  SetGraphicsMode(9);
  // A page's colours and window, as the program draws its pictures under them.
  SetColor(10, 1);
  SetWorldWindow(-50, 50, 50, -50);
  SetTextCursor(4, 7);
  const DisplayState before = Display();

  try {
    DrawPicture(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const ProgramEnd& end) {
    if (end.status != kStopExitStatus) Finding("the pen ended the process without the stop");
    return 0;
  }

  const DisplayState& after = Display();
  for (const std::uint8_t pixel : after.surface.pixels) {
    if (pixel > 15) Finding("a pixel outside the 16 attributes");
  }
  if (after.surface.palette != before.surface.palette) Finding("the pen changed the palette");
  if (after.foreground != before.foreground) Finding("the pen changed the foreground");
  if (after.cursor_row != before.cursor_row || after.cursor_column != before.cursor_column)
    Finding("the pen moved the text cursor");
  if (after.window.xmin != before.window.xmin || after.window.fy != before.window.fy)
    Finding("the pen changed the world window");
  if (!after.graphics_mode) Finding("the pen left the graphics mode");
  if (after.drawing_color < 0 || after.drawing_color > 15) Finding("drawing colour out of range");
  return 0;
}
