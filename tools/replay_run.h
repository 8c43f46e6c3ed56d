// A whole run of the program on the headless back end, driven by replay tokens.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/backend.h"

namespace bombdrop {

struct ReplayResult {
  int status = 0;                            // exit status of the run; 2 for bad tokens
  std::string error;                         // the one-line message of a status-2 refusal
  std::map<std::string, Surface> snapshots;  // snap: and shot: pictures by name
  Surface screen;                            // the screen as the run ended
  std::int64_t program_time_us = 0;
};

// Runs the program fed by `tokens` (the --keys syntax; `comments` for script files). With a
// non-empty `folder`, snapshots are also written there as NAME.png. `time_limit_us` >= 0 ends the
// run at the first empty poll past that program time.
ReplayResult RunReplay(std::string_view tokens, const std::string& folder = "",
                       bool comments = false, std::int64_t time_limit_us = -1);

}  // namespace bombdrop
