/*
 * Holds the console texts of the class server in four languages and fills in their variable parts.
 * ClassSay looks up the message's row in kTexts, picks the column of the language, copies that
 * text and then replaces each {name} mark by the value the caller gives for it. The table is
 * constant and ClassSay keeps no state between calls, so the outcome depends on its arguments
 * alone.
 */
#include "class/class_messages.h"

#include <array>

namespace bombdrop::classroom {
namespace {

// Each message in every language, in Language's order: ru, uk, be, en.
struct Texts {
  // The key ClassSay searches by. Rows are found by comparison and not by position, so their order
  // in the table need not follow the enum's.
  ClassMessage message;
  // Views of string literals, which live as long as the program, so nothing is copied until a
  // message is asked for. A row with fewer texts than kLanguageCount still compiles: the languages
  // left over get empty views. A new language therefore needs a text added to every row, in the
  // position of its Language value.
  std::array<std::string_view, kLanguageCount> in;
};

// The compiler joins neighbouring literals, so only the commas separate one language from the
// next. A comma lost between two languages would merge their texts and shift the later ones by a
// column. The marks in braces have to be spelled alike in all four texts, because ClassSay matches
// them exactly, but a translation may place them anywhere in its sentence. The usage text carries
// its own final line break; the other messages have none.
constexpr Texts kTexts[] = {
    {ClassMessage::kUsage,
     {"Запуск: bombdrop-class [ПАРАМЕТР]...\n"
      "Сервер урока: отдаёт ученикам страницу, хранит их сбросы, показывает их учителю.\n"
      "  --port N            порт (по умолчанию {port}; 0 — любой свободный, он будет выведен)\n"
      "  --listen АДРЕС      слушать только этот адрес (по умолчанию — все)\n"
      "  --database ГДЕ      файл SQLite или postgresql://ПОЛЬЗОВАТЕЛЬ@СЕРВЕР/БАЗА\n"
      "  --page ФАЙЛ         страница для учеников (по умолчанию bombdrop.html рядом с "
      "программой)\n"
      "  --tls-cert ФАЙЛ     HTTPS с этим сертификатом (PEM) ...\n"
      "  --tls-key ФАЙЛ      ... и этим ключом (PEM)\n"
      "  --trust-proxy АДРЕС брать адреса учеников из X-Forwarded-For этого прокси\n"
      "  --open              открыть страницу учителя в браузере\n"
      "  --language ЯЗЫК     ru, uk, be или en: язык сообщений\n"
      "  --help, --version\n",
      "Запуск: bombdrop-class [ПАРАМЕТР]...\n"
      "Сервер уроку: віддає учням сторінку, зберігає їхні кидки, показує їх учителеві.\n"
      "  --port N            порт (типово {port}; 0 — будь-який вільний, його буде виведено)\n"
      "  --listen АДРЕСА     слухати лише цю адресу (типово — усі)\n"
      "  --database ДЕ       файл SQLite або postgresql://КОРИСТУВАЧ@СЕРВЕР/БАЗА\n"
      "  --page ФАЙЛ         сторінка для учнів (типово bombdrop.html поруч із програмою)\n"
      "  --tls-cert ФАЙЛ     HTTPS із цим сертифікатом (PEM) ...\n"
      "  --tls-key ФАЙЛ      ... і цим ключем (PEM)\n"
      "  --trust-proxy АДРЕСА брати адреси учнів з X-Forwarded-For цього проксі\n"
      "  --open              відкрити сторінку вчителя в браузері\n"
      "  --language МОВА     ru, uk, be або en: мова повідомлень\n"
      "  --help, --version\n",
      "Запуск: bombdrop-class [ПАРАМЕТР]...\n"
      "Сервер урока: аддае вучням старонку, захоўвае іх кідкі, паказвае іх настаўніку.\n"
      "  --port N            порт (прадвызначана {port}; 0 — любы вольны, яго будзе выведзена)\n"
      "  --listen АДРАС      слухаць толькі гэты адрас (прадвызначана — усе)\n"
      "  --database ДЗЕ      файл SQLite або postgresql://КАРЫСТАЛЬНІК@СЕРВЕР/БАЗА\n"
      "  --page ФАЙЛ         старонка для вучняў (прадвызначана bombdrop.html побач з праграмай)\n"
      "  --tls-cert ФАЙЛ     HTTPS з гэтым сертыфікатам (PEM) ...\n"
      "  --tls-key ФАЙЛ      ... і гэтым ключом (PEM)\n"
      "  --trust-proxy АДРАС браць адрасы вучняў з X-Forwarded-For гэтага проксі\n"
      "  --open              адкрыць старонку настаўніка ў браўзеры\n"
      "  --language МОВА     ru, uk, be або en: мова паведамленняў\n"
      "  --help, --version\n",
      "Usage: bombdrop-class [OPTION]...\n"
      "The lesson's server: serves the page to the pupils, keeps their drops, feeds the teacher's "
      "page.\n"
      "  --port N            the port (default {port}; 0: a free one, printed)\n"
      "  --listen ADDRESS    listen on this address only (default: every address)\n"
      "  --database WHERE    an SQLite file, or postgresql://USER@HOST/DATABASE\n"
      "  --page FILE         the page to serve (default: bombdrop.html next to the program)\n"
      "  --tls-cert FILE     HTTPS with this certificate (PEM) ...\n"
      "  --tls-key FILE      ... and this key (PEM)\n"
      "  --trust-proxy ADDR  read the pupils' addresses from this proxy's X-Forwarded-For\n"
      "  --open              open the teacher's page in the browser once listening\n"
      "  --language LANG     ru, uk, be or en: the messages' language\n"
      "  --help, --version\n"}},
    {ClassMessage::kBadOption,
     {"Неизвестный параметр {option}: их список даёт bombdrop-class --help.",
      "Невідомий параметр {option}: їх перелік дає bombdrop-class --help.",
      "Невядомы параметр {option}: іх пералік дае bombdrop-class --help.",
      "Unknown option {option}: bombdrop-class --help lists them."}},
    {ClassMessage::kMissingValue,
     {"Параметру {option} нужно значение.", "Параметру {option} потрібне значення.",
      "Параметру {option} патрэбна значэнне.", "The option {option} needs a value."}},
    {ClassMessage::kBadPort,
     {"Порт — целое число от 0 до 65535, а не «{value}».",
      "Порт — ціле число від 0 до 65535, а не «{value}».",
      "Порт — цэлы лік ад 0 да 65535, а не «{value}».",
      "The port must be a whole number from 0 to 65535, not «{value}»."}},
    {ClassMessage::kBadLanguage,
     {"Язык — ru, uk, be или en, а не «{value}».", "Мова — ru, uk, be або en, а не «{value}».",
      "Мова — ru, uk, be або en, а не «{value}».",
      "The language must be ru, uk, be or en, not «{value}»."}},
    {ClassMessage::kTlsPair,
     {"--tls-cert и --tls-key задаются вместе: оба или ни одного.",
      "--tls-cert і --tls-key задають разом: обидва або жодного.",
      "--tls-cert і --tls-key задаюць разам: абодва або ніводнага.",
      "--tls-cert and --tls-key go together: give both or neither."}},
    {ClassMessage::kNewerDatabase,
     {"База {where} записана более новой версией bombdrop-class (схема {found}): эта версия её не "
      "трогает. Запустите более новую программу.",
      "Базу {where} записала новіша версія bombdrop-class (схема {found}): ця версія її не чіпає. "
      "Запустіть новішу програму.",
      "Базу {where} запісала навейшая версія bombdrop-class (схема {found}): гэтая версія яе не "
      "кранае. Запусціце навейшую праграму.",
      "The database {where} was written by a newer bombdrop-class (schema {found}): this one "
      "leaves it as it is. Use the newer program."}},
    {ClassMessage::kDatabaseFailed,
     {"Не удаётся открыть базу {where}: {reason}", "Не вдається відкрити базу {where}: {reason}",
      "Не ўдаецца адкрыць базу {where}: {reason}",
      "The database {where} cannot be opened: {reason}"}},
    {ClassMessage::kCannotListen,
     {"Не удаётся слушать адрес {address}, порт {port}: {reason}",
      "Не вдається слухати адресу {address}, порт {port}: {reason}",
      "Не ўдаецца слухаць адрас {address}, порт {port}: {reason}",
      "Cannot listen on {address} port {port}: {reason}"}},
    {ClassMessage::kDatabase,
     {"База: {where}", "База: {where}", "База: {where}", "The database: {where}"}},
    {ClassMessage::kPage,
     {"Страница: {path}", "Сторінка: {path}", "Старонка: {path}", "The page: {path}"}},
    {ClassMessage::kNoPage,
     {"Страницы нет (нет ни одного из файлов {paths}): программы всё равно могут отправлять "
      "результаты; по адресу / выводится пояснение.",
      "Сторінки немає (немає жодного з файлів {paths}): програми однаково можуть надсилати "
      "результати; за адресою / виводиться пояснення.",
      "Старонкі няма (няма ніводнага з файлаў {paths}): праграмы ўсё роўна могуць адпраўляць "
      "вынікі; па адрасе / выводзіцца тлумачэнне.",
      "No page to serve (none of {paths}): the programs report all the same; / says so."}},
    {ClassMessage::kPupilsAddress,
     {"Ученики открывают: {url}", "Учні відкривають: {url}", "Вучні адкрываюць: {url}",
      "Pupils open: {url}"}},
    {ClassMessage::kTeachersAddress,
     {"Страница учителя: {url}", "Сторінка вчителя: {url}", "Старонка настаўніка: {url}",
      "The teacher's page: {url}"}},
    {ClassMessage::kStopHint,
     {"Ctrl+C останавливает сервер.", "Ctrl+C зупиняє сервер.", "Ctrl+C спыняе сервер.",
      "Ctrl+C stops the server."}},
    {ClassMessage::kStopping,
     {"Остановка: сначала будут отвечены начатые запросы.",
      "Зупинка: спершу буде дано відповідь на розпочаті запити.",
      "Спыненне: спачатку будзе дадзены адказ на пачатыя запыты.",
      "Stopping: the requests in progress are answered first."}},
    {ClassMessage::kStopped,
     {"Остановлен; все принятые сбросы сохранены в базе.",
      "Зупинено; усі прийняті кидки збережено в базі.",
      "Спынены; усе прынятыя кідкі захаваныя ў базе.",
      "Stopped; every acknowledged drop is in the database."}},
    {ClassMessage::kCannotOpenBrowser,
     {"Не удалось открыть браузер: откройте адрес выше.",
      "Не вдалося відкрити браузер: відкрийте адресу вище.",
      "Не ўдалося адкрыць браўзер: адкрыйце адрас вышэй.",
      "Could not open the browser: open the address above."}},
    {ClassMessage::kFirstLessonTitle, {"Урок", "Урок", "Урок", "Lesson"}},
};

}  // namespace

// Works on a copy of the table's text. For example, kBadPort in English with the pair "value" and
// "70000" ends in "not «70000»." A pair whose name has no mark in the text changes nothing, and a
// mark for which no pair is given stays visible in braces, so a caller has to pass the names
// listed beside the message in the enum.
std::string ClassSay(Language language, ClassMessage message,
                     std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
  // Stays empty if no row has the message, so an enum entry without a row in kTexts yields an
  // empty string and no error.
  std::string text;
  // A plain walk through the whole table, which is short. It does not stop at a match, so with two
  // rows for one message the later one would win.
  for (const Texts& texts : kTexts) {
    if (texts.message == message) {
      // The enum value is the index into the row, without a bounds check. Language's values
      // therefore have to count up from 0 in the order ru, uk, be, en.
      text = std::string(texts.in[static_cast<std::size_t>(language)]);
    }
  }
  // The pairs are applied one after another, each to the text the previous one left, so their
  // order matters if a value itself contains the mark of a later pair.
  for (const auto& [name, value] : values) {
    // Appended rather than added to a literal: GCC 12 warns falsely of an overlapping copy there.
    const std::string mark = std::string("{").append(name).append("}");
    // Every occurrence of the mark is replaced. The search goes on behind the inserted value,
    // since a value containing its own mark would otherwise be found again without end. In "The
    // page: {path}" the mark is at 10; if the value is also "{path}", the next search starts at 16
    // and finds nothing. Searching by bytes is sound in UTF-8 text, where the byte of a brace
    // never occurs inside a longer character.
    for (std::size_t at = text.find(mark); at != std::string::npos;
         at = text.find(mark, at + value.size())) {
      // The text may grow or shrink here: "80" for "{port}" makes it four bytes shorter. The
      // position is an index and not an iterator, so it still marks the start of the value even if
      // the string has moved in memory.
      text.replace(at, mark.size(), value);
    }
  }
  return text;
}

}  // namespace bombdrop::classroom
