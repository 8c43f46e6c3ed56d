// The messages' catalogue in parts, one for each program or piece that says them
// (texts/messages_*.cpp), so that a build links the parts of what it can say and no more: every
// native program links them all (texts/messages_linked.cpp), the page only those of its options
// and arguments (web/page_messages.cpp), its wasm being sent to every pupil.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "texts/messages.h"

namespace bombdrop {

// A message in every language, at the place of each in Language's order: ru, uk, be, en. A
// language left out of an entry is empty there, which the catalogue's test refuses.
struct MessageEntry {
  Message message;
  std::array<std::string_view, kLanguageCount> in;
};

// A part holds messages that follow each other in Message's order, from its first entry's.
constexpr bool InMessageOrder(std::span<const MessageEntry> part) {
  for (std::size_t i = 0; i < part.size(); ++i) {
    if (static_cast<std::size_t>(part[i].message) !=
        static_cast<std::size_t>(part.front().message) + i) {
      return false;
    }
  }
  return !part.empty();
}

extern const std::span<const MessageEntry> kOptionMessages;       // both programs
extern const std::span<const MessageEntry> kWindowUsageMessages;  // bombdrop --help
extern const std::span<const MessageEntry> kWindowMessages;       // the window's arguments
extern const std::span<const MessageEntry> kReplayMessages;       // the replay runner
extern const std::span<const MessageEntry> kDisplayMessages;      // the display on Linux
extern const std::span<const MessageEntry> kWindowsMessages;      // the Windows window, files
extern const std::span<const MessageEntry> kReasonMessages;       // the system's reasons

// The parts this build links; a message of none of them says nothing.
std::span<const std::span<const MessageEntry>> LinkedMessageParts();

}  // namespace bombdrop
