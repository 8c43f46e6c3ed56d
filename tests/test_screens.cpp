// The screens outside the drop: the intro and its sprites, the title, the menu, the page frame,
// the solution and full statement pages and the farewell, run headless and read back from the
// screen's attributes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/scenario.h"
#include "app/task_facts.h"
#include "display/codepage.h"
#include "display/font.h"
#include "display/keys.h"
#include "display/shapes.h"
#include "display/surface.h"
#include "platform/headless/headless.h"
#include "replay_run.h"
#include "screen_checks.h"
#include "screens/screens.h"

namespace bombdrop {
namespace {

struct Extent {
  int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
  void Add(int x, int y) {
    left = std::min(left, x), right = std::max(right, x);
    top = std::min(top, y), bottom = std::max(bottom, y);
  }
};

// The smallest rectangle around the pixels of `attributes` within columns [x0, x1].
Extent ExtentOf(const Surface& s, std::initializer_list<int> attributes, int x0, int x1) {
  Extent e;
  for (int y = 0; y < 350; ++y) {
    for (int x = x0; x <= x1; ++x) {
      if (std::find(attributes.begin(), attributes.end(), At(s, x, y)) != attributes.end()) {
        e.Add(x, y);
      }
    }
  }
  return e;
}

const std::string kMenu = "space space ";

std::vector<ReplayToken> Tokens(const std::string& text) {
  std::string error;
  auto tokens = ParseReplayTokens(text, error);
  EXPECT_TRUE(tokens) << error;
  return tokens ? *tokens : std::vector<ReplayToken>{};
}

// --- The intro and its sprites ---------------------------------------------------------------

// A captured sprite as a grid of attributes, row 0 at the top of the picture.
struct SpriteImage {
  int width = 0, height = 0;
  std::vector<int> pixels;
  int at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Decodes the capture layout; a capture under a window whose y axis points up is stored from
// the bottom row upwards.
SpriteImage Decode(const SpriteBuffer& buffer) {
  std::vector<std::uint8_t> bytes(buffer.cells.size() * 4);
  std::memcpy(bytes.data(), buffer.cells.data(), bytes.size());
  SpriteImage image;
  image.width = bytes[0] | bytes[1] << 8;
  image.height = bytes[2] | bytes[3] << 8;
  const int row_bytes = (image.width + 7) / 8;
  image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 0);
  for (int stored = 0; stored < image.height; ++stored) {
    const int y = image.height - 1 - stored;
    for (int plane = 0; plane < 4; ++plane) {
      const std::uint8_t* plane_bytes = &bytes[4 + (stored * 4 + plane) * row_bytes];
      for (int x = 0; x < image.width; ++x) {
        if (plane_bytes[x / 8] & (0x80 >> (x % 8))) {
          image.pixels[static_cast<std::size_t>(y) * image.width + x] |= 1 << plane;
        }
      }
    }
  }
  return image;
}

class IntroTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartDisplay(backend);
    SetGraphicsMode(9);
    scenario = MakeScenario();
  }
  HeadlessBackend backend;
  Scenario scenario;
};

TEST_F(IntroTest, CapturesTheTankAndTheBomberWithBackgroundAround) {
  backend.QueueKey(" ");
  ShowIntro(scenario);
  const Surface scene = Display().surface;

  struct Case {
    const char* name;
    const SpriteBuffer* buffer;
    int width, height, colour;
    Extent drawing;  // columns and rows of the picture inside the rectangle
    int screen_left, screen_top;
  };
  const Case cases[] = {
      {"tank", &scenario.TankSprite, 68, 20, 10, {1, 66, 2, 19}, 181, 307},
      {"bomber", &scenario.PlaneSprite, 102, 16, 11, {1, 101, 0, 15}, 9, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SpriteImage image = Decode(*c.buffer);
    ASSERT_EQ(image.width, c.width);
    ASSERT_EQ(image.height, c.height);
    Extent drawn;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const int pixel = image.at(x, y);
        ASSERT_TRUE(pixel == 0 || pixel == c.colour) << x << "," << y << ": " << pixel;
        if (pixel != 0) drawn.Add(x, y);
        // The capture holds exactly the scene's rectangle, the right way up.
        ASSERT_EQ(pixel, At(scene, c.screen_left + x, c.screen_top + y)) << x << "," << y;
      }
    }
    EXPECT_EQ(drawn.left, c.drawing.left);
    EXPECT_EQ(drawn.right, c.drawing.right);
    EXPECT_EQ(drawn.top, c.drawing.top);
    EXPECT_EQ(drawn.bottom, c.drawing.bottom);
  }
}

