// The program's keyboard and clock: each poll and counted delay handed to the back end with the
// picture as it stands.
#include "display/surface.h"

namespace bombdrop {

std::string PollKey() {
  return CurrentBackend().TakeKey(Display().surface);
}

void CountDelay(std::int64_t counts) {
  if (counts > 0) CurrentBackend().Wait(counts, Display().surface);
}

}  // namespace bombdrop
