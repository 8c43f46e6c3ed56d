// The program: a window, the display drawn into it, the scenario run until it ends the process.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/scenario.h"
#include "display/surface.h"
#include "platform/message_quote.h"
#include "platform/window.h"

namespace {

constexpr char kUsage[] =
    "Usage: bombdrop [--help | --version]\n"
    "\n"
    "Opens the window of «Задание 5», a school physics task: a bomber at one of five\n"
    "heights, a tank, and the distance S at which a released bomb hits it. The program is\n"
    "driven by the keyboard alone and needs a graphical display (an X server named by\n"
    "DISPLAY, or Wayland).\n"
    "\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "Alt+Enter switches between the window and full screen; closing the window ends the program.\n";

// The usage or the version on standard output: a write that failed (a full disk) is a failure of
// the program, as for any program whose output was lost.
int Printed() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "bombdrop: cannot write to standard output: %s\n", std::strerror(errno));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace bombdrop;
  if (argc > 1) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return Printed();
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
      std::puts("bombdrop " BOMBDROP_VERSION);
      return Printed();
    }
    for (int i = 1; i < argc; ++i) {
      if (std::strcmp(argv[i], "--help") != 0 && std::strcmp(argv[i], "--version") != 0) {
        std::fprintf(stderr, "bombdrop: unknown argument %s (bombdrop --help lists the options)\n",
                     QuotedForMessage(argv[i], 41, QuoteStyle::kAscii).c_str());
        return 2;
      }
    }
    std::fputs("bombdrop: one option at a time (bombdrop --help lists them)\n", stderr);
    return 2;
  }
  const auto backend = OpenWindowBackend();
  if (!backend) return 1;
  StartDisplay(*backend);
  try {
    RunProgram();
  } catch (const ProgramEnd& end) {
    return end.status;
  }
  return 0;
}
