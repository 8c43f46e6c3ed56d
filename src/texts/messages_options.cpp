// The messages of both programs: the refusals of the options they share, their usage, and a
// failure to write their output.
#include "texts/message_parts.h"

namespace bombdrop {

namespace {

constexpr MessageEntry kEntries[] = {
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
};
static_assert(InMessageOrder(kEntries));

}  // namespace

const std::span<const MessageEntry> kOptionMessages{kEntries};

}  // namespace bombdrop
