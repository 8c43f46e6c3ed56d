/*
 * Keeps one constant record per language and hands them out whole or singly, the language's own
 * number serving as the index, while its own name comes from the texts.
 */
#include "texts/languages.h"

#include <cstddef>

namespace bombdrop {

namespace {

constexpr LanguageRecord kRecords[] = {
    {Language::kRu, "ru", Script::kCyrillic, kAnswerKeys, PlaneLetter::kEs, TankLetter::kTe,
     &kRussianTexts, 0x19},
    {Language::kUk, "uk", Script::kCyrillic, kAnswerKeys, PlaneLetter::kEl, TankLetter::kTe,
     &kUkrainianTexts, 0x22},
    {Language::kBe, "be", Script::kCyrillic, kAnswerKeys, PlaneLetter::kEs, TankLetter::kTe,
     &kBelarusianTexts, 0x23},
    {Language::kEn, "en", Script::kLatin, kLatinAnswerKeys, PlaneLetter::kPe, TankLetter::kTee,
     &kEnglishTexts, 0x09},
};

constexpr bool InLanguageOrder() {
  for (std::size_t i = 0; i < std::size(kRecords); ++i) {
    if (static_cast<std::size_t>(kRecords[i].language) != i) return false;
  }
  return true;
}
// RecordOf indexes without comparing languages, so a record out of its place has to stop the
// build.
static_assert(InLanguageOrder(), "one record per language, in the order of Language");

}  // namespace

std::span<const LanguageRecord> LanguageRecords() {
  return kRecords;
}

const LanguageRecord& RecordOf(Language language) {
  const auto at = static_cast<std::size_t>(language);
  // A number past the last record, such as 4, falls back to record 0, Russian.
  return at < std::size(kRecords) ? kRecords[at] : kRecords[0];
}

std::string_view OwnName(Language language) {
  return WordsIn(language, Words::kLanguageOwnName);
}

}  // namespace bombdrop
