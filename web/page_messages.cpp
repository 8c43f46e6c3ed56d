// The page's part of the messages' catalogue: the refusals of its options (?variant=, ?lang=) and
// of the program's arguments. The rest (the usage, the displays, the replay runner, Windows) can
// never be said in a browser and stays out of the wasm every pupil loads.
#include "texts/message_parts.h"

namespace bombdrop {

std::span<const std::span<const MessageEntry>> LinkedMessageParts() {
  static const std::span<const MessageEntry> parts[] = {kOptionMessages, kWindowMessages};
  return parts;
}

}  // namespace bombdrop
