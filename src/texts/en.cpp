// The English texts. Each line keeps to the cells the Russian picture prints into or leaves
// empty, never over a drawing; centred lines stay centred. Rows and columns from 1.
#include "display/codepage.h"
#include "display/keys.h"
#include "texts/texts.h"

namespace bombdrop {

namespace {

using T = Text;
using W = Words;

// Supplies the English wording for the screens, for the words used outside them and for reading
// aloud, one table for each, joined in kEnglishTexts. The names are those of the Belarusian
// tables, so the drawing code asks for Text::kShortPrompt without knowing the language, and row
// and column come with the string. A sentence may break differently over the same names:
// {plane_kmh} stands in kFullLine2 here and in kFullHeight in Belarusian. The formulas of the
// solution and the five blanks that open the short statement's data lines are the same in both,
// since drawn symbols fill those gaps.
constexpr PlacedText kTexts[] = {
    // The intro
    {T::kIntroMakers, 10, 30, "KELDRAN'S WORKS + LYCEUM'S DIGITAL STUDIOS"_cp866},
    {T::kIntroPresent, 11, 45, "PRESENT:"_cp866},
    // The title
    {T::kTitleWork, 2, 20, "Coursework in physics and computer science"_cp866},
    {T::kTitlePupil, 3, 22, "by a pupil of 8G, Gymnasium No. 2904"_cp866},
    {T::kTitleAuthor, 4, 33, "DOBROMIR VELESOV"_cp866},
    {T::kTitleTask, 6, 36, "Task 5"_cp866},
    {T::kTitleTopic1, 7, 20, "Bombing from a plane flying horizontally"_cp866},
    {T::kTitleTopic2, 8, 21, "at constant speed at a target moving in"_cp866},
    {T::kTitleTopic3, 9, 25, "the same direction as the plane."_cp866},
    {T::kTitlePressSpace, 20, 34, "Press <Space>"_cp866},
    {T::kTitleRights1, 22, 32, "(C) 2000 KELDRAN'S WORKS"_cp866},
    {T::kTitleRights2, 23, 18, "LYCEUM'S DIGITAL STUDIOS. ALL RIGHTS RESERVED."_cp866},
    // The menu
    {T::kMenuHeading, 3, 25, "************  MENU  ************"_cp866},
    {T::kMenuFullStatement, 6, 35, "Full problem"_cp866},
    {T::kMenuShortStatement, 9, 29, "Problem in brief: try it"_cp866},
    {T::kMenuSolution, 12, 33, "Worked solution"_cp866},
    {T::kMenuDemonstration, 15, 34, "Demonstration"_cp866},
    {T::kMenuExit, 18, 39, "Exit"_cp866},
    {T::kMenuKeysHelp, 20, 21, "Move between the items with these keys:"_cp866},
    {T::kMenuUp, 21, 21, "Up:"_cp866},
    {T::kMenuDown, 22, 21, "Down:"_cp866},
    {T::kMenuOr, 22, 35, "or"_cp866},
    {T::kMenuTab, 0, 0, " <Tab>"_cp866},
    {T::kMenuChoose, 23, 21, "Choose the item: the <Enter> key"_cp866},
    // The full statement
    {T::kFullHeadingLeft, 3, 25, "**PROBLEM***"_cp866},
    {T::kFullHeadingMiddle, 3, 39, "****"_cp866},
    {T::kFullHeadingRight, 3, 45, "***IN FULL***"_cp866},
    {T::kFullLine1, 11, 21, "A World War II bomber flies horizontally"_cp866},
    {T::kFullLine2, 12, 21, "at a constant speed of {plane_kmh} km/h at a"_cp866},
    {T::kFullHeight, 13, 21, "height of"_cp866},
    {T::kFullHeightAfter, 0, 0, "m. Some distance ahead of"_cp866},
    {T::kFullLine4, 14, 21, "it, a tank moves in the same direction at"_cp866},
    {T::kFullLine5, 15, 21, "{tank_kmh} km/h. At what horizontal distance from"_cp866},
    {T::kFullLine6, 16, 21, "the tank must the bomber be for a bomb"_cp866},
    {T::kFullLine7, 17, 21, "dropped from it to hit the tank?"_cp866},
    {T::kFullLine8, 18, 21, ""_cp866},
    {T::kFullPressSpace, 23, 34, "Press <Space>"_cp866},
    // The solution: the formulas as in Russian, their blanks leave room for the drawn parts
    {T::kSolutionHeadingLeft, 3, 25, "***WORKED***"_cp866},
    {T::kSolutionHeadingMiddle, 3, 39, "****"_cp866},
    {T::kSolutionHeadingRight, 3, 45, "**SOLUTION**"_cp866},
    {T::kSolutionLine1, 7, 22, "If the bomb hits the tank, their final"_cp866},
    {T::kSolutionLine2, 8, 22, "coordinates coincide, i.e. the initial"_cp866},
    {T::kSolutionLine3, 9, 21, "horizontal distance from the plane to the"_cp866},
    {T::kSolutionLine4, 10, 22, "tank equals the difference of the paths"_cp866},
    {T::kSolutionLine5, 11, 25, "of plane and tank during the fall:"_cp866},
    {T::kSolutionDistances, 14, 15, "S = S - S"_cp866},
    {T::kSolutionPlanePath, 16, 15, "S =   t"_cp866},
    {T::kSolutionTankPath, 18, 15, "S =   t"_cp866},
    {T::kSolutionTimeTop, 20, 15, "       2H"_cp866},
    {T::kSolutionTimeBottom, 21, 15, "        g "_cp866},
    {T::kSolutionResultTop, 18, 40, "               2H"_cp866},
    {T::kSolutionResultBottom, 19, 40, "                g"_cp866},
    {T::kSolutionPressSpace, 23, 34, "Press <Space>"_cp866},
    // The short statement: the prompt ends in column 66, before the entry's field
    {T::kShortHeadingLeft, 3, 25, "**PROBLEM***"_cp866},
    {T::kShortHeadingMiddle, 3, 39, "****"_cp866},
    {T::kShortHeadingRight, 3, 45, "**IN BRIEF**"_cp866},
    {T::kShortPlaneSpeed, 8, 18, "     = {plane_kmh} km/h"_cp866},
    {T::kShortTankSpeed, 10, 18, "     = {tank_kmh} km/h"_cp866},
    {T::kShortHeight, 12, 18, "     ="_cp866},
    {T::kShortHeightAfter, 0, 0, "m"_cp866},
    {T::kShortLeast, 10, 43, "(It must be more than"_cp866},
    {T::kShortLeastAfter, 0, 0, "m,"_cp866},
    {T::kShortMost, 11, 44, "but must not exceed"_cp866},
    {T::kShortMostAfter, 0, 0, "m)"_cp866},
    {T::kShortPrompt, 8, 43, "Enter the distance S(m):"_cp866},
    {T::kShortEscHelp, 23, 21, "To leave 'Problem in brief', press <Esc>"_cp866},
    {T::kShortRefused, 18, 27, "Your number is out of range!"_cp866},
    {T::kShortEnterOther, 19, 32, "Enter another one!"_cp866},
    // The drop's verdict and question, within the Russian lines' cells: the bomb's trace may lie
    // beside them
    {T::kDropHit, 8, 22, "Congratulations! You hit the tank!"_cp866},
    {T::kDropMiss, 8, 28, "You missed the tank!"_cp866},
    {T::kDropAgain, 10, 25, "Try again? (y = yes, n = no)"_cp866},
    // The farewell
    {T::kFarewellThanks, 12, 29, "THANK YOU AND GOODBYE!"_cp866},
    {T::kFarewellDate, 23, 33, "15 April 2000"_cp866},
};
// A build with a missing or misplaced line should fail here. Columns are worked out by hand: a
// line centred on 80 columns starts at (80 - length) / 2 + 1, rounded down, so the 13 letters of
// "Demonstration" start at 34 and the 4 of "Exit" at 39. The verdicts have another middle: "You
// missed the tank!" takes columns 28 to 47, centred like the Belarusian line in 25 to 50. The
// wording of the limits must agree with DistanceInRange: "more than" the least and "not exceed"
// the most, so with limits 300 and 400 the entry 300 is refused and 400 accepted.
static_assert(InNameOrder(kTexts, kTextCount));

// The spoken formulas depend on one another: the plane is "sub p" and the tank "sub t" in the
// speeds, the paths, the distances and the result, so a change to one letter has to be made in all
// of them. Long entries are split into adjacent literals, which the compiler joins with nothing
// between; the blank that ends "the square " keeps it apart from "root". {N} marks where a number
// goes and must survive rewording. The 60 in kClassBadName is ordinary text, so it has to be
// edited by hand if the limit on names changes.
constexpr NamedWords kWords[] = {
    {W::kWindowTitle, "Task 5"},
    {W::kScreenIntro, "KELDRAN'S WORKS + LYCEUM'S DIGITAL STUDIOS"},
    {W::kScreenTitle, "Coursework in physics and computer science"},
    {W::kScreenMenu, "Menu"},
    {W::kScreenFullStatement, "Problem in full"},
    {W::kScreenSolution, "Worked solution"},
    {W::kScreenShortStatement, "Problem in brief"},
    {W::kScreenDrop, ""},
    {W::kScreenDemonstration, ""},
    {W::kScreenFarewell, "Thank you and goodbye!"},
    {W::kScreenStop, ""},
    {W::kSaidUpArrow, "the up arrow key"},
    {W::kSaidDownArrow, "the down arrow key"},
    {W::kSaidPlaneSpeed, "the plane's speed, v sub p, is"},
    {W::kSaidTankSpeed, "the tank's speed, v sub t, is"},
    {W::kSaidHeight, "the height, H, is"},
    {W::kSaidDistances, "S equals S sub p minus S sub t."},
    {W::kSaidPlanePath, "S sub p equals v sub p times t."},
    {W::kSaidTankPath, "S sub t equals v sub t times t."},
    {W::kSaidTime, "t equals the square root of two H over g."},
    {W::kSaidResult,
     "The answer in the box. S equals the difference of v sub p and v sub t, times the square "
     "root of two H over g."},
    {W::kPageScreenNamed, "Screen "},
    {W::kPageScreenUnnamed, "Screen without text"},
    {W::kPageChosen, ", selected"},
    {W::kPageErased, "Erased, "},
    {W::kPagePicture, "Program screen"},
    {W::kPageKeys, "Program keys"},
    {W::kPageRestart, "Start again"},
    {W::kPageFullScreen, "Full screen"},
    {W::kPageFullScreenHint, "Full screen (Alt+Enter)"},
    {W::kPageTurnHint, "Turn your phone sideways: the picture will be larger."},
    {W::kKeySpace, "Space"},
    {W::kKeyNameSpace, "Space"},
    {W::kKeyNameBackspace, "Backspace"},
    {W::kKeyNameEnter, "Enter"},
    {W::kKeyNameEscape, "Back (Esc)"},
    {W::kKeyNameTab, "Tab"},
    {W::kKeyNameUp, "Up"},
    {W::kKeyNameDown, "Down"},
    {W::kKeyNameYes, "y (yes)"},
    {W::kKeyNameNo, "n (no)"},
    {W::kWindowTitleVariant, "Task 5 — variant {N}"},
    {W::kPageLanguage, "Language"},
    {W::kPageAreaNamed, "Task 5, screen "},
    {W::kPageFirstAsks, "Press any key."},
    {W::kPageLastAsks, "To start again, press Enter."},
    {W::kClassHeading, "Join the lesson"},
    {W::kClassName, "Your full name"},
    {W::kClassClass, "Class"},
    {W::kClassJoin, "Join"},
    {W::kClassConnecting, "Connecting to the teacher's computer..."},
    {W::kClassWaiting,
     "This name has already joined the lesson from another device. Waiting for the teacher to "
     "allow it."},
    {W::kClassRefused, "The teacher did not allow joining under this name."},
    {W::kClassUnreachable, "The teacher's computer cannot be reached. Try again."},
    {W::kClassBadName, "Type your full name (at most 60 characters)."},
    {W::kClassPending, "Drops waiting to be sent to the teacher: {N}"},
    {W::kClassSent, "All drops have been sent to the teacher"},
    {W::kClassPaused, "The teacher has paused the lesson"},
    {W::kClassEnded, "The teacher has ended the lesson"},
    {W::kClassNotOnList, "This name is not on the class list: type it as the teacher wrote it."},
    // The page as a lesson of a learning platform, and as an app to install
    {W::kLessonNoCredit, "Preview: results are not recorded"},
    {W::kLessonNotRecorded, "Results are no longer recorded in the course gradebook"},
    {W::kAppDescription,
     "A physics problem: how far from the tank the bomber must release its bomb"},
    // What the page says to those who follow it by ear, beyond the screen's words
    {W::kLanguageOwnName, "English"},
    {W::kPageLanguageNow, "The program now speaks English."},
    {W::kPageBombReleased, "The bomb is released."},
    {W::kPageLeaveHint,
     "Shift and Tab lead from the program to the page's buttons, Tab back into the program."},
};
// Two swapped entries would still be well typed, so the compiler alone would not object to them;
// this check is what catches them. It looks at names and number, not at meaning: a sentence put
// beside the wrong name passes, and so does one left untranslated. After adding an entry, compare
// it with the Belarusian one of the same name.
static_assert(InNameOrder(kWords, kWordsCount));

// This list has no names and no count to satisfy, so it may differ in length from the Belarusian
// one and holds what English needs. The key for the retry question includes the brackets and the
// blanks around the equals signs, exactly as kDropAgain prints them, and has to change along with
// that line. English has two plural forms, so 1 takes "kilometre" and other whole numbers, 0
// included, take "kilometres". <Space>, <Enter> and <Tab> have no entry, being whole words
// already, while <Esc> is cut short and "II" could be read as letters.
constexpr SaidAs kReadings[] = {
    {"(y = yes, n = no)", "Yes, the Y key. No, the N key."},
    {"S(m)", "S, in metres"},
    {"{N} km/h", "{N} kilometre per hour|{N} kilometres per hour"},
    {"km/h", "kilometres per hour"},
    {"{N} m", "{N} metre|{N} metres"},
    {"i.e.", "that is"},
    {"<Esc>", "Escape"},
    {"World War II", "World War Two"},
};

}  // namespace

// The order of the three arrays follows the members of TextTable: placed texts, named words,
// readings. Keep it the same as in kBelarusianTexts, so that code given either table finds the
// same kind of entry in the same member. A new language needs its own three arrays, both order
// checks and a bundle like this one.
const TextTable kEnglishTexts = {kTexts, kWords, kReadings};

}  // namespace bombdrop
