// The teachers' guide's table, held to the physics and to what the program does. For each height,
// every S from 100 m to 450 m is entered in replay runs: the distances the entry accepts are
// those that lead to a verdict (a refused S never reaches the drop), the distances that hit are
// read off the verdict on the screen, and the right answer is worked out from the task itself,
// S = (v_с − v_т)·√(2H/g). Prints the rows of the table (height, the distances the entry
// accepts, the right answer, the distances that hit):
//
//   bombdrop-hit-ranges                  the table rows
//   bombdrop-hit-ranges --check GUIDE    exit status 1 unless every row is in GUIDE as printed
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/task_facts.h"
#include "display/backend.h"
#include "replay_run.h"

namespace {

using bombdrop::kTask;
using bombdrop::RightAnswer;
using bombdrop::Surface;

// The heights come in a fixed order at each start: the task's first height, then each visit to
// the full statement draws the next. `visits` is how many visits lead to the height.
struct Height {
  int metres;
  int visits;
};
constexpr Height kHeights[] = {{kTask.heights_m[0], 0},
                               {kTask.heights_m[1], 4},
                               {kTask.heights_m[2], 2},
                               {kTask.heights_m[3], 1},
                               {kTask.heights_m[4], 9}};

// Far below and above any distance the entry could sensibly accept at these heights: the sweep
// finds the accepted range's ends rather than assuming them.
constexpr int kSweepFrom = 100;
constexpr int kSweepTo = 450;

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
  // A refused S shows the refusal and waits for a key: no question on the screen.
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
    std::vector<int> accepted, hits;
    for (int s = kSweepFrom; s <= kSweepTo; ++s) {
      const Verdict verdict = Drop(height, s);
      if (verdict != Verdict::kNone) accepted.push_back(s);
      if (verdict == Verdict::kHit) hits.push_back(s);
    }
    if (accepted.empty()) {
      std::fprintf(stderr, "%d m: no S from %d to %d is accepted\n", height.metres, kSweepFrom,
                   kSweepTo);
      return 1;
    }
    // The guide gives the accepted distances as one range: a gap, or an end at the sweep's own
    // limits, would make that row untrue.
    const int lowest = accepted.front(), highest = accepted.back();
    if (highest - lowest + 1 != static_cast<int>(accepted.size()) || lowest == kSweepFrom ||
        highest == kSweepTo) {
      std::fprintf(stderr, "%d m: the accepted distances are not one range within %d..%d: %s\n",
                   height.metres, kSweepFrom, kSweepTo, Ranges(accepted).c_str());
      status = 1;
    }
    const int answer = RightAnswer(kTask, height.metres);
    bool answer_hits = false;
    for (const int s : hits) answer_hits = answer_hits || s == answer;
    if (!answer_hits) {
      std::fprintf(stderr, "%d m: the right answer %d misses\n", height.metres, answer);
      status = 1;
    }
    const std::string row = "| " + std::to_string(height.metres) + " | от " +
                            std::to_string(lowest) + " до " + std::to_string(highest) + " | " +
                            std::to_string(answer) + " | " + Ranges(hits) + " |";
    std::printf("%s\n", row.c_str());
    if (!guide.empty() && guide.find(row) == std::string::npos) {
      std::fprintf(stderr, "the guide lacks the row: %s\n", row.c_str());
      status = 1;
    }
  }
  return status;
}
