// The program's texts by name, in the language chosen: what the screens print, each at its place
// on the text grid, and the words said or shown around the picture (the window's title, the
// spoken words of drawn symbols, the page's buttons). Each language has a table of its own
// (ru.cpp, uk.cpp, be.cpp, en.cpp); a language whose table is still empty speaks Russian.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "display/backend.h"
#include "display/keys.h"
#include "display/surface.h"
#include "texts/language.h"

namespace bombdrop {

// The texts the screens print, screen by screen in the order they print them. A name whose
// table entry has no place (row 0) goes on where the last print left the cursor.
enum class Text {
  // The intro
  kIntroMakers,
  kIntroPresent,
  // The title
  kTitleWork,
  kTitlePupil,
  kTitleAuthor,
  kTitleTask,
  kTitleTopic1,
  kTitleTopic2,
  kTitleTopic3,
  kTitlePressSpace,
  kTitleRights1,
  kTitleRights2,
  // The menu
  kMenuHeading,
  kMenuFullStatement,
  kMenuShortStatement,
  kMenuSolution,
  kMenuDemonstration,
  kMenuExit,
  kMenuKeysHelp,
  kMenuUp,
  kMenuDown,
  kMenuOr,
  kMenuTab,  // after kMenuOr and its zone
  kMenuChoose,
  // The full statement
  kFullHeadingLeft,
  kFullHeadingMiddle,
  kFullHeadingRight,
  kFullLine1,
  kFullLine2,
  kFullHeight,       // the height follows
  kFullHeightAfter,  // after the height
  kFullLine4,
  kFullLine5,
  kFullLine6,
  kFullLine7,
  kFullLine8,
  kFullPressSpace,
  // The solution
  kSolutionHeadingLeft,
  kSolutionHeadingMiddle,
  kSolutionHeadingRight,
  kSolutionLine1,
  kSolutionLine2,
  kSolutionLine3,
  kSolutionLine4,
  kSolutionLine5,
  kSolutionDistances,  // S = Sс - Sт: the subscripts are drawn
  kSolutionPlanePath,  // Sс = vс t: the v and the subscripts are drawn
  kSolutionTankPath,   // Sт = vт t
  kSolutionTimeTop,    // t = the root of 2H over g: the root, the bar and the "t =" are drawn
  kSolutionTimeBottom,
  kSolutionResultTop,  // S = (vс - vт) times the root of 2H over g
  kSolutionResultBottom,
  kSolutionPressSpace,
  // The short statement
  kShortHeadingLeft,
  kShortHeadingMiddle,
  kShortHeadingRight,
  kShortPlaneSpeed,
  kShortTankSpeed,
  kShortHeight,       // the height follows
  kShortHeightAfter,  // after the height
  kShortLeast,        // the least distance follows
  kShortLeastAfter,
  kShortMost,  // the greatest distance follows
  kShortMostAfter,
  kShortPrompt,
  kShortEscHelp,
  kShortRefused,
  kShortEnterOther,
  // The drop's verdict and question
  kDropHit,
  kDropMiss,
  kDropAgain,
  // The farewell
  kFarewellThanks,
  kFarewellDate,
};
constexpr std::size_t kTextCount = static_cast<std::size_t>(Text::kFarewellDate) + 1;

// The words outside the text grid, in UTF-8: titles, names of screens, the spoken words of what
// the screens draw, the page's own labels.
enum class Words {
  kWindowTitle,
  // The screens' names as a screen reader announces them; empty: the screen's first line of
  // words names it.
  kScreenIntro,
  kScreenTitle,
  kScreenMenu,
  kScreenFullStatement,
  kScreenSolution,
  kScreenShortStatement,
  kScreenDrop,
  kScreenDemonstration,
  kScreenFarewell,
  kScreenStop,
  // The drawn symbols
  kSaidUpArrow,
  kSaidDownArrow,
  kSaidPlaneSpeed,
  kSaidTankSpeed,
  kSaidHeight,
  kSaidDistances,
  kSaidPlanePath,
  kSaidTankPath,
  kSaidTime,
  kSaidResult,
  // The page around the picture
  kPageScreenNamed,    // before a screen's name
  kPageScreenUnnamed,  // a screen without words
  kPageChosen,         // after the chosen menu item
  kPageErased,         // before words that went from the screen
  kPagePicture,        // the picture before its first words
  kPageKeys,           // the group of on-screen keys
  kPageRestart,
  kPageFullScreen,
  kPageFullScreenHint,
  kPageTurnHint,
  kKeySpace,  // the on-screen key's own label
  kKeyNameSpace,
  kKeyNameBackspace,
  kKeyNameEnter,
  kKeyNameEscape,
  kKeyNameTab,
  kKeyNameUp,
  kKeyNameDown,
  kKeyNameYes,
  kKeyNameNo,
  kWindowTitleVariant,  // the title with a variant: {N} stands for its number
  kPageLanguage,        // the page's choice of the language
  kPageAreaNamed,       // the program's area, before the screen's name
  kPageFirstAsks,       // said after the first screen: what the pupil should do
  kPageLastAsks,        // said after the farewell, and told by the button that starts again
  // Joining a lesson of the teacher's computer (the page and the program with --class), and the
  // line under the picture about the drops sent to it
  kClassHeading,
  kClassName,
  kClassClass,
  kClassJoin,
  kClassConnecting,
  kClassWaiting,      // the name joined from another device: the teacher must allow it
  kClassRefused,      // the teacher refused that
  kClassUnreachable,  // no answer from the teacher's computer
  kClassBadName,      // the name is empty or too long
  kClassPending,      // {N}: how many drops wait to be sent
  kClassSent,         // every drop has reached the teacher's computer
  kClassPaused,       // the teacher paused the lesson: the program takes no key until he goes on
  kClassEnded,        // the teacher ended the lesson: new drops are not taken
  kClassNotOnList,    // the lesson has a class list, and the name typed is not on it
  // The page as a lesson of a learning platform, and as an app to install
  kLessonNoCredit,     // the line under the picture in a preview or review: nothing is recorded
  kLessonNotRecorded,  // the line under the picture once the platform refuses the pupil's work
  kAppDescription,     // the installed app's description
  // What the page says to those who follow it by ear, beyond the screen's words
  kLanguageOwnName,   // the language's own name in it, in the page's choice of the language
  kPageLanguageNow,   // said first when the program starts anew in the language chosen
  kPageBombReleased,  // said when the bomb leaves the plane
  kPageLeaveHint,     // the program's area: the keys that leave it for the page's controls
};
constexpr std::size_t kWordsCount = static_cast<std::size_t>(Words::kPageLeaveHint) + 1;

// A text of a screen: code page 866 bytes at (row, column) of the text grid, or, with row 0,
// where the cursor stands. The task's numbers stand in it by name (texts/task_numbers.h).
struct PlacedText {
  Text name;
  int row;
  int column;
  std::string_view text;
};

struct NamedWords {
  Words name;
  std::string_view words;  // UTF-8
};

// How a voice of the language reads a short form the screens print: a unit, an abbreviation, a
// key in angle brackets, the question's (y/n). `printed` as a reader of the screen takes it
// (UTF-8, the Latin letters of a Cyrillic word read as the Cyrillic ones they look like), a
// whole word or more; "{N} " before it stands for a number, and `said` then gives the words
// after a number in the language's forms for one, for a few and for many (or for one and for
// others), parted by "|", each with "{N}" where the number goes. Read in the table's order.
struct SaidAs {
  std::string_view printed;
  std::string_view said;
};

// A language's table: every name once, in the order of the enumerations (checked while
// compiling with InNameOrder), and how its short forms are read; an empty table stands for a
// language not written yet.
struct TextTable {
  std::span<const PlacedText> texts;
  std::span<const NamedWords> words;
  std::span<const SaidAs> readings;
};

template <typename Entry, std::size_t N>
constexpr bool InNameOrder(const Entry (&entries)[N], std::size_t count) {
  if (N != count) return false;
  for (std::size_t i = 0; i < N; ++i) {
    if (static_cast<std::size_t>(entries[i].name) != i) return false;
  }
  return true;
}

// The tables of the languages, each in its own file.
extern const TextTable kRussianTexts;
extern const TextTable kUkrainianTexts;
extern const TextTable kBelarusianTexts;
extern const TextTable kEnglishTexts;

// The table of `language` as written (perhaps empty), and the one the program reads: Russian's
// for a language not written yet.
const TextTable& TableOf(Language language);
const TextTable& TableInUse(Language language);

// The language of every text from now on; Russian until chosen.
void SetLanguage(Language language);
Language CurrentLanguage();

// In the current language. TextOf gives the text as printed, its task numbers in place.
const PlacedText& Placed(Text name);
std::string TextOf(Text name);
std::string_view WordsOf(Words name);
std::string_view WordsIn(Language language, Words name);
std::string_view ScreenName(ScreenId screen);  // "": named by its first line of words
// What the key that PollKey gave answers to the retry question, on the keys of the language.
Answer AnswerOf(std::string_view key);

// Prints a text at its place (PrintAt), or where the cursor stands (PrintOn).
void PrintAt(Text name, LineEnd end = LineEnd::kNewline);
void PrintOn(Text name, LineEnd end = LineEnd::kNewline);
// Blanks the cells a placed text covers.
void EraseAt(Text name);

}  // namespace bombdrop
