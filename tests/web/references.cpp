// bombdrop-web-references: the pictures a headless run gives for a key script, as the browser
// tests hold the page against them: every snap: and shot: of the script, and the screen as the
// run ended (end.png), which is the one picture of a run that ends by itself without a poll.
//
//   bombdrop-web-references "TOKENS" DIR [VARIANT [LANGUAGE]]
//
// Exit status: the run's own (0 after the farewell screen), 2 for bad tokens or an unusable DIR.
#include <cstdio>
#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/headless/snapshot.h"
#include "platform/options.h"
#include "replay_run.h"

int main(int argc, char** argv) {
  const auto variant = argc >= 4 ? bombdrop::VariantFromText(argv[3]) : std::optional<int>(0);
  const auto language =
      argc == 5 ? bombdrop::LanguageFromText(argv[4]) : std::optional(bombdrop::Language::kRu);
  if (argc < 3 || argc > 5 || !variant || !language) {
    std::fprintf(stderr, "usage: bombdrop-web-references \"TOKENS\" DIR [VARIANT [LANGUAGE]]\n");
    return 2;
  }
  const std::string folder = argv[2];
  if (!bombdrop::IsWritableFolder(folder)) {
    std::fprintf(stderr, "bombdrop-web-references: cannot write to folder '%s'\n", argv[2]);
    return 2;
  }
  bombdrop::ReplayOptions options;
  options.folder = folder;
  options.keep_snapshots = false;
  options.variant = *variant;
  options.language = *language;
  const bombdrop::ReplayResult result = bombdrop::RunReplay(argv[1], options);
  if (!result.error.empty()) {
    std::fprintf(stderr, "bombdrop-web-references: %s\n", result.error.c_str());
    return result.status;
  }
  if (!bombdrop::WriteSnapshotPng(folder + "/end.png", result.screen)) {
    std::fprintf(stderr, "bombdrop-web-references: cannot write '%s/end.png'\n", argv[2]);
    return 2;
  }
  return result.status;
}
