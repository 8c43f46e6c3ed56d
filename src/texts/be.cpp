// The Belarusian texts. Each line keeps to the cells the Russian picture prints into or leaves
// empty, never over a drawing; centred lines stay centred. Rows and columns from 1.
#include "display/codepage.h"
#include "display/keys.h"
#include "texts/texts.h"

namespace bombdrop {

namespace {

using T = Text;
using W = Words;

// Gives the program its Belarusian wording in three tables, which kBelarusianTexts joins at the
// end. kTexts holds what is painted on the screen: a name, a row, a column and a string in code
// page 866, which callers such as DrawPage ask for by name. An entry at 0, 0 has no place of its
// own; the short statement prints such texts with PrintOn, right after a number, as "м" follows
// the height. kWords holds wording without a place, and kReadings the way signs and abbreviations
// are said. The screen lines write a Latin i because code page 866 has no Belarusian і.
constexpr PlacedText kTexts[] = {
    // The intro
    {T::kIntroMakers, 10, 30, "KELDRAN'S WORKS + LYCEUM'S DIGITAL STUDIOS"_cp866},
    {T::kIntroPresent, 11, 45, "ПРАДСТАЎЛЯЮЦЬ:"_cp866},
    // The title
    {T::kTitleWork, 2, 22, "Залiковая праца па фiзiцы i iнфарматыцы"_cp866},
    {T::kTitlePupil, 3, 26, "вучня 8'Г' класа гiмназii 2904"_cp866},
    {T::kTitleAuthor, 4, 32, "ВЕЛЕСАВА ДАБРАМIРА"_cp866},
    {T::kTitleTask, 6, 35, "Заданне 5"_cp866},
    {T::kTitleTopic1, 7, 23, "Бамбаметанне з самалёта, якi ляцiць"_cp866},
    {T::kTitleTopic2, 8, 23, "гарызантальна з пастаяннай хуткасцю,"_cp866},
    {T::kTitleTopic3, 9, 20, "па мiшэнi, якая рухаецца ў тым жа кiрунку."_cp866},
    {T::kTitlePressSpace, 20, 32, "Нацiснiце <Прабел>"_cp866},
    {T::kTitleRights1, 22, 32, "(C) 2000 KELDRAN'S WORKS"_cp866},
    {T::kTitleRights2, 23, 18, "LYCEUM'S DIGITAL STUDIOS. ALL RIGHTS RESERVED."_cp866},
    // The menu
    {T::kMenuHeading, 3, 25, "************  МЕНЮ  ************"_cp866},
    {T::kMenuFullStatement, 6, 35, "Поўная ўмова"_cp866},
    {T::kMenuShortStatement, 9, 28, "Кароткая ўмова i выкананне"_cp866},
    {T::kMenuSolution, 12, 31, "Матэматычнае рашэнне"_cp866},
    {T::kMenuDemonstration, 15, 35, "Дэманстрацыя"_cp866},
    {T::kMenuExit, 18, 38, "Выхад"_cp866},
    {T::kMenuKeysHelp, 20, 19, "Пункты меню выбiраюцца наступнымi клавiшамi:"_cp866},
    {T::kMenuUp, 21, 21, "Уверх:"_cp866},
    {T::kMenuDown, 22, 21, "Унiз:"_cp866},
    {T::kMenuOr, 22, 35, "або"_cp866},
    {T::kMenuTab, 0, 0, " <Tab>"_cp866},
    {T::kMenuChoose, 23, 21, "Выбар пункта: клавiша <Enter>"_cp866},
    // The full statement
    {T::kFullHeadingLeft, 3, 25, "***ПОЎНАЯ***"_cp866},
    {T::kFullHeadingMiddle, 3, 39, "****"_cp866},
    {T::kFullHeadingRight, 3, 45, "****ЎМОВА****"_cp866},
    {T::kFullLine1, 11, 21, "Бамбардзiроўшчык часоў Другой сусветнай"_cp866},
    {T::kFullLine2, 12, 21, "вайны ляцiць раўнамерна з хуткасцю"_cp866},
    {T::kFullHeight, 13, 21, "{plane_kmh} км/гадз на вышынi"_cp866},
    {T::kFullHeightAfter, 0, 0, "м. На некаторай"_cp866},
    {T::kFullLine4, 14, 21, "адлегласцi ад яго ў тым жа кiрунку"_cp866},
    {T::kFullLine5, 15, 21, "раўнамерна рухаецца танк з хуткасцю"_cp866},
    {T::kFullLine6, 16, 21, "{tank_kmh} км/гадз. На якой адлегласцi ад танка"_cp866},
    {T::kFullLine7, 17, 21, "павiнен знаходзiцца самалёт, каб скiнутая"_cp866},
    {T::kFullLine8, 18, 21, "з яго бомба трапiла ў танк?"_cp866},
    {T::kFullPressSpace, 23, 32, "Нацiснiце <Прабел>"_cp866},
    // The solution: the formulas as in Russian, their blanks leave room for the drawn parts
    {T::kSolutionHeadingLeft, 3, 25, "*МАТЭМАТЫЧ.*"_cp866},
    {T::kSolutionHeadingMiddle, 3, 39, "****"_cp866},
    {T::kSolutionHeadingRight, 3, 45, "***РАШЭННЕ**"_cp866},
    {T::kSolutionLine1, 7, 22, "Калi снарад трапiць у танк, канчатковыя"_cp866},
    {T::kSolutionLine2, 8, 20, "каардынаты танка i снарада супадуць, г.зн."_cp866},
    {T::kSolutionLine3, 9, 20, "пачатковая адлегласць ад самалёта да танка"_cp866},
    {T::kSolutionLine4, 10, 22, "роўная рознасцi шляхоў самалёта i танка"_cp866},
    {T::kSolutionLine5, 11, 30, "за час падзення снарада:"_cp866},
    {T::kSolutionDistances, 14, 15, "S = S - S"_cp866},
    {T::kSolutionPlanePath, 16, 15, "S =   t"_cp866},
    {T::kSolutionTankPath, 18, 15, "S =   t"_cp866},
    {T::kSolutionTimeTop, 20, 15, "       2H"_cp866},
    {T::kSolutionTimeBottom, 21, 15, "        g "_cp866},
    {T::kSolutionResultTop, 18, 40, "               2H"_cp866},
    {T::kSolutionResultBottom, 19, 40, "                g"_cp866},
    {T::kSolutionPressSpace, 23, 32, "Нацiснiце <Прабел>"_cp866},
    // The short statement: the prompt ends in column 66, before the entry's field
    {T::kShortHeadingLeft, 3, 25, "**КАРОТКАЯ**"_cp866},
    {T::kShortHeadingMiddle, 3, 39, "****"_cp866},
    {T::kShortHeadingRight, 3, 45, "****ЎМОВА***"_cp866},
    {T::kShortPlaneSpeed, 8, 18, "     = {plane_kmh} км/гадз"_cp866},
    {T::kShortTankSpeed, 10, 18, "     = {tank_kmh} км/гадз"_cp866},
    {T::kShortHeight, 12, 18, "     ="_cp866},
    {T::kShortHeightAfter, 0, 0, "м"_cp866},
    {T::kShortLeast, 10, 43, "(Яна павiнна перавышаць"_cp866},
    {T::kShortLeastAfter, 0, 0, "м,"_cp866},
    {T::kShortMost, 11, 44, "але быць не больш за"_cp866},
    {T::kShortMostAfter, 0, 0, "м)"_cp866},
    {T::kShortPrompt, 8, 42, "Увядзiце адлегласць S(м):"_cp866},
    {T::kShortEscHelp, 23, 20, "Для выхаду з 'Кароткай умовы' нацiснiце <Esc>"_cp866},
    {T::kShortRefused, 18, 29, "Вы ўвялi непрыдатны лiк!"_cp866},
    {T::kShortEnterOther, 19, 34, "Увядзiце iншы!"_cp866},
    // The drop's verdict and question, within the Russian lines' cells: the bomb's trace may lie
    // beside them
    {T::kDropHit, 8, 26, "Вiншуем! Вы трапiлi ў танк!"_cp866},
    {T::kDropMiss, 8, 25, "Трапiць у танк не ўдалося!"_cp866},
    {T::kDropAgain, 10, 23, "Паспрабаваць зноў? (y-так, n-не)"_cp866},
    // The farewell
    {T::kFarewellThanks, 12, 28, "ДЗЯКУЙ  ЗА  НАВЕДВАННЕ!"_cp866},
    {T::kFarewellDate, 23, 28, "15 красавiка 2000 года"_cp866},
};
// The check runs while compiling, so a table that InNameOrder rejects stops the build instead of
// putting a wrong text on a screen. A new line belongs at the place of its name, not at the end.
// Order says nothing of width, which has to be counted by hand. The prompt is the tightest case:
// its 25 characters fill columns 42 to 66, with the cross's upright line at column 41 before them
// and the entry field at 67 after them, so a longer wording would run into one or the other.
static_assert(InNameOrder(kTexts, kTextCount));

// These are plain literals without _cp866 and use the Cyrillic і, so a line copied to or from
// kTexts needs that letter changed. Some are pieces that bring their own comma and blank, such as
// "Экран ", ", выбрана" and "Сцёрта, "; trimming them would run words together. The plane's speed,
// the tank's speed and the height break off at "роўная" because DrawSymbols assigns them to
// columns 18 to 23, the blanks and the equals sign, and the printed number comes next. In
// kClassPending the number stands last, so "кідкоў" fits 1, 3 and 20 alike.
constexpr NamedWords kWords[] = {
    {W::kWindowTitle, "Заданне 5"},
    {W::kScreenIntro, "KELDRAN'S WORKS + LYCEUM'S DIGITAL STUDIOS"},
    {W::kScreenTitle, "Заліковая праца па фізіцы і інфарматыцы"},
    {W::kScreenMenu, "Меню"},
    {W::kScreenFullStatement, "Поўная ўмова"},
    {W::kScreenSolution, "Матэматыч. рашэнне"},
    {W::kScreenShortStatement, "Кароткая ўмова"},
    {W::kScreenDrop, ""},
    {W::kScreenDemonstration, ""},
    {W::kScreenFarewell, "Дзякуй за наведванне!"},
    {W::kScreenStop, ""},
    {W::kSaidUpArrow, "клавіша са стрэлкай уверх"},
    {W::kSaidDownArrow, "клавіша са стрэлкай уніз"},
    {W::kSaidPlaneSpeed, "хуткасць самалёта, вэ эс, роўная"},
    {W::kSaidTankSpeed, "хуткасць танка, вэ тэ, роўная"},
    {W::kSaidHeight, "вышыня, аш, роўная"},
    {W::kSaidDistances, "эс роўна эс эс мінус эс тэ."},
    {W::kSaidPlanePath, "эс эс роўна вэ эс, памножанай на тэ."},
    {W::kSaidTankPath, "эс тэ роўна вэ тэ, памножанай на тэ."},
    {W::kSaidTime, "тэ роўна квадратнаму кораню з двух аш, падзеленых на жэ."},
    {W::kSaidResult,
     "Адказ у рамцы. эс роўна рознасці вэ эс і вэ тэ, памножанай на квадратны корань з двух "
     "аш, падзеленых на жэ."},
    {W::kPageScreenNamed, "Экран "},
    {W::kPageScreenUnnamed, "Экран без надпісаў"},
    {W::kPageChosen, ", выбрана"},
    {W::kPageErased, "Сцёрта, "},
    {W::kPagePicture, "Экран праграмы"},
    {W::kPageKeys, "Клавішы праграмы"},
    {W::kPageRestart, "Пачаць нанова"},
    {W::kPageFullScreen, "На ўвесь экран"},
    {W::kPageFullScreenHint, "На ўвесь экран (Alt+Enter)"},
    {W::kPageTurnHint, "Павярніце тэлефон бокам: малюнак стане большым."},
    {W::kKeySpace, "Прабел"},
    {W::kKeyNameSpace, "Прабел"},
    {W::kKeyNameBackspace, "Сцерці"},
    {W::kKeyNameEnter, "Увод"},
    {W::kKeyNameEscape, "Выхад (Esc)"},
    {W::kKeyNameTab, "Табуляцыя"},
    {W::kKeyNameUp, "Уверх"},
    {W::kKeyNameDown, "Уніз"},
    {W::kKeyNameYes, "y (так)"},
    {W::kKeyNameNo, "n (не)"},
    {W::kWindowTitleVariant, "Заданне 5 — варыянт {N}"},
    {W::kPageLanguage, "Мова"},
    {W::kPageAreaNamed, "Заданне 5, экран "},
    {W::kPageFirstAsks, "Націсніце любую клавішу."},
    {W::kPageLastAsks, "Каб пачаць нанова, націсніце Энтэр."},
    {W::kClassHeading, "Уваход на ўрок"},
    {W::kClassName, "Прозвішча і імя"},
    {W::kClassClass, "Клас"},
    {W::kClassJoin, "Увайсці"},
    {W::kClassConnecting, "Злучэнне з камп'ютарам настаўніка..."},
    {W::kClassWaiting,
     "Гэта імя ўжо ўвайшло на ўрок з іншай прылады. Чакаем, пакуль настаўнік дазволіць."},
    {W::kClassRefused, "Настаўнік не дазволіў увайсці пад гэтым імем."},
    {W::kClassUnreachable, "Няма сувязі з камп'ютарам настаўніка. Паспрабуйце яшчэ раз."},
    {W::kClassBadName, "Увядзіце прозвішча і імя (не больш за 60 знакаў)."},
    {W::kClassPending, "Чакаюць адпраўкі настаўніку кідкоў: {N}"},
    {W::kClassSent, "Усе кідкі адпраўлены настаўніку"},
    {W::kClassPaused, "Настаўнік прыпыніў урок"},
    {W::kClassEnded, "Настаўнік скончыў урок"},
    {W::kClassNotOnList, "Гэтага імя няма ў спісе класа: увядзіце яго так, як запісаў настаўнік."},
    // The page as a lesson of a learning platform, and as an app to install
    {W::kLessonNoCredit, "Прагляд: вынікі не запісваюцца"},
    {W::kLessonNotRecorded, "Вынікі больш не запісваюцца ў журнал курса"},
    {W::kAppDescription,
     "Задача па фізіцы: на якой адлегласці ад танка бамбардзіроўшчык павінен скінуць бомбу"},
    // What the page says to those who follow it by ear, beyond the screen's words
    {W::kLanguageOwnName, "Беларуская"},
    {W::kPageLanguageNow, "Праграма цяпер размаўляе па-беларуску."},
    {W::kPageBombReleased, "Бомба скінута."},
    {W::kPageLeaveHint, "Шыфт і Таб вядуць з праграмы да кнопак старонкі, Таб — назад у праграму."},
};
// The second table is held to the order of Words in the same way, with its own count. The English
// table is checked against that count too, so a name added to Words needs an entry in both files.
// The order of the names also decides where an entry stands, even when its subject would suit
// another group better: kWindowTitleVariant comes after the key names, far from kWindowTitle.
static_assert(InNameOrder(kWords, kWordsCount));

// Each pair gives a piece of text as it is written and then as it is said. The left side has to
// follow the screen's wording: if "г.зн." in kSolutionLine2 were reworded, its entry would no
// longer fit. Bars part the plural forms: "кіламетр" goes with 1 and 21, "кіламетры" with 2 to 4,
// "кіламетраў" with 5 to 20. "{N} км/гадз" stands ahead of the bare "км/гадз" that it contains, so
// the fuller form is met first. The answer to y and n also names the Cyrillic letters on those two
// keys, for a pupil whose keyboard is in the Belarusian layout.
constexpr SaidAs kReadings[] = {
    {"y-так, n-не",
     "Так, клавіша ігрэк, на беларускай раскладцы эн. Не, клавіша лацінская эн, на беларускай "
     "раскладцы тэ."},
    {"S(м)", "эс, у метрах"},
    {"{N} км/гадз", "{N} кіламетр у гадзіну|{N} кіламетры ў гадзіну|{N} кіламетраў у гадзіну"},
    {"км/гадз", "кіламетраў у гадзіну"},
    {"{N} м", "{N} метр|{N} метры|{N} метраў"},
    {"г.зн.", "гэта значыць"},
    {"матэматыч.", "матэматычнае"},
    {"<Прабел>", "Прабел"},
    {"<Enter>", "Энтэр"},
    {"<Esc>", "Эскейп"},
    {"<Tab>", "Таб"},
};

}  // namespace

// The one name here outside the unnamed namespace, through which the three tables are reached. The
// arrays are constexpr at namespace scope and live as long as the program, so the bundle may refer
// to them at any time. A const object at this level is private to its file unless an extern
// declaration comes first, so other files can link to it only when a header included above
// declares it so.
const TextTable kBelarusianTexts = {kTexts, kWords, kReadings};

}  // namespace bombdrop
