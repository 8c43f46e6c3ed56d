// The join screen and the program after it, as replay runs against a lesson's address where
// nothing answers: the form in each language, what it takes and refuses, and the program of a
// pupil who joined before, which goes on offline with his variant and draws exactly the
// pictures of a plain run.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "app/task_facts.h"
#include "display/codepage.h"
#include "fixture.h"
#include "platform/class_client/join_screen.h"
#include "platform/class_client/pupil_file.h"
#include "platform/files.h"
#include "texts/languages.h"

namespace bombdrop {
namespace {

using testing::DataFolder;
using testing::FreePort;
using testing::Local;
using testing::RunInClass;

// The cells of `row` (from 1) as the text grid holds them, in UTF-8.
std::string Row(const Surface& surface, int row) {
  std::string cells;
  for (int column = 0; column < kTextColumns; ++column) {
    const char c = static_cast<char>(surface.text[(row - 1) * kTextColumns + column]);
    cells += c == 0 ? ' ' : c;
  }
  return Cp866ToUtf8(cells);
}

// The attributes drawn in the 8x14 cells of `row`, columns `from` to `to` (from 1).
std::set<int> Colours(const Surface& surface, int row, int from, int to) {
  std::set<int> colours;
  for (int y = (row - 1) * 14; y < row * 14; ++y)
    for (int x = (from - 1) * 8; x < to * 8; ++x)
      colours.insert(surface.pixels[y * kScreenWidth + x]);
  return colours;
}

std::string Printed(Language language, Words words) {
  return Cp866ToUtf8(ScreenWords(WordsIn(language, words)));
}

TEST(JoinScreen, SaysInEachLanguageThatTheTeachersComputerIsAway) {
  for (const LanguageRecord& record : LanguageRecords()) {
    const Language language = record.language;
    SCOPED_TRACE(static_cast<int>(language));
    const DataFolder data;
    const ReplayResult run =
        RunInClass("snap:away type:Petrenko snap:form", Local(FreePort()), language);
    ASSERT_EQ(run.status, 0) << run.error;
    const Surface& away = run.snapshots.at("away");
    const Surface& form = run.snapshots.at("form");
    EXPECT_NE(Row(form, 5).find(Printed(language, Words::kClassHeading)), std::string::npos);
    EXPECT_NE(Row(form, 9).find(Printed(language, Words::kClassName) + ":"), std::string::npos);
    EXPECT_NE(Row(form, 10).find("Petrenko____"), std::string::npos);
    const std::string note = Printed(language, Words::kClassUnreachable);
    EXPECT_NE((Row(away, 20) + Row(away, 21)).find(note.substr(0, 20)), std::string::npos);
    // The typed name in white, the blanks of the field grey, the refusal light red, on the blue of
    // palette register 0; the refusal goes once the pupil types.
    EXPECT_EQ(Colours(form, 10, 11, 18), (std::set<int>{0, 15}));
    EXPECT_EQ(Colours(form, 10, 19, 70), (std::set<int>{0, 7}));
    EXPECT_EQ(Colours(away, 20, 30, 50), (std::set<int>{0, 12}));
    EXPECT_EQ(Colours(form, 20, 10, 70), (std::set<int>{0}));
    // The class field only when the lesson asks for it.
    EXPECT_EQ(Row(form, 13).find_first_not_of(' '), std::string::npos);
  }
}

TEST(JoinScreen, TakesTheLettersOfANameAndRefusesAnEmptyOne) {
  const struct {
    const char* keys;
    const char* field;  // row 10 as it starts
    const char* note;   // its first words on row 20; "": none
  } kCases[] = {
      {"type:Ёжик", "Ёжик_", ""},
      {"type:Ab1!@#$%&*()_+=/.,;:", "Ab1_", ""},
      {"type:O'Neil-Smith space type:Jr", "O'Neil-Smith Jr_", ""},
      {"type:Пётр bksp bksp type:ля", "Пёля_", ""},
      {"bksp space space type:Anna", "Anna_", ""},
      {"enter", "_____", "Введите фамилию"},
      {"space enter", "_____", "Введите фамилию"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.keys);
    const DataFolder data;
    const ReplayResult run =
        RunInClass(std::string(c.keys) + " snap:form", Local(FreePort()), Language::kRu);
    ASSERT_EQ(run.status, 0) << run.error;
    const Surface& form = run.snapshots.at("form");
    EXPECT_EQ(Row(form, 10).substr(10, std::string(c.field).size()), c.field);
    if (*c.note) {
      EXPECT_NE(Row(form, 20).find(c.note), std::string::npos) << Row(form, 20);
    } else {
      EXPECT_EQ(Row(form, 20).find_first_not_of(' '), std::string::npos) << Row(form, 20);
    }
  }
}

TEST(JoinScreen, EscLeavesTheProgramAndKeepsNothing) {
  const DataFolder data;
  const ReplayResult run = RunInClass("type:Anna esc snap:never", Local(FreePort()));
  EXPECT_EQ(run.status, 2);  // the snapshot after Esc is never taken: the program has ended
  EXPECT_FALSE(std::filesystem::exists(PupilFilePath(data.Folder(), Local(1))));
}

// A pupil who joined before, and a server away: the program starts at once with his variant,
// each picture that of a plain run of the same keys, and the drop is kept for later.
TEST(ClassProgram, OfflineDrawsThePlainProgramsPicturesAndKeepsTheDrop) {
  const DataFolder data;
  const ClassAddress server = Local(FreePort());
  {
    PupilFile file(PupilFilePath(ProgramDataFolder(), server));
    std::string moved;
    ASSERT_TRUE(file.Load(moved));
    PupilState state;
    state.token = "kept";
    state.name = "Anna";
    state.variant = 7;
    state.next_drop = 4;
    ASSERT_TRUE(file.Replace(state));
  }
  const std::string keys =
      "space snap:title space snap:menu down enter snap:entry type:333 enter snap:verdict "
      "type:n snap:back";
  const ReplayResult lesson = RunInClass(keys, server, Language::kUk);
  ASSERT_EQ(lesson.status, 0) << lesson.error;
  ReplayOptions plain_options;
  plain_options.variant = 7;
  plain_options.language = Language::kUk;
  const ReplayResult plain = RunReplay(keys, plain_options);
  ASSERT_EQ(plain.status, 0) << plain.error;
  ASSERT_EQ(lesson.snapshots.size(), plain.snapshots.size());
  for (const auto& [name, picture] : plain.snapshots) {
    SCOPED_TRACE(name);
    EXPECT_EQ(lesson.snapshots.at(name).pixels, picture.pixels);
    EXPECT_EQ(lesson.snapshots.at(name).palette, picture.palette);
    EXPECT_EQ(lesson.snapshots.at(name).text, picture.text);
  }
  PupilFile file(PupilFilePath(ProgramDataFolder(), server));
  std::string moved;
  ASSERT_TRUE(file.Load(moved));
  const PupilState state = file.State();
  ASSERT_EQ(state.queue.size(), 1u);
  const ClassDrop& drop = state.queue[0];
  EXPECT_EQ(drop.number, 4);
  EXPECT_EQ(drop.distance, 333);
  EXPECT_EQ(drop.variant, 7);
  EXPECT_EQ(drop.language, "uk");
  EXPECT_TRUE(drop.height >= 300 && drop.height <= 500 && drop.height % 50 == 0);
  EXPECT_NEAR(drop.right_distance, RightDistance(kTask, drop.height), 1);
  EXPECT_GT(drop.began, 1600000000000);
  EXPECT_GE(drop.latency_ms, 0);
}

}  // namespace
}  // namespace bombdrop
