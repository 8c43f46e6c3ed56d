// The options every front of the program takes, the window's, the page's (as the arguments its
// URL gives) and the replay runner's, read in one place so that each refuses the same values with
// the same words: the variant of the task (and the language of its texts, which joins them here).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bombdrop {

struct ProgramOptions {
  int variant = 0;  // 0: the program as it always was
};

// The variant named by `text`: a whole number 0..999 in plain decimal digits, or nothing.
std::optional<int> VariantFromText(std::string_view text);

enum class OptionTaken {
  kNotOurs,  // args[at] is no shared option: the caller's own, or unknown to it
  kTaken,    // the option and its value are in `options`; two arguments used
  kRefused,  // `refusal` holds the one-line message (without the program's name)
};

// Reads the shared option at args[at], with its value after it.
OptionTaken TakeProgramOption(const std::vector<std::string>& args, std::size_t at,
                              ProgramOptions& options, std::string& refusal);

// The lines of the shared options for a program's --help, each ended by a line feed.
extern const char kProgramOptionsUsage[];

// The title of the window (and the page) with `options`: the task's name, and the variant
// where one was asked for.
std::string WindowTitle(const ProgramOptions& options);

}  // namespace bombdrop
