// The distances S that hit the tank at each height, measured by replay runs: every S the entry
// accepts, from just above the height's smallest distance to 420 m, entered and dropped, the
// verdict read off the screen. Prints the rows of the teachers' guide's table (height, the
// distances the entry accepts, the right answer, the distances that hit):
//
//   bombdrop-hit-ranges                  the table rows
//   bombdrop-hit-ranges --check GUIDE    exit status 1 unless every row is in GUIDE as printed
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "replay_run.h"

namespace {

using bombdrop::Surface;

// The heights come in a fixed order at each start: 500 m first, then each visit to the full
// statement draws the next. `visits` is how many visits lead to the height.
struct Height {
  int metres;
  int visits;
  int smallest;  // S must be larger than this
  int answer;
};
constexpr Height kHeights[] = {
    {500, 0, 220, 333}, {450, 4, 210, 316}, {400, 2, 200, 298},
    {350, 1, 190, 279}, {300, 9, 180, 258},
};
constexpr int kLargest = 420;

// The verdict lines start on text row 8: the hit's at column 22, the miss's at column 24, both
// light red (12). Columns 22 and 23 hold text only after a hit; the bomb's path may cross them
// but leaves far fewer pixels than two letters. The question on row 10 shows a verdict is there.
int CountInCells(const Surface& screen, int row, int column, int cells, int attribute) {
  int count = 0;
  for (int y = (row - 1) * 14; y < row * 14; ++y) {
    for (int x = (column - 1) * 8; x < (column - 1 + cells) * 8; ++x) {
      count += screen.pixels[static_cast<std::size_t>(y) * bombdrop::kScreenWidth + x] == attribute;
    }
  }
  return count;
}

enum class Verdict { kHit, kMiss, kNone };

Verdict Drop(const Height& height, int distance) {
  std::string keys = "space space";
  for (int i = 0; i < height.visits; ++i) keys += " enter space";
  keys += " down enter type:" + std::to_string(distance) + " enter snap:verdict";
  const bombdrop::ReplayResult run = bombdrop::RunReplay(keys);
  const auto verdict = run.snapshots.find("verdict");
  if (run.status != 0 || verdict == run.snapshots.end()) return Verdict::kNone;
  const Surface& screen = verdict->second;
  if (CountInCells(screen, 10, 22, 4, 2) < 20) return Verdict::kNone;
  return CountInCells(screen, 8, 22, 2, 12) >= 30 ? Verdict::kHit : Verdict::kMiss;
}

// "от 288 до 398" for each run of hitting distances: two joined by "и", more by commas and a
// last "и".
std::string Ranges(const std::vector<int>& hits) {
  std::vector<std::string> runs;
  for (std::size_t i = 0; i < hits.size();) {
    std::size_t j = i;
    while (j + 1 < hits.size() && hits[j + 1] == hits[j] + 1) ++j;
    runs.push_back("от " + std::to_string(hits[i]) + " до " + std::to_string(hits[j]));
    i = j + 1;
  }
  if (runs.empty()) return "нет";
  std::string text = runs[0];
  for (std::size_t i = 1; i < runs.size(); ++i) {
    text += (i + 1 == runs.size() ? " и " : ", ") + runs[i];
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  std::string guide;
  if (argc == 3 && std::string(argv[1]) == "--check") {
    std::ifstream in(argv[2]);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
      std::fprintf(stderr, "bombdrop-hit-ranges: cannot read %s\n", argv[2]);
      return 2;
    }
    guide = text.str();
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: %s [--check GUIDE]\n", argv[0]);
    return 2;
  }
  int status = 0;
  for (const Height& height : kHeights) {
    std::vector<int> hits;
    for (int s = height.smallest + 1; s <= kLargest; ++s) {
      const Verdict verdict = Drop(height, s);
      if (verdict == Verdict::kNone) {
        std::fprintf(stderr, "%d m, S = %d: the drop ended without a verdict\n", height.metres, s);
        return 1;
      }
      if (verdict == Verdict::kHit) hits.push_back(s);
    }
    bool answer_hits = false;
    for (const int s : hits) answer_hits = answer_hits || s == height.answer;
    if (!answer_hits) {
      std::fprintf(stderr, "%d m: the right answer %d misses\n", height.metres, height.answer);
      status = 1;
    }
    const std::string row = "| " + std::to_string(height.metres) + " | от " +
                            std::to_string(height.smallest + 1) + " до " +
                            std::to_string(kLargest) + " | " + std::to_string(height.answer) +
                            " | " + Ranges(hits) + " |";
    std::printf("%s\n", row.c_str());
    if (!guide.empty() && guide.find(row) == std::string::npos) {
      std::fprintf(stderr, "the guide lacks the row: %s\n", row.c_str());
      status = 1;
    }
  }
  return status;
}
