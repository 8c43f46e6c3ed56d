// The display surface and its state: the 640x350 attribute raster with its palette, the 80x25
// text grid painted into it, colours, the graphics state shared by shapes and the pen; and the
// services around it, each in a file of its own: the keyboard and the counted delays
// (key_and_delay.cpp), the random generator (random.cpp), the end of the process and the
// orderly stop (stop.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "display/backend.h"

namespace bombdrop {

// The pen's own state; the pen keeps its position in LastPoint plus these fractions.
struct PenState {
  bool has_angle = false;  // no A command since the last reset
  float c = 1, p = 0, q = 0;
  std::uint8_t fraction_x = 128, fraction_y = 128;
};

struct WorldWindow {
  bool set = false;
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  double fx = 1, fy = 1;
};

struct DisplayState {
  Surface surface;
  bool graphics_mode = false;  // the 640x350 mode is in force
  int foreground = 15;
  int drawing_color = 15;
  int cursor_row = 1, cursor_column = 1;
  WorldWindow window;
  std::int16_t last_x = 320, last_y = 175;
  float world_last_x = 0, world_last_y = 0;
  PenState pen;
  std::uint32_t seed = 327680;
};

namespace detail {
extern DisplayState the_display;
// The text cursor to the start of the next line, the text window scrolled at its foot.
void NewLine();
// The orderly stop's message is being drawn: a fault meanwhile must not stop again.
extern bool stopping;
}  // namespace detail

// The one display of the process. Seen here so that the pixel loops of every drawing reach the
// raster directly.
inline DisplayState& Display() {
  return detail::the_display;
}

// Process start: forget everything drawn, back to the state in which the process finds the
// display (text mode, random seed 327680), and draw through `backend` from now on.
void StartDisplay(Backend& backend);
Backend& CurrentBackend();

// --- Surface and colours ---------------------------------------------------------------------
void SetGraphicsMode(int mode);
void ClearScreen();
void SetColor(int foreground);
void SetColor(int foreground, int background);

// --- Screen identity and what readers are told of the drawings -------------------------------
// Each screen routine names its screen as it begins.
void ShowingScreen(ScreenId screen);
// The drawing just made stands in `cells` and is read as `words` (UTF-8, static) there, until
// the next clear.
void ReadDrawingAs(const DrawnCells& cells, std::string_view words);
// The drawing just made parts the words as `divide` says (until the next clear).
void ReadDividedBy(const DrawnDivide& divide);
// The program now waits for digits typed into `field` (cells of one row), or, with {}, for no
// digits (until the next clear or screen).
void ReadTypingAt(const DrawnCells& field);

// --- Text grid ---------------------------------------------------------------------------------
enum class LineEnd { kNewline, kNone, kNextZone };
void SetTextCursor(int row, int column);
void PrintText(std::string_view text, LineEnd end = LineEnd::kNewline);
void PrintNumber(float value, LineEnd end = LineEnd::kNone);

// The words on `surface` as its text grid holds them: 25 lines of UTF-8, each ended by a line
// feed, with the blanks at the end of each line cut. The text of a Cyrillic language gives the
// letter і its own character (CyrillicCp866ToUtf8); the grid and the picture keep the Latin i.
std::string ScreenText(const Surface& surface);
// Whether the language of the screens' texts from now on is written in Cyrillic letters.
void ReadScreenTextAsCyrillic(bool cyrillic);

// --- Keyboard, time, random numbers, end ---------------------------------------------------
std::string PollKey();
// A counted empty loop of `counts` steps (the program's only clock).
void CountDelay(std::int64_t counts);
float NextRandom();
// The seed the random generator starts from in place of 327680, before its first value.
void SetRandomSeed(std::uint32_t seed);
[[noreturn]] void EndProgram();

// The orderly stop after an impossible argument: message on the screen and on standard error,
// a key wait, exit status 70. `where` names the failing service.
enum class StopReason { kIllegalFunctionCall, kOutOfMemory };
[[noreturn]] void StopProgram(StopReason reason, std::string_view where);
constexpr int kStopExitStatus = 70;

// --- Text and number helpers ---------------------------------------------------------------
std::string CharFromCode(int code);        // code 0..255
int FirstCharCode(std::string_view text);  // the text must not be empty
std::string Blanks(int count);             // count >= 0
float TextValue(std::string_view digits);  // decimal value; "" gives 0
std::int16_t ToInt16(double value);        // nearest, ties to even
int TableIndex(float index);               // a single index of the scenario's tables

// --- Raw pixels, for the drawing operations ----------------------------------------------------
inline bool OnScreen(long x, long y) {
  return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight;
}
inline std::uint8_t& PixelAt(int x, int y) {
  return Display().surface.pixels[static_cast<std::size_t>(y) * kScreenWidth + x];
}

}  // namespace bombdrop
