// `--class URL`: the pupil joins the lesson (the join screen, or the kept token of an earlier
// start), then the program runs with the lesson's variant and every drop is kept and sent.
#pragma once

#include "display/backend.h"
#include "platform/options.h"

namespace bombdrop {

// Runs the program in the lesson of `options.class_server` on `backend` (which StartDisplay has
// been given). Ends as RunProgram does, by ProgramEnd; the sender is stopped on the way out,
// after waiting up to `send_wait_ms` for the kept drops to be sent (the replay runner's, so
// that what it typed has reached the server when it exits; the window waits for nothing).
void RunProgramInClass(Backend& backend, const ProgramOptions& options, int send_wait_ms = 0);

}  // namespace bombdrop
