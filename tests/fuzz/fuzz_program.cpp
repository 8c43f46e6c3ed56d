// The whole program fed with random keys: each byte is a key or a pause, and each run is bounded
// to two minutes of program time. The program has no failure paths of its own, so it must end
// either at the farewell screen or waiting for a key, both with status 0: the orderly stop
// (status 70) means one of its own pictures or geometries gave a display service an impossible
// argument, and is a finding like any crash.
//
// An input that begins with '#' (a comment line, after a byte order mark or not) is a whole
// script file instead, bytes as they are, parsed with the runner's limits: it must either be
// refused with status 2 and a one-line message, or run as above.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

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

[[noreturn]] void Finding(const char* what, const bombdrop::ReplayResult& result,
                          std::string_view tokens) {
  __builtin_printf("finding: %s: status %d (%s)\nkeys: %.*s\n", what, result.status,
                   result.error.c_str(), static_cast<int>(tokens.size()), tokens.data());
  std::fflush(stdout);
  std::abort();
}

// A message a terminal shows as one line, as it is.
bool IsOneLine(const std::string& message) {
  if (message.empty() || message.size() > 240) return false;
  for (const char c : message) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  }
  return true;
}

int RunScript(std::string_view script) {
  bombdrop::ReplayOptions options;
  options.script = true;
  options.keep_snapshots = false;
  options.time_limit_us = kProgramTimeLimitUs;
  const bombdrop::ReplayResult result = bombdrop::RunReplay(script, options);
  if (result.status == 2) {
    if (!IsOneLine(result.error)) Finding("the refusal is not one line", result, script);
  } else if (result.status != 0 || !result.error.empty()) {
    Finding("the script run did not end cleanly", result, script);
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.substr(0, 1) == "#" || input.substr(0, 4) == "\xEF\xBB\xBF#") return RunScript(input);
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
  if (result.status != 0) Finding("the run did not end cleanly", result, tokens);
  return 0;
}
