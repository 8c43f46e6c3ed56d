/*
 * Turns a message's number and its named values into a sentence in the chosen language. Say takes
 * the text from MessageText, which searches the linked parts, and fills in the values. The
 * language it uses is the one last stored by SetMessageLanguage; MessageLanguageOfSystem only
 * works out a candidate and stores nothing, so its caller has to pass the result on.
 */
#include "texts/messages.h"

#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

#include "texts/languages.h"
#include "texts/message_parts.h"

namespace bombdrop {

namespace {

Language current = Language::kEn;

// An empty variable counts as unset: with LC_ALL="" the choice passes to LC_MESSAGES.
bool Set(const char* value) {
  return value != nullptr && value[0] != '\0';
}

}  // namespace

void SetMessageLanguage(Language language) {
  current = language;
}

Language CurrentMessageLanguage() {
  return current;
}

Language MessageLanguageOfLocale(const char* lc_all, const char* lc_messages, const char* lang) {
  const char* chosen = Set(lc_all) ? lc_all : Set(lc_messages) ? lc_messages : lang;
  if (!Set(chosen)) return Language::kEn;
  // The language is the name up to its territory, code set or modifier: "be_BY@latin" is be
  // (a locale names it by its ISO 639-1 code, as the records do).
  const std::string_view name(chosen);
  // With no separator the whole name is kept: "uk" and "uk_UA.UTF-8" both give "uk", while "C"
  // matches no record and ends in English.
  const std::string_view code = name.substr(0, name.find_first_of("_.@"));
  for (const LanguageRecord& record : LanguageRecords())
    if (code == record.code) return record.language;
  return Language::kEn;
}

Language MessageLanguageOfSystem() {
#ifdef _WIN32
  // The variables too, where they are set (a console of a POSIX layer, the tests).
  const char* lc_all = std::getenv("LC_ALL");
  const char* lc_messages = std::getenv("LC_MESSAGES");
  const char* lang = std::getenv("LANG");
  if (Set(lc_all) || Set(lc_messages) || Set(lang))
    return MessageLanguageOfLocale(lc_all, lc_messages, lang);
  const int primary = PRIMARYLANGID(GetUserDefaultUILanguage());
  for (const LanguageRecord& record : LanguageRecords())
    if (primary == record.windows_language) return record.language;
  return Language::kEn;
#else
  return MessageLanguageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                 std::getenv("LANG"));
#endif
}

std::string_view MessageText(Message message, Language language) {
  const auto wanted = static_cast<std::size_t>(message);
  for (const std::span<const MessageEntry> part : LinkedMessageParts()) {
    const auto first = static_cast<std::size_t>(part.front().message);
    // The lower bound goes first: wanted - first is unsigned and would wrap below it.
    if (wanted < first || wanted - first >= part.size()) continue;
    return part[wanted - first].in[static_cast<std::size_t>(language)];
  }
  return {};
}

std::string Say(Message message,
                std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
  const std::string_view text = MessageText(message, current);
  std::string said;
  for (std::size_t at = 0; at < text.size();) {
    bool replaced = false;
    if (text[at] == '{') {
      for (const auto& [name, value] : values) {
        // The equal comparison shows that the name fits in the text, so the substr after it cannot
        // start past the end.
        if (text.compare(at + 1, name.size(), name) == 0 &&
            text.substr(at + 1 + name.size()).starts_with('}')) {
          // The 2 is for the braces. The value is not scanned again, so a {name} inside it stays.
          said += value;
          at += name.size() + 2;
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) said += text[at++];
  }
  return said;
}

}  // namespace bombdrop
