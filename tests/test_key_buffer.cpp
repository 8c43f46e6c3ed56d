/*
 * Drives KeyBuffer through Add, Take, Empty and Clear and compares what comes out with what went
 * in. The table gives each case a fresh buffer, adds its presses in order and drains it until
 * Empty. The second test mixes adding and taking, because whether a repeat counts depends on the
 * buffer being empty at that moment.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_buffer.h"

namespace bombdrop {
namespace {

struct Press {
  std::string key;
  bool repeat;
};

struct BufferCase {
  const char* name;
  std::vector<Press> presses;
  std::vector<std::string> read;  // what the program then reads, oldest first
};

TEST(KeyBuffer, KeepsFifteenKeysAndRepeatsOnlyIntoAnEmptyBuffer) {
  // The keys run from 'a' to 'p'; first_fifteen stops at 'o', so 'p' is the one lost.
  std::vector<Press> sixteen;
  std::vector<std::string> first_fifteen;
  for (int i = 0; i < 16; ++i) {
    sixteen.push_back({std::string(1, static_cast<char>('a' + i)), false});
    if (i < 15) first_fifteen.push_back(sixteen.back().key);
  }
  const BufferCase cases[] = {
      {"in the order pressed", {{"1", false}, {"2", false}, {"\r", false}}, {"1", "2", "\r"}},
      {"the sixteenth key is lost", sixteen, first_fifteen},
      {"a repeat behind a waiting key is dropped", {{"5", false}, {"5", true}, {"5", true}}, {"5"}},
      {"a repeat into an empty buffer counts",
       {{std::string("\0H", 2), true}},
       {std::string("\0H", 2)}},
  };
  for (const BufferCase& c : cases) {
    SCOPED_TRACE(c.name);
    KeyBuffer buffer;
    for (const Press& p : c.presses) buffer.Add(p.key, p.repeat);
    std::vector<std::string> read;
    while (!buffer.Empty()) read.push_back(buffer.Take());
    EXPECT_EQ(read, c.read);
  }
}

TEST(KeyBuffer, ARepeatAfterTheBufferIsReadCountsAgain) {
  KeyBuffer buffer;
  buffer.Add("5", false);
  EXPECT_EQ(buffer.Take(), "5");
  buffer.Add("5", true);
  // Dropped, since the repeat before it still waits.
  buffer.Add("5", true);
  EXPECT_EQ(buffer.Take(), "5");
  EXPECT_TRUE(buffer.Empty());
  buffer.Add("7", false);
  buffer.Clear();
  EXPECT_TRUE(buffer.Empty());
}

}  // namespace
}  // namespace bombdrop
