// The window program's usage (bombdrop --help). Each entry: ru, uk, be, en.
#include "texts/message_parts.h"

namespace bombdrop {

namespace {

// Holds the window program's help in pieces that are printed one after another. kWindowUsage
// breaks off in the middle of a sentence, and either kWindowUsageWindows or kWindowUsageDisplay
// finishes it, according to the platform: "The program is" goes on as "driven by the keyboard
// alone and needs a graphical display". The two endings are alternatives, and both must fit the
// same opening in grammar: Russian opens with a subject, Ukrainian and Belarusian with an
// instrumental. Each ending closes with a blank line, which sets the option rows apart, so
// kWindowUsageEnd begins directly with an indented row.
constexpr MessageEntry kEntries[] = {
    {Message::kWindowUsage,
     {"Использование: bombdrop [--language L] [--variant N] [--class URL]\n"
      "               bombdrop --help | --version\n"
      "\n"
      "Открывает окно «Задание 5» — школьной задачи по физике: бомбардировщик на одной из пяти\n"
      "высот, танк и расстояние S, при котором сброшенная бомба попадает в танк. Программа\n",
      "Використання: bombdrop [--language L] [--variant N] [--class URL]\n"
      "              bombdrop --help | --version\n"
      "\n"
      "Відкриває вікно «Завдання 5» — шкільної задачі з фізики: бомбардувальник на одній з\n"
      "п'яти висот, танк і відстань S, за якої скинута бомба влучає в танк. Програмою\n",
      "Выкарыстанне: bombdrop [--language L] [--variant N] [--class URL]\n"
      "              bombdrop --help | --version\n"
      "\n"
      "Адкрывае акно «Заданне 5» — школьнай задачы па фізіцы: бамбардзіроўшчык на адной з\n"
      "пяці вышынь, танк і адлегласць S, пры якой скінутая бомба трапляе ў танк. Праграмай\n",
      "Usage: bombdrop [--language L] [--variant N] [--class URL]\n"
      "       bombdrop --help | --version\n"
      "\n"
      "Opens the window of «Задание 5», a school physics task: a bomber at one of five\n"
      "heights, a tank, and the distance S at which a released bomb hits it. The program is\n"}},
    {Message::kWindowUsageWindows,
     {"управляется только с клавиатуры и открывает своё окно на рабочем столе Windows.\n\n",
      "керують лише з клавіатури, і вона відкриває своє вікно на робочому столі Windows.\n\n",
      "кіруюць толькі з клавіятуры, і яна адкрывае сваё акно на працоўным стале Windows.\n\n",
      "driven by the keyboard alone and opens a window of its own on the Windows desktop.\n\n"}},
    {Message::kWindowUsageDisplay,
     {"управляется только с клавиатуры, и ей нужен графический дисплей (X-сервер, указанный в\n"
      "DISPLAY, или Wayland).\n\n",
      "керують лише з клавіатури, і їй потрібен графічний дисплей (X-сервер, вказаний у\n"
      "DISPLAY, або Wayland).\n\n",
      "кіруюць толькі з клавіятуры, і ёй патрэбны графічны дысплэй (X-сервер, пазначаны ў\n"
      "DISPLAY, або Wayland).\n\n",
      "driven by the keyboard alone and needs a graphical display (an X server named by\n"
      "DISPLAY, or Wayland).\n\n"}},
    {Message::kWindowUsageEnd,
     {"  --help       вывести этот текст и выйти\n"
      "  --version    вывести версию и выйти\n"
      "\n"
      "Alt+Enter переключает между окном и полным экраном; закрытие окна завершает программу.\n",
      "  --help       вивести цей текст і вийти\n"
      "  --version    вивести версію і вийти\n"
      "\n"
      "Alt+Enter перемикає між вікном і повним екраном; закриття вікна завершує програму.\n",
      "  --help       вывесці гэты тэкст і выйсці\n"
      "  --version    вывесці версію і выйсці\n"
      "\n"
      "Alt+Enter пераключае паміж акном і поўным экранам; закрыццё акна завяршае праграму.\n",
      "  --help       print this text and exit\n"
      "  --version    print the version and exit\n"
      "\n"
      "Alt+Enter switches between the window and full screen; closing the window ends the "
      "program.\n"}},
};
// Checked while compiling, before anything can print the help. The pieces stand here in the order
// of their messages, which is also the order of reading, except that just one of the two middle
// pieces belongs in a given help text. Printing the whole table in a row would therefore give the
// sentence two endings.
static_assert(InMessageOrder(kEntries));

}  // namespace

// Points at the table above without copying it; the array lasts as long as the program, so the
// view does too.
const std::span<const MessageEntry> kWindowUsageMessages{kEntries};

}  // namespace bombdrop
