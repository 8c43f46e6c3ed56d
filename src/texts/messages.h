// The programs' own messages on the command line (their usage, the refusals of their arguments,
// the failures they report): one catalogue with each message in every language of the screens,
// in parts by program (texts/message_parts.h). They follow the language of the screens when
// --language names one, else the system's: the language of the locale, or of the Windows user
// interface, where it is one of the program's, English anywhere else. The screens themselves never
// follow the system.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "texts/language.h"

namespace bombdrop {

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
  kHelpAlone,              // {option} {arg}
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
  // The system's reasons for a failure, by errno
  kReasonNoSuchFile,
  kReasonNotPermitted,
  kReasonAccessDenied,
  kReasonNoSpace,
  kReasonQuota,
  kReasonReadOnly,
  kReasonIsFolder,
  kReasonNotFolder,
  kReasonNameTooLong,
  kReasonInputOutput,
  kReasonBrokenPipe,
  kReasonTooManyFiles,
  kReasonAddressInUse,
  kReasonAddressNotAvailable,
};

// How many messages there are.
inline constexpr std::size_t kMessageCount =
    static_cast<std::size_t>(Message::kReasonAddressNotAvailable) + 1;

// The language of the messages from now on; English until chosen.
void SetMessageLanguage(Language language);
Language CurrentMessageLanguage();
// The system's: the language of the first of LC_ALL, LC_MESSAGES and LANG that is set (as the C
// library reads them), or on Windows without them the user interface's; English when that is
// none of the program's.
Language MessageLanguageOfSystem();
// The same from the variables' values, for the tests: each may be null.
Language MessageLanguageOfLocale(const char* lc_all, const char* lc_messages, const char* lang);

// The message in the current language, each {name} of it replaced by its value.
std::string Say(Message message,
                std::initializer_list<std::pair<std::string_view, std::string_view>> values = {});
// The message in `language` as written, its {name}s kept (for the tests).
std::string_view MessageText(Message message, Language language);

// The system's reason for the failure `error` (an errno value) in the current language: the
// common ones from the catalogue, the rest as the C library words them.
std::string SystemReason(int error);

}  // namespace bombdrop
