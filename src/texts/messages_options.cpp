// The messages of both programs: the refusals of the options they share, their usage, and a
// failure to write their output. Each entry: ru, uk, be, en.
#include "texts/message_parts.h"

namespace bombdrop {

namespace {

// Say adds nothing around a text, so a program's name is part of it where wanted, as {program} or
// a plain bombdrop; refusals such as kBadVariant have neither a name nor a line end. Language
// codes and bounds are written out by hand: a new record in LanguageRecords does not change "ru,
// uk, be or en" here. In kOptionsUsage the explanations start after 15 characters ("  --variant N
// " is 2 + 9 + 1 + 1 + 2), continued lines open with 15 spaces, and the last line ends in \n too.
// HOST and PORT have no braces, so they are printed as they stand.
constexpr MessageEntry kEntries[] = {
    {Message::kCannotWriteOutput,
     {"{program}: не удаётся записать в стандартный вывод: {reason}",
      "{program}: не вдається записати в стандартний вивід: {reason}",
      "{program}: не ўдаецца запісаць у стандартны вывад: {reason}",
      "{program}: cannot write to standard output: {reason}"}},
    {Message::kUnknownLanguage,
     {"неизвестный язык {value}: укажите ru, uk, be или en",
      "невідома мова {value}: вкажіть ru, uk, be або en",
      "невядомая мова {value}: пазначце ru, uk, be або en",
      "unknown language {value}: give ru, uk, be or en"}},
    {Message::kNoLanguage,
     {"нет значения после {option}: укажите ru, uk, be или en",
      "немає значення після {option}: вкажіть ru, uk, be або en",
      "няма значэння пасля {option}: пазначце ru, uk, be або en",
      "no value after {option}: give ru, uk, be or en"}},
    {Message::kBadVariant,
     {"вариант — целое число от 0 до 999, а не {value}",
      "варіант — ціле число від 0 до 999, а не {value}",
      "варыянт — цэлы лік ад 0 да 999, а не {value}",
      "the variant is a whole number from 0 to 999, not {value}"}},
    {Message::kNoVariant,
     {"нет значения после {option}: укажите целое число от 0 до 999",
      "немає значення після {option}: вкажіть ціле число від 0 до 999",
      "няма значэння пасля {option}: пазначце цэлы лік ад 0 да 999",
      "no value after {option}: give a whole number from 0 to 999"}},
    {Message::kNoClassAddress,
     {"нет значения после {option}: укажите адрес урока, http://КОМПЬЮТЕР:8866",
      "немає значення після {option}: вкажіть адресу уроку, http://КОМП'ЮТЕР:8866",
      "няма значэння пасля {option}: пазначце адрас урока, http://КАМП'ЮТАР:8866",
      "no value after {option}: give the lesson's address, http://HOST:8866"}},
    {Message::kBadClassAddress,
     {"адрес урока — http://КОМПЬЮТЕР или http://КОМПЬЮТЕР:ПОРТ (имя или IPv4-адрес из латинских "
      "букв, цифр, точек и дефисов, порт от 1 до 65535), а не {value}",
      "адреса уроку — http://КОМП'ЮТЕР або http://КОМП'ЮТЕР:ПОРТ (ім'я або IPv4-адреса з "
      "латинських літер, цифр, крапок і дефісів, порт від 1 до 65535), а не {value}",
      "адрас урока — http://КАМП'ЮТАР або http://КАМП'ЮТАР:ПОРТ (імя або IPv4-адрас з лацінскіх "
      "літар, лічбаў, кропак і злучкоў, порт ад 1 да 65535), а не {value}",
      "the lesson's address is http://HOST or http://HOST:PORT (a name or an IPv4 address of "
      "letters, digits, dots and hyphens, a port from 1 to 65535), not {value}"}},
    {Message::kClassNoTls,
     {"эта сборка соединяется с сервером урока только по http://, а не {value}",
      "ця збірка з'єднується з сервером уроку лише через http://, а не {value}",
      "гэтая зборка злучаецца з серверам урока толькі праз http://, а не {value}",
      "this build speaks to a lesson's server over http:// only, not {value}"}},
    {Message::kClassCannotKeep,
     {"bombdrop: не удаётся сохранять броски урока в {path}",
      "bombdrop: не вдається зберігати кидки уроку в {path}",
      "bombdrop: не ўдаецца захоўваць кідкі ўрока ў {path}",
      "bombdrop: cannot keep the lesson's drops in {path}"}},
    {Message::kClassDamaged,
     {"bombdrop: файл урока {path} повреждён; он сохранён как {moved}, ученик входит заново",
      "bombdrop: файл уроку {path} пошкоджено; його збережено як {moved}, учень входить знову",
      "bombdrop: файл урока {path} пашкоджаны; ён захаваны як {moved}, вучань уваходзіць нанова",
      "bombdrop: the lesson's file {path} is damaged; kept as {moved}, the pupil joins anew"}},
    {Message::kClassNotBuiltIn,
     {"страница не входит на урок по --class: открытая с bombdrop-class учителя, она сама входит "
      "на его урок",
      "сторінка не входить на урок через --class: відкрита з bombdrop-class учителя, вона сама "
      "входить на його урок",
      "старонка не ўваходзіць на ўрок праз --class: адкрытая з bombdrop-class настаўніка, яна "
      "сама ўваходзіць на яго ўрок",
      "the page cannot join a lesson by --class: served by the teacher's bombdrop-class, it joins "
      "that lesson itself"}},
    {Message::kOptionsUsage,
     {"  --language L язык текстов на экране: ru (по умолчанию), uk, be или en\n"
      "  --variant N  вариант задания, от 1 до 999: каждый начинается со своих высот, при\n"
      "               каждом запуске одних и тех же; 0 (по умолчанию) — задание как всегда\n"
      "  --class URL  войти на урок компьютера учителя (http://КОМПЬЮТЕР:8866): имя\n"
      "               спрашивается один раз, вариант даёт урок, каждый бросок уходит учителю\n",
      "  --language L мова текстів на екрані: ru (типово), uk, be або en\n"
      "  --variant N  варіант завдання, від 1 до 999: кожен починається зі своїх висот, за\n"
      "               кожного запуску тих самих; 0 (типово) — завдання як завжди\n"
      "  --class URL  увійти на урок комп'ютера вчителя (http://КОМП'ЮТЕР:8866): ім'я\n"
      "               питають один раз, варіант дає урок, кожен кидок надходить учителю\n",
      "  --language L мова тэкстаў на экране: ru (прадвызначана), uk, be або en\n"
      "  --variant N  варыянт задання, ад 1 да 999: кожны пачынаецца са сваіх вышынь, пры\n"
      "               кожным запуску тых самых; 0 (прадвызначана) — заданне як заўсёды\n"
      "  --class URL  увайсці на ўрок камп'ютара настаўніка (http://КАМП'ЮТАР:8866): імя\n"
      "               пытаюцца адзін раз, варыянт дае ўрок, кожны кідок ідзе настаўніку\n",
      "  --language L the language of the screens: ru (the default), uk, be or en\n"
      "  --variant N  the variant of the task, 1 to 999: each starts at heights of its own, the\n"
      "               same ones at every start; 0 (the default) is the task as it always was\n"
      "  --class URL  join the lesson of a teacher's computer (http://HOST:8866): the name is\n"
      "               asked once, the variant is the lesson's, each drop is sent to the "
      "teacher\n"}},
};
// MessageText finds an entry by subtracting the part's first number, which holds only while the
// entries follow Message without a gap. This part starts at number 0 and has 12 entries:
// kBadVariant, number 3, is entry 3, and kWindowUsage, number 12, lies past the end. The check
// compares numbers alone. An entry left off at the end passes it, and that message then comes out
// empty; so do languages swapped within an entry. A comma lost between two languages also
// compiles: the two texts join, the later ones move up a place and English is left empty.
static_assert(InMessageOrder(kEntries));

}  // namespace

// The extern declaration in the header is what lets other files link to this constant; a const at
// namespace scope is otherwise local to its file, so the include has to stay. The span owns
// nothing, it points at kEntries, and both the table and its literals last as long as the program,
// which keeps the views that MessageText returns valid. It is built from constants alone, so it is
// ready before the constructors of global objects run. The table's own name can be the same in
// each part's file because the unnamed namespace keeps it local.
const std::span<const MessageEntry> kOptionMessages{kEntries};

}  // namespace bombdrop
