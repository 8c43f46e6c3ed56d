// The end of the process: the ordinary one, and the orderly stop after an impossible argument.
#include <algorithm>
#include <cstdio>
#include <string>

#include "display/surface.h"

namespace bombdrop {

namespace {

// The back end ends the process; should one ever come back, the end still unwinds.
[[noreturn]] void EndThroughBackend(int status) {
  CurrentBackend().End(status, Display().surface);
  throw ProgramEnd{status};
}

}  // namespace

void EndProgram() {
  Display().graphics_mode = false;
  EndThroughBackend(0);
}

void StopProgram(StopReason reason, std::string_view where) {
  const std::string message =
      std::string(reason == StopReason::kOutOfMemory ? "Out of memory" : "Illegal function call") +
      " in " + "module " + "KELDRAN8" + " at address " + std::string(where);
  const std::string prompt = "Hit any key to return to system";
  if (!detail::stopping) {  // a fault while the message itself is drawn must not loop
    detail::stopping = true;
    ShowingScreen(ScreenId::kStop);
    DisplayState& d = Display();
    d.cursor_row = std::clamp(d.cursor_row, 1, kTextRows);
    d.cursor_column = std::clamp(d.cursor_column, 1, kTextColumns + 1);
    detail::NewLine();
    PrintText(message);
    detail::NewLine();
    PrintText(prompt, LineEnd::kNone);
    std::fprintf(stderr, "%s\n\n%s\n", message.c_str(), prompt.c_str());
    std::fflush(stderr);
    CurrentBackend().AwaitStopKey(d.surface);
  }
  Display().graphics_mode = false;
  EndThroughBackend(kStopExitStatus);
}

}  // namespace bombdrop
