// The mathematical solution page: why the bomb hits, the four formulas of the derivation in
// green and the result in yellow in a light red box. Letters, digits and signs are text where
// the font has them; the subscripts, the handwritten v, the root signs, fraction bars and the
// signs of the result are drawn with arcs and pen strings.
//
// Every text is printed before the drawings that share its cells, since a print blanks the
// cells it covers.
#include <string_view>

#include "display/keys.h"
#include "display/picture.h"
#include "display/shapes.h"
#include "display/surface.h"
#include "screens/screens.h"
#include "texts/texts.h"

namespace bombdrop {

namespace {

constexpr Text kHeading[] = {
    Text::kSolutionHeadingLeft,
    Text::kSolutionHeadingMiddle,
    Text::kSolutionHeadingRight,
};

constexpr Text kExplanation[] = {
    Text::kSolutionLine1, Text::kSolutionLine2, Text::kSolutionLine3,
    Text::kSolutionLine4, Text::kSolutionLine5,
};

// Each formula's text with the drawn parts between its letters, and the reading of the whole.
constexpr DrawnCells kDistancesCells = {.row = 14, .last_row = 14, .from = 15, .to = 24};
constexpr DrawnCells kPlanePathCells = {.row = 16, .last_row = 16, .from = 15, .to = 21};
constexpr DrawnCells kTankPathCells = {.row = 18, .last_row = 18, .from = 15, .to = 21};
constexpr DrawnCells kTimeCells = {.row = 20, .last_row = 21, .from = 15, .to = 24};
// The boxed result is read after the formulas of the derivation.
constexpr DrawnCells kResultCells = {
    .row = 18, .last_row = 19, .from = 40, .to = 57, .after_row = 21};

}  // namespace

void ShowSolution(Scenario& scenario) {
  const float deg_to_rad = scenario.DegToRad;
  // Every arc of the page is drawn in the foreground colour.
  const auto arc = [deg_to_rad](float x, float y, float radius, float from, float to) {
    DrawArc(x, y, radius, -1, from * deg_to_rad, to * deg_to_rad);
  };
  // The handwritten v: lead-in, bottom and the hook at the top right, around three centres.
  const auto handwritten_v = [&arc](float lead_x, float lead_y, float bottom_x, float bottom_y,
                                    float hook_x, float hook_y) {
    arc(lead_x, lead_y, 5, 45, 135);
    arc(bottom_x, bottom_y, 3, 180, 360);
    arc(hook_x, hook_y, 4, 270, 0);
  };
  const auto plane_letter = [deg_to_rad](float x, float y) { DrawPlaneLetter(x, y, deg_to_rad); };

  ShowingScreen(ScreenId::kSolution);
  ClearScreen();
  SetColor(10, 1);
  SetWorldWindow(-50, 50, 50, -50);
  for (const Text line : kHeading) PrintAt(line);
  DrawPageFrame(scenario.DegToRad);
  for (const Text line : kExplanation) PrintAt(line);

  // S = Sс - Sт
  PrintAt(Text::kSolutionDistances);
  SetWorldWindow(0, 0, 640, -350);
  plane_letter(155, -195);
  DrawPicture("bm+30,-3");
  DrawTankLetter();
  ReadDrawingAs(kDistancesCells, WordsOf(Words::kSaidDistances));

  // Sс = vс t
  PrintAt(Text::kSolutionPlanePath);
  plane_letter(122, -223);
  DrawPicture("bm+23,-9 d5 br6 u5");
  handwritten_v(141, -215, 148, -220, 152, -211);
  plane_letter(156, -223);
  ReadDrawingAs(kPlanePathCells, WordsOf(Words::kSaidPlanePath));

  // Sт = vт t
  PrintAt(Text::kSolutionTankPath);
  DrawPicture("bm-37,+25");
  DrawTankLetter();
  handwritten_v(141, -243, 148, -248, 152, -239);
  DrawPicture("bm-7,+3 d5 br6 u5");
  DrawPicture("bm+2,+6");
  DrawTankLetter();
  ReadDrawingAs(kTankPathCells, WordsOf(Words::kSaidTankPath));

  // t = root of 2H over g
  PrintAt(Text::kSolutionTimeTop);
  PrintAt(Text::kSolutionTimeBottom);
  DrawPicture("bm142,286 m+5,+10 m+10,-31 r35 bm-4,+14 l25");
  DrawPicture("bm-45,-5 d2  d1 nl3 nr3 d7");
  arc(121, -285, 3, 180, 340);
  DrawPicture("bm+10,-3 r5 bu3 l5");
  ReadDrawingAs(kTimeCells, WordsOf(Words::kSaidTime));

  // S = (vс - vт) times the root of 2H over g, in yellow.
  SetColor(14);
  PrintAt(Text::kSolutionResultTop);
  PrintAt(Text::kSolutionResultBottom);
  handwritten_v(342, -250, 349, -255, 353, -246);
  plane_letter(357, -258);
  handwritten_v(373, -250, 380, -255, 384, -246);
  DrawPicture("bm-38,+3 d5 br6 u5 bm+25,+0 d5 br6 u5");
  DrawPicture("bm+2,+6");
  DrawTankLetter();
  DrawPicture("bm+20,-3 m+5,+10 m+10,-31 r35 bm-4,+14 l25");
  arc(305, -248, 3, 0, 230);
  DrawPicture("bm-2,+2 m+5,+3");
  arc(305, -255, 3, 180, 50);
  DrawPicture("bm+14,-3 r5 bu3 l5 bm+42,+2 r5");
  arc(340, -250, 9, 120, 240);
  arc(391, -250, 9, 300, 60);
  DrawLine(290, -230, 470, -275, 12, LineMode::kBox, kSolid);
  ReadDrawingAs(kResultCells, WordsOf(Words::kSaidResult));

  SetColor(10);
  PrintAt(Text::kSolutionPressSpace);
  while (!IsKey(PollKey(), Key::kSpace)) {
  }
}

}  // namespace bombdrop
