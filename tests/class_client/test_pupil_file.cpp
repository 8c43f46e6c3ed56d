// The pupil's kept file: what it holds survives a new start, an acknowledgement takes only its
// drop off, a number the server has for another drop renumbers the rest, and a damaged file is
// kept aside, never read as a pupil nor lost.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "fixture.h"
#include "platform/class_client/pupil_file.h"
#include "platform/files.h"

namespace bombdrop {
namespace {

using testing::DataFolder;

ClassDrop Drop(int distance) {
  ClassDrop drop;
  drop.height = 400;
  drop.distance = distance;
  drop.right_distance = 298.142;
  drop.hit = distance == 298;
  drop.began = 1700000000000;
  drop.latency_ms = 4200;
  drop.variant = 7;
  drop.language = "uk";
  return drop;
}

std::vector<int> Numbers(const PupilState& state) {
  std::vector<int> numbers;
  for (const ClassDrop& drop : state.queue) numbers.push_back(drop.number);
  return numbers;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(PupilFile, WhatIsKeptSurvivesANewStartAndLeavesOnlyWhenAcknowledged) {
  const DataFolder data;
  const std::string path = PupilFilePath(ProgramDataFolder(), testing::Local(8866));
  {
    PupilFile file(path);
    std::string moved;
    ASSERT_TRUE(file.Load(moved));
    EXPECT_TRUE(file.State().token.empty());
    PupilState state;
    state.token = "token";
    state.name = "Іван Петренко";
    state.variant = 7;
    state.next_drop = 3;
    ASSERT_TRUE(file.Replace(state));
    ClassDrop first = Drop(250), second = Drop(298);
    ASSERT_TRUE(file.Add(first));
    ASSERT_TRUE(file.Add(second));
    EXPECT_EQ(first.number, 3);
    EXPECT_EQ(second.number, 4);
  }
  // A new start reads back exactly what was written.
  PupilFile again(path);
  std::string moved;
  ASSERT_TRUE(again.Load(moved));
  EXPECT_TRUE(moved.empty());
  PupilState state = again.State();
  EXPECT_EQ(state.token, "token");
  EXPECT_EQ(state.name, "Іван Петренко");
  EXPECT_EQ(state.next_drop, 5);
  ASSERT_EQ(Numbers(state), (std::vector<int>{3, 4}));
  ClassDrop expected = Drop(298);
  expected.number = 4;
  EXPECT_EQ(state.queue[1], expected);

  ASSERT_TRUE(again.Acknowledged(3));
  PupilFile third(path);
  ASSERT_TRUE(third.Load(moved));
  EXPECT_EQ(Numbers(third.State()), (std::vector<int>{4}));
  // No temporary file is left beside it.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(data.Folder())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST(PupilFile, ANumberTheServerHasRenumbersThatDropAndTheLaterOnes) {
  const DataFolder data;
  PupilFile file(PupilFilePath(ProgramDataFolder(), testing::Local(8866)));
  std::string moved;
  ASSERT_TRUE(file.Load(moved));
  for (const int distance : {100, 200, 300}) {
    ClassDrop drop = Drop(distance);
    ASSERT_TRUE(file.Add(drop));
  }
  ASSERT_TRUE(file.Renumber(2, 10));
  const PupilState state = file.State();
  EXPECT_EQ(Numbers(state), (std::vector<int>{1, 10, 11}));
  EXPECT_EQ(state.queue[1].distance, 200);  // the records themselves unchanged
  EXPECT_EQ(state.next_drop, 12);
  ClassDrop next = Drop(400);
  ASSERT_TRUE(file.Add(next));
  EXPECT_EQ(next.number, 12);
}

TEST(PupilFile, ADamagedFileIsKeptAsideAndThePupilStartsAnew) {
  const char* const kDamaged[] = {
      "",
      "{",
      "[1, 2]",
      "\xff\xfe{}",
      R"({"format": "something else", "token": "t"})",
      R"({"format": "bombdrop-pupil-1", "token": "t", "waiting": false, "name": "a", "class": "",
          "variant": 1000, "next_drop": 1, "queue": []})",
      R"({"format": "bombdrop-pupil-1", "token": "t", "waiting": false, "name": "a", "class": "",
          "variant": 1, "next_drop": 0, "queue": []})",
      R"({"format": "bombdrop-pupil-1", "token": "t", "waiting": false, "name": "a", "class": "",
          "variant": 1, "next_drop": 2, "queue": [{"number": 1}]})",
      R"({"format": "bombdrop-pupil-1", "token": 5, "waiting": false, "name": "a", "class": "",
          "variant": 1, "next_drop": 2, "queue": []})",
  };
  for (const char* text : kDamaged) {
    SCOPED_TRACE(text);
    const DataFolder data;
    const std::string path = PupilFilePath(ProgramDataFolder(), testing::Local(8866));
    const std::string bytes = text;
    ASSERT_TRUE(WriteWholeFile(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
    PupilFile file(path);
    std::string moved;
    ASSERT_TRUE(file.Load(moved));
    EXPECT_EQ(moved, path + ".damaged");
    EXPECT_EQ(FileText(moved), bytes);
    EXPECT_TRUE(file.State().token.empty());
    EXPECT_TRUE(PupilStateFromText(FileText(path)).has_value());
  }
}

}  // namespace
}  // namespace bombdrop
