/*
 * Turns command-line words into a language and a variant number, and builds the window title from
 * them. The text parsers answer nullopt for bad input, which TakeProgramOption turns into a
 * refusal message and ChooseMessageLanguage passes over. One table of codes serves the language
 * lookups in both directions.
 */
#include "platform/options.h"

#include "platform/message_quote.h"
#include "texts/messages.h"

namespace bombdrop {
namespace {

constexpr int kLastVariant = 999;

constexpr LanguageName kLanguageNames[] = {
    {"ru", Language::kRu},
    {"uk", Language::kUk},
    {"be", Language::kBe},
    {"en", Language::kEn},
};

}  // namespace

std::span<const LanguageName> LanguageNames() {
  return kLanguageNames;
}

// Leading zeros count towards the length: "0999" gives 999, "00999" is refused. Four digits reach
// 9999 at most, so the sum cannot overflow before the range check.
std::optional<int> VariantFromText(std::string_view text) {
  // At most four digits: a longer text is no variant, however many leading zeros it has.
  if (text.empty() || text.size() > 4) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > kLastVariant) return std::nullopt;
  return value;
}

std::optional<Language> LanguageFromText(std::string_view text) {
  for (const LanguageName& name : kLanguageNames)
    if (name.code == text) return name.language;
  return std::nullopt;
}

// A value outside the table falls back to "ru".
std::string_view LanguageCode(Language language) {
  for (const LanguageName& name : kLanguageNames)
    if (name.language == language) return name.code;
  return "ru";
}

// The first --language followed by a known code wins; without one the system's language is used.
// Writing i + 1 < size keeps an empty list from wrapping below zero.
void ChooseMessageLanguage(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] != "--language") continue;
    if (const std::optional<Language> language = LanguageFromText(args[i + 1])) {
      SetMessageLanguage(MessageLanguageFor(*language));
      return;
    }
  }
  SetMessageLanguage(MessageLanguageOfSystem());
}

// `at` must be a valid index. kTaken covers two arguments, the option and its value; on kRefused
// `options` is unchanged and `refusal` is set. A repeated option overwrites the earlier value.
OptionTaken TakeProgramOption(const std::vector<std::string>& args, std::size_t at,
                              ProgramOptions& options, std::string& refusal) {
  const std::string& name = args[at];
  if (name == "--language") {
    if (at + 1 >= args.size()) {
      refusal = Say(Message::kNoLanguage, {{"option", name}});
      return OptionTaken::kRefused;
    }
    const std::optional<Language> language = LanguageFromText(args[at + 1]);
    if (!language) {
      // The opening quote counts towards the 41, leaving room for 40 plain characters of the
      // value.
      refusal = Say(Message::kUnknownLanguage,
                    {{"value", QuotedForMessage(args[at + 1], 41, QuoteStyle::kAscii)}});
      return OptionTaken::kRefused;
    }
    options.language = *language;
    options.language_given = true;
    return OptionTaken::kTaken;
  }
  if (name != "--variant") return OptionTaken::kNotOurs;
  if (at + 1 >= args.size()) {
    refusal = Say(Message::kNoVariant, {{"option", name}});
    return OptionTaken::kRefused;
  }
  const std::optional<int> variant = VariantFromText(args[at + 1]);
  if (!variant) {
    refusal = Say(Message::kBadVariant,
                  {{"value", QuotedForMessage(args[at + 1], 41, QuoteStyle::kAscii)}});
    return OptionTaken::kRefused;
  }
  options.variant = *variant;
  return OptionTaken::kTaken;
}

std::string ProgramOptionsUsage() {
  return Say(Message::kOptionsUsage);
}

std::string WindowTitle(const ProgramOptions& options) {
  if (options.variant == 0) return std::string(WordsIn(options.language, Words::kWindowTitle));
  std::string title(WordsIn(options.language, Words::kWindowTitleVariant));
  const std::size_t at = title.find("{N}");
  // The 3 is the length of "{N}"; words without it are returned unchanged.
  if (at != std::string::npos) title.replace(at, 3, std::to_string(options.variant));
  return title;
}

}  // namespace bombdrop
