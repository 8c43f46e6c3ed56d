// How closely the window back end keeps the pace the animations were made for: the drop of the
// demonstration, the poses of the title and the blink of the entry cursor, each timed on the wall
// clock beside its designed duration (one count of a delay loop is 10 µs).
//
//   bombdrop-pace [DROPS]     needs a display; bench/pace.sh gives it a virtual one of its own
//
// Exit status 0 when every drop keeps within 3% of its designed duration, 1 when one does not.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/scenario.h"
#include "display/surface.h"
#include "drop_pace.h"
#include "platform/headless/headless.h"
#include "platform/window.h"
#include "screens/delays.h"
#include "screens/screens.h"
#include "task/task.h"

namespace bombdrop {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

double SecondsOfCounts(std::int64_t counts) {
  return double(counts * kMicrosecondsPerCount) / 1e6;
}

// One moment at which the back end found the picture changed since it last looked.
struct Change {
  Clock::time_point at;
  Surface surface;
};

// Passes everything on to the window, and while watching notes when the picture changes.
class WatchingBackend : public DelayCountingBackend {
 public:
  using DelayCountingBackend::DelayCountingBackend;

  void Wait(std::int64_t counts, const Surface& surface) override {
    Look(surface);
    DelayCountingBackend::Wait(counts, surface);
  }
  std::string TakeKey(const Surface& surface) override {
    Look(surface);
    return DelayCountingBackend::TakeKey(surface);
  }

  // Watching compares whole pictures at every call: leave it off while timing the drop.
  void Watch(bool on) {
    if (on && !watching_) {
      changes_.clear();
      seen_valid_ = false;
    }
    watching_ = on;
  }
  const std::vector<Change>& Changes() const { return changes_; }

 private:
  void Look(const Surface& surface) {
    if (!watching_) return;
    if (seen_valid_ && surface.pixels == seen_.pixels && surface.palette == seen_.palette) return;
    seen_ = surface;
    seen_valid_ = true;
    changes_.push_back({Clock::now(), surface});
  }

  bool watching_ = false;
  Surface seen_;
  bool seen_valid_ = false;
  std::vector<Change> changes_;
};

// Keys arrive as the window's own events would bring them.
void PushTypedText(const char* text) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::strncpy(event.text.text, text, sizeof event.text.text - 1);
  SDL_PushEvent(&event);
}

void PushKeyDown(SDL_Keycode key) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = key;
  SDL_PushEvent(&event);
}

// A key pushed from another thread after `delay`, while the program runs its screen.
std::thread PushLater(std::chrono::milliseconds delay, void (*push)()) {
  return std::thread([delay, push] {
    std::this_thread::sleep_for(delay);
    push();
  });
}

struct Spread {
  double mean = 0, least = 0, most = 0;
  std::size_t count = 0;
};

Spread SpreadOf(const std::vector<double>& values) {
  Spread s;
  if (values.empty()) return s;
  s.count = values.size();
  s.least = *std::min_element(values.begin(), values.end());
  s.most = *std::max_element(values.begin(), values.end());
  for (double v : values) s.mean += v;
  s.mean /= double(values.size());
  return s;
}

void PrintSpread(const char* what, double designed, const Spread& s) {
  std::printf("%s: designed %.3f s, measured %.3f s (%zu, from %.3f to %.3f s), ratio %.4f\n", what,
              designed, s.mean, s.count, s.least, s.most, s.mean / designed);
}

// The title, its intro key given at once and Space after its fifth pose: the moments between the
// poses, each a pause of kTitlePause counts and the drawing of the next pose.
void MeasureTitle(WatchingBackend& backend, Scenario& scenario) {
  PushTypedText(" ");
  std::thread space = PushLater(std::chrono::milliseconds(9000), [] { PushTypedText(" "); });
  backend.Watch(true);
  ShowTitle(scenario);
  backend.Watch(false);
  space.join();
  // Between two poses the picture changes twice in quick succession at most (the end of a round
  // erases before the next pose is drawn); the poses themselves stand for the pause.
  std::vector<double> poses;
  const auto& changes = backend.Changes();
  for (std::size_t i = 1; i < changes.size(); ++i) {
    const double gap = Seconds(changes[i].at - changes[i - 1].at);
    if (gap > 1) poses.push_back(gap);
  }
  PrintSpread("title pose", SecondsOfCounts(kTitlePause), SpreadOf(poses));
}

// Whether the entry cursor stands in the field (row 8, column 67) of the short statement.
bool CursorShown(const Surface& surface) {
  constexpr int kX = (67 - 1) * 8, kY = (8 - 1) * 14;
  for (int y = kY; y < kY + 14; ++y) {
    for (int x = kX; x < kX + 8; ++x) {
      if (surface.pixels[y * kScreenWidth + x] != 0) return true;
    }
  }
  return false;
}

// The short statement left alone for a while, then Esc: how long the cursor stays on and off.
void MeasureBlink(WatchingBackend& backend, Scenario& scenario) {
  std::thread esc = PushLater(std::chrono::milliseconds(5200), [] { PushKeyDown(SDLK_ESCAPE); });
  std::string retry_answer;
  backend.Watch(true);
  RunShortStatement(scenario, retry_answer);
  backend.Watch(false);
  esc.join();
  std::vector<double> on, off;
  const auto& changes = backend.Changes();
  // The first change is the page itself; from then on each change turns the cursor on or off.
  for (std::size_t i = 1; i + 1 < changes.size(); ++i) {
    const double lasted = Seconds(changes[i + 1].at - changes[i].at);
    (CursorShown(changes[i].surface) ? on : off).push_back(lasted);
  }
  PrintSpread("cursor on", SecondsOfCounts(kBlinkHalf), SpreadOf(on));
  PrintSpread("cursor off", SecondsOfCounts(kBlinkHalf), SpreadOf(off));
}

}  // namespace
}  // namespace bombdrop

int main(int argc, char** argv) {
  using namespace bombdrop;
  const int drops = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const auto window = OpenWindowBackend();
  if (!window) return 2;
  WatchingBackend backend(*window);
  StartDisplay(backend);
  bool within = true;
  try {
    SetGraphicsMode(9);
    Scenario scenario = MakeScenario();
    MeasureTitle(backend, scenario);
    within = MeasureDrops(backend, scenario, drops);
    MeasureBlink(backend, scenario);
  } catch (const ProgramEnd& end) {
    std::fprintf(stderr, "bombdrop-pace: the program ended early (status %d)\n", end.status);
    return 2;
  }
  std::printf("every drop within 3%% of its designed duration: %s\n", within ? "yes" : "no");
  return within ? 0 : 1;
}
