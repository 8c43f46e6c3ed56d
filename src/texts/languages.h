// The languages the program speaks, one record each: all that tells one language from another
// beyond its table of texts and its messages. The command line's --language, the page's choice
// of the language and its words, a learning platform's language preference, the reading of the
// screens' text and every test over the languages go through this list, so a new language is its
// table, its record here, its messages, and nothing else.
#pragma once

#include <span>
#include <string_view>

#include "display/keys.h"
#include "texts/texts.h"

namespace bombdrop {

enum class Script { kLatin, kCyrillic };

// The small letters under the formulas' v and S for the plane and the tank: the initials of the
// language's words for them, drawn by hand, since the font has no subscripts.
enum class PlaneLetter {
  kEs,  // с: самолёт, самалёт
  kEl,  // л: літак
  kPe,  // p: plane
};
enum class TankLetter {
  kTe,   // т: танк
  kTee,  // t: tank
};

struct LanguageRecord {
  Language language;
  // Its ISO 639-1 code, as --language, the page's address (?lang=) and a learning platform's
  // preference write it.
  std::string_view code;
  // A Cyrillic language's grid writes the letter і as the Latin i (code page 866 has none):
  // text taken from the screen gives the Cyrillic letter back.
  Script script;
  // The keys that answer the retry question, by their place on the language's keyboard.
  std::span<const AnswerKey> answers;
  PlaneLetter plane_letter;
  TankLetter tank_letter;
  const TextTable* table;  // as written: empty while the language is not written yet
  // Windows' primary language identifier (LANG_RUSSIAN and so on): a Windows display in this
  // language gives the messages in it.
  int windows_language;
};

// Every language, in the order of Language, Russian (the program's own) first.
std::span<const LanguageRecord> LanguageRecords();
const LanguageRecord& RecordOf(Language language);
// The language's own name in it ("Українська"), as the page's choice offers it.
std::string_view OwnName(Language language);

}  // namespace bombdrop
