// The full statement page: draws a new flight height at random and shows the whole text of the
// task with it inside a red box. The height stays chosen for the short statement, the drop and
// the demonstration that follow.
#include <cmath>

#include "display/keys.h"
#include "display/shapes.h"
#include "display/surface.h"
#include "screens/screens.h"
#include "texts/texts.h"

namespace bombdrop {

namespace {

// The lines before and after the one with the height.
constexpr Text kOpening[] = {Text::kFullLine1, Text::kFullLine2};
constexpr Text kClosing[] = {
    Text::kFullLine4, Text::kFullLine5, Text::kFullLine6, Text::kFullLine7, Text::kFullLine8,
};

}  // namespace

void ShowFullStatement(Scenario& scenario) {
  ShowingScreen(ScreenId::kFullStatement);
  ClearScreen();
  SetColor(10, 1);
  SetWorldWindow(-50, 50, 50, -50);
  PrintAt(Text::kFullHeadingLeft);
  PrintAt(Text::kFullHeadingMiddle);
  PrintAt(Text::kFullHeadingRight);
  DrawPageFrame(scenario.DegToRad);

  // NextRandom lies in [0, 1), so the index is 1 to 5.
  scenario.HeightIndex = std::floor(NextRandom() * 5.0f + 1.0f);

  for (const Text line : kOpening) PrintAt(line);
  PrintAt(Text::kFullHeight, LineEnd::kNone);
  PrintNumber(scenario.Heights[TableIndex(scenario.HeightIndex)]);
  PrintOn(Text::kFullHeightAfter);
  for (const Text line : kClosing) PrintAt(line);

  // Around the eight lines of the statement, its top edge on the top pixel row of text row 11.
  DrawLine(-26, -23, 28, 10, 4, LineMode::kBox, kSolid);

  PrintAt(Text::kFullPressSpace);
  while (!IsKey(PollKey(), Key::kSpace)) {
  }
}

}  // namespace bombdrop
