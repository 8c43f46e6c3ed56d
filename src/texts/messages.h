// The programs' own messages on the command line (their usage, the refusals of their arguments,
// the failures they report): one catalogue in English and Russian. They follow the language of
// the screens when --language names one (Russian for ru, English for the others, the catalogue
// having no more), else the system's: Russian in a Russian locale or on a Russian Windows,
// English anywhere else. The screens themselves never follow the system.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace bombdrop {

// The languages of the screens (texts/texts.h), declared here alone: the back ends that only say
// messages need nothing of the display.
enum class Language;

enum class MessageLanguage { kEnglish, kRussian };

enum class Message {
  // Both programs
  kCannotWriteOutput,  // {program} {reason}
  kUnknownLanguage,    // {value}
  kNoLanguage,         // {option}
  kBadVariant,         // {value}
  kNoVariant,          // {option}
  kNoClassAddress,     // {option}
  kBadClassAddress,    // {value}
  kClassNoTls,         // {value}
  kClassCannotKeep,    // {path}
  kClassDamaged,       // {path} {moved}
  kClassNotBuiltIn,
  kOptionsUsage,
  // The window
  kWindowUsage,
  kWindowUsageWindows,
  kWindowUsageDisplay,
  kWindowUsageEnd,
  kOneOptionAtATime,
  kUnknownArgumentWindow,  // {arg}
  kSeeHelpWindow,          // {message}
  kCannotOpenWindow,       // {reason}
  // The replay runner
  kReplayUsage,
  kReplayUsageLimits,
  kSeeHelpReplay,    // {message}
  kUnknownArgument,  // {arg}
  kNoValue,          // {option}
  kTokensTwice,
  kNoTokens,
  kCannotReadScript,   // {path} {why}
  kCannotWriteFolder,  // {path}
  kOutOfMemory,
  kReadIsFolder,
  kReadTooLarge,  // {bytes}
  kReadError,
  kReadIsDevice,
  kReadIsTerminal,
  kReadNoWriter,
  kReadCannotOpen,
  kSnapshotPathTooLong,  // {name}
  kSnapshotUnused,       // {name}
  kSnapshotsUnused,      // {count} {name}
  // The replay runner's tokens and script
  kNameEmpty,
  kNameFolder,
  kNameTooLong,
  kNameControl,
  kNameSeparator,
  kNameBadCharacter,
  kNameNotUtf8,
  kNameDevice,
  kTypeEmpty,
  kTypeNotUtf8,      // {n} {bytes}
  kTypeZero,         // {n}
  kTypeNotCp866,     // {character} {code} {n}
  kBadToken,         // {token} {problem}
  kMalformedNumber,  // {token}
  kWaitTooLong,      // {token} {ms}
  kBadSnapshotName,  // {token} {problem}
  kUnknownToken,     // {token}
  kTokensTooLong,    // {bytes}
  kScriptBadUtf16,
  kScriptNotUtf8,        // {line}
  kTimeLimit,            // {ms}
  kCannotWriteSnapshot,  // {path}
  // The window's display
  kNoDisplay,  // {why}
  kDisplayNotSet,
  kDisplayUnreachable,  // {tried}
  kDisplaysAnd,
  kHowToRun,
  kDefaultDisplay,
  kNoAnswer,     // {tried} {seconds}
  kLostPicture,  // {reason}
  kDisplayLost,  // {display}
  // The Windows window and files
  kNoTimer,
  kNoWindowClass,
  kNoWindow,     // {code}
  kSystemError,  // {code}
};

// How many messages there are.
inline constexpr std::size_t kMessageCount = static_cast<std::size_t>(Message::kSystemError) + 1;

// The language of the messages from now on; English until chosen.
void SetMessageLanguage(MessageLanguage language);
MessageLanguage CurrentMessageLanguage();
// The messages' language for the screens' language: Russian's for Russian, English otherwise.
MessageLanguage MessageLanguageFor(Language language);
// The system's: the first of LC_ALL, LC_MESSAGES and LANG that is set (as the C library reads
// them) starting with "ru", or on Windows a Russian user interface, is Russian.
MessageLanguage MessageLanguageOfSystem();
// The same from the variables' values, for the tests: each may be null.
MessageLanguage MessageLanguageOfLocale(const char* lc_all, const char* lc_messages,
                                        const char* lang);

// The message in the current language, each {name} of it replaced by its value.
std::string Say(Message message,
                std::initializer_list<std::pair<std::string_view, std::string_view>> values = {});
// The message in `language` as written, its {name}s kept (for the tests).
std::string_view MessageText(Message message, MessageLanguage language);

}  // namespace bombdrop
