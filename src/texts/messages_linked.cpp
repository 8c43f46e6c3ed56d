// Every part of the messages' catalogue: the native programs' builds say them all.
#include "texts/message_parts.h"

namespace bombdrop {

std::span<const std::span<const MessageEntry>> LinkedMessageParts() {
  static const std::span<const MessageEntry> parts[] = {
      kOptionMessages,  kWindowUsageMessages, kWindowMessages, kReplayMessages,
      kDisplayMessages, kWindowsMessages,     kReasonMessages,
  };
  return parts;
}

}  // namespace bombdrop
