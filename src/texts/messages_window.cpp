// The window program's refusals of its arguments, and its failure to open a window. Each entry:
// ru, uk, be, en.
#include "texts/message_parts.h"

namespace bombdrop {

namespace {

// Holds the window program's complaints about its command line and its window. Named places are
// filled in later: kHelpAlone with --version and --variant reads "--version goes alone or with
// --language L only, not with --variant". kSeeHelpWindow wraps a finished message and adds the
// hint about --help, so the wrapped text needs no full stop. kCannotOpenWindow carries its own
// "bombdrop: " prefix, which must not be added a second time.
constexpr MessageEntry kEntries[] = {
    {Message::kHelpAlone,
     {"{option} указывается один или только с --language L, а не вместе с {arg}",
      "{option} вказують окремо або лише з --language L, а не разом з {arg}",
      "{option} пазначаюць асобна або толькі з --language L, а не разам з {arg}",
      "{option} goes alone or with --language L only, not with {arg}"}},
    {Message::kUnknownArgumentWindow,
     {"неизвестный аргумент {arg}", "невідомий аргумент {arg}", "невядомы аргумент {arg}",
      "unknown argument {arg}"}},
    {Message::kSeeHelpWindow,
     {"{message} (список параметров: bombdrop --help)",
      "{message} (перелік параметрів: bombdrop --help)",
      "{message} (пералік параметраў: bombdrop --help)",
      "{message} (bombdrop --help lists the options)"}},
    {Message::kCannotOpenWindow,
     {"bombdrop: не удаётся открыть окно: {reason}",
      "bombdrop: не вдається відкрити вікно: {reason}",
      "bombdrop: не ўдаецца адкрыць акно: {reason}", "bombdrop: cannot open a window: {reason}"}},
};
// Stops the build when the table's order is not the one InMessageOrder accepts, so a new entry
// goes at its message's own place.
static_assert(InMessageOrder(kEntries));

}  // namespace

// Gives the private table a name other files can use; it is a view, so the entries are not copied.
const std::span<const MessageEntry> kWindowMessages{kEntries};

}  // namespace bombdrop
