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
#include <cstdio>
#include <cstdlib>

#include "../../bench/pace/drop_pace.h"
#include "app/scenario.h"
#include "display/surface.h"
#include "platform/headless/headless.h"
#include "platform/window.h"
#include "screens/screens.h"
#include "task/task.h"

int main(int argc, char** argv) {
  using namespace bombdrop;
  const int drops = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const auto window = OpenWindowBackend();
  if (!window) return 2;
  DelayCountingBackend backend(*window);
  StartDisplay(backend);
  bool within = true;
  try {
    SetGraphicsMode(9);
    Scenario scenario = MakeScenario();
    // The intro draws the bomber and the tank that the drop puts; a Space typed into the window
    // lets it go on at once.
    PostMessageW(FindWindowW(L"bombdrop", nullptr), WM_CHAR, ' ', 0);
    ShowIntro(scenario);
    within = MeasureDrops(backend, scenario, drops);
  } catch (const ProgramEnd& end) {
    std::fprintf(stderr, "bombdrop-pace-win32: the window was closed (status %d)\n", end.status);
    return 2;
  }
  std::printf("every drop within 3%% of its designed duration: %s\n", within ? "yes" : "no");
  return within ? 0 : 1;
}
