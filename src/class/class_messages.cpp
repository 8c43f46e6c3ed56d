#include "class/class_messages.h"

namespace bombdrop::classroom {
namespace {

struct Texts {
  ClassMessage message;
  std::string_view english;
  std::string_view russian;
};

constexpr Texts kTexts[] = {
    {ClassMessage::kUsage,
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
     "  --help, --version\n",
     "Запуск: bombdrop-class [ПАРАМЕТР]...\n"
     "Сервер урока: отдаёт ученикам страницу, хранит их сбросы, показывает их учителю.\n"
     "  --port N            порт (по умолчанию {port}; 0 — любой свободный, он будет выведен)\n"
     "  --listen АДРЕС      слушать только этот адрес (по умолчанию — все)\n"
     "  --database ГДЕ      файл SQLite или postgresql://ПОЛЬЗОВАТЕЛЬ@СЕРВЕР/БАЗА\n"
     "  --page ФАЙЛ         страница для учеников (по умолчанию bombdrop.html рядом с программой)\n"
     "  --tls-cert ФАЙЛ     HTTPS с этим сертификатом (PEM) ...\n"
     "  --tls-key ФАЙЛ      ... и этим ключом (PEM)\n"
     "  --trust-proxy АДРЕС брать адреса учеников из X-Forwarded-For этого прокси\n"
     "  --open              открыть страницу учителя в браузере\n"
     "  --language ЯЗЫК     ru, uk, be или en: язык сообщений\n"
     "  --help, --version\n"},
    {ClassMessage::kBadOption, "Unknown option {option}: bombdrop-class --help lists them.",
     "Неизвестный параметр {option}: их список даёт bombdrop-class --help."},
    {ClassMessage::kMissingValue, "The option {option} needs a value.",
     "Параметру {option} нужно значение."},
    {ClassMessage::kBadPort, "The port must be a whole number from 0 to 65535, not «{value}».",
     "Порт — целое число от 0 до 65535, а не «{value}»."},
    {ClassMessage::kBadLanguage, "The language must be ru, uk, be or en, not «{value}».",
     "Язык — ru, uk, be или en, а не «{value}»."},
    {ClassMessage::kTlsPair, "--tls-cert and --tls-key go together: give both or neither.",
     "--tls-cert и --tls-key задаются вместе: оба или ни одного."},
    {ClassMessage::kNewerDatabase,
     "The database {where} was written by a newer bombdrop-class (schema {found}): this one "
     "leaves it as it is. Use the newer program.",
     "База {where} записана более новой версией bombdrop-class (схема {found}): эта версия её не "
     "трогает. Запустите более новую программу."},
    {ClassMessage::kDatabaseFailed, "The database {where} cannot be opened: {reason}",
     "Не удаётся открыть базу {where}: {reason}"},
    {ClassMessage::kCannotListen, "Cannot listen on {address} port {port}: {reason}",
     "Не удаётся слушать адрес {address}, порт {port}: {reason}"},
    {ClassMessage::kDatabase, "The database: {where}", "База: {where}"},
    {ClassMessage::kPage, "The page: {path}", "Страница: {path}"},
    {ClassMessage::kNoPage,
     "No page to serve (none of {paths}): the programs report all the same; / says so.",
     "Страницы нет (нет ни одного из файлов {paths}): программы всё равно могут отправлять "
     "результаты; по адресу / выводится пояснение."},
    {ClassMessage::kPupilsAddress, "Pupils open: {url}", "Ученики открывают: {url}"},
    {ClassMessage::kTeachersAddress, "The teacher's page: {url}", "Страница учителя: {url}"},
    {ClassMessage::kStopHint, "Ctrl+C stops the server.", "Ctrl+C останавливает сервер."},
    {ClassMessage::kStopping, "Stopping: the requests in progress are answered first.",
     "Остановка: сначала будут отвечены начатые запросы."},
    {ClassMessage::kStopped, "Stopped; every acknowledged drop is in the database.",
     "Остановлен; все принятые сбросы сохранены в базе."},
    {ClassMessage::kCannotOpenBrowser, "Could not open the browser: open the address above.",
     "Не удалось открыть браузер: откройте адрес выше."},
    {ClassMessage::kFirstLessonTitle, "Lesson", "Урок"},
};

}  // namespace

std::string ClassSay(MessageLanguage language, ClassMessage message,
                     std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
  std::string text;
  for (const Texts& texts : kTexts) {
    if (texts.message == message) {
      text = std::string(language == MessageLanguage::kRussian ? texts.russian : texts.english);
    }
  }
  for (const auto& [name, value] : values) {
    // Appended rather than added to a literal: GCC 12 warns falsely of an overlapping copy there.
    const std::string mark = std::string("{").append(name).append("}");
    for (std::size_t at = text.find(mark); at != std::string::npos;
         at = text.find(mark, at + value.size())) {
      text.replace(at, mark.size(), value);
    }
  }
  return text;
}

}  // namespace bombdrop::classroom
