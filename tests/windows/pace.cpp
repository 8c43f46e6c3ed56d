// How closely the Win32 window keeps the pace of the drop: the demonstration at 500 m (a hit, the
// tank's blast and rings), after the intro that draws its pictures, timed on the wall clock beside
// its designed duration.
//
//   bombdrop-pace-win32 [DROPS]
//
// One line per drop; exit status 0 when every drop keeps within 3%, 1 when one does not, 2 when
// there is no window.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/scenario.h"
#include "display/surface.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "screens/screens.h"
#include "task/task.h"

namespace bombdrop {
namespace {

// Passes everything on to the window and adds up the counts of delay asked for.
class CountingBackend : public Backend {
 public:
  explicit CountingBackend(Backend& window) : window_(window) {}
  void Wait(std::int64_t counts, const Surface& surface) override {
    counts_ += counts;
    window_.Wait(counts, surface);
  }
  std::string TakeKey(const Surface& surface) override { return window_.TakeKey(surface); }
  void AwaitStopKey(const Surface& surface) override { window_.AwaitStopKey(surface); }
  [[noreturn]] void End(int status, const Surface& surface) override {
    window_.End(status, surface);
    throw ProgramEnd{status};
  }
  std::int64_t counts_ = 0;

 private:
  Backend& window_;
};

}  // namespace
}  // namespace bombdrop

int main(int argc, char** argv) {
  using namespace bombdrop;
  const int drops = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const auto window = OpenWindowBackend();
  if (!window) return 2;
  CountingBackend backend(*window);
  StartDisplay(backend);
  bool within = true;
  try {
    SetGraphicsMode(9);
    Scenario scenario = MakeScenario();
    // The intro draws the bomber and the tank that the drop puts; a Space typed into the window
    // lets it go on at once.
    PostMessageW(FindWindowW(L"bombdrop", nullptr), WM_CHAR, ' ', 0);
    ShowIntro(scenario);
    for (int run = 1; run <= drops; ++run) {
      scenario.HeightIndex = 1;
      scenario.Distance = scenario.Answers[1];
      std::string unused_answer;
      float demo_mode = 100;
      backend.counts_ = 0;
      const auto start = std::chrono::steady_clock::now();
      const DropReport report = RunDrop(scenario, unused_answer, demo_mode);
      const double measured =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const double designed = double(backend.counts_ * kMicrosecondsPerCount) / 1e6;
      const double ratio = measured / designed;
      std::printf("drop %d (%d steps, %s): designed %.2f s, measured %.3f s, ratio %.4f\n", run,
                  report.steps, report.tank_hit ? "a hit" : "a miss", designed, measured, ratio);
      std::fflush(stdout);
      if (std::fabs(ratio - 1) > 0.03) within = false;
    }
  } catch (const ProgramEnd& end) {
    std::fprintf(stderr, "bombdrop-pace-win32: the window was closed (status %d)\n", end.status);
    return 2;
  }
  std::printf("every drop within 3%% of its designed duration: %s\n", within ? "yes" : "no");
  return within ? 0 : 1;
}
