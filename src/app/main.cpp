// The program: a window, the display drawn into it, the scenario run until it ends the process.
#include "app/scenario.h"
#include "display/surface.h"
#include "platform/window.h"

int main() {
  using namespace bombdrop;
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
