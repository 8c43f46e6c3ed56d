// The window's display on Linux: none to open, none reached, the connection lost.
#include "texts/message_parts.h"

namespace bombdrop {

namespace {

constexpr MessageEntry kEntries[] = {
    {Message::kNoDisplay, "bombdrop: there is no graphical display to open the window on ({why})",
     "bombdrop: нет графического дисплея, на котором можно открыть окно ({why})"},
    {Message::kDisplayNotSet, "DISPLAY is not set", "переменная DISPLAY не задана"},
    {Message::kDisplayUnreachable, "{tried} cannot be reached", "нет связи с {tried}"},
    {Message::kDisplaysAnd, " and ", " и "},
    {Message::kHowToRun,
     "; run bombdrop from a desktop session, or set DISPLAY to a running X server",
     "; запустите bombdrop из сеанса рабочего стола или укажите в DISPLAY работающий X-сервер"},
    {Message::kDefaultDisplay, "the default display", "дисплей по умолчанию"},
    {Message::kNoAnswer,
     "bombdrop: the graphical display does not answer ({tried}, no answer in {seconds} s)",
     "bombdrop: графический дисплей не отвечает ({tried}, нет ответа за {seconds} с)"},
    {Message::kLostPicture, "bombdrop: the window lost its picture: {reason}",
     "bombdrop: окно потеряло изображение: {reason}"},
    {Message::kDisplayLost, "bombdrop: the connection to the display \"{display}\" was lost",
     "bombdrop: потеряна связь с дисплеем \"{display}\""},
};
static_assert(InMessageOrder(kEntries));

}  // namespace

const std::span<const MessageEntry> kDisplayMessages{kEntries};

}  // namespace bombdrop
