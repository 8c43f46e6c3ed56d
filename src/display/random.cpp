// The program's random numbers: a 24-bit linear congruential generator, the same on every back
// end, so that a seed gives the same heights wherever the program runs.
#include "display/surface.h"

namespace bombdrop {

float NextRandom() {
  std::uint32_t& seed = Display().seed;
  seed = static_cast<std::uint32_t>((std::uint64_t{seed} * 16598013u + 12820163u) & 0xFFFFFF);
  return static_cast<float>(seed / 16777216.0);
}

void SetRandomSeed(std::uint32_t seed) {
  Display().seed = seed & 0xFFFFFF;
}

}  // namespace bombdrop
