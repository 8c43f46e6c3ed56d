// The window's display on Linux: none to open, none reached, the connection lost. Each entry: ru,
// uk, be, en.
#include "texts/message_parts.h"

namespace bombdrop {

namespace {

// The texts that open with "bombdrop: " stand by themselves; the others are pieces of a sentence.
// Pieces carry their own spaces and punctuation, because Say adds none: kDisplaysAnd has a space
// on both sides, kHowToRun starts with "; ". A {name} must be spelled alike in all four languages,
// since Say compares it byte for byte and leaves an unmatched one in the output.
constexpr MessageEntry kEntries[] = {
    {Message::kNoDisplay,
     {"bombdrop: нет графического дисплея, на котором можно открыть окно ({why})",
      "bombdrop: немає графічного дисплея, на якому можна відкрити вікно ({why})",
      "bombdrop: няма графічнага дысплэя, на якім можна адкрыць акно ({why})",
      "bombdrop: there is no graphical display to open the window on ({why})"}},
    {Message::kDisplayNotSet,
     {"переменная DISPLAY не задана", "змінну DISPLAY не задано", "зменная DISPLAY не зададзена",
      "DISPLAY is not set"}},
    {Message::kDisplayUnreachable,
     {"нет связи с {tried}", "немає зв'язку з {tried}", "няма сувязі з {tried}",
      "{tried} cannot be reached"}},
    {Message::kDisplaysAnd, {" и ", " і ", " і ", " and "}},
    {Message::kHowToRun,
     {"; запустите bombdrop из сеанса рабочего стола или укажите в DISPLAY работающий X-сервер",
      "; запустіть bombdrop із сеансу робочого столу або вкажіть у DISPLAY запущений X-сервер",
      "; запусціце bombdrop з сеанса працоўнага стала або пазначце ў DISPLAY запушчаны X-сервер",
      "; run bombdrop from a desktop session, or set DISPLAY to a running X server"}},
    {Message::kDefaultDisplay,
     {"дисплей по умолчанию", "типовий дисплей", "прадвызначаны дысплэй", "the default display"}},
    {Message::kNoAnswer,
     {"bombdrop: графический дисплей не отвечает ({tried}, нет ответа за {seconds} с)",
      "bombdrop: графічний дисплей не відповідає ({tried}, немає відповіді за {seconds} с)",
      "bombdrop: графічны дысплэй не адказвае ({tried}, няма адказу за {seconds} с)",
      "bombdrop: the graphical display does not answer ({tried}, no answer in {seconds} s)"}},
    {Message::kLostPicture,
     {"bombdrop: окно потеряло изображение: {reason}",
      "bombdrop: вікно втратило зображення: {reason}", "bombdrop: акно страціла выяву: {reason}",
      "bombdrop: the window lost its picture: {reason}"}},
    {Message::kDisplayLost,
     {"bombdrop: потеряна связь с дисплеем \"{display}\"",
      "bombdrop: втрачено зв'язок із дисплеєм \"{display}\"",
      "bombdrop: страчана сувязь з дысплэем \"{display}\"",
      "bombdrop: the connection to the display \"{display}\" was lost"}},
};
// kNoDisplay sets the part's first number and the rest follow without a gap: kNoAnswer, six places
// on in Message, is read from entry 6. A message moved in the enum has to move here too.
static_assert(InMessageOrder(kEntries));

}  // namespace

// A build whose LinkedMessageParts does not list this span still compiles, but Say then returns an
// empty string for these messages.
const std::span<const MessageEntry> kDisplayMessages{kEntries};

}  // namespace bombdrop
