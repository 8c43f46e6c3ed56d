// The options every front of the program takes, the window's, the page's (as the arguments its
// URL gives) and the replay runner's, read in one place so that each refuses the same values with
// the same words: the language of the screens' texts and the variant of the task.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "texts/texts.h"

namespace bombdrop {

// The address of a lesson's server (bombdrop-class) as --class gives it: http://HOST[:PORT].
struct ClassAddress {
  std::string host;  // a name or an IPv4 address, in lower case
  int port = 0;
  // "http://HOST:PORT", the form every use of the address writes.
  std::string Url() const;
};

struct ProgramOptions {
  Language language = Language::kRu;  // the program as it always was
  bool language_given = false;        // --language named it: the messages follow it too
  int variant = 0;                    // 0: the program as it always was
  // --class: the pupil joins the lesson of that server and his drops are sent to it.
  std::optional<ClassAddress> class_server{};
};

// The language whose code (texts/languages.h) is `text`, in capitals or not, or nothing.
std::optional<Language> LanguageFromText(std::string_view text);
// The language's code, as the options write it.
std::string_view LanguageCode(Language language);

// The variant named by `text`: a whole number 0..999 in plain decimal digits, or nothing.
std::optional<int> VariantFromText(std::string_view text);

// The lesson's server named by `text`: "http://", a host name or IPv4 address of letters,
// digits, dots and hyphens, then ":PORT" (1..65535; 8866 when not given) and at most a "/". On
// anything else nothing, and `refusal` says why.
std::optional<ClassAddress> ClassAddressFromText(std::string_view text, std::string& refusal);
// The port a lesson's server listens on unless told otherwise.
constexpr int kClassDefaultPort = 8866;

enum class OptionTaken {
  kNotOurs,  // args[at] is no shared option: the caller's own, or unknown to it
  kTaken,    // the option and its value are in `options`; two arguments used
  kRefused,  // `refusal` holds the one-line message (without the program's name)
};

// The arguments with each "--NAME=VALUE" of an option that takes a value (the shared ones and
// `valued`, the caller's own) as the two arguments "--NAME" "VALUE", as users of other programs
// write them; a value given after its option is kept as it is, whatever it looks like.
std::vector<std::string> OptionValuesApart(const std::vector<std::string>& args,
                                           std::initializer_list<std::string_view> valued = {});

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
