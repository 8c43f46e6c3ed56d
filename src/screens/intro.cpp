// The intro splash: a small scene with the tank on the ground and the bomber in the sky, from
// which the two sprites of the drop are captured, and the maker line.
#include "display/picture.h"
#include "display/shapes.h"
#include "display/surface.h"
#include "screens/screens.h"
#include "texts/texts.h"

namespace bombdrop {

namespace {

// The tank, facing right, drawn in colour 10 in pixel coordinates: the hull, then, once the road
// wheels are drawn, its upper parts.
constexpr std::string_view kTankHull = "c10 bm190,326 nr46 bm+0,-8 r50 bm+2,+2 m-5,+6";
constexpr std::string_view kTankUpperParts =
    // The track guard, from the centre of the last road wheel,
    "c10 bm+18,-2 m-4,-4 l56 m-4,+4 m+8,+0 bm+56,+0 l8 "
    // the turret,
    "c10 bm200,323 bm+0,-8 m+0,-5 r20 d1 bd2 nd2 r20 d1 r7 u3 l7 d1 l20 "
    // the hatch.
    "c10 bm202,310 u1 r10 d1";

// The bomber, nose to the right, drawn in colour 11: the body, then the wing from its end.
constexpr std::string_view kPlane =
    "c11 bm10,10 nr15 m+15,+15 r80 bm+0,-6 m-20,-4 r12 nd3 bl12 l55 m-5,-5 "
    "bm+18,+12 r34 u3";

// The road wheels and their hubs stand on this world row.
constexpr float kWheelRow = -323;
constexpr float kRoadWheelColumns[] = {200, 214, 228};

}  // namespace

void ShowIntro(Scenario& scenario) {
  ShowingScreen(ScreenId::kIntro);
  const float deg = scenario.DegToRad;

  // The sky, then the ground strip below the ground line.
  SetColor(6, 9);
  ClearScreen();
  SetWorldWindow(0, 750, 2844.445f, -50);
  DrawLine(0, 0, 50567.914f, 0);
  FloodFill(1, -3, 6, 6);

  // From here on world coordinates are nearly pixels, with y turned upwards.
  SetWorldWindow(0, 0, 640, -350);

  DrawPicture(kTankHull);
  DrawArc(190, -321, 3, 10);
  DrawArc(238, -321, 3, 10);
  DrawArc(190, kWheelRow, 5, 10, 90 * deg, 270 * deg);
  for (const float x : kRoadWheelColumns) SetPixel(x, kWheelRow, 10);
  SetPixel(190, -321, 10);
  SetPixel(238, -321, 10);
  for (const float x : kRoadWheelColumns) DrawArc(x, kWheelRow, 5, 10);
  DrawPicture(kTankUpperParts);

  DrawPicture(kPlane);
  DrawArc(106, -22, 4, 11, 270 * deg, 90 * deg);
  DrawArc(80, -165, 200, 11, 91 * deg, 101 * deg);

  // The drop puts these rectangles back from their bottom-left pixels upwards.
  CaptureSprite(181, -308, 248, -327, scenario.TankSprite);
  CaptureSprite(9, -10, 110, -25, scenario.PlaneSprite);

  SetColor(2);
  PrintAt(Text::kIntroMakers);
  PrintAt(Text::kIntroPresent);

  // Any key goes on, an extended one too; it is not passed on.
  while (PollKey().empty()) {
  }
}

}  // namespace bombdrop
