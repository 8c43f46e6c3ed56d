/*
 * Turns replay tokens into one complete run and packs everything it leaves behind into a
 * ReplayResult. Tokens are parsed and their snapshot paths checked before a back end exists, so a
 * refusal at that stage returns status 2 with nothing run. The back end then takes over the
 * tokens, the display is started on it, and the program runs until it returns or throws
 * ProgramEnd. Errors, pictures, texts and the final screen are collected afterwards, while the
 * back end is still in scope.
 */
#include "replay_run.h"

#include <algorithm>
#include <new>

#include "app/scenario.h"
#include "display/surface.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "texts/messages.h"

namespace bombdrop {
namespace {

// The room a snapshot file's temporary name needs beside it, so that a snapshot's path is checked
// before the run rather than found too long when written.
constexpr std::size_t kTemporaryNameBytes = 40;

bool PathFits(const std::string& folder, const std::string& name) {
  // The longer of the two names is tested: "a.png" has 5 bytes, so 40 bytes of filler stand in for
  // it, while a 50-byte name is tested as its own 54 bytes.
  const std::string file = name + ".png";  // NAME.txt of a text: is as long
  return PathFitsTheSystem(PathInFolder(
      folder, file.size() >= kTemporaryNameBytes ? file : std::string(kTemporaryNameBytes, 't')));
}

}  // namespace

ReplayResult RunReplay(std::string_view tokens, const ReplayOptions& options) {
  ReplayResult result;
  try {
    auto parsed = ParseReplayTokens(tokens, result.error, options.script);
    if (!parsed) {
      result.status = 2;
      return result;
    }
    if (!options.folder.empty()) {
      for (const ReplayToken& token : *parsed) {
        if (FindFileToken(token.kind) && !PathFits(options.folder, token.text)) {
          result.status = 2;
          result.error =
              Say(Message::kSnapshotPathTooLong, {{"name", QuotedForMessage(token.text)}});
          return result;
        }
      }
    }
    // The tokens are moved out here, so any check that reads them has to come earlier.
    HeadlessBackend backend(std::move(*parsed), options.folder);
    backend.SetTimeLimit(options.time_limit_us);
    backend.KeepSnapshots(options.keep_snapshots);
    StartDisplay(backend);
    SetLanguage(options.language);
    try {
      if (options.program) {
        options.program(backend);
      } else {
        RunProgram(options.variant);
      }
      result.status = 0;
    } catch (const ProgramEnd& end) {
      result.status = end.status;
    }
    result.error = backend.Error();
    // A run that already failed keeps its own status and message; unused snapshots turn only a
    // status of 0 into 2.
    if (result.status == 0) {
      // The program ended (or the run was cut) before snapshots the script asks for.
      const HeadlessBackend::Unused unused = backend.UnusedFileTokens();
      if (unused.count == 1) {
        result.status = 2;
        result.error = Say(Message::kSnapshotUnused, {{"name", QuotedForMessage(unused.first)}});
      } else if (unused.count > 1) {
        result.status = 2;
        result.error = Say(Message::kSnapshotsUnused, {{"count", std::to_string(unused.count)},
                                                       {"name", QuotedForMessage(unused.first)}});
      }
    }
    result.snapshots = backend.TakeSnapshots();
    result.texts = backend.TakeTexts();
    result.screen = Display().surface;
    result.program_time_us = backend.ProgramTimeUs();
  } catch (const std::bad_alloc&) {
    // Clearing the result drops any partly collected pictures and texts before the message is
    // built.
    result = ReplayResult{};
    result.status = 2;
    result.error = Say(Message::kOutOfMemory);
  }
  return result;
}

ReplayResult RunReplay(std::string_view tokens, const std::string& folder, bool script,
                       std::int64_t time_limit_us) {
  ReplayOptions options;
  options.folder = folder;
  options.script = script;
  // An empty folder means no files, so the pictures stay in memory for the caller.
  options.keep_snapshots = folder.empty();
  options.time_limit_us = time_limit_us;
  return RunReplay(tokens, options);
}

}  // namespace bombdrop
