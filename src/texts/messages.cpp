#include "texts/messages.h"

#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

#include "texts/message_parts.h"
#include "texts/texts.h"

namespace bombdrop {

namespace {

MessageLanguage current = MessageLanguage::kEnglish;

bool Set(const char* value) {
  return value != nullptr && value[0] != '\0';
}

}  // namespace

void SetMessageLanguage(MessageLanguage language) {
  current = language;
}

MessageLanguage CurrentMessageLanguage() {
  return current;
}

MessageLanguage MessageLanguageFor(Language language) {
  return language == Language::kRu ? MessageLanguage::kRussian : MessageLanguage::kEnglish;
}

MessageLanguage MessageLanguageOfLocale(const char* lc_all, const char* lc_messages,
                                        const char* lang) {
  const char* chosen = Set(lc_all) ? lc_all : Set(lc_messages) ? lc_messages : lang;
  return Set(chosen) && std::strncmp(chosen, "ru", 2) == 0 ? MessageLanguage::kRussian
                                                           : MessageLanguage::kEnglish;
}

MessageLanguage MessageLanguageOfSystem() {
#ifdef _WIN32
  // The variables too, where they are set (a console of a POSIX layer, the tests).
  const char* lc_all = std::getenv("LC_ALL");
  const char* lc_messages = std::getenv("LC_MESSAGES");
  const char* lang = std::getenv("LANG");
  if (Set(lc_all) || Set(lc_messages) || Set(lang))
    return MessageLanguageOfLocale(lc_all, lc_messages, lang);
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_RUSSIAN ? MessageLanguage::kRussian
                                                                   : MessageLanguage::kEnglish;
#else
  return MessageLanguageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                 std::getenv("LANG"));
#endif
}

std::string_view MessageText(Message message, MessageLanguage language) {
  const auto wanted = static_cast<std::size_t>(message);
  for (const std::span<const MessageEntry> part : LinkedMessageParts()) {
    const auto first = static_cast<std::size_t>(part.front().message);
    if (wanted < first || wanted - first >= part.size()) continue;
    const MessageEntry& entry = part[wanted - first];
    return language == MessageLanguage::kRussian ? entry.russian : entry.english;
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
        if (text.compare(at + 1, name.size(), name) == 0 &&
            text.substr(at + 1 + name.size()).starts_with('}')) {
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
