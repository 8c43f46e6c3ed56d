// The replay runner's usage, the refusals of its arguments, tokens and script, and the failures
// of its run. Each entry: ru, uk, be, en.
#include "texts/message_parts.h"

namespace bombdrop {

namespace {

// Holds the replay runner's texts, some whole and some worded to fill a place in another. The
// kRead texts suit {why} in kCannotReadScript, the kName texts {problem} in kBadSnapshotName, the
// kType texts {problem} in kBadToken: "cannot read script a.txt: it is a folder". An inner text
// agrees in gender with the outer noun, so an empty name is neuter in Russian but feminine in
// Ukrainian and Belarusian. {bytes} and {ms} are filled in, yet "1 MiB" (1048576 bytes), "24
// hours" (86400000 ms) and 251 are spelled out, so a changed limit means editing these words in
// four languages, the usage included.
constexpr MessageEntry kEntries[] = {
    {Message::kReplayUsage,
     {"использование: bombdrop-replay --keys \"СЛОВА\" [--out ПАПКА] [--language L] "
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
      "Параметры самой программы, как их принимает окно:\n",
      "використання: bombdrop-replay --keys \"СЛОВА\" [--out ТЕКА] [--language L] [--variant N]\n"
      "              bombdrop-replay --script ФАЙЛ [--out ТЕКА] [--language L] [--variant N]\n"
      "              bombdrop-replay --help | --version\n"
      "\n"
      "Запускає програму без вікна, подаючи їй клавіші зі списку слів, і записує кожен\n"
      "snap:НАЗВА і shot:НАЗВА у файл ТЕКА/НАЗВА.png (типово тека — поточна).\n"
      "Кожен text:НАЗВА записується в ту саму мить, що й snap:, у файл ТЕКА/НАЗВА.txt:\n"
      "текстова сітка 80x25 такою, якою її надрукувала програма, 25 рядків UTF-8\n"
      "без пропусків у кінці.\n"
      "\n"
      "Слова списку клавіш, по черзі, через пропуск:\n"
      "  space enter esc tab bksp        клавіші Пропуск, Enter, Esc, Tab, Backspace\n"
      "  up down left right              стрілки\n"
      "  home end pgup pgdn ins del      Home, End, Page Up, Page Down, Insert, Delete\n"
      "  f1 ... f10                      функціональні клавіші\n"
      "  type:ТЕКСТ                      по клавіші на символ (type:333, type:y)\n"
      "  wait:МС                         наступні слова — на МС мілісекунд пізніше\n"
      "  snap:НАЗВА                      коли клавіші прочитано: екран у НАЗВА.png\n"
      "  shot:НАЗВА                      екран у НАЗВА.png одразу\n"
      "  text:НАЗВА                      як snap:, але текст екрана в НАЗВА.txt\n"
      "Приклад: bombdrop-replay --keys \"space space down enter type:333 enter snap:hit\"\n"
      "записує hit.png — політ бомби на висоті 500 м після відповіді 333.\n"
      "\n"
      "Параметри самої програми, як їх приймає вікно:\n",
      "выкарыстанне: bombdrop-replay --keys \"СЛОВЫ\" [--out ПАПКА] [--language L] [--variant N]\n"
      "              bombdrop-replay --script ФАЙЛ [--out ПАПКА] [--language L] [--variant N]\n"
      "              bombdrop-replay --help | --version\n"
      "\n"
      "Запускае праграму без акна, падаючы ёй клавішы са спіса слоў, і запісвае кожны\n"
      "snap:НАЗВА і shot:НАЗВА ў файл ПАПКА/НАЗВА.png (прадвызначана папка — бягучая).\n"
      "Кожны text:НАЗВА запісваецца ў той самы момант, што і snap:, у файл ПАПКА/НАЗВА.txt:\n"
      "тэкставая сетка 80x25 такой, якой яе надрукавала праграма, 25 радкоў UTF-8\n"
      "без прабелаў у канцы.\n"
      "\n"
      "Словы спіса клавіш, па чарзе, праз прабел:\n"
      "  space enter esc tab bksp        клавішы Прабел, Enter, Esc, Tab, Backspace\n"
      "  up down left right              стрэлкі\n"
      "  home end pgup pgdn ins del      Home, End, Page Up, Page Down, Insert, Delete\n"
      "  f1 ... f10                      функцыянальныя клавішы\n"
      "  type:ТЭКСТ                      па клавішы на сімвал (type:333, type:y)\n"
      "  wait:МС                         наступныя словы — на МС мілісекунд пазней\n"
      "  snap:НАЗВА                      калі клавішы прачытаныя: экран у НАЗВА.png\n"
      "  shot:НАЗВА                      экран у НАЗВА.png адразу\n"
      "  text:НАЗВА                      як snap:, але тэкст экрана ў НАЗВА.txt\n"
      "Прыклад: bombdrop-replay --keys \"space space down enter type:333 enter snap:hit\"\n"
      "запісвае hit.png — палёт бомбы на вышыні 500 м пасля адказу 333.\n"
      "\n"
      "Параметры самой праграмы, як іх прымае акно:\n",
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
      "The program's own options, as the window takes them:\n"}},
    {Message::kReplayUsageLimits,
     {"\n"
      "Ограничения: список клавиш (или файл сценария) — не более 1 МиБ; паузы и программное\n"
      "время прогона — не более 24 часов; имя снимка — не более 251 байта UTF-8, без управляющих\n"
      "символов, / \\ < > : \" | ? * и без имён устройств вроде con или nul. Сценарий — это файл\n"
      "или канал, в который пишет программа; канал читается, пока пишущий его не закроет.\n"
      "\n"
      "Код завершения: 0 — список клавиш пройден или программа завершилась сама, 70 — после\n"
      "аварийной остановки программы, 2 — аргументы или список клавиш отклонены (ничего не\n"
      "запущено) или прогон не удался (снимок не записан или программа завершилась раньше\n"
      "него; превышен предел программного времени; не хватило памяти), 1 — этот текст не\n"
      "удалось вывести.\n",
      "\n"
      "Обмеження: список клавіш (або файл сценарію) — не більше 1 МіБ; паузи і програмний\n"
      "час прогону — не більше 24 годин; назва знімка — не більше 251 байта UTF-8, без керівних\n"
      "символів, / \\ < > : \" | ? * і без назв пристроїв на зразок con або nul. Сценарій — це "
      "файл\n"
      "або канал, у який пише програма; канал читається, доки той, хто пише, його не закриє.\n"
      "\n"
      "Код завершення: 0 — список клавіш пройдено або програма завершилася сама, 70 — після\n"
      "аварійної зупинки програми, 2 — аргументи або список клавіш відхилено (нічого не\n"
      "запущено) або прогін не вдався (знімок не записано або програма завершилася раніше\n"
      "за нього; перевищено межу програмного часу; забракло пам'яті), 1 — цей текст не\n"
      "вдалося вивести.\n",
      "\n"
      "Абмежаванні: спіс клавіш (або файл сцэнарыя) — не больш за 1 МіБ; паўзы і праграмны\n"
      "час прагону — не больш за 24 гадзіны; назва здымка — не больш за 251 байт UTF-8,\n"
      "без кіравальных сімвалаў, / \\ < > : \" | ? * і без назваў прылад накшталт con або nul.\n"
      "Сцэнарый — гэта файл або канал, у які піша праграма; канал чытаецца, пакуль той, хто\n"
      "піша, яго не закрые.\n"
      "\n"
      "Код завяршэння: 0 — спіс клавіш пройдзены або праграма завяршылася сама, 70 — пасля\n"
      "аварыйнага спынення праграмы, 2 — аргументы або спіс клавіш адхілены (нічога не\n"
      "запушчана) або прагон не ўдаўся (здымак не запісаны або праграма завяршылася раней\n"
      "за яго; перавышана мяжа праграмнага часу; не хапіла памяці), 1 — гэты тэкст не\n"
      "ўдалося вывесці.\n",
      "\n"
      "Limits: the tokens (or the script file) at most 1 MiB; the waits, and the program time of "
      "a\n"
      "run, at most 24 hours; a snapshot name at most 251 bytes of UTF-8, without control\n"
      "characters, / \\ < > : \" | ? * or a device name such as con or nul. A script is a file\n"
      "or a pipe that a program writes to; a pipe is read until its writer closes it.\n"
      "\n"
      "Exit status: 0 when the tokens are used up or the program ends by itself, 70 after a\n"
      "program stop, 2 when the arguments or the tokens are refused (nothing runs) or the run\n"
      "fails (a snapshot not written, or the program ended before it; the program time limit\n"
      "passed; out of memory), 1 when this text cannot be written.\n"}},
    {Message::kSeeHelpReplay,
     {"{message} (справка: bombdrop-replay --help)", "{message} (довідка: bombdrop-replay --help)",
      "{message} (даведка: bombdrop-replay --help)",
      "{message} (bombdrop-replay --help gives the usage)"}},
    {Message::kUnknownArgument,
     {"неизвестный аргумент {arg}", "невідомий аргумент {arg}", "невядомы аргумент {arg}",
      "unknown argument {arg}"}},
    {Message::kNoValue,
     {"нет значения после {option}", "немає значення після {option}",
      "няма значэння пасля {option}", "no value after {option}"}},
    {Message::kTokensTwice,
     {"список клавиш задаётся один раз: --keys или --script",
      "список клавіш задають один раз: --keys або --script",
      "спіс клавіш задаюць адзін раз: --keys або --script",
      "give the tokens once: --keys or --script"}},
    {Message::kNoTokens,
     {"нет списка клавиш: укажите --keys или --script",
      "немає списку клавіш: вкажіть --keys або --script",
      "няма спіса клавіш: пазначце --keys або --script", "no tokens: give --keys or --script"}},
    {Message::kCannotReadScript,
     {"не удаётся прочитать сценарий {path}: {why}", "не вдається прочитати сценарій {path}: {why}",
      "не ўдаецца прачытаць сцэнарый {path}: {why}", "cannot read script {path}: {why}"}},
    {Message::kCannotWriteFolder,
     {"не удаётся записать снимки в папку {path}", "не вдається записати знімки в теку {path}",
      "не ўдаецца запісаць здымкі ў папку {path}", "cannot write snapshots to folder {path}"}},
    {Message::kOutOfMemory,
     {"не хватает памяти", "бракує пам'яті", "не хапае памяці", "out of memory"}},
    {Message::kReadIsFolder, {"это папка", "це тека", "гэта папка", "it is a folder"}},
    {Message::kReadTooLarge,
     {"он длиннее предела в {bytes} байт (1 МиБ)", "він довший за межу в {bytes} байтів (1 МіБ)",
      "ён даўжэйшы за мяжу ў {bytes} байтаў (1 МіБ)",
      "it is longer than the limit of {bytes} bytes (1 MiB)"}},
    {Message::kReadError,
     {"чтение не удалось", "читання не вдалося", "чытанне не ўдалося", "reading it failed"}},
    {Message::kReadIsDevice,
     {"это устройство, а не файл или канал", "це пристрій, а не файл чи канал",
      "гэта прылада, а не файл ці канал", "it is a device, not a file or a pipe"}},
    {Message::kReadIsTerminal,
     {"это терминал, а не файл или канал", "це термінал, а не файл чи канал",
      "гэта тэрмінал, а не файл ці канал", "it is a terminal, not a file or a pipe"}},
    {Message::kReadNoWriter,
     {"это именованный канал, в который не пишет ни одна программа",
      "це іменований канал, у який не пише жодна програма",
      "гэта іменаваны канал, у які не піша ніводная праграма",
      "it is a named pipe that no program writes to"}},
    {Message::kReadCannotOpen,
     {"его не удаётся открыть", "його не вдається відкрити", "яго не ўдаецца адкрыць",
      "it cannot be opened"}},
    {Message::kSnapshotPathTooLong,
     {"путь снимка {name} в этой папке слишком длинный", "шлях знімка {name} у цій теці задовгий",
      "шлях здымка {name} у гэтай папцы занадта доўгі",
      "the path of snapshot {name} in the folder is too long"}},
    {Message::kSnapshotUnused,
     {"прогон закончился раньше, чем было выполнено слово снимка {name}",
      "прогін закінчився раніше, ніж було виконано слово знімка {name}",
      "прагон скончыўся раней, чым было выканана слова здымка {name}",
      "the run ended before snapshot token {name} was used"}},
    {Message::kSnapshotsUnused,
     {"прогон закончился раньше, чем были выполнены слова снимков ({count}), первое из них — "
      "{name}",
      "прогін закінчився раніше, ніж було виконано слова знімків ({count}), перше з них — {name}",
      "прагон скончыўся раней, чым былі выкананы словы здымкаў ({count}), першае з іх — {name}",
      "the run ended before {count} snapshot tokens were used, the first {name}"}},
    {Message::kNameEmpty, {"пустое", "порожня", "пустая", "is empty"}},
    {Message::kNameFolder,
     {"обозначает папку", "позначає теку", "пазначае папку", "names a folder"}},
    {Message::kNameTooLong,
     {"длиннее 251 байта", "довша за 251 байт", "даўжэйшая за 251 байт",
      "is longer than 251 bytes"}},
    {Message::kNameControl,
     {"содержит управляющий символ", "містить керівний символ", "змяшчае кіравальны сімвал",
      "holds a control character"}},
    {Message::kNameSeparator,
     {"содержит разделитель папок", "містить роздільник тек", "змяшчае раздзяляльнік папак",
      "holds a folder separator"}},
    {Message::kNameBadCharacter,
     {"содержит символ, недопустимый в именах файлов",
      "містить символ, неприпустимий у назвах файлів",
      "змяшчае сімвал, недапушчальны ў назвах файлаў", "holds a character file names cannot hold"}},
    {Message::kNameNotUtf8,
     {"не в кодировке UTF-8", "не в кодуванні UTF-8", "не ў кадоўцы UTF-8", "is not UTF-8"}},
    {Message::kNameDevice,
     {"совпадает с именем устройства", "збігається з назвою пристрою", "супадае з назвай прылады",
      "names a device"}},
    {Message::kTypeEmpty,
     {"нет текста для набора", "немає тексту для набору", "няма тэксту для набору",
      "there is no text to type"}},
    {Message::kTypeNotUtf8,
     {"текст не в кодировке UTF-8 в позиции {n}: {bytes}",
      "текст не в кодуванні UTF-8 у позиції {n}: {bytes}",
      "тэкст не ў кадоўцы UTF-8 у пазіцыі {n}: {bytes}",
      "the text is not UTF-8 at position {n}: {bytes}"}},
    {Message::kTypeZero,
     {"символ 0 нельзя набрать (позиция {n})", "символ 0 не можна набрати (позиція {n})",
      "сімвал 0 нельга набраць (пазіцыя {n})", "character 0 cannot be typed (at position {n})"}},
    {Message::kTypeNotCp866,
     {"в кодовой странице 866 нет символа {character} ({code}), позиция {n}",
      "у кодовій сторінці 866 немає символу {character} ({code}), позиція {n}",
      "у кодавай старонцы 866 няма сімвала {character} ({code}), пазіцыя {n}",
      "code page 866 has no character {character} ({code}), at position {n}"}},
    {Message::kBadToken,
     {"неверное слово {token}: {problem}", "неправильне слово {token}: {problem}",
      "няправільнае слова {token}: {problem}", "bad token {token}: {problem}"}},
    {Message::kMalformedNumber,
     {"неверное число в слове {token}", "неправильне число в слові {token}",
      "няправільны лік у слове {token}", "malformed number in token {token}"}},
    {Message::kWaitTooLong,
     {"со словом {token} паузы превышают предел программного времени в {ms} мс (24 часа)",
      "зі словом {token} паузи перевищують межу програмного часу в {ms} мс (24 години)",
      "са словам {token} паўзы перавышаюць мяжу праграмнага часу ў {ms} мс (24 гадзіны)",
      "token {token} takes the waits past the program time limit of {ms} ms (24 hours)"}},
    {Message::kBadSnapshotName,
     {"неверное имя снимка в слове {token}: имя {problem}",
      "неправильна назва знімка в слові {token}: назва {problem}",
      "няправільная назва здымка ў слове {token}: назва {problem}",
      "bad snapshot name in token {token}: the name {problem}"}},
    {Message::kUnknownToken,
     {"неизвестное слово {token}", "невідоме слово {token}", "невядомае слова {token}",
      "unknown token {token}"}},
    {Message::kTokensTooLong,
     {"список клавиш длиннее предела в {bytes} байт (1 МиБ)",
      "список клавіш довший за межу в {bytes} байтів (1 МіБ)",
      "спіс клавіш даўжэйшы за мяжу ў {bytes} байтаў (1 МіБ)",
      "the tokens are longer than the limit of {bytes} bytes (1 MiB)"}},
    {Message::kScriptBadUtf16,
     {"сценарий не является текстом UTF-16, как объявляет его метка порядка байтов: сохраните "
      "его в кодировке UTF-8",
      "сценарій не є текстом UTF-16, як оголошує його мітка порядку байтів: збережіть його в "
      "кодуванні UTF-8",
      "сцэнарый не з'яўляецца тэкстам UTF-16, як абвяшчае яго пазнака парадку байтаў: захавайце "
      "яго ў кадоўцы UTF-8",
      "the script is not the UTF-16 text its byte order mark announces: save it as UTF-8"}},
    {Message::kScriptNotUtf8,
     {"сценарий не в кодировке UTF-8 (строка {line}): сохраните его в UTF-8 (в Блокноте: "
      "«Сохранить как», кодировка UTF-8)",
      "сценарій не в кодуванні UTF-8 (рядок {line}): збережіть його в UTF-8 (у Блокноті: «Зберегти "
      "як», кодування UTF-8)",
      "сцэнарый не ў кадоўцы UTF-8 (радок {line}): захавайце яго ў UTF-8 (у Нататніку: «Захаваць "
      "як», кадоўка UTF-8)",
      "the script is not UTF-8 text (line {line}): save it as UTF-8 (in Notepad: Save as, "
      "Encoding UTF-8)"}},
    {Message::kTimeLimit,
     {"прогон превысил предел программного времени в {ms} мс (24 часа)",
      "прогін перевищив межу програмного часу в {ms} мс (24 години)",
      "прагон перавысіў мяжу праграмнага часу ў {ms} мс (24 гадзіны)",
      "the run passed the program time limit of {ms} ms (24 hours)"}},
    {Message::kCannotWriteSnapshot,
     {"не удаётся записать снимок {path}", "не вдається записати знімок {path}",
      "не ўдаецца запісаць здымак {path}", "cannot write snapshot {path}"}},
};
// Evaluated while compiling, which is why the table is constexpr: if InMessageOrder gives false
// for it, the build stops here. Put a new entry at its message's place among the others, not
// simply at the end. Take care with the commas inside an entry too. Neighbouring string literals
// join into one, which is how the long usage is built from many source lines, so a comma lost
// between two languages runs them together and leaves the entry a text short. A line of output
// ends only at \n, not where a literal ends.
static_assert(InMessageOrder(kEntries));

}  // namespace

// The span is a pointer and a length over kEntries and copies nothing; the array has static
// storage, so the view stays valid for the whole run. It is needed because kEntries sits in an
// unnamed namespace and cannot be named from another source file, which also lets several files
// use that same name without a clash. A const object at namespace scope is itself private to its
// file unless a declaration with extern comes before it, so the name here must match the one
// declared for it, or users fail to link.
const std::span<const MessageEntry> kReplayMessages{kEntries};

}  // namespace bombdrop
