#include "texts/messages.h"

#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

#include "texts/texts.h"

namespace bombdrop {

namespace {

MessageLanguage current = MessageLanguage::kEnglish;

struct Entry {
  Message message;
  std::string_view english;
  std::string_view russian;
};

constexpr Entry kMessages[] = {
    {Message::kCannotWriteOutput, "{program}: cannot write to standard output: {reason}",
     "{program}: не удаётся записать в стандартный вывод: {reason}"},
    {Message::kUnknownLanguage, "unknown language {value}: give ru, uk, be or en",
     "неизвестный язык {value}: укажите ru, uk, be или en"},
    {Message::kNoLanguage, "no value after {option} (ru, uk, be or en)",
     "нет значения после {option} (ru, uk, be или en)"},
    {Message::kBadVariant, "the variant is a whole number from 0 to 999, not {value}",
     "вариант — целое число от 0 до 999, а не {value}"},
    {Message::kNoVariant, "no value after {option} (a whole number from 0 to 999)",
     "нет значения после {option} (целое число от 0 до 999)"},
    {Message::kNoClassAddress, "no value after {option} (the lesson's address, http://HOST:8866)",
     "нет значения после {option} (адрес урока, http://КОМПЬЮТЕР:8866)"},
    {Message::kBadClassAddress,
     "the lesson's address is http://HOST or http://HOST:PORT (a name or an IPv4 address of "
     "letters, digits, dots and hyphens, a port from 1 to 65535), not {value}",
     "адрес урока — http://КОМПЬЮТЕР или http://КОМПЬЮТЕР:ПОРТ (имя или IPv4-адрес из латинских "
     "букв, цифр, точек и дефисов, порт от 1 до 65535), а не {value}"},
    {Message::kClassNoTls, "this build speaks to a lesson's server over http:// only, not {value}",
     "эта сборка соединяется с сервером урока только по http://, а не {value}"},
    {Message::kClassCannotKeep, "bombdrop: cannot keep the lesson's drops in {path}",
     "bombdrop: не удаётся сохранять броски урока в {path}"},
    {Message::kClassDamaged,
     "bombdrop: the lesson's file {path} is damaged; kept as {moved}, the pupil joins anew",
     "bombdrop: файл урока {path} повреждён; он сохранён как {moved}, ученик входит заново"},
    {Message::kClassNotBuiltIn,
     "the page cannot join a lesson by --class: served by the teacher's bombdrop-class, it joins "
     "that lesson itself",
     "страница не входит на урок по --class: открытая с bombdrop-class учителя, она сама входит "
     "на его урок"},
    {Message::kOptionsUsage,
     "  --language L the language of the screens: ru (the default), uk, be or en\n"
     "  --variant N  the variant of the task, 1 to 999: each starts at heights of its own, the\n"
     "               same ones at every start; 0 (the default) is the task as it always was\n"
     "  --class URL  join the lesson of a teacher's computer (http://HOST:8866): the name is\n"
     "               asked once, the variant is the lesson's, each drop is sent to the teacher\n",
     "  --language L язык текстов на экране: ru (по умолчанию), uk, be или en\n"
     "  --variant N  вариант задания, от 1 до 999: каждый начинается со своих высот, при\n"
     "               каждом запуске одних и тех же; 0 (по умолчанию) — задание как всегда\n"
     "  --class URL  войти на урок компьютера учителя (http://КОМПЬЮТЕР:8866): имя\n"
     "               спрашивается один раз, вариант даёт урок, каждый бросок уходит учителю\n"},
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
    {Message::kOneOptionAtATime, "one option at a time (bombdrop --help lists them)",
     "можно указать только один параметр (список: bombdrop --help)"},
    {Message::kUnknownArgumentWindow, "unknown argument {arg}", "неизвестный аргумент {arg}"},
    {Message::kSeeHelpWindow, "{message} (bombdrop --help lists the options)",
     "{message} (список параметров: bombdrop --help)"},
    {Message::kCannotOpenWindow, "bombdrop: cannot open a window: {reason}",
     "bombdrop: не удаётся открыть окно: {reason}"},
    {Message::kReplayUsage,
     "usage: bombdrop-replay --keys \"TOKENS\" [--out DIR] [--language L] [--variant N]\n"
     "       bombdrop-replay --script FILE [--out DIR] [--language L] [--variant N]\n"
     "       bombdrop-replay --help | --version\n"
     "\n"
     "Runs the program without a window, fed by the key tokens, and writes each snap:NAME and\n"
     "shot:NAME as DIR/NAME.png (DIR defaults to the current folder). Each text:NAME is\n"
     "written at the moment a snap: would be, as DIR/NAME.txt: the 80x25 text grid as the\n"
     "program printed it, 25 lines of UTF-8 with the blanks at their ends cut.\n"
     "\n"
     "Tokens, taken in order, apart by blanks:\n"
     "  space enter esc tab bksp        one key: Space, Enter, Esc, Tab, Backspace\n"
     "  up down left right              an arrow key\n"
     "  home end pgup pgdn ins del      Home, End, Page Up, Page Down, Insert, Delete\n"
     "  f1 ... f10                      a function key\n"
     "  type:TEXT                       one key for each character of TEXT (type:333, type:y)\n"
     "  wait:MS                         what follows comes MS milliseconds of program time later\n"
     "  snap:NAME                       once the keys so far are read: the screen as NAME.png\n"
     "  shot:NAME                       the screen as NAME.png at once\n"
     "  text:NAME                       as snap:, the screen's text as NAME.txt\n"
     "Example: bombdrop-replay --keys \"space space down enter type:333 enter snap:hit\"\n"
     "writes hit.png, the drop at 500 m after the answer 333.\n"
     "\n"
     "The program's own options, as the window takes them:\n",
     "использование: bombdrop-replay --keys \"СЛОВА\" [--out ПАПКА] [--language L] "
     "[--variant N]\n"
     "               bombdrop-replay --script ФАЙЛ [--out ПАПКА] [--language L] [--variant N]\n"
     "               bombdrop-replay --help | --version\n"
     "\n"
     "Запускает программу без окна, подавая ей клавиши из списка слов, и записывает\n"
     "каждый snap:ИМЯ и shot:ИМЯ в файл ПАПКА/ИМЯ.png (по умолчанию папка — текущая).\n"
     "Каждый text:ИМЯ записывается в тот же момент, что и snap:, в файл ПАПКА/ИМЯ.txt:\n"
     "текстовая сетка 80x25 в том виде, в каком её напечатала программа, 25 строк UTF-8\n"
     "без пробелов в конце.\n"
     "\n"
     "Слова списка клавиш, по порядку, через пробел:\n"
     "  space enter esc tab bksp        клавиши Пробел, Enter, Esc, Tab, Backspace\n"
     "  up down left right              стрелки\n"
     "  home end pgup pgdn ins del      Home, End, Page Up, Page Down, Insert, Delete\n"
     "  f1 ... f10                      функциональные клавиши\n"
     "  type:ТЕКСТ                      по клавише на символ (type:333, type:y)\n"
     "  wait:МС                         следующие слова — на МС миллисекунд позже\n"
     "  snap:ИМЯ                        когда клавиши прочитаны: экран в ИМЯ.png\n"
     "  shot:ИМЯ                        экран в ИМЯ.png сразу\n"
     "  text:ИМЯ                        как snap:, но текст экрана в ИМЯ.txt\n"
     "Пример: bombdrop-replay --keys \"space space down enter type:333 enter snap:hit\"\n"
     "записывает hit.png — полёт бомбы на высоте 500 м после ответа 333.\n"
     "\n"
     "Параметры самой программы, как их принимает окно:\n"},
    {Message::kReplayUsageLimits,
     "\n"
     "Limits: the tokens (or the script file) at most 1 MiB; the waits, and the program time of a\n"
     "run, at most 24 hours; a snapshot name at most 251 bytes of UTF-8, without control\n"
     "characters, / \\ < > : \" | ? * or a device name such as con or nul. A script is a file\n"
     "or a pipe that a program writes to; a pipe is read until its writer closes it.\n"
     "\n"
     "Exit status: 0 when the tokens are used up or the program ends by itself, 70 after a\n"
     "program stop, 2 when the arguments or the tokens are refused (nothing runs) or the run\n"
     "fails (a snapshot not written, or the program ended before it; the program time limit\n"
     "passed; out of memory), 1 when this text cannot be written.\n",
     "\n"
     "Ограничения: список клавиш (или файл сценария) — не более 1 МиБ; паузы и программное\n"
     "время прогона — не более 24 часов; имя снимка — не более 251 байта UTF-8, без управляющих\n"
     "символов, / \\ < > : \" | ? * и без имён устройств вроде con или nul. Сценарий — это файл\n"
     "или канал, в который пишет программа; канал читается, пока пишущий его не закроет.\n"
     "\n"
     "Код завершения: 0 — список клавиш пройден или программа завершилась сама, 70 — после\n"
     "аварийной остановки программы, 2 — аргументы или список клавиш отклонены (ничего не\n"
     "запущено) или прогон не удался (снимок не записан или программа завершилась раньше\n"
     "него; превышен предел программного времени; не хватило памяти), 1 — этот текст не\n"
     "удалось вывести.\n"},
    {Message::kSeeHelpReplay, "{message} (bombdrop-replay --help gives the usage)",
     "{message} (справка: bombdrop-replay --help)"},
    {Message::kUnknownArgument, "unknown argument {arg}", "неизвестный аргумент {arg}"},
    {Message::kNoValue, "no value after {option}", "нет значения после {option}"},
    {Message::kTokensTwice, "give the tokens once: --keys or --script",
     "список клавиш задаётся один раз: --keys или --script"},
    {Message::kNoTokens, "no tokens: give --keys or --script",
     "нет списка клавиш: укажите --keys или --script"},
    {Message::kCannotReadScript, "cannot read script {path}: {why}",
     "не удаётся прочитать сценарий {path}: {why}"},
    {Message::kCannotWriteFolder, "cannot write snapshots to folder {path}",
     "не удаётся записать снимки в папку {path}"},
    {Message::kOutOfMemory, "out of memory", "не хватает памяти"},
    {Message::kReadIsFolder, "it is a folder", "это папка"},
    {Message::kReadTooLarge, "it is longer than the limit of {bytes} bytes (1 MiB)",
     "он длиннее предела в {bytes} байт (1 МиБ)"},
    {Message::kReadError, "reading it failed", "чтение не удалось"},
    {Message::kReadIsDevice, "it is a device, not a file or a pipe",
     "это устройство, а не файл или канал"},
    {Message::kReadIsTerminal, "it is a terminal, not a file or a pipe",
     "это терминал, а не файл или канал"},
    {Message::kReadNoWriter, "it is a named pipe that no program writes to",
     "это именованный канал, в который не пишет ни одна программа"},
    {Message::kReadCannotOpen, "it cannot be opened", "его не удаётся открыть"},
    {Message::kSnapshotPathTooLong, "the path of snapshot {name} in the folder is too long",
     "путь снимка {name} в этой папке слишком длинный"},
    {Message::kSnapshotUnused, "the run ended before snapshot token {name} was used",
     "прогон закончился раньше, чем было выполнено слово снимка {name}"},
    {Message::kSnapshotsUnused,
     "the run ended before {count} snapshot tokens were used, the first {name}",
     "прогон закончился раньше, чем были выполнены слова снимков ({count}), первое из них — "
     "{name}"},
    {Message::kNameEmpty, "is empty", "пустое"},
    {Message::kNameFolder, "names a folder", "обозначает папку"},
    {Message::kNameTooLong, "is longer than 251 bytes", "длиннее 251 байта"},
    {Message::kNameControl, "holds a control character", "содержит управляющий символ"},
    {Message::kNameSeparator, "holds a folder separator", "содержит разделитель папок"},
    {Message::kNameBadCharacter, "holds a character file names cannot hold",
     "содержит символ, недопустимый в именах файлов"},
    {Message::kNameNotUtf8, "is not UTF-8", "не в кодировке UTF-8"},
    {Message::kNameDevice, "names a device", "совпадает с именем устройства"},
    {Message::kTypeEmpty, "there is no text to type", "нет текста для набора"},
    {Message::kTypeNotUtf8, "the text is not UTF-8 at position {n}: {bytes}",
     "текст не в кодировке UTF-8 в позиции {n}: {bytes}"},
    {Message::kTypeZero, "character 0 cannot be typed (at position {n})",
     "символ 0 нельзя набрать (позиция {n})"},
    {Message::kTypeNotCp866, "code page 866 has no character {character} ({code}), at position {n}",
     "в кодовой странице 866 нет символа {character} ({code}), позиция {n}"},
    {Message::kBadToken, "bad token {token}: {problem}", "неверное слово {token}: {problem}"},
    {Message::kMalformedNumber, "malformed number in token {token}",
     "неверное число в слове {token}"},
    {Message::kWaitTooLong,
     "token {token} takes the waits past the program time limit of {ms} ms (24 hours)",
     "со словом {token} паузы превышают предел программного времени в {ms} мс (24 часа)"},
    {Message::kBadSnapshotName, "bad snapshot name in token {token}: the name {problem}",
     "неверное имя снимка в слове {token}: имя {problem}"},
    {Message::kUnknownToken, "unknown token {token}", "неизвестное слово {token}"},
    {Message::kTokensTooLong, "the tokens are longer than the limit of {bytes} bytes (1 MiB)",
     "список клавиш длиннее предела в {bytes} байт (1 МиБ)"},
    {Message::kScriptBadUtf16,
     "the script is not the UTF-16 text its byte order mark announces: save it as UTF-8",
     "сценарий не является текстом UTF-16, как объявляет его метка порядка байтов: сохраните "
     "его в кодировке UTF-8"},
    {Message::kScriptNotUtf8,
     "the script is not UTF-8 text (line {line}): save it as UTF-8 (in Notepad: Save as, "
     "Encoding UTF-8)",
     "сценарий не в кодировке UTF-8 (строка {line}): сохраните его в UTF-8 (в Блокноте: "
     "«Сохранить как», кодировка UTF-8)"},
    {Message::kTimeLimit, "the run passed the program time limit of {ms} ms (24 hours)",
     "прогон превысил предел программного времени в {ms} мс (24 часа)"},
    {Message::kCannotWriteSnapshot, "cannot write snapshot {path}",
     "не удаётся записать снимок {path}"},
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
    {Message::kNoTimer, "no waitable timer", "не удаётся создать таймер ожидания"},
    {Message::kNoWindowClass, "the window class cannot be registered",
     "не удаётся зарегистрировать класс окна"},
    {Message::kNoWindow, "the window cannot be created (error {code})",
     "не удаётся создать окно (ошибка {code})"},
    {Message::kSystemError, "system error {code}", "системная ошибка {code}"},
};

constexpr bool InMessageOrder() {
  for (std::size_t i = 0; i < std::size(kMessages); ++i)
    if (static_cast<std::size_t>(kMessages[i].message) != i) return false;
  return std::size(kMessages) == kMessageCount;
}
static_assert(InMessageOrder());

bool Set(const char* value) {
  return value != nullptr && value[0] != '\0';
}

}  // namespace

void SetMessageLanguage(MessageLanguage language) {
  current = language;
}

MessageLanguage CurrentMessageLanguage() {
  return current;
}

MessageLanguage MessageLanguageFor(Language language) {
  return language == Language::kRu ? MessageLanguage::kRussian : MessageLanguage::kEnglish;
}

MessageLanguage MessageLanguageOfLocale(const char* lc_all, const char* lc_messages,
                                        const char* lang) {
  const char* chosen = Set(lc_all) ? lc_all : Set(lc_messages) ? lc_messages : lang;
  return Set(chosen) && std::strncmp(chosen, "ru", 2) == 0 ? MessageLanguage::kRussian
                                                           : MessageLanguage::kEnglish;
}

MessageLanguage MessageLanguageOfSystem() {
#ifdef _WIN32
  // The variables too, where they are set (a console of a POSIX layer, the tests).
  const char* lc_all = std::getenv("LC_ALL");
  const char* lc_messages = std::getenv("LC_MESSAGES");
  const char* lang = std::getenv("LANG");
  if (Set(lc_all) || Set(lc_messages) || Set(lang))
    return MessageLanguageOfLocale(lc_all, lc_messages, lang);
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_RUSSIAN ? MessageLanguage::kRussian
                                                                   : MessageLanguage::kEnglish;
#else
  return MessageLanguageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                 std::getenv("LANG"));
#endif
}

std::string_view MessageText(Message message, MessageLanguage language) {
  const Entry& entry = kMessages[static_cast<std::size_t>(message)];
  return language == MessageLanguage::kRussian ? entry.russian : entry.english;
}

std::string Say(Message message,
                std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
  const std::string_view text = MessageText(message, current);
  std::string said;
  for (std::size_t at = 0; at < text.size();) {
    bool replaced = false;
    if (text[at] == '{') {
      for (const auto& [name, value] : values) {
        if (text.compare(at + 1, name.size(), name) == 0 &&
            text.substr(at + 1 + name.size()).starts_with('}')) {
          said += value;
          at += name.size() + 2;
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) said += text[at++];
  }
  return said;
}

}  // namespace bombdrop
