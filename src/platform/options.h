// The options every front of the program takes, the window's, the page's (as the arguments its
// URL gives) and the replay runner's, read in one place so that each refuses the same values with
// the same words: the language of the screens' texts and the variant of the task.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "texts/texts.h"

namespace bombdrop {

struct ProgramOptions {
  Language language = Language::kRu;  // the program as it always was
  bool language_given = false;        // --language named it: the messages follow it too
  int variant = 0;                    // 0: the program as it always was
};

// The language named by `text`, exactly as the options write it ("ru", "uk", "be", "en"), or
// nothing.
std::optional<Language> LanguageFromText(std::string_view text);
// The language's name in the options.
std::string_view LanguageCode(Language language);
// Every language the program speaks, with its name in the options, Russian first.
struct LanguageName {
  std::string_view code;
  Language language;
};
std::span<const LanguageName> LanguageNames();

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

// The lines of the shared options for a program's --help, each ended by a line feed, in the
// messages' language.
std::string ProgramOptionsUsage();

// The messages' language at the start: that of --language when given (options are read before
// anything is said, so a refusal of a later argument is said in it too), else the system's.
void ChooseMessageLanguage(const std::vector<std::string>& args);

// The title of the window (and the page) with `options`, in the language of the texts: the
// task's name, and the variant where one was asked for.
std::string WindowTitle(const ProgramOptions& options);

}  // namespace bombdrop
