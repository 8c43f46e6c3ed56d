// The boundary between the display services and the outside world: a picture to show, keys to
// collect, time to wait and the end of the process. The window and the headless back ends
// implement it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace bombdrop {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 350;
constexpr int kTextRows = 25, kTextColumns = 80;

// Which screen is showing, as its routine says when it begins: for readers of the screen (the
// page's speech) and tests, never for the picture.
enum class ScreenId : std::uint8_t {
  kNone,  // the process has shown no screen yet
  kIntro,
  kTitle,
  kMenu,
  kFullStatement,
  kSolution,
  kShortStatement,
  kDrop,
  kDemonstration,
  kFarewell,
  kStop,  // the message of the orderly stop
};

// A drawing that stands among the words in cells the text leaves blank, and what a reader says
// in their place: rows `row` to `last_row`, columns `from` to `to`, counted from 1 as the text
// cursor counts. With `after_row`, the words are said once the rows up to it are read.
struct DrawnCells {
  int row = 0, last_row = 0, from = 0, to = 0;
  int after_row = 0;
};
struct DrawnWords {
  DrawnCells cells;
  std::string_view words;  // UTF-8, of a text table (static)
};

// A drawn line that parts the words of rows `top` to `bottom` at `column`: what lies left of it
// is read before what lies right of it. Column 0: no such line.
struct DrawnDivide {
  int top = 0, bottom = 0, column = 0;
};

// The picture as the display holds it: one attribute 0..15 per pixel, row by row from the top,
// and the 16 palette registers, each an EGA colour number 0..63. Beside it, the words on it: the
// code page 866 character each cell of the 80x25 text grid last received from the program's
// printing (0 for a cell cleared since, a blank for a blank printed), row by row from the top.
// Drawing leaves the cells alone, and the cells no pixel: the grid is for readers of the screen
// who cannot see it (a screen reader, a worksheet, a test).
struct Surface {
  std::array<std::uint8_t, kScreenWidth * kScreenHeight> pixels{};
  std::array<std::uint8_t, 16> palette{};
  std::array<std::uint8_t, kTextRows * kTextColumns> text{};
  // How many times the screen has been cleared: a new count is a new screen, even one whose
  // words are those of the screen before it (the menu drawn again after a page).
  std::uint32_t clears = 0;
  ScreenId screen = ScreenId::kNone;
  // The drawings among the words since the last clear, for readers of the screen.
  static constexpr int kMostDrawnWords = 8;
  std::array<DrawnWords, kMostDrawnWords> drawn_words{};
  int drawn_word_count = 0;
  DrawnDivide divide;
  // The field the pupil types digits into while the program waits for them (row 0: none), so
  // that a reader of the screen can say each digit as its key is pressed.
  DrawnCells typing;
};

// The screen's name for files, tests and the page: "intro", "menu", "short-statement", ...
std::string_view ScreenIdName(ScreenId screen);

// 0xRRGGBB of an EGA colour number: bits 0..2 give 2/3 of blue, green, red (0xAA), bits 3..5
// add 1/3 (0x55).
std::uint32_t ColourNumberToRgb(int colour_number);

// How the process ends: the back end unwinds to the entry point with this, which then returns the
// status. A test that runs a screen catches it.
struct ProgramEnd {
  int status;
};

// A drop of the pupil's that has ended, with the program's own verdict.
struct DropRecord {
  float height = 0;          // m
  float distance = 0;        // S as the pupil entered it, m
  float right_distance = 0;  // the S that hits the tank at this height, m
  bool hit = false;          // the bomb's probes found the tank
};

// One count of a counted delay, in program time as on the wall clock.
constexpr std::int64_t kMicrosecondsPerCount = 10;

class Backend {
 public:
  virtual ~Backend() = default;

  // A counted delay of `counts` counts, 10 µs each. The back end may show the picture meanwhile.
  virtual void Wait(std::int64_t counts, const Surface& surface) = 0;

  // The oldest waiting key as its text (one character, or character 0 and a scan code), or ""
  // when none is waiting; an empty poll gives up the processor for about a millisecond.
  virtual std::string TakeKey(const Surface& surface) = 0;

  // The stop after an impossible argument: the message is on `surface`; drop the keys typed so
  // far and wait for one more before the process ends. A run without a user returns at once.
  virtual void AwaitStopKey(const Surface& surface) = 0;

  // Ends the process (by throwing ProgramEnd once the back end has let go of its resources).
  [[noreturn]] virtual void End(int status, const Surface& surface) = 0;

  // The pupil's work, as it happens, for a back end that hands it on (the page, to a learning
  // platform); the back end takes the time of each call itself. By default nothing is done.
  // The field for S opens at a new height:
  virtual void EntryOpened() {}
  // Enter has taken an S in the range; its drop follows:
  virtual void DistanceConfirmed() {}
  // That drop has ended (the demonstration's drops are not the pupil's and are not told):
  virtual void DropJudged(const DropRecord&) {}
  // The bomb of a drop (the demonstration's too) has left the plane: a back end that reads the
  // screens out says so, since the picture alone shows it.
  virtual void BombReleased() {}

  // The words beside the picture, never in it: a window shows them as its title (what a lesson's
  // drops still wait for). A back end without a title takes no notice.
  virtual void SetCaption(const std::string&) {}
};

}  // namespace bombdrop
