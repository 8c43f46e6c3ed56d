// The pieces of the teacher's results that no request shows whole: a CSV field's quoting of
// what a name cannot hold but a class or a title could some day, and the hit bands read from the
// guide at configuration, held to the server's own physics.
#include <gtest/gtest.h>

#include <cmath>

#include "class/input_checks.h"
#include "class/lesson_export.h"
#include "class/lesson_results.h"

namespace bombdrop::classroom {
namespace {

TEST(CsvField, QuotesWhatWouldSplitAFieldAndDisarmsFormulas) {
  struct Case {
    const char* text;
    bool typed;
    const char* written;
  };
  const Case cases[] = {
      {"Иван Петров", true, "Иван Петров"},
      {"", true, ""},
      {"Пётр; Иванов", true, "\"Пётр; Иванов\""},
      {"Ольга \"Лиса\"", true, "\"Ольга \"\"Лиса\"\"\""},
      {"две\r\nстроки", true, "\"две\r\nстроки\""},
      {"одна\nстрока", true, "\"одна\nстрока\""},
      {" с пробелом", true, "\" с пробелом\""},
      {"=HYPERLINK(\"http://x\")", true, "\"'=HYPERLINK(\"\"http://x\"\")\""},
      {"+7 999", true, "'+7 999"},
      {"-Минус", true, "'-Минус"},
      {"@SUM(A1)", true, "'@SUM(A1)"},
      {"Анна=Аня", true, "Анна=Аня"},
      {"-5", false, "-5"},  // a number the server wrote: metres off, below the right S
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CsvField(c.text, c.typed), c.written);
  }
}

TEST(HitBands, OneForEachHeightAroundTheRightAnswer) {
  const std::vector<HitBand>& bands = HitBands();
  ASSERT_EQ(bands.size(), std::size(kHeights));
  for (int height : kHeights) {
    SCOPED_TRACE(height);
    const auto band = std::find_if(bands.begin(), bands.end(),
                                   [&](const HitBand& b) { return b.height == height; });
    ASSERT_NE(band, bands.end());
    EXPECT_EQ(band->right_distance, std::lround(RightDistance(height)));
    ASSERT_FALSE(band->hits.empty());
    bool right_hits = false;
    int last_to = band->accepted.first - 1;
    for (const auto& [from, to] : band->hits) {
      EXPECT_GT(from, last_to) << "runs in order, apart";
      EXPECT_LE(from, to);
      last_to = to;
      right_hits = right_hits || (from <= band->right_distance && band->right_distance <= to);
    }
    EXPECT_LE(last_to, band->accepted.second);
    EXPECT_TRUE(right_hits);
  }
}

}  // namespace
}  // namespace bombdrop::classroom