TEST_F(IntroTest, PuttingTheSpritesBackAtTheirReferencePointsChangesNoPixel) {
  backend.QueueKey(" ");
  ShowIntro(scenario);
  const Surface scene = Display().surface;
  PutSprite(181, -327, scenario.TankSprite);
  PutSprite(9, -25, scenario.PlaneSprite);
  EXPECT_TRUE(Display().surface.pixels == scene.pixels);
}

TEST_F(IntroTest, DrawsSkyGroundAndMakerLineAndLeavesItsWindowAndColours) {
  backend.QueueKey(" ");
  ShowIntro(scenario);
  const Surface& s = Display().surface;
  EXPECT_EQ(s.palette[0], 9);  // pure blue sky
  EXPECT_EQ(At(s, 320, 100), 0);
  for (const int y : {327, 328, 349}) EXPECT_EQ(At(s, 5, y), 6) << y;  // the brown ground
  EXPECT_EQ(At(s, 5, 326), 0);
  EXPECT_TRUE(TextAt(s, 10, 30, "KELDRAN'S WORKS + LYCEUM'S DIGITAL STUDIOS"_cp866, 2));
  EXPECT_TRUE(TextAt(s, 11, 45, "ПРЕДСТАВЛЯЮТ:"_cp866, 2));
  EXPECT_EQ(Display().foreground, 2);
  const WorldWindow& w = Display().window;
  EXPECT_TRUE(w.set);
  EXPECT_EQ(w.xmin, 0);
  EXPECT_EQ(w.xmax, 640);
  EXPECT_EQ(w.ymin, -350);
  EXPECT_EQ(w.ymax, 0);
}

TEST_F(IntroTest, AnExtendedKeyEndsTheWaitAndIsNotPassedOn) {
  backend.QueueKey(KeyText(Key::kUp));
  backend.QueueKey("x");
  ShowIntro(scenario);
  EXPECT_EQ(PollKey(), "x");
}

// --- The title -------------------------------------------------------------------------------

TEST(TitleTest, OnlySpaceLeavesTheTitle) {
  // The intro takes the first key; the title then reads one key per pose.
  const ReplayResult stays = RunReplay("space up down enter esc tab type:xH f1 bksp snap:title");
  ASSERT_EQ(stays.status, 0);
  const Surface& title = stays.snapshots.at("title");
  EXPECT_EQ(title.palette[0], 11);
  EXPECT_TRUE(TextAt(title, 6, 35, "Задание 5"_cp866, 4));
  EXPECT_TRUE(TextAt(title, 20, 33, "Нажмите <Пробел>"_cp866, 4));
  EXPECT_EQ(stays.screen.palette[0], 11);  // the run ended on the title

  const ReplayResult leaves = RunReplay("space up type:x space snap:menu");
  EXPECT_EQ(leaves.snapshots.at("menu").palette[0], 1);
  // The Space that ends the splash does not also leave the title.
  EXPECT_EQ(RunReplay("space").screen.palette[0], 11);
}

