// bombdrop-replay: runs the whole program without a window, fed by a key script, and writes
// snapshots of the screen as PNG files.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"
#include "replay_run.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: bombdrop-replay --keys \"TOKENS\" [--out DIR]\n"
               "       bombdrop-replay --script FILE [--out DIR]\n");
  return 2;
}

}  // namespace

// The runner itself, on its arguments (UTF-8, without the program's name).
int ReplayMain(const std::vector<std::string>& args) {
  std::string tokens, folder = ".";
  bool have_tokens = false, from_script = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (i + 1 >= args.size()) return Usage();
    const std::string& value = args[++i];
    if (arg == "--keys" && !have_tokens) {
      tokens = value;
      have_tokens = true;
    } else if (arg == "--script" && !have_tokens) {
      const auto text = bombdrop::ReadWholeFile(value);
      if (!text) {
        std::fprintf(stderr, "bombdrop-replay: cannot read script '%s'\n", value.c_str());
        return 2;
      }
      tokens = *text;
      have_tokens = from_script = true;
    } else if (arg == "--out") {
      folder = value;
    } else {
      return Usage();
    }
  }
  if (!have_tokens) return Usage();
  if (!bombdrop::IsWritableFolder(folder)) {
    std::fprintf(stderr, "bombdrop-replay: cannot write snapshots to folder '%s'\n",
                 folder.c_str());
    return 2;
  }
  const bombdrop::ReplayResult result = bombdrop::RunReplay(tokens, folder, from_script);
  if (!result.error.empty()) std::fprintf(stderr, "bombdrop-replay: %s\n", result.error.c_str());
  return result.status;
}

#ifndef _WIN32
int main(int argc, char** argv) {
  return ReplayMain(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
