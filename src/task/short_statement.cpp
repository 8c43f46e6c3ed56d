// The short statement of the task for the current height, and the entry of the release
// distance S with the program's own three-digit line editor. An accepted S goes to the drop;
// after it the pupil may try again at a new height drawn at random.
#include <cmath>
#include <string>
#include <string_view>

#include "display/codepage.h"
#include "display/keys.h"
#include "display/picture.h"
#include "display/shapes.h"
#include "display/surface.h"
#include "screens/delays.h"
#include "screens/screens.h"
#include "task/colours.h"
#include "task/task.h"
#include "texts/texts.h"

namespace bombdrop {
namespace {

// The entry field: row 8, columns 67 to 69, right after the prompt.
constexpr int kFieldRow = 8;
constexpr int kFieldColumn = 67;
constexpr std::size_t kFieldDigits = 3;
constexpr DrawnCells kFieldCells = {
    .row = kFieldRow, .last_row = kFieldRow, .from = kFieldColumn, .to = kFieldColumn + 2};

int CurrentRow(const Scenario& s) {
  return TableIndex(s.HeightIndex);
}

float Degrees(const Scenario& s, float degrees) {
  return degrees * s.DegToRad;
}

// The five blank columns before each data line, where its symbol is drawn.
constexpr DrawnCells kPlaneSpeedCells = {.row = 8, .last_row = 8, .from = 18, .to = 23};
constexpr DrawnCells kTankSpeedCells = {.row = 10, .last_row = 10, .from = 18, .to = 23};
constexpr DrawnCells kHeightCells = {.row = 12, .last_row = 12, .from = 18, .to = 23};

// The cross's upright line parts the data on its left from the entry on its right: the one is
// read before the other.
constexpr DrawnDivide kCrossDivide = {.top = 5, .bottom = 13, .column = 41};

// The handwritten v with the plane's subscript, the v with the tank's and the letter H, in the
// five blank columns left before the data lines. Pixel places: under the window of the page
// the world point (x, -y) is the pixel (x, y).
void DrawSymbols(const Scenario& s) {
  DrawPicture("c10 bm155,100 d5 br6 u5");
  DrawArc(151, -101, 5, -1, Degrees(s, 45), Degrees(s, 135));
  DrawArc(158, -106, 3, -1, Degrees(s, 180), Degrees(s, 360));
  DrawArc(162, -97, 4, -1, Degrees(s, 270), 0);
  DrawPlaneLetter(166, -109, s.DegToRad);
  ReadDrawingAs(kPlaneSpeedCells, WordsOf(Words::kSaidPlaneSpeed));

  DrawArc(151, -129, 5, -1, Degrees(s, 45), Degrees(s, 135));
  DrawArc(158, -134, 3, -1, Degrees(s, 180), Degrees(s, 360));
  DrawArc(162, -125, 4, -1, Degrees(s, 270), 0);
  // The strings go on from the centre of the last arc, in the colour the arcs left.
  DrawPicture("bm-7,+3 d5 br6 u5");
  DrawPicture("bm+2,+6");
  DrawTankLetter();
  ReadDrawingAs(kTankSpeedCells, WordsOf(Words::kSaidTankSpeed));
  DrawPicture("bm-11,+15 d12 bu6 r8 nu6 nd6  ");
  ReadDrawingAs(kHeightCells, WordsOf(Words::kSaidHeight));
}

void DrawPage(const Scenario& s) {
  const int row = CurrentRow(s);
  ShowingScreen(ScreenId::kShortStatement);
  ClearScreen();
  SetColor(kPageText, kPageBackground);
  SetWorldWindow(-50, 50, 50, -50);
  PrintAt(Text::kShortHeadingLeft);
  PrintAt(Text::kShortHeadingMiddle);
  PrintAt(Text::kShortHeadingRight);
  DrawPageFrame(s.DegToRad);

  // The first five columns of each data line stay blank for the symbols drawn below.
  PrintAt(Text::kShortPlaneSpeed);
  PrintAt(Text::kShortTankSpeed);
  PrintAt(Text::kShortHeight, LineEnd::kNone);
  PrintNumber(s.Heights[row]);
  PrintOn(Text::kShortHeightAfter);

  // The cross that parts the data (left) from the entry (right).
  DrawLine(-40, 0, 40, 0, -1);
  DrawLine(0, 30, 0, 0, -1);
  ReadDividedBy(kCrossDivide);

  SetWorldWindow(0, 0, 640, -350);
  DrawSymbols(s);

  PrintAt(Text::kShortLeast, LineEnd::kNone);
  PrintNumber(s.MinDistances[row]);
  PrintOn(Text::kShortLeastAfter);
  PrintAt(Text::kShortMost, LineEnd::kNone);
  PrintNumber(s.MaxDistances[row]);
  PrintOn(Text::kShortMostAfter);
}

void ShowPrompt() {
  PrintAt(Text::kShortPrompt, LineEnd::kNone);
  PrintAt(Text::kShortEscHelp);
  SetTextCursor(kFieldRow, kFieldColumn);
  PrintText(Blanks(kFieldDigits));
  ReadTypingAt(kFieldCells);
}

std::string WaitForKey() {
  std::string key;
  while (key.empty()) key = PollKey();
  return key;
}

// The underscore blinks in the empty field until a key comes; the key is acted on only once
// the cycle in which it was read is over, and the field is left blank.
std::string BlinkUntilKey() {
  std::string key;
  while (key.empty()) {
    key = PollKey();
    CountDelay(kBlinkHalf);
    SetTextCursor(kFieldRow, kFieldColumn);
    PrintText("_");
    CountDelay(kBlinkHalf);
    SetTextCursor(kFieldRow, kFieldColumn);
    PrintText(" ");
  }
  return key;
}

// Only the ten digit keys lie between "0" and "9" as texts; extended keys begin with
// character 0 and fall below.
bool IsDigitKey(const std::string& key) {
  return key >= "0" && key <= "9";
}

// How typing into the field ended.
enum class FieldEnd { kBackspace, kEnter, kEsc, kFull };

FieldEnd TypeField(std::string key, std::string& entry_text) {
  for (;;) {
    if (IsDigitKey(key)) {
      entry_text += key;
      PrintText(key, LineEnd::kNone);
    }
    if (IsKey(key, Key::kBackspace)) return FieldEnd::kBackspace;
    if (IsKey(key, Key::kEnter)) return FieldEnd::kEnter;
    if (IsKey(key, Key::kEsc)) return FieldEnd::kEsc;
    if (entry_text.size() == kFieldDigits) return FieldEnd::kFull;
    key = WaitForKey();
  }
}

// With three digits in the field only Backspace, Enter and Esc mean anything.
FieldEnd WaitOnFullField() {
  for (;;) {
    const std::string key = WaitForKey();
    if (IsKey(key, Key::kBackspace)) return FieldEnd::kBackspace;
    if (IsKey(key, Key::kEnter)) return FieldEnd::kEnter;
    if (IsKey(key, Key::kEsc)) return FieldEnd::kEsc;
  }
}

bool DistanceInRange(const Scenario& s) {
  const int row = CurrentRow(s);
  return s.MinDistances[row] < s.Distance && s.Distance <= s.MaxDistances[row];
}

void RefuseDistance() {
  ReadTypingAt({});
  SetColor(kWarning);
  PrintAt(Text::kShortRefused);
  PrintAt(Text::kShortEnterOther);
  WaitForKey();
  EraseAt(Text::kShortRefused);
  EraseAt(Text::kShortEnterOther);
  SetColor(kPageText);
}

// Reads S until one lies in the range of the height; false when the pupil leaves with Esc.
// Every converted entry is kept in Distance, refused or not.
bool ReadDistance(Scenario& s) {
  for (;;) {
    ShowPrompt();
    const std::string first_key = BlinkUntilKey();
    SetTextCursor(kFieldRow, kFieldColumn);
    std::string entry_text;
    FieldEnd end = TypeField(first_key, entry_text);
    if (end == FieldEnd::kBackspace) continue;
    if (end == FieldEnd::kEsc) return false;
    s.Distance = TextValue(entry_text);
    if (end == FieldEnd::kFull) {
      end = WaitOnFullField();
      if (end == FieldEnd::kBackspace) continue;
      if (end == FieldEnd::kEsc) return false;
    }
    if (DistanceInRange(s)) return true;
    RefuseDistance();
  }
}

}  // namespace

void RunShortStatement(Scenario& scenario, std::string& retry_answer) {
  for (;;) {
    DrawPage(scenario);
    CurrentBackend().EntryOpened();
    if (!ReadDistance(scenario)) return;
    CurrentBackend().DistanceConfirmed();
    ShowingScreen(ScreenId::kDrop);
    float demo_mode = 0;
    RunDrop(scenario, retry_answer, demo_mode);
    if (AnswerOf(retry_answer) != Answer::kYes) return;
    scenario.HeightIndex = static_cast<float>(std::floor(double(NextRandom()) * 5 + 1));
  }
}

}  // namespace bombdrop
