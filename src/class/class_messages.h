// What bombdrop-class says on its console, in each language of the program (the messages' language
// of the other programs, src/texts/messages.h). Kept apart from their catalogue, which the web page
// links.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "texts/messages.h"

namespace bombdrop::classroom {

enum class ClassMessage {
  kUsage,         // {port}
  kBadOption,     // {option}
  kMissingValue,  // {option}
  kBadPort,       // {value}
  kBadLanguage,   // {value}
  kTlsPair,
  kNewerDatabase,    // {where} {found}
  kDatabaseFailed,   // {where} {reason}
  kCannotListen,     // {address} {port} {reason}
  kDatabase,         // {where}
  kPage,             // {path}
  kNoPage,           // {paths}
  kPupilsAddress,    // {url}
  kTeachersAddress,  // {url}
  kStopHint,
  kStopping,
  kStopped,
  kCannotOpenBrowser,
  kFirstLessonTitle,
};

// The last message, for the tests that go through them all.
inline constexpr ClassMessage kLastClassMessage = ClassMessage::kFirstLessonTitle;

// The message in `language`, each {name} replaced by its value (without values: as written).
std::string ClassSay(
    Language language, ClassMessage message,
    std::initializer_list<std::pair<std::string_view, std::string_view>> values = {});

}  // namespace bombdrop::classroom
