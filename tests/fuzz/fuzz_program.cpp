// The whole program fed with random keys: each byte is a key or a pause, and each run is bounded
// to two minutes of program time. The program has no failure paths of its own, so it must end
// either at the farewell screen or waiting for a key, both with status 0: the orderly stop
// (status 70) means one of its own pictures or geometries gave a display service an impossible
// argument, and is a finding like any crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "replay_run.h"

namespace {

// The keys the screens act on, some twice to come up more often, and a few that they ignore.
constexpr const char* kKeys[] = {
    "space",  "space",  "enter",  "enter",  "esc",    "tab",    "bksp",   "up",
    "down",   "down",   "left",   "right",  "home",   "pgdn",   "f1",     "del",
    "type:0", "type:1", "type:2", "type:3", "type:4", "type:5", "type:6", "type:7",
    "type:8", "type:9", "type:3", "type:2", "type:y", "type:Y", "type:n", "type:N",
    "type:н", "type:Н", "type:т", "type:Т", "type:a", "type:z", "type:-", "type:Ж",
};
constexpr std::size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];

// Bytes from here on are pauses of (byte - kFirstPause) tenths of a second.
constexpr std::uint8_t kFirstPause = 0xE0;

constexpr std::int64_t kProgramTimeLimitUs = 120'000'000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string tokens;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] >= kFirstPause) {
      tokens += "wait:" + std::to_string((data[i] - kFirstPause) * 100);
    } else {
      tokens += kKeys[data[i] % kKeyCount];
    }
    tokens += ' ';
  }
  const bombdrop::ReplayResult result = bombdrop::RunReplay(tokens, "", false, kProgramTimeLimitUs);
  if (result.status != 0) {
    __builtin_printf("finding: the run ended with status %d (%s)\nkeys: %s\n", result.status,
                     result.error.c_str(), tokens.c_str());
    std::fflush(stdout);
    std::abort();
  }
  return 0;
}
