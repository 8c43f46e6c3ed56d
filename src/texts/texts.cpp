/*
 * Looks up texts and words in the chosen language's table and prints or erases texts on the grid.
 * A name's enumeration value is its index in the table, so lookups rely on the order each table
 * asserts. Task numbers are filled in on each call, while Placed gives the text with its
 * placeholders still in it.
 */
#include "texts/texts.h"

#include "texts/languages.h"
#include "texts/task_numbers.h"

namespace bombdrop {

namespace {

Language current_language = Language::kRu;

}  // namespace

const TextTable& TableOf(Language language) {
  return *RecordOf(language).table;
}

// Either part being empty sends both to Russian, so the two never mix languages; empty readings
// alone don't.
const TextTable& TableInUse(Language language) {
  const TextTable& table = TableOf(language);
  return table.texts.empty() || table.words.empty() ? kRussianTexts : table;
}

void SetLanguage(Language language) {
  current_language = language;
  // The script comes from the chosen language's own record, even when its texts fall back to
  // Russian.
  ReadScreenTextAsCyrillic(RecordOf(language).script == Script::kCyrillic);
}

Language CurrentLanguage() {
  return current_language;
}

const PlacedText& Placed(Text name) {
  return TableInUse(current_language).texts[static_cast<std::size_t>(name)];
}

std::string TextOf(Text name) {
  return WithTaskNumbers(Placed(name).text);
}

std::string_view WordsOf(Words name) {
  return WordsIn(current_language, name);
}

std::string_view WordsIn(Language language, Words name) {
  return TableInUse(language).words[static_cast<std::size_t>(name)].words;
}

std::string_view ScreenName(ScreenId screen) {
  switch (screen) {
    case ScreenId::kIntro:
      return WordsOf(Words::kScreenIntro);
    case ScreenId::kTitle:
      return WordsOf(Words::kScreenTitle);
    case ScreenId::kMenu:
      return WordsOf(Words::kScreenMenu);
    case ScreenId::kFullStatement:
      return WordsOf(Words::kScreenFullStatement);
    case ScreenId::kSolution:
      return WordsOf(Words::kScreenSolution);
    case ScreenId::kShortStatement:
      return WordsOf(Words::kScreenShortStatement);
    case ScreenId::kDrop:
      return WordsOf(Words::kScreenDrop);
    case ScreenId::kDemonstration:
      return WordsOf(Words::kScreenDemonstration);
    case ScreenId::kFarewell:
      return WordsOf(Words::kScreenFarewell);
    case ScreenId::kStop:
      return WordsOf(Words::kScreenStop);
    case ScreenId::kNone:
      break;
  }
  return "";
}

Answer AnswerOf(std::string_view key) {
  return AnswerIn(RecordOf(current_language).answers, key);
}

void PrintAt(Text name, LineEnd end) {
  const PlacedText& placed = Placed(name);
  // Row 0 leaves the cursor alone, so the text continues the last print.
  if (placed.row != 0) SetTextCursor(placed.row, placed.column);
  PrintText(WithTaskNumbers(placed.text), end);
}

void PrintOn(Text name, LineEnd end) {
  PrintText(TextOf(name), end);
}

void EraseAt(Text name) {
  const PlacedText& placed = Placed(name);
  SetTextCursor(placed.row, placed.column);
  // The length is taken after filling: "{tank_kmh}" is ten bytes but prints as two digits for 60.
  PrintText(Blanks(static_cast<int>(WithTaskNumbers(placed.text).size())));
}

}  // namespace bombdrop