// Program time of the title: each pose's poll comes right after it is drawn, then a pause of
// 2 s; so a key that falls due at 1, 3, 5 or 7 s is read by the poll after the next pose (or,
// after the fourth, by the extra poll that follows the erase).
TEST(TitleTest, SpaceDuringAPauseLeavesOnTheNextPoll) {
  std::vector<Surface> poses;  // poses[k]: the screen while pose k + 1 is on it
  for (const int ms : {1, 3000, 5000, 7000}) {
    const ReplayResult r = RunReplay("space wait:" + std::to_string(ms) + " shot:pose");
    poses.push_back(r.snapshots.at("pose"));
  }
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE("pose " + std::to_string(k + 1));
    const Surface& pose = poses[k];
    // The bomber and the tank lie inside their triangles, clear of the yellow edges.
    const Extent bomber = ExtentOf(pose, {8, 12}, 0, 319);
    EXPECT_GE(bomber.left, 15);
    EXPECT_LE(bomber.right, 125);
    EXPECT_GE(bomber.top, 130);
    EXPECT_LE(bomber.bottom, 212);
    EXPECT_EQ(At(pose, 70, 160), 12);
    const Extent tank = ExtentOf(pose, {8, 12}, 320, 639);
    EXPECT_GE(tank.left, 510);
    EXPECT_LE(tank.right, 627);
    EXPECT_GE(tank.top, 132);
    EXPECT_LE(tank.bottom, 218);
    EXPECT_EQ(At(pose, 100, 100), 11);
    EXPECT_EQ(At(pose, 600, 100), 11);
    if (k > 0) {
      EXPECT_FALSE(pose.pixels == poses[k - 1].pixels);
    }
  }

  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE("space after pose " + std::to_string(k));
    HeadlessBackend backend(Tokens("space wait:" + std::to_string(2000 * k - 1000) + " space"));
    StartDisplay(backend);
    SetGraphicsMode(9);
    Scenario scenario = MakeScenario();
    ShowTitle(scenario);
    const Surface& left = Display().surface;
    if (k < 4) {
      EXPECT_TRUE(left.pixels == poses[k].pixels);
    } else {
      // Left after the last erase: both triangles empty.
      EXPECT_EQ(ExtentOf(left, {8, 12}, 0, 639).right, -1);
      EXPECT_EQ(At(left, 100, 100), 11);
    }
  }
}

// --- The menu --------------------------------------------------------------------------------

constexpr int kItemRows[] = {6, 9, 12, 15, 18};

// The row that shows the two markers; 0 when none or more than one does, or a marker cell
// elsewhere is not blank.
int MarkerRow(const Surface& s) {
  int found = 0;
  for (const int row : kItemRows) {
    const bool left = static_cast<bool>(TextAt(s, row, 19, "\x10", 10));
    const bool right = static_cast<bool>(TextAt(s, row, 62, "\x11", 10));
    if (left && right) {
      if (found) return 0;
      found = row;
    } else if (!TextAt(s, row, 19, " ", 10) || !TextAt(s, row, 62, " ", 10)) {
      return 0;
    }
  }
  return found;
}

bool ShowsMenu(const Surface& s) {
  return s.palette[0] == 1 && TextAt(s, 12, 30, "Математическое решение"_cp866, 10) &&
         TextAt(s, 20, 13, "Выбор пунктов осуществляется с помощью следующих клавиш:"_cp866, 10);
}

TEST(MenuTest, DrawsThreeRedBoxesOnTheirPixelRowsAndColumns) {
  const ReplayResult r = RunReplay(kMenu + "snap:menu");
  const Surface& s = r.snapshots.at("menu");
  ASSERT_TRUE(ShowsMenu(s));
  struct Box {
    int top, bottom;
  };
  for (const Box box : {Box{56, 265}, Box{98, 223}, Box{140, 181}}) {
    SCOPED_TRACE(box.top);
    for (int x = 160; x <= 479; ++x) {
      ASSERT_EQ(At(s, x, box.top), 4) << x;
      ASSERT_EQ(At(s, x, box.bottom), 4) << x;
    }
    for (int y = box.top; y <= box.bottom; ++y) {
      ASSERT_EQ(At(s, 160, y), 4) << y;
      ASSERT_EQ(At(s, 479, y), 4) << y;
    }
    EXPECT_EQ(At(s, 159, box.top), 0);
    EXPECT_EQ(At(s, 480, box.bottom), 0);
    EXPECT_EQ(At(s, 161, box.top + 1), 0);
  }
  EXPECT_TRUE(TextAt(s, 6, 34, "Полное условие"_cp866, 10));
  EXPECT_TRUE(TextAt(s, 9, 27, "Краткое условие и исполнение"_cp866, 10));
  EXPECT_TRUE(TextAt(s, 15, 35, "Демонстрация"_cp866, 10));
  EXPECT_TRUE(TextAt(s, 18, 38, "Выход"_cp866, 10));
  EXPECT_TRUE(TextAt(s, 22, 35, "или      <Tab>"_cp866, 10));
  EXPECT_TRUE(TextAt(s, 23, 21, "Выбор пункта: клавиша <Enter> "_cp866, 10));
  // The two arrows beside "Вверх:" and "Вниз:".
  EXPECT_EQ(At(s, 223, 281), 10);
  EXPECT_EQ(At(s, 223, 305), 10);
}

