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
    {Message::kOptionsUsage,
     "  --language L the language of the screens: ru (the default), uk, be or en\n"
     "  --variant N  the variant of the task, 1 to 999: each starts at heights of its own, the\n"
     "               same ones at every start; 0 (the default) is the task as it always was\n",
     "  --language L язык текстов на экране: ru (по умолчанию), uk, be или en\n"
     "  --variant N  вариант задания, от 1 до 999: каждый начинается со своих высот, при\n"
     "               каждом запуске одних и тех же; 0 (по умолчанию) — задание как всегда\n"},
};
static_assert(InMessageOrder(kEntries));

}  // namespace

const std::span<const MessageEntry> kOptionMessages{kEntries};

}  // namespace bombdrop
