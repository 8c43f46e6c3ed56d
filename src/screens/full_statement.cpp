// The full statement page: draws a new flight height at random and shows the whole text of the
// task with it inside a red box. The height stays chosen for the short statement, the drop and
// the demonstration that follow.
#include <cmath>
#include <string_view>

#include "display/codepage.h"
#include "display/keys.h"
#include "display/shapes.h"
#include "display/surface.h"
#include "screens/screens.h"

namespace bombdrop {

namespace {

constexpr int kStatementColumn = 21;

// The words are divided where the lines end in a hyphen.
constexpr int kFirstRow = 11;
const std::string_view kOpening[] = {
    "Бомбардировщик времен Второй мировой войны"_cp866,
    "летит равномерно со скоростью 180 км/ч на"_cp866,
};
const std::string_view kClosing[] = {
    "него в том же направлении равномерно дви-"_cp866,
    "жется танк со скоростью 60 км/ч. На каком"_cp866,
    "расстоянии от танка должен находиться са-"_cp866,
    "молет, чтобы сброшенная с него бомба по-"_cp866,
    "разила танк."_cp866,
};
constexpr int kHeightRow = 13;

}  // namespace

void ShowFullStatement(Scenario& scenario) {
  ClearScreen();
  SetColor(10, 1);
  SetWorldWindow(-50, 50, 50, -50);
  SetTextCursor(3, 25);
  PrintText("***ПОЛНОЕ***"_cp866);
  SetTextCursor(3, 39);
  PrintText("****"_cp866);
  SetTextCursor(3, 45);
  PrintText("***УСЛОВИЕ***"_cp866);
  DrawPageFrame(scenario.DegToRad);

  // NextRandom lies in [0, 1), so the index is 1 to 5.
  scenario.HeightIndex = std::floor(NextRandom() * 5.0f + 1.0f);

  int row = kFirstRow;
  for (const std::string_view line : kOpening) {
    SetTextCursor(row++, kStatementColumn);
    PrintText(line);
  }
  SetTextCursor(kHeightRow, kStatementColumn);
  PrintText("высоте"_cp866, LineEnd::kNone);
  PrintNumber(scenario.Heights[TableIndex(scenario.HeightIndex)]);
  PrintText("м. На некотором расстоянии от"_cp866);
  row = kHeightRow + 1;
  for (const std::string_view line : kClosing) {
    SetTextCursor(row++, kStatementColumn);
    PrintText(line);
  }

  // Around the eight lines of the statement, its top edge on the top pixel row of text row 11.
  DrawLine(-26, -23, 28, 10, 4, LineMode::kBox, kSolid);

  SetTextCursor(23, 33);
  PrintText("Нажмите <Пробел>"_cp866);
  while (!IsKey(PollKey(), Key::kSpace)) {
  }
}

}  // namespace bombdrop
