// The words on the screen: the text grid beside the pixels, and the replay's text: files of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/task_facts.h"
#include "display/codepage.h"
#include "display/shapes.h"
#include "display/surface.h"
#include "platform/headless/headless.h"
#include "replay_run.h"

namespace bombdrop {
namespace {

// Line `row` (1-based) of a text of 25 lines.
std::string Line(const std::string& text, int row) {
  std::istringstream lines(text);
  std::string line;
  for (int r = 1; r <= row && std::getline(lines, line); ++r) {
  }
  return line;
}

// A line of the text grid from its pieces, each from its column (1-based) on, as the screens
// place them.
std::string Row(std::initializer_list<std::pair<int, std::string>> pieces) {
  std::string line;
  int columns = 0;
  for (const auto& [column, piece] : pieces) {
    for (; columns < column - 1; ++columns) line += ' ';
    line += piece;
    for (const char byte : piece) columns += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  }
  return line;
}

std::string Number(int value) {
  return std::to_string(value);
}

int LineCount(const std::string& text) {
  int count = 0;
  for (const char c : text) count += c == '\n';
  return count;
}

class ScreenTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartDisplay(backend);
    SetGraphicsMode(9);
  }
  static std::string Text() { return ScreenText(Display().surface); }
  HeadlessBackend backend;
};

TEST_F(ScreenTextTest, PrintingFillsCellsClearingAndBlanksEmptyThem) {
  SetTextCursor(3, 5);
  PrintText("ab cd  ");
  SetTextCursor(3, 8);
  PrintText("  ");  // blanks printed over text empty their cells
  SetTextCursor(25, 80);
  PrintText("z", LineEnd::kNone);
  EXPECT_EQ(LineCount(Text()), 25);
  EXPECT_EQ(Line(Text(), 3), "    ab");  // the blanks at the end are cut
  EXPECT_EQ(Line(Text(), 25), std::string(79, ' ') + "z");
  const std::uint32_t clears = Display().surface.clears;
  ClearScreen();
  EXPECT_EQ(Text(), std::string(25, '\n'));
  EXPECT_EQ(Display().surface.clears, clears + 1);
}

TEST_F(ScreenTextTest, DrawingChangesNoCell) {
  SetTextCursor(2, 1);
  PrintText("Нажмите <Пробел>"_cp866);
  const Surface printed = Display().surface;
  DrawLine(0, 0, 639, 349, 4);
  DrawLine(0, 14, 300, 40, 12, LineMode::kFilledBox);
  FloodFill(600, 20, 6, 6);
  EXPECT_EQ(Display().surface.text, printed.text);
  EXPECT_EQ(Line(Text(), 2), "Нажмите <Пробел>");
}

TEST_F(ScreenTextTest, WordsScrollWithTheirPixelsAndMarkersAreTriangles) {
  SetTextCursor(2, 1);
  PrintText("top");
  SetTextCursor(25, 1);
  PrintText("status", LineEnd::kNone);
  SetTextCursor(24, 1);
  PrintText(CharFromCode(16) + "last" + CharFromCode(17));
  EXPECT_EQ(Line(Text(), 1), "top");
  EXPECT_EQ(Line(Text(), 23), "►last◄");
  EXPECT_EQ(Line(Text(), 24), "");
  EXPECT_EQ(Line(Text(), 25), "status");  // row 25 does not scroll
}