TEST(MenuTest, MarkersMoveAndWrapAround) {
  struct Case {
    const char* keys;
    int row;
  };
  const Case cases[] = {
      {"", 6},
      {"down", 9},
      {"tab", 9},
      {"up", 18},
      {"up up", 15},
      {"up down", 6},
      {"down down down down", 18},
      {"down down down down down", 6},
      {"tab tab tab tab tab tab", 9},
      {"up tab", 6},
      {"up down down", 9},
      // Keys with no meaning here; H and P are the scan codes of Up and Down as plain letters.
      {"left right esc bksp f1 home type:HPx5", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const ReplayResult r = RunReplay(kMenu + c.keys + " snap:menu");
    const Surface& s = r.snapshots.at("menu");
    ASSERT_TRUE(ShowsMenu(s));
    EXPECT_EQ(MarkerRow(s), c.row);
  }
}

TEST(MenuTest, APageReturnsToAMenuDrawnAnewWithTheHighlightKept) {
  struct Case {
    const char* keys;
    int row;
  };
  const Case cases[] = {
      {"enter space", 6},
      {"down down enter space", 12},
      {"up up up enter space", 12},
      {"enter space down down enter space up up", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const ReplayResult r = RunReplay(kMenu + c.keys + " snap:menu");
    const Surface& s = r.snapshots.at("menu");
    ASSERT_TRUE(ShowsMenu(s));
    EXPECT_EQ(MarkerRow(s), c.row);
    EXPECT_EQ(At(s, 160, 56), 4);
  }
}

// --- The pages ---------------------------------------------------------------------------------

// The full statement's second line, with the bomber's speed in it.
std::string FullStatementSpeedLine() {
  return *Utf8ToCp866("летит равномерно со скоростью " + std::to_string(kTask.plane_speed_kmh) +
                      " км/ч на");
}

TEST(PageTest, OnlySpaceLeavesTheFullStatementAndTheSolution) {
  const std::string speed_line = FullStatementSpeedLine();
  struct Case {
    const char* open;
    int row, column;
    std::string_view line;
    int menu_row;
  };
  const Case cases[] = {
      {"enter", 12, 21, speed_line, 6},
      {"down down enter", 7, 22, "Если снаряд попадет в танк, то конечные"_cp866, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open);
    const ReplayResult r = RunReplay(kMenu + c.open +
                                     " esc enter tab up down bksp f10 type:q0 snap:page"
                                     " space snap:menu");
    EXPECT_TRUE(TextAt(r.snapshots.at("page"), c.row, c.column, c.line, 10));
    EXPECT_TRUE(ShowsMenu(r.snapshots.at("menu")));
    EXPECT_EQ(MarkerRow(r.snapshots.at("menu")), c.menu_row);
  }
}

TEST(PageTest, FullStatementDrawsANewHeightOnEveryVisit) {
  std::string keys = kMenu;
  for (int visit = 1; visit <= 5; ++visit)
    keys += "enter snap:visit" + std::to_string(visit) + " space ";
  const ReplayResult r = RunReplay(keys);
  const int heights[] = {kTask.heights_m[3], kTask.heights_m[2], kTask.heights_m[2],
                         kTask.heights_m[1], kTask.heights_m[1]};
  for (int visit = 1; visit <= 5; ++visit) {
    SCOPED_TRACE(visit);
    const Surface& s = r.snapshots.at("visit" + std::to_string(visit));
    const std::string line = std::string("высоте"_cp866) + " " +
                             std::to_string(heights[visit - 1]) + " " +
                             std::string("м. На некотором расстоянии от"_cp866);
    EXPECT_TRUE(TextAt(s, 13, 21, line, 10));
  }
}

TEST(PageTest, FullStatementTextAndItsBox) {
  const ReplayResult r = RunReplay(kMenu + "enter snap:page");
  const Surface& s = r.snapshots.at("page");
  EXPECT_TRUE(TextAt(s, 12, 21, FullStatementSpeedLine(), 10));
  EXPECT_TRUE(TextAt(s, 14, 21, "него в том же направлении равномерно дви-"_cp866, 10));
  EXPECT_TRUE(TextAt(s, 18, 21, "разила танк."_cp866, 10));
  EXPECT_TRUE(TextAt(s, 23, 33, "Нажмите <Пробел>"_cp866, 10));
  // The box's top edge lies on the top pixel row of text row 11.
  for (int x = 153; x <= 498; ++x) {
    ASSERT_EQ(At(s, x, 140), 4) << x;
    ASSERT_EQ(At(s, x, 255), 4) << x;
  }
  for (int y = 140; y <= 255; ++y) {
    ASSERT_EQ(At(s, 153, y), 4) << y;
    ASSERT_EQ(At(s, 498, y), 4) << y;
  }
}

TEST(PageTest, SolutionDrawsItsFormulasAndFramedResult) {
  const ReplayResult r = RunReplay(kMenu + "down down enter snap:page");
  const Surface& s = r.snapshots.at("page");
  EXPECT_TRUE(TextAt(s, 9, 21, "начальное раcстояние от самолета до танка"_cp866, 10));
  EXPECT_TRUE(TextAt(s, 11, 25, "и танком за время падения снаряда:"_cp866, 10));
  EXPECT_TRUE(TextAt(s, 23, 33, "Нажмите <Пробел>"_cp866, 10));
  // Straight strokes of the pen strings; each continues from the operation before it.
  struct Stroke {
    int x0, y0, x1, y1, colour;
  };
  const Stroke strokes[] = {
      {185, 191, 191, 191, 10},                            // subscript т of row 14
      {188, 191, 188, 197, 10}, {145, 213, 145, 218, 10},  // downstrokes of the v of row 16
      {151, 213, 151, 218, 10}, {119, 247, 125, 247, 10},  // subscript т of row 18, after the S
      {153, 247, 159, 247, 10},                            // and after the v
      {156, 247, 156, 253, 10}, {157, 265, 192, 265, 10},  // root sign bar and fraction bar of t
      {163, 279, 188, 279, 10}, {118, 274, 118, 284, 10},  // the t
      {131, 281, 136, 281, 10},                            // =
      {131, 278, 136, 278, 10}, {345, 248, 345, 253, 14},  // the result: downstrokes of both v
      {376, 248, 376, 253, 14}, {384, 254, 390, 254, 14}, {422, 236, 457, 236, 14},
      {428, 250, 453, 250, 14}, {319, 251, 324, 251, 14}, {361, 250, 366, 250, 14},
      {290, 229, 469, 229, 12},  // the box around the result
      {290, 274, 469, 274, 12}, {290, 229, 290, 274, 12}, {469, 229, 469, 274, 12},
  };
  for (const Stroke& st : strokes) {
    for (int y = st.y0; y <= st.y1; ++y) {
      for (int x = st.x0; x <= st.x1; ++x) {
        ASSERT_EQ(At(s, x, y), st.colour) << x << "," << y;
      }
    }
  }
}

TEST(PageTest, SolutionLooksTheSameAtEveryHeight) {
  HeadlessBackend backend;
  StartDisplay(backend);
  SetGraphicsMode(9);
  Scenario scenario = MakeScenario();
  std::vector<Surface> pages;
  for (const float index : {1.0f, 3.0f, 5.0f}) {
    scenario.HeightIndex = index;
    backend.QueueKey(" ");
    ShowSolution(scenario);
    pages.push_back(Display().surface);
  }
  EXPECT_TRUE(pages[0].pixels == pages[1].pixels);
  EXPECT_TRUE(pages[0].pixels == pages[2].pixels);
}

// --- The page frame ----------------------------------------------------------------------------

TEST(PageFrameTest, FillsItsCellsAndStaysInItsStrips) {
  HeadlessBackend backend;
  StartDisplay(backend);
  SetGraphicsMode(9);
  ClearScreen();
  SetColor(10, 1);
  SetWorldWindow(-50, 50, 50, -50);
  const WorldWindow before = Display().window;
  DrawPageFrame(MakeScenario().DegToRad);
  const Surface& s = Display().surface;

  struct Fill {
    int x, y, colour;
  };
  // The white lenses' own fill points, (575, 35) and (64, 35), lie under the aeroplanes.
  const Fill fills[] = {
      {16, 110, 12},  {16, 154, 12},  {16, 197, 12}, {16, 241, 12}, {623, 110, 12}, {623, 154, 12},
      {623, 197, 12}, {623, 241, 12}, {16, 59, 13},  {16, 298, 13}, {623, 59, 13},  {623, 298, 13},
      {479, 35, 9},   {160, 35, 9},   {599, 35, 15}, {40, 35, 15},
  };
  for (const Fill& f : fills) EXPECT_EQ(At(s, f.x, f.y), f.colour) << f.x << "," << f.y;

  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x < 640; ++x) {
      const int pixel = At(s, x, y);
      // Side strips, top band; the page between them is left alone.
      if (x > 35 && x < 604 && y > 55) {
        ASSERT_EQ(pixel, 0) << x << "," << y;
      }
      // The open lenses over the heading hold nothing but yellow arc lines.
      if (x >= 192 && x < 456) {
        ASSERT_TRUE(pixel == 0 || pixel == 14) << x << "," << y;
      }
    }
  }
  // The aeroplanes: red outline, yellow body, inside the white lenses.
  for (const Extent& plane : {ExtentOf(s, {4}, 320, 639), ExtentOf(s, {4}, 0, 319)}) {
    EXPECT_TRUE(plane.left > 509 || plane.right < 130) << plane.left << ".." << plane.right;
    EXPECT_GE(plane.top, 16);
    EXPECT_LE(plane.bottom, 51);
  }

  EXPECT_EQ(Display().foreground, 10);
  EXPECT_EQ(Display().window.xmin, before.xmin);
  EXPECT_EQ(Display().window.ymax, before.ymax);
}

