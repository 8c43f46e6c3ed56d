/*
 * Turns command-line arguments into the program's language, variant and class address, and words
 * the refusal when one of them is no good. OptionValuesApart is the only function here that
 * understands "--name=value"; ChooseMessageLanguage and TakeProgramOption compare whole arguments
 * and look for the value in the next one, so they need the list it returns. Refusals are worded
 * through Say, so the message language has to be set before options are taken. The text parsers
 * give nullopt for bad input and leave the wording to TakeProgramOption, except
 * ClassAddressFromText, which fills in the refusal itself.
 */
#include "platform/options.h"

#include "platform/ascii_case.h"
#include "platform/message_quote.h"
#include "texts/languages.h"
#include "texts/messages.h"

namespace bombdrop {
namespace {

constexpr int kLastVariant = 999;

}  // namespace

// Accepts 0 to 999 in plain digits, without sign or blanks. "0042" gives 42; "1000" passes the
// length check and is refused by its value; "00042" is refused by its length. The length check
// also keeps `value` within 9999, so the sum cannot overflow.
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
  // In capitals too: "EN" or "Uk" can mean nothing but the language of that code.
  const std::string code = AsciiLower(text);
  // Only the text is lowered, so a record whose code held a capital would never match.
  for (const LanguageRecord& record : LanguageRecords())
    if (record.code == code) return record.language;
  return std::nullopt;
}

// {"--variant=12", "--x=y"} becomes {"--variant", "12", "--x=y"}: an option that is neither built
// in nor listed in `valued` stays whole.
std::vector<std::string> OptionValuesApart(const std::vector<std::string>& args,
                                           std::initializer_list<std::string_view> valued) {
  const auto takes_value = [&](std::string_view name) {
    for (const std::string_view option : {"--language", "--variant", "--class"})
      if (name == option) return true;
    for (const std::string_view option : valued)
      if (name == option) return true;
    return false;
  };
  std::vector<std::string> apart;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (takes_value(arg)) {
      // The option and its value as given: a value that looks like "--x=y" is still a value.
      apart.push_back(arg);
      // Stepping `i` here keeps the value from being examined as an option. An option at the very
      // end goes out alone, and TakeProgramOption then refuses it for lack of a value.
      if (i + 1 < args.size()) apart.push_back(args[++i]);
      continue;
    }
    // The first '=' divides, so later ones belong to the value; "--variant=" yields an empty
    // value, which VariantFromText refuses.
    const std::size_t equals = arg.find('=');
    if (arg.starts_with("--") && equals != std::string::npos &&
        takes_value(std::string_view(arg).substr(0, equals))) {
      apart.push_back(arg.substr(0, equals));
      apart.push_back(arg.substr(equals + 1));
      continue;
    }
    apart.push_back(arg);
  }
  return apart;
}

std::string_view LanguageCode(Language language) {
  return RecordOf(language).code;
}

// The first --language with a known code wins. An unknown code is passed over without complaint,
// since TakeProgramOption is where it gets refused.
void ChooseMessageLanguage(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] != "--language") continue;
    if (const std::optional<Language> language = LanguageFromText(args[i + 1])) {
      SetMessageLanguage(*language);
      return;
    }
  }
  SetMessageLanguage(MessageLanguageOfSystem());
}

std::string ClassAddress::Url() const {
  return "http://" + host + ":" + std::to_string(port);
}

std::optional<ClassAddress> ClassAddressFromText(std::string_view text, std::string& refusal) {
  const auto refuse = [&](Message why) -> std::optional<ClassAddress> {
    refusal = Say(why, {{"value", QuotedForMessage(text, 80, QuoteStyle::kAscii)}});
    return std::nullopt;
  };
  constexpr std::string_view kHttp = "http://", kHttps = "https://";
  if (text.substr(0, kHttps.size()) == kHttps) return refuse(Message::kClassNoTls);
  if (text.substr(0, kHttp.size()) != kHttp) return refuse(Message::kBadClassAddress);
  std::string_view rest = text.substr(kHttp.size());
  // One closing slash is forgiven; a second stays in the host or port and is refused there as a
  // bad character.
  if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  const std::size_t colon = rest.find(':');
  const std::string_view host = rest.substr(0, colon);
  // A name of the DNS's letters: no user, path, query or IPv6 brackets, nothing a file name of
  // the kept state or an HTTP header could be led astray by.
  if (host.empty() || host.size() > 253 || host.front() == '.' || host.front() == '-')
    return refuse(Message::kBadClassAddress);
  ClassAddress address;
  for (const char c : host) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && !(c >= '0' && c <= '9') && c != '.' && c != '-')
      return refuse(Message::kBadClassAddress);
    // Setting bit 0x20 lowers an ASCII letter ('S' 0x53 becomes 's' 0x73), so spellings differing
    // only in case give the same host.
    address.host += letter ? static_cast<char>(c | 0x20) : c;
  }
  address.port = kClassDefaultPort;
  if (colon != std::string_view::npos) {
    const std::string_view port = rest.substr(colon + 1);
    // Five digits keep the sum within 99999, and the range check below then refuses 0 and anything
    // above 65535.
    if (port.empty() || port.size() > 5) return refuse(Message::kBadClassAddress);
    int value = 0;
    for (const char c : port) {
      if (c < '0' || c > '9') return refuse(Message::kBadClassAddress);
      value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) return refuse(Message::kBadClassAddress);
    address.port = value;
  }
  return address;
}

// `at` must be a valid index and is not advanced: after kTaken, args[at + 1] is used up as well.
// `options` changes only on kTaken, `refusal` only on kRefused.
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
      refusal = Say(Message::kUnknownLanguage,
                    {{"value", QuotedForMessage(args[at + 1], 41, QuoteStyle::kAscii)}});
      return OptionTaken::kRefused;
    }
    options.language = *language;
    options.language_given = true;
    return OptionTaken::kTaken;
  }
  if (name == "--class") {
    if (at + 1 >= args.size()) {
      refusal = Say(Message::kNoClassAddress, {{"option", name}});
      return OptionTaken::kRefused;
    }
    std::optional<ClassAddress> address = ClassAddressFromText(args[at + 1], refusal);
    if (!address) return OptionTaken::kRefused;
    options.class_server = std::move(address);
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
  // The 3 is the length of "{N}". Only the first one is replaced, and a title without it is
  // returned unchanged.
  const std::size_t at = title.find("{N}");
  if (at != std::string::npos) title.replace(at, 3, std::to_string(options.variant));
  return title;
}

}  // namespace bombdrop
