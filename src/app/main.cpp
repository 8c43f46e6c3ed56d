// The program: a window, the display drawn into it, the scenario run until it ends the process.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/scenario.h"
#include "display/surface.h"
#include "platform/message_quote.h"
#include "platform/stream_text.h"
#include "platform/window.h"

namespace {

constexpr char kUsage[] =
    "Usage: bombdrop [--help | --version]\n"
    "\n"
    "Opens the window of «Задание 5», a school physics task: a bomber at one of five\n"
    "heights, a tank, and the distance S at which a released bomb hits it. The program is\n"
#ifdef _WIN32
    "driven by the keyboard alone and opens a window of its own on the Windows desktop.\n"
#else
    "driven by the keyboard alone and needs a graphical display (an X server named by\n"
    "DISPLAY, or Wayland).\n"
#endif
    "\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "Alt+Enter switches between the window and full screen; closing the window ends the program.\n";

// The usage or the version on standard output: a write that failed (a full disk) is a failure of
// the program, as for any program whose output was lost.
int Printed(bool written) {
  if (written && std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "bombdrop: cannot write to standard output: %s\n", std::strerror(errno));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace bombdrop;
  if (argc > 1) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
      return Printed(WriteToStream(stdout, kUsage));
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
      return Printed(WriteToStream(stdout, "bombdrop " BOMBDROP_VERSION "\n"));
    }
    for (int i = 1; i < argc; ++i) {
      if (std::strcmp(argv[i], "--help") != 0 && std::strcmp(argv[i], "--version") != 0) {
        WriteToStream(stderr, "bombdrop: unknown argument " +
                                  QuotedForMessage(argv[i], 41, QuoteStyle::kAscii) +
                                  " (bombdrop --help lists the options)\n");
        return 2;
      }
    }
    WriteToStream(stderr, "bombdrop: one option at a time (bombdrop --help lists them)\n");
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
