// The main menu: five items inside three nested red boxes, a pair of markers moved with Up,
// Down and Tab, and Enter to run the marked item. Every page that returns gets the menu drawn
// again from nothing, with the markers where they were.
#include <string>

#include "display/keys.h"
#include "display/picture.h"
#include "display/shapes.h"
#include "display/surface.h"
#include "screens/screens.h"
#include "task/task.h"
#include "texts/texts.h"

namespace bombdrop {

namespace {

// The items on rows 6, 9, 12, 15 and 18, as the table places them.
constexpr Text kItems[] = {
    Text::kMenuFullStatement, Text::kMenuShortStatement, Text::kMenuSolution,
    Text::kMenuDemonstration, Text::kMenuExit,
};

constexpr float kFirstRow = 6;
constexpr float kLastRow = 18;
constexpr float kRowStep = 3;
constexpr int kLeftMarkerColumn = 19;
constexpr int kRightMarkerColumn = 62;
constexpr int kRightPointingTriangle = 16;
constexpr int kLeftPointingTriangle = 17;

// The arrows stand in the blank cells after "Вверх:" and "Вниз:".
constexpr std::string_view kUpArrow = "c10 bm223,281 nd10 ng5 nf5";
constexpr std::string_view kDownArrow = "c10 bm223,295 d10 nh5 ne5";
constexpr DrawnCells kUpArrowCells = {.row = 21, .last_row = 21, .from = 27, .to = 30};
constexpr DrawnCells kDownArrowCells = {.row = 22, .last_row = 22, .from = 27, .to = 30};

void DrawMenu(const Scenario& scenario) {
  ShowingScreen(ScreenId::kMenu);
  ClearScreen();
  SetColor(10, 1);
  SetWorldWindow(-50, 50, 50, -50);
  PrintAt(Text::kMenuHeading);
  DrawPageFrame(scenario.DegToRad);

  // Outer, middle and inner box: the items of rows 6 and 18 lie between the outer and the
  // middle one, those of rows 9 and 15 between the middle and the inner one, row 12 inside.
  DrawLine(-25, -26, 25, 34, 4, LineMode::kBox, kSolid);
  DrawLine(-25, -14, 25, 22, 4, LineMode::kBox, kSolid);
  DrawLine(-25, -2, 25, 10, 4, LineMode::kBox, kSolid);

  for (const Text item : kItems) PrintAt(item);

  PrintAt(Text::kMenuKeysHelp);
  DrawPicture(kUpArrow);
  ReadDrawingAs(kUpArrowCells, WordsOf(Words::kSaidUpArrow));
  PrintAt(Text::kMenuUp);
  DrawPicture(kDownArrow);
  ReadDrawingAs(kDownArrowCells, WordsOf(Words::kSaidDownArrow));
  PrintAt(Text::kMenuDown);
  PrintAt(Text::kMenuOr, LineEnd::kNextZone);
  PrintOn(Text::kMenuTab);
  PrintAt(Text::kMenuChoose);
}

void PrintMarkers(float menu_row, const std::string& left, const std::string& right) {
  const int row = ToInt16(menu_row);
  SetTextCursor(row, kLeftMarkerColumn);
  PrintText(left);
  SetTextCursor(row, kRightMarkerColumn);
  PrintText(right);
}

void ShowMarkers(float menu_row) {
  PrintMarkers(menu_row, CharFromCode(kRightPointingTriangle), CharFromCode(kLeftPointingTriangle));
}

void HideMarkers(float menu_row) {
  PrintMarkers(menu_row, " ", " ");
}

// Runs the routine of the item on `menu_row`; only the exit item does not come back.
void RunItem(Scenario& scenario, std::string& retry_answer) {
  const float row = scenario.MenuRow;
  if (row == 6) {
    ShowFullStatement(scenario);
  } else if (row == 9) {
    RunShortStatement(scenario, retry_answer);
  } else if (row == 12) {
    ShowSolution(scenario);
  } else if (row == 15) {
    RunDemonstration(scenario);
  } else if (row == 18) {
    ShowFarewell();
  }
}

}  // namespace

void RunMenu(Scenario& scenario) {
  // The answer to the drop's retry question; the menu only lends it to the short statement.
  std::string retry_answer;
  for (;;) {
    DrawMenu(scenario);
    ShowMarkers(scenario.MenuRow);
    std::string key;
    for (;;) {
      do {
        key = PollKey();
      } while (key.empty());
      if (IsKey(key, Key::kDown) || IsKey(key, Key::kTab)) {
        HideMarkers(scenario.MenuRow);
        scenario.MenuRow += kRowStep;
        if (scenario.MenuRow == kLastRow + kRowStep) scenario.MenuRow = kFirstRow;
      } else if (IsKey(key, Key::kUp)) {
        HideMarkers(scenario.MenuRow);
        scenario.MenuRow -= kRowStep;
        if (scenario.MenuRow == kFirstRow - kRowStep) scenario.MenuRow = kLastRow;
      }
      if (IsKey(key, Key::kEnter)) break;
      ShowMarkers(scenario.MenuRow);
    }
    RunItem(scenario, retry_answer);
  }
}

}  // namespace bombdrop
