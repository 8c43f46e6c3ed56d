#include "replay_run.h"

#include "app/scenario.h"
#include "display/surface.h"
#include "platform/headless.h"

namespace bombdrop {

ReplayResult RunReplay(std::string_view tokens, const std::string& folder, bool comments,
                       std::int64_t time_limit_us) {
  ReplayResult result;
  auto parsed = ParseReplayTokens(tokens, result.error, comments);
  if (!parsed) {
    result.status = 2;
    return result;
  }
  HeadlessBackend backend(std::move(*parsed), folder);
  backend.SetTimeLimit(time_limit_us);
  StartDisplay(backend);
  try {
    RunProgram();
    result.status = 0;
  } catch (const ProgramEnd& end) {
    result.status = end.status;
  }
  result.snapshots = backend.Snapshots();
  result.screen = Display().surface;
  result.program_time_us = backend.ProgramTimeUs();
  return result;
}

}  // namespace bombdrop
