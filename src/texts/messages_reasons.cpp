// The system's reasons for the failures the programs report, in the messages' language: a
// Russian message should not end in the C library's English. Each entry: ru, uk, be, en (the
// English as the C library words it).
#include <cerrno>
#include <cstring>

#include "texts/message_parts.h"

namespace bombdrop {

namespace {

// These are phrases with no program's name, full stop or line end, fit to be put into another
// message's {reason}. The quota entry stays even where EDQUOT is not defined: leaving it out would
// break the run of numbers and fail the check below. The last entry is also the last of Message,
// from which kMessageCount is derived, so a reason added after it has to change that constant too.
constexpr MessageEntry kEntries[] = {
    {Message::kReasonNoSuchFile,
     {"нет такого файла или папки", "немає такого файлу або теки", "няма такога файла або папкі",
      "No such file or directory"}},
    {Message::kReasonNotPermitted,
     {"операция не разрешена", "операцію не дозволено", "аперацыя не дазволена",
      "Operation not permitted"}},
    {Message::kReasonAccessDenied,
     {"доступ запрещён", "доступ заборонено", "доступ забаронены", "Permission denied"}},
    {Message::kReasonNoSpace,
     {"на диске нет места", "на диску немає місця", "на дыску няма месца",
      "No space left on device"}},
    {Message::kReasonQuota,
     {"превышена дисковая квота", "перевищено дискову квоту", "перавышана дыскавая квота",
      "Disk quota exceeded"}},
    {Message::kReasonReadOnly,
     {"файловая система только для чтения", "файлова система лише для читання",
      "файлавая сістэма толькі для чытання", "Read-only file system"}},
    {Message::kReasonIsFolder, {"это папка", "це тека", "гэта папка", "Is a directory"}},
    {Message::kReasonNotFolder, {"это не папка", "це не тека", "гэта не папка", "Not a directory"}},
    {Message::kReasonNameTooLong,
     {"слишком длинное имя файла", "задовга назва файлу", "занадта доўгая назва файла",
      "File name too long"}},
    {Message::kReasonInputOutput,
     {"ошибка ввода-вывода", "помилка введення-виведення", "памылка ўводу-вываду",
      "Input/output error"}},
    {Message::kReasonBrokenPipe,
     {"канал закрыт читающей стороной", "канал закрито стороною, що читає",
      "канал закрыты бокам, які чытае", "Broken pipe"}},
    {Message::kReasonTooManyFiles,
     {"открыто слишком много файлов", "відкрито забагато файлів", "адкрыта зашмат файлаў",
      "Too many open files"}},
    {Message::kReasonAddressInUse,
     {"адрес уже используется", "адреса вже використовується", "адрас ужо выкарыстоўваецца",
      "Address already in use"}},
    {Message::kReasonAddressNotAvailable,
     {"адрес недоступен на этом компьютере", "адреса недоступна на цьому комп'ютері",
      "адрас недаступны на гэтым камп'ютары", "Cannot assign requested address"}},
};
static_assert(InMessageOrder(kEntries));

// The errno values the catalogue words; the rest keep the C library's words.
struct Reason {
  int error;
  Message message;
};
// The numbers behind these names differ between systems, so the table is searched by value and its
// order is free, unlike that of kEntries.
constexpr Reason kReasons[] = {
    {ENOENT, Message::kReasonNoSuchFile},
    {EPERM, Message::kReasonNotPermitted},
    {EACCES, Message::kReasonAccessDenied},
    {ENOSPC, Message::kReasonNoSpace},
#ifdef EDQUOT
    {EDQUOT, Message::kReasonQuota},
#endif
    {EROFS, Message::kReasonReadOnly},
    {EISDIR, Message::kReasonIsFolder},
    {ENOTDIR, Message::kReasonNotFolder},
    {ENAMETOOLONG, Message::kReasonNameTooLong},
    {EIO, Message::kReasonInputOutput},
    {EPIPE, Message::kReasonBrokenPipe},
    {EMFILE, Message::kReasonTooManyFiles},
    {EADDRINUSE, Message::kReasonAddressInUse},
    {EADDRNOTAVAIL, Message::kReasonAddressNotAvailable},
};

}  // namespace

const std::span<const MessageEntry> kReasonMessages{kEntries};

// With Belarusian chosen, EIO finds its row, and Say returns "памылка ўводу-вываду"; an error
// without a row falls through to the C library.
std::string SystemReason(int error) {
  for (const Reason& reason : kReasons) {
    if (reason.error != error) continue;
    std::string said = Say(reason.message);
    // Empty means that this build does not link the reasons or that the language has no text for
    // this one; the search then runs out and strerror answers instead.
    if (!said.empty()) return said;
  }
  // The C library may reuse its buffer at a later call, so the words are copied into the returned
  // string.
  return std::strerror(error);
}

}  // namespace bombdrop
