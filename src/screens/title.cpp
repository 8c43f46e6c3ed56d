// The title screen: credits and the name of the task, and in two yellow-edged triangles a bomber
// and a tank seen from above, turning a quarter turn at a time until Space is pressed.
#include <string>
#include <string_view>

#include "display/keys.h"
#include "display/picture.h"
#include "display/shapes.h"
#include "display/surface.h"
#include "screens/delays.h"
#include "screens/screens.h"
#include "texts/texts.h"

namespace bombdrop {

namespace {

constexpr Text kTitleLines[] = {
    Text::kTitleWork,   Text::kTitlePupil,  Text::kTitleAuthor, Text::kTitleTask,
    Text::kTitleTopic1, Text::kTitleTopic2, Text::kTitleTopic3, Text::kTitlePressSpace,
};

// Two lines, kept clear of the triangles.
constexpr Text kRightsNotice[] = {Text::kTitleRights1, Text::kTitleRights2};

constexpr std::string_view kLeftTriangle = "c14 bm 0,0 m+200,+175 m-200,+175 bm100,100 p11,14";
constexpr std::string_view kRightTriangle = "c14 bm 640,0 m-200,+175 m+200,+175 bm 600,100 p11,14";

// The bomber from above: the pose's own start and angle, then two strings common to every pose.
constexpr std::string_view kBomberWings =
    "m+10,+10 m-3,+3 m-7,-3 m-4,+5 l2 m-4,-5 m-7,+3 m-3,-3 m+10,-10";
constexpr std::string_view kBomberTail = "u20 m-45,+20 m-5,-5 m+50,-30 u10 m+4,-10 r2 m+4,+10";

// The tank from above: the pose's start string, four common strings, the gun (A or B), the
// hatch.
constexpr std::string_view kTankHull = "l60 bm+5,-5 p12,8 bm-5,+5 c8 u67 br60 nd67 bu10";
constexpr std::string_view kTankDeck = "bm-2,+30 d10 l3 u10 r3 bd 20 d10 l3 u10 r3 bm-8,+20 l40";
constexpr std::string_view kTankRear =
    "bm+5,+2 r30 bm-5,+2 l20 bm-20,+3 nr60 bm+2,-37 u10 r3 d10 l3";
constexpr std::string_view kTankTurret = "bd20 u10 r3 d10 l3 br23 r10 m+10,-10 u20 m-10,-5 m-4,-3";
// Muzzle four steps wide, for the upright and the upside-down poses.
constexpr std::string_view kTankGunA =
    "u20 r1 u5 l4 d5 r1 bm+0,-4 c12 nr2 bd1 nr2 bd1 nr2 bd1 nr2 bd1 br1 nd8 bl1 c8 d20 m-4,+3 "
    "m-10,+5 d20 m+10,+10 r10 ";
// Muzzle five steps wide, for the two poses turned sideways.
constexpr std::string_view kTankGunB =
    "u20 r1 u5 l5 d5 r2 bm+0,-4 c12 nr2 bd1 nr2 bd1 nr2 bd1 nr2 bd1 br1 nd8 bl1 c8 d20 m-4,+3 "
    "m-10,+5 d20 m+10,+10 r10 ";
constexpr std::string_view kTankHatch = "bm-5,-20 u10 r10 d10 l10 bm+2,-2 r6 bm+7,+12 l30";

struct Pose {
  std::string_view bomber;
  std::string_view tank;
  std::string_view gun;
};

// The bomber turns clockwise from pose to pose, the tank counterclockwise.
const Pose kPoses[] = {
    {"a0 c8 bm 75,110 bd30 d10 m+50,+30 m-5,+5 m-45,-20 d20",
     "a0 c8 bm 530,135 d80 r10 u3 bu67 u10 nl10 bd10 r60 u10 r10 d80 l10 u3", kTankGunA},
    {"a3 c8 bm145,175 bd30 d10 m+50,+30 m-5,+5 m-45,-20 d20",
     "a1 c8 bm 514,202 d80 r10 u3 bu67 u10 nl10 bd10 r60 u10 r10 d80 l10 u3", kTankGunB},
    {"a2 c8 bm65,230 bd30 d10 m+50,+30 m-5,+5 m-45,-20 d20",
     "a2 c8 bm 610,215 d80 r10 u3 bu67 u10 nl10 bd10 r60 u10 r10 d80 l10 u3", kTankGunA},
    {"a1 c8 bm 0,168 bd30 d10 m+50,+30 m-5,+5 m-45,-20 d20",
     "a3 c8 bm 623,145 d80 r10 u3 bu67 u10 nl10 bd10 r60 u10 r10 d80 l10 u3", kTankGunB},
};

void DrawPose(const Pose& pose) {
  DrawPicture(pose.bomber);
  DrawPicture(kBomberWings);
  DrawPicture(kBomberTail);
  // A point inside the bomber's outline in every pose.
  FloodFill(70, -160, 12, 8);

  DrawPicture(pose.tank);
  DrawPicture(kTankHull);
  DrawPicture(kTankDeck);
  DrawPicture(kTankRear);
  DrawPicture(kTankTurret);
  DrawPicture(pose.gun);
  DrawPicture(kTankHatch);
}

// Repaints the inside of both triangles, wiping out the bomber and the tank.
void ErasePose() {
  FloodFill(60, -150, 11, 14);
  FloodFill(580, -150, 11, 14);
}

}  // namespace

void Pause() {
  CountDelay(kTitlePause);
}

void ShowTitle(Scenario& scenario) {
  ShowIntro(scenario);
  ShowingScreen(ScreenId::kTitle);

  // The intro's window stays in force: the fills below are in its coordinates.
  ClearScreen();
  SetColor(4, 11);
  for (const Text line : kTitleLines) PrintAt(line);
  SetColor(14, 11);
  for (const Text line : kRightsNotice) PrintAt(line);
  SetColor(4, 11);

  DrawPicture(kLeftTriangle);
  DrawPicture(kRightTriangle);

  std::string key;
  for (;;) {
    for (const Pose& pose : kPoses) {
      DrawPose(pose);
      key = PollKey();
      if (IsKey(key, Key::kSpace)) return;
      Pause();
      ErasePose();
    }
    key = PollKey();
    if (IsKey(key, Key::kSpace)) return;
  }
}

}  // namespace bombdrop
