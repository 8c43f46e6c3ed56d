// The Windows window and files.
#include "texts/message_parts.h"

namespace bombdrop {

namespace {

constexpr MessageEntry kEntries[] = {
    {Message::kNoTimer, "no waitable timer", "не удаётся создать таймер ожидания"},
    {Message::kNoWindowClass, "the window class cannot be registered",
     "не удаётся зарегистрировать класс окна"},
    {Message::kNoWindow, "the window cannot be created (error {code})",
     "не удаётся создать окно (ошибка {code})"},
    {Message::kSystemError, "system error {code}", "системная ошибка {code}"},
};
static_assert(InMessageOrder(kEntries));

}  // namespace

const std::span<const MessageEntry> kWindowsMessages{kEntries};

}  // namespace bombdrop
