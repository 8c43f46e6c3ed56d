// The program as a pupil runs it, with a log of what its window does: one line for each key the
// window hands over and for each picture it presents, stamped with the wall clock, so that
// bench/window.sh can tell the frames of a drop, the time to the first picture and the time from
// a key to its picture.
//
//   bombdrop-window-probe LOG       needs a display; bench/window.sh gives it a virtual one
//
// Lines of LOG: "open NS" once the window is open, "key NS", "frame NS ROWS" (NS: nanoseconds of
// CLOCK_REALTIME, ROWS: rows of the picture that changed).
#include <time.h>

#include <cstdio>

#include "app/scenario.h"
#include "display/surface.h"
#include "platform/window.h"

namespace bombdrop {
namespace {

long long Now() {
  timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}

class LogProbe : public WindowProbe {
 public:
  explicit LogProbe(std::FILE* log) : log_(log) {}
  void KeyArrived() override { std::fprintf(log_, "key %lld\n", Now()); }
  void FramePresented(int changed_rows) override {
    std::fprintf(log_, "frame %lld %d\n", Now(), changed_rows);
  }

 private:
  std::FILE* log_;
};

}  // namespace
}  // namespace bombdrop

int main(int argc, char** argv) {
  using namespace bombdrop;
  if (argc != 2) {
    std::fprintf(stderr, "usage: bombdrop-window-probe LOG\n");
    return 2;
  }
  std::FILE* log = std::fopen(argv[1], "w");
  if (!log) {
    std::perror(argv[1]);
    return 2;
  }
  // Each line reaches the file at once: the script reads it while the program runs.
  std::setvbuf(log, nullptr, _IOLBF, 0);
  LogProbe probe(log);
  WatchWindow(&probe);
  const auto backend = OpenWindowBackend();
  if (!backend) return 1;
  std::fprintf(log, "open %lld\n", Now());
  StartDisplay(*backend);
  int status = 0;
  try {
    RunProgram();
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  WatchWindow(nullptr);
  std::fclose(log);
  return status;
}
