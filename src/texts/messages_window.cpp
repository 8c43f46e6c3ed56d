// The window program's refusals of its arguments, and its failure to open a window.
#include "texts/message_parts.h"

namespace bombdrop {

namespace {

constexpr MessageEntry kEntries[] = {
    {Message::kOneOptionAtATime, "one option at a time (bombdrop --help lists them)",
     "можно указать только один параметр (список: bombdrop --help)"},
    {Message::kUnknownArgumentWindow, "unknown argument {arg}", "неизвестный аргумент {arg}"},
    {Message::kSeeHelpWindow, "{message} (bombdrop --help lists the options)",
     "{message} (список параметров: bombdrop --help)"},
    {Message::kCannotOpenWindow, "bombdrop: cannot open a window: {reason}",
     "bombdrop: не удаётся открыть окно: {reason}"},
};
static_assert(InMessageOrder(kEntries));

}  // namespace

const std::span<const MessageEntry> kWindowMessages{kEntries};

}  // namespace bombdrop
