// A whole run of the program on the headless back end, driven by replay tokens.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "display/backend.h"
#include "texts/texts.h"

namespace bombdrop {

struct ReplayResult {
  int status = 0;     // exit status of the run; 2 for a refusal
  std::string error;  // the one-line message of a status-2 refusal or failure
  std::map<std::string, Surface> snapshots;  // snap: and shot: pictures by name, when kept
  std::map<std::string, std::string> texts;  // text: words of the screen by name, when kept
  Surface screen;                            // the screen as the run ended
  std::int64_t program_time_us = 0;
};

struct ReplayOptions {
  std::string folder;   // non-empty: snapshots are written there as NAME.png (text: as NAME.txt)
  bool script = false;  // the text of a script file: comment lines, a byte order mark
  // Snapshots in ReplayResult::snapshots: for callers in the same process that look at them.
  // Each costs a copy of the screen, so a run that only writes files keeps none.
  bool keep_snapshots = true;
  std::int64_t time_limit_us = -1;    // >= 0: the run ends at the first empty poll past it
  int variant = 0;                    // the variant of the task, 0..999 (--variant)
  Language language = Language::kRu;  // the language of the screens' texts (--language)
  // The program the run drives, when not the plain one (RunProgram of `variant`): the runner's
  // --class gives the program in a lesson. It is given the back end, which the display draws
  // through already.
  std::function<void(Backend&)> program;
};

ReplayResult RunReplay(std::string_view tokens, const ReplayOptions& options);

// Runs the program fed by `tokens` (the --keys syntax; `script` for script files). With a
// non-empty `folder`, snapshots are written there as NAME.png and not kept in memory; without,
// they are kept. `time_limit_us` >= 0 ends the run at the first empty poll past that program time.
ReplayResult RunReplay(std::string_view tokens, const std::string& folder = "", bool script = false,
                       std::int64_t time_limit_us = -1);

}  // namespace bombdrop
