// The formulas' subscripts: the initials of the language's words for the plane and the tank,
// small and by hand, as the Russian page draws its с and т (a circle open to the right, a bar
// on a stem). Each letter of another language is drawn in the same hand, in the same place, and
// leaves the pen where the Russian letter leaves it, so that the strokes after it fall where
// they always have.
#include <string>

#include "display/picture.h"
#include "display/shapes.h"
#include "screens/screens.h"
#include "texts/languages.h"

namespace bombdrop {

namespace {

// A pen move to the pixel (x, y), for strings made at run time.
std::string MoveTo(int x, int y) {
  return "bm" + std::to_string(x) + "," + std::to_string(y) + " ";
}

}  // namespace

void DrawPlaneLetter(float x, float y, float deg_to_rad) {
  // The world point (x, -y) of the page's window is the pixel (x, y).
  const int px = static_cast<int>(x), py = static_cast<int>(-y);
  switch (RecordOf(CurrentLanguage()).plane_letter) {
    case PlaneLetter::kEs:
      DrawArc(x, y, 4, -1, 60 * deg_to_rad, 320 * deg_to_rad);
      return;
    case PlaneLetter::kEl:
      // л: a foot hooked to the left, the rising left stroke, the roof and the right stem.
      DrawPicture(MoveTo(px - 4, py + 3) + "e1 u2 e3 r2 d6 " + MoveTo(px, py));
      return;
    case PlaneLetter::kPe:
      // p: the bowl where the с's circle stands, its stem down the left side below the line.
      DrawArc(x, y, 3, -1);
      DrawPicture(MoveTo(px - 3, py - 2) + "d7 " + MoveTo(px, py));
      return;
  }
}

void DrawTankLetter() {
  switch (RecordOf(CurrentLanguage()).tank_letter) {
    case TankLetter::kTe:
      // т: the bar, then the stem from its middle.
      DrawPicture("r6 bl3 d6");
      return;
    case TankLetter::kTee:
      // t: the stem from above the bar's height, turned to the right at its foot, the crossbar
      // below its top; then to where the т's stem ends.
      DrawPicture("bm+3,-2 d7 f1 r1 bm-4,-5 r4 bm-2,+5");
      return;
  }
}

}  // namespace bombdrop