// --- The farewell ------------------------------------------------------------------------------

TEST(FarewellTest, ExitItemShowsTheFarewellAndEndsWithoutAKey) {
  const ReplayResult r = RunReplay(kMenu + "up enter type:x snap:after");
  // Ended before the next key was read: the snapshot after it is never taken, and the run says so.
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.error.find("'snap:after'"), std::string::npos) << r.error;
  EXPECT_EQ(r.snapshots.count("after"), 0u);
  const Surface& s = r.screen;
  EXPECT_EQ(s.palette[0], 0);
  EXPECT_TRUE(TextAt(s, 12, 28, "СПАСИБО  ЗА  ПОСЕЩЕНИЕ!"_cp866, 14));
  EXPECT_TRUE(TextAt(s, 23, 30, "15 апреля 2000 года"_cp866, 14));
  // Nothing of the menu is left outside the two lines.
  for (int y = 0; y < 350; ++y) {
    if (y / kGlyphHeight == 11 || y / kGlyphHeight == 22) continue;
    for (int x = 0; x < 640; ++x) ASSERT_EQ(At(s, x, y), 0) << x << "," << y;
  }
}

TEST(FarewellTest, EndsTheProgramWithStatusZeroWithoutPolling) {
  HeadlessBackend backend;
  backend.QueueKey("x");
  StartDisplay(backend);
  SetGraphicsMode(9);
  int status = -1;
  try {
    ShowFarewell();
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(backend.PollCount(), 0u);
}

}  // namespace
}  // namespace bombdrop
