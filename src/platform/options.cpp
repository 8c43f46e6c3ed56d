#include "platform/options.h"

#include "platform/message_quote.h"

namespace bombdrop {
namespace {

constexpr int kLastVariant = 999;

}  // namespace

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

OptionTaken TakeProgramOption(const std::vector<std::string>& args, std::size_t at,
                              ProgramOptions& options, std::string& refusal) {
  const std::string& name = args[at];
  if (name != "--variant") return OptionTaken::kNotOurs;
  if (at + 1 >= args.size()) {
    refusal = "no value after " + name + " (a whole number from 0 to 999)";
    return OptionTaken::kRefused;
  }
  const std::optional<int> variant = VariantFromText(args[at + 1]);
  if (!variant) {
    refusal = "the variant is a whole number from 0 to 999, not " +
              QuotedForMessage(args[at + 1], 41, QuoteStyle::kAscii);
    return OptionTaken::kRefused;
  }
  options.variant = *variant;
  return OptionTaken::kTaken;
}

const char kProgramOptionsUsage[] =
    "  --variant N  the variant of the task, 1 to 999: each starts at heights of its own, the\n"
    "               same ones at every start; 0 (the default) is the task as it always was\n";

std::string WindowTitle(const ProgramOptions& options) {
  std::string title = "Задание 5";
  if (options.variant > 0) title += " — вариант " + std::to_string(options.variant);
  return title;
}

}  // namespace bombdrop
