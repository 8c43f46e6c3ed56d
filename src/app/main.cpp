// The program: a window, the display drawn into it, the scenario run until it ends the process.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/scenario.h"
#include "display/surface.h"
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

// An argument as a message may show it: printable ASCII, everything else escaped, cut short.
std::string Quoted(const char* text) {
  std::string out = "\"";
  std::size_t shown = 0;
  for (const char* p = text; *p; ++p, ++shown) {
    if (shown == 40) {
      out += "...";
      break;
    }
    const auto c = static_cast<unsigned char>(*p);
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    }
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  using namespace bombdrop;
  if (argc > 1) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
      std::puts("bombdrop " BOMBDROP_VERSION);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    for (int i = 1; i < argc; ++i) {
      if (std::strcmp(argv[i], "--help") != 0 && std::strcmp(argv[i], "--version") != 0) {
        std::fprintf(stderr, "bombdrop: unknown argument %s (bombdrop --help lists the options)\n",
                     Quoted(argv[i]).c_str());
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