// The words of each screen of a session, as text: takes them where the program waits for a key.
TEST(ReplayText, EachScreenHoldsItsOwnWords) {
  const ReplayResult result = RunReplay(
      "text:intro space text:title space text:menu down text:moved enter text:short "
      "type:5 text:digit enter text:refused space type:" +
      Number(RightAnswer(kTask, kTask.heights_m[0])) +
      " enter text:verdict type:y "
      "text:again esc down enter text:solution space up up enter text:full space "
      "down enter type:221 enter text:miss");
  ASSERT_EQ(result.status, 0) << result.error;
  struct Case {
    const char* screen;
    int row;
    std::string line;
  };
  const std::string plane_speed = "= " + Number(kTask.plane_speed_kmh) + " км/ч.";
  const std::string prompt = "Введите расстояние S(м):";
  const Case cases[] = {
      {"intro", 11, "                                            ПРЕДСТАВЛЯЮТ:"},
      {"title", 6, "                                  Задание 5"},
      {"title", 20, "                                Нажмите <Пробел>"},
      {"menu", 3, "                        ************  МЕНЮ  ************"},
      {"menu", 6, "                  ►              Полное условие              ◄"},
      {"menu", 9, "                          Краткое условие и исполнение"},
      {"menu", 22, "                    Вниз:         или      <Tab>"},
      {"moved", 6, "                                 Полное условие"},
      {"moved", 9, "                  ►       Краткое условие и исполнение       ◄"},
      // The symbols v с, v т and H are drawn in the blank cells before each "=".
      {"short", 8, Row({{23, plane_speed}, {43, prompt}})},
      {"short", 10,
       Row({{23, "= " + Number(kTask.tank_speed_kmh) + " км/ч."},
            {43, "(Оно должно быть больше " + Number(kTask.least_distances_m[0]) + " м,"}})},
      {"short", 12, Row({{23, "= " + Number(kTask.heights_m[0]) + " м"}})},
      {"short", 18, ""},
      {"digit", 8, Row({{23, plane_speed}, {43, prompt + "5"}})},
      {"refused", 18, "                          Вы ввели неподходящее число !"},
      {"refused", 19, "                                 Введите другое!"},
      {"verdict", 8, "                     Мои поздравления! Вы поразили танк!"},
      {"verdict", 10, "                     Хотите попробовать еще раз ? (y/n)"},
      // The retry draws a new height: the fourth, the first of the random sequence.
      {"again", 12, Row({{23, "= " + Number(kTask.heights_m[3]) + " м"}})},
      {"again", 8, Row({{23, plane_speed}, {43, prompt}})},
      {"solution", 3, "                        *МАТЕМАТИЧ.*  ****  ***РЕШЕНИЕ**"},
      {"solution", 14, "              S = S - S"},
      {"solution", 18, "              S =   t                                 2H"},
      {"solution", 21, "                      g"},
      {"full", 13,
       Row({{21, "высоте " + Number(kTask.heights_m[2]) + " м. На некотором расстоянии от"}})},
      {"full", 18, "                    разила танк."},
      {"miss", 8, "                       Вам не удалось поразить танк!"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(result.texts.count(c.screen), 1u) << c.screen;
    EXPECT_EQ(Line(result.texts.at(c.screen), c.row), c.line) << c.screen << " row " << c.row;
  }
  // A new screen starts from an empty grid: nothing of the page before it stays.
  const std::string& verdict = result.texts.at("verdict");
  for (int row = 1; row <= 25; ++row) {
    if (row != 8 && row != 10) {
      EXPECT_EQ(Line(verdict, row), "") << "verdict row " << row;
    }
  }
  EXPECT_EQ(Line(result.texts.at("full"), 9), "");  // row 9 held a menu item
  for (const auto& [name, text] : result.texts) EXPECT_EQ(LineCount(text), 25) << name;
}

TEST(ReplayText, FilesFollowTheSnapshotRules) {
  const auto folder = std::filesystem::temp_directory_path() / "bombdrop-text-test";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const ReplayResult written = RunReplay("space space text:menu snap:menu", folder.string());
  ASSERT_EQ(written.status, 0) << written.error;
  std::ostringstream file;
  {
    std::ifstream in(folder / "menu.txt", std::ios::binary);  // closed before the folder goes
    file << in.rdbuf();
  }
  EXPECT_EQ(LineCount(file.str()), 25);
  EXPECT_EQ(Line(file.str(), 18), "                                     Выход");
  EXPECT_TRUE(std::filesystem::exists(folder / "menu.png"));
  // The file alone: nothing else of a temporary file stays beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);
  std::filesystem::remove_all(folder);

  // A text: the run ends before is a snapshot not taken, as a snap: is.
  const ReplayResult ended = RunReplay("space space up enter text:farewell");
  EXPECT_EQ(ended.status, 2);
  EXPECT_NE(ended.error.find("'text:farewell'"), std::string::npos) << ended.error;

  for (const char* bad : {"text:", "text:a/b", "text:nul", "text:a?b"}) {
    const ReplayResult refused = RunReplay(std::string("space ") + bad);
    EXPECT_EQ(refused.status, 2) << bad;
    EXPECT_NE(refused.error.find(bad), std::string::npos) << refused.error;
  }
}

}  // namespace
}  // namespace bombdrop
