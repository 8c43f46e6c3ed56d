// bombdrop-replay: runs the whole program without a window, fed by a key script, and writes
// snapshots of the screen as PNG files.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "replay_run.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: bombdrop-replay --keys \"TOKENS\" [--out DIR]\n"
               "       bombdrop-replay --script FILE [--out DIR]\n");
  return 2;
}

bool UsableFolder(const std::string& folder) {
  struct stat st {};
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string tokens, folder = ".";
  bool have_tokens = false, from_script = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    const std::string value = argv[++i];
    if (arg == "--keys" && !have_tokens) {
      tokens = value;
      have_tokens = true;
    } else if (arg == "--script" && !have_tokens) {
      std::ifstream in(value, std::ios::binary);
      if (!in) {
        std::fprintf(stderr, "bombdrop-replay: cannot read script '%s'\n", value.c_str());
        return 2;
      }
      std::ostringstream text;
      text << in.rdbuf();
      tokens = text.str();
      have_tokens = from_script = true;
    } else if (arg == "--out") {
      folder = value;
    } else {
      return Usage();
    }
  }
  if (!have_tokens) return Usage();
  if (!UsableFolder(folder)) {
    std::fprintf(stderr, "bombdrop-replay: cannot write snapshots to folder '%s'\n",
                 folder.c_str());
    return 2;
  }
  const bombdrop::ReplayResult result = bombdrop::RunReplay(tokens, folder, from_script);
  if (!result.error.empty()) std::fprintf(stderr, "bombdrop-replay: %s\n", result.error.c_str());
  return result.status;
}
