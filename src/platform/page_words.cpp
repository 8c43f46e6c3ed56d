/*
 * Builds one JSON text by walking the language records and, for each, the fixed list of page keys,
 * looking each word up in that language's table. The readings follow as pairs in the same object.
 * The finished text then passes once through a filter that replaces one character, so the loops
 * above it need not care where the text will stand.
 */
#include "platform/page_words.h"

#include <string_view>

#include "platform/screen_reading.h"
#include "texts/languages.h"
#include "texts/texts.h"

namespace bombdrop {
namespace {

struct PageWord {
  std::string_view key;  // as the page names it
  Words words;
};

// Keys must differ from each other and from "readings", which is written into the same object
// below. A word left out here does not reach the page.
constexpr PageWord kPageWords[] = {
    {"windowTitle", Words::kWindowTitle},
    {"screenNamed", Words::kPageScreenNamed},
    {"screenUnnamed", Words::kPageScreenUnnamed},
    {"chosen", Words::kPageChosen},
    {"erased", Words::kPageErased},
    {"picture", Words::kPagePicture},
    {"keys", Words::kPageKeys},
    {"restart", Words::kPageRestart},
    {"fullScreen", Words::kPageFullScreen},
    {"fullScreenHint", Words::kPageFullScreenHint},
    {"turnHint", Words::kPageTurnHint},
    {"keySpace", Words::kKeySpace},
    {"keyNameSpace", Words::kKeyNameSpace},
    {"keyNameBackspace", Words::kKeyNameBackspace},
    {"keyNameEnter", Words::kKeyNameEnter},
    {"keyNameEscape", Words::kKeyNameEscape},
    {"keyNameTab", Words::kKeyNameTab},
    {"keyNameUp", Words::kKeyNameUp},
    {"keyNameDown", Words::kKeyNameDown},
    {"keyNameYes", Words::kKeyNameYes},
    {"keyNameNo", Words::kKeyNameNo},
    {"language", Words::kPageLanguage},
    {"areaNamed", Words::kPageAreaNamed},
    {"firstAsks", Words::kPageFirstAsks},
    {"lastAsks", Words::kPageLastAsks},
    {"classHeading", Words::kClassHeading},
    {"className", Words::kClassName},
    {"classClass", Words::kClassClass},
    {"classJoin", Words::kClassJoin},
    {"classConnecting", Words::kClassConnecting},
    {"classWaiting", Words::kClassWaiting},
    {"classRefused", Words::kClassRefused},
    {"classUnreachable", Words::kClassUnreachable},
    {"classBadName", Words::kClassBadName},
    {"classPending", Words::kClassPending},
    {"classSent", Words::kClassSent},
    {"classPaused", Words::kClassPaused},
    {"classEnded", Words::kClassEnded},
    {"classNotOnList", Words::kClassNotOnList},
    {"lessonNoCredit", Words::kLessonNoCredit},
    {"lessonNotRecorded", Words::kLessonNotRecorded},
    {"appDescription", Words::kAppDescription},
    {"languageOwnName", Words::kLanguageOwnName},
    {"languageNow", Words::kPageLanguageNow},
    {"bombReleased", Words::kPageBombReleased},
    {"leaveHint", Words::kPageLeaveHint},
};

}  // namespace

std::string PageWordsJson() {
  std::string json = "{";
  for (const LanguageRecord& language : LanguageRecords()) {
    // The opening brace makes the size 1, so only the first language goes without a comma.
    if (json.size() > 1) json += ',';
    AppendJsonString(json, language.code);
    json += ":{";
    const TextTable& table = TableInUse(language.language);
    bool first = true;
    for (const PageWord& word : kPageWords) {
      if (!first) json += ',';
      first = false;
      AppendJsonString(json, word.key);
      json += ':';
      // The enum's value is the index, so a table's words must stand in the enum's order.
      AppendJsonString(json, table.words[static_cast<std::size_t>(word.words)].words);
    }
    // The comma needs no test, because the list of page words is not empty.
    json += ",\"readings\":[";
    // Pairs in an array keep the table's order; a table with no readings gives [].
    for (std::size_t i = 0; i < table.readings.size(); ++i) {
      if (i > 0) json += ',';
      json += '[';
      AppendJsonString(json, table.readings[i].printed);
      json += ',';
      AppendJsonString(json, table.readings[i].said);
      json += ']';
    }
    json += "]}";
  }
  json += "}\n";
  std::string safe;
  for (const char ch : json) {
    if (ch == '<') {
      safe += "\\u003c";
    } else {
      safe += ch;
    }
  }
  return safe;
}
}  // namespace bombdrop
