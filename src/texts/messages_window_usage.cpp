// The window program's usage (bombdrop --help).
#include "texts/message_parts.h"

namespace bombdrop {

namespace {

constexpr MessageEntry kEntries[] = {
    {Message::kWindowUsage,
     "Usage: bombdrop [--language L] [--variant N] [--class URL]\n"
     "       bombdrop --help | --version\n"
     "\n"
     "Opens the window of «Задание 5», a school physics task: a bomber at one of five\n"
     "heights, a tank, and the distance S at which a released bomb hits it. The program is\n",
     "Использование: bombdrop [--language L] [--variant N] [--class URL]\n"
     "               bombdrop --help | --version\n"
     "\n"
     "Открывает окно «Задание 5» — школьной задачи по физике: бомбардировщик на одной из пяти\n"
     "высот, танк и расстояние S, при котором сброшенная бомба попадает в танк. Программа\n"},
    {Message::kWindowUsageWindows,
     "driven by the keyboard alone and opens a window of its own on the Windows desktop.\n\n",
     "управляется только с клавиатуры и открывает своё окно на рабочем столе Windows.\n\n"},
    {Message::kWindowUsageDisplay,
     "driven by the keyboard alone and needs a graphical display (an X server named by\n"
     "DISPLAY, or Wayland).\n\n",
     "управляется только с клавиатуры, и ей нужен графический дисплей (X-сервер, указанный в\n"
     "DISPLAY, или Wayland).\n\n"},
    {Message::kWindowUsageEnd,
     "  --help       print this text and exit\n"
     "  --version    print the version and exit\n"
     "\n"
     "Alt+Enter switches between the window and full screen; closing the window ends the "
     "program.\n",
     "  --help       вывести этот текст и выйти\n"
     "  --version    вывести версию и выйти\n"
     "\n"
     "Alt+Enter переключает между окном и полным экраном; закрытие окна завершает программу.\n"},
};
static_assert(InMessageOrder(kEntries));

}  // namespace

const std::span<const MessageEntry> kWindowUsageMessages{kEntries};

}  // namespace bombdrop
