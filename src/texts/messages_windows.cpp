// The Windows window and files. Each entry: ru, uk, be, en.
#include "texts/message_parts.h"

namespace bombdrop {

namespace {

// Holds short reasons for failures on Windows, written in lower case and without a full stop so
// that they can follow a colon inside a longer message. {code} takes the error's number: 5 gives
// "system error 5".
constexpr MessageEntry kEntries[] = {
    {Message::kNoTimer,
     {"не удаётся создать таймер ожидания", "не вдається створити таймер очікування",
      "не ўдаецца стварыць таймер чакання", "no waitable timer"}},
    {Message::kNoWindowClass,
     {"не удаётся зарегистрировать класс окна", "не вдається зареєструвати клас вікна",
      "не ўдаецца зарэгістраваць клас акна", "the window class cannot be registered"}},
    {Message::kNoWindow,
     {"не удаётся создать окно (ошибка {code})", "не вдається створити вікно (помилка {code})",
      "не ўдаецца стварыць акно (памылка {code})", "the window cannot be created (error {code})"}},
    {Message::kSystemError,
     {"системная ошибка {code}", "системна помилка {code}", "сістэмная памылка {code}",
      "system error {code}"}},
};
// An entry out of its message's place fails the build here.
static_assert(InMessageOrder(kEntries));

}  // namespace

// Makes the entries reachable from outside this file, whose unnamed namespace hides the array
// itself.
const std::span<const MessageEntry> kWindowsMessages{kEntries};

}  // namespace bombdrop
