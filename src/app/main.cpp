// The program: a window, the display drawn into it, the scenario run until it ends the process.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/scenario.h"
#include "display/surface.h"
#include "platform/message_quote.h"
#include "platform/options.h"
#include "platform/stream_text.h"
#include "platform/window.h"

namespace {

constexpr char kUsage[] =
    "Usage: bombdrop [--variant N]\n"
    "       bombdrop --help | --version\n"
    "\n"
    "Opens the window of «Задание 5», a school physics task: a bomber at one of five\n"
    "heights, a tank, and the distance S at which a released bomb hits it. The program is\n"
#ifdef _WIN32
    "driven by the keyboard alone and opens a window of its own on the Windows desktop.\n"
#else
    "driven by the keyboard alone and needs a graphical display (an X server named by\n"
    "DISPLAY, or Wayland).\n"
#endif
    "\n";

constexpr char kUsageEnd[] =
    "  --help       print this text and exit\n"
    "  --version    print the version and exit\n"
    "\n"
    "Alt+Enter switches between the window and full screen; closing the window ends the program.\n";

// The usage or the version on standard output: a write that failed (a full disk) is a failure of
// the program, as for any program whose output was lost.
int Printed(bool written) {
  if (written && std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "bombdrop: cannot write to standard output: %s\n", std::strerror(errno));
  return 1;
}

int Refuse(const std::string& message) {
  bombdrop::WriteToStream(stderr, "bombdrop: " + message + "\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace bombdrop;
  const std::vector<std::string> args(argv + 1, argv + argc);
  ProgramOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "--version") {
      if (args.size() > 1) return Refuse("one option at a time (bombdrop --help lists them)");
      if (arg == "--help")
        return Printed(
            WriteToStream(stdout, std::string(kUsage) + kProgramOptionsUsage + kUsageEnd));
      return Printed(WriteToStream(stdout, "bombdrop " BOMBDROP_VERSION "\n"));
    }
    std::string refusal;
    switch (TakeProgramOption(args, i, options, refusal)) {
      case OptionTaken::kTaken:
        ++i;
        continue;
      case OptionTaken::kRefused:
        return Refuse(refusal + " (bombdrop --help lists the options)");
      case OptionTaken::kNotOurs:
        return Refuse("unknown argument " + QuotedForMessage(arg, 41, QuoteStyle::kAscii) +
                      " (bombdrop --help lists the options)");
    }
  }
  const auto backend = OpenWindowBackend(WindowTitle(options));
  if (!backend) return 1;
  StartDisplay(*backend);
  try {
    RunProgram(options.variant);
  } catch (const ProgramEnd& end) {
    return end.status;
  }
  return 0;
}
