// The Ukrainian texts. Each line keeps to the cells the Russian picture prints into or leaves
// empty, never over a drawing; centred lines stay centred. Rows and columns from 1.
#include "display/codepage.h"
#include "display/keys.h"
#include "texts/texts.h"

namespace bombdrop {

namespace {

using T = Text;
using W = Words;

constexpr PlacedText kTexts[] = {
    // The intro
    {T::kIntroMakers, 10, 30, "KELDRAN'S WORKS + LYCEUM'S DIGITAL STUDIOS"_cp866},
    {T::kIntroPresent, 11, 45, "ПРЕДСТАВЛЯЮТЬ:"_cp866},
    // The title
    {T::kTitleWork, 2, 22, "Залiкова робота з фiзики та iнформатики"_cp866},
    {T::kTitlePupil, 3, 27, "учня 8'Г' класу гiмназiї 2904"_cp866},
    {T::kTitleAuthor, 4, 32, "ВЕЛЕСОВА ДОБРОМИРА"_cp866},
    {T::kTitleTask, 6, 34, "Завдання 5"_cp866},
    {T::kTitleTopic1, 7, 24, "Бомбометання з лiтака, що летить"_cp866},
    {T::kTitleTopic2, 8, 24, "горизонтально зi сталою швидкiстю,"_cp866},
    {T::kTitleTopic3, 9, 21, "по мiшенi, що рухається в той самий бiк."_cp866},
    {T::kTitlePressSpace, 20, 32, "Натиснiть <Пробiл>"_cp866},
    {T::kTitleRights1, 22, 32, "(C) 2000 KELDRAN'S WORKS"_cp866},
    {T::kTitleRights2, 23, 18, "LYCEUM'S DIGITAL STUDIOS. ALL RIGHTS RESERVED."_cp866},
    // The menu
    {T::kMenuHeading, 3, 25, "************  МЕНЮ  ************"_cp866},
    {T::kMenuFullStatement, 6, 35, "Повна умова"_cp866},
    {T::kMenuShortStatement, 9, 28, "Коротка умова та виконання"_cp866},
    {T::kMenuSolution, 12, 29, "Математичне розв'язання"_cp866},
    {T::kMenuDemonstration, 15, 35, "Демонстрацiя"_cp866},
    {T::kMenuExit, 18, 38, "Вихiд"_cp866},
    {T::kMenuKeysHelp, 20, 21, "Пункти меню вибирають такими клавiшами:"_cp866},
    {T::kMenuUp, 21, 21, "Вгору:"_cp866},
    {T::kMenuDown, 22, 21, "Вниз:"_cp866},
    {T::kMenuOr, 22, 35, "або"_cp866},
    {T::kMenuTab, 0, 0, " <Tab>"_cp866},
    {T::kMenuChoose, 23, 21, "Вибiр пункту: клавiша <Enter>"_cp866},
    // The full statement
    {T::kFullHeadingLeft, 3, 25, "***ПОВНА****"_cp866},
    {T::kFullHeadingMiddle, 3, 39, "****"_cp866},
    {T::kFullHeadingRight, 3, 45, "****УМОВА****"_cp866},
    {T::kFullLine1, 11, 21, "Бомбардувальник часiв Другої свiтової"_cp866},
    {T::kFullLine2, 12, 21, "вiйни летить рiвномiрно зi швидкiстю"_cp866},
    {T::kFullHeight, 13, 21, "{plane_kmh} км/год на висотi"_cp866},
    {T::kFullHeightAfter, 0, 0, "м. На деякiй"_cp866},
    {T::kFullLine4, 14, 21, "вiдстанi вiд нього в той самий бiк"_cp866},
    {T::kFullLine5, 15, 21, "рiвномiрно рухається танк зi швидкiстю"_cp866},
    {T::kFullLine6, 16, 21, "{tank_kmh} км/год. На якiй вiдстанi вiд танка"_cp866},
    {T::kFullLine7, 17, 21, "має бути лiтак, щоб скинута з нього бомба"_cp866},
    {T::kFullLine8, 18, 21, "влучила в танк?"_cp866},
    {T::kFullPressSpace, 23, 32, "Натиснiть <Пробiл>"_cp866},
    // The solution: the formulas as in Russian, their blanks leave room for the drawn parts
    {T::kSolutionHeadingLeft, 3, 25, "*МАТЕМАТИЧ.*"_cp866},
    {T::kSolutionHeadingMiddle, 3, 39, "****"_cp866},
    {T::kSolutionHeadingRight, 3, 45, "**РОЗВ'ЯЗ.**"_cp866},
    {T::kSolutionLine1, 7, 22, "Якщо снаряд влучить у танк, то кiнцевi"_cp866},
    {T::kSolutionLine2, 8, 21, "координати танка i снаряда збiгатимуться,"_cp866},
    {T::kSolutionLine3, 9, 22, "тобто початкова вiдстань вiд лiтака до"_cp866},
    {T::kSolutionLine4, 10, 21, "танка дорiвнює рiзницi шляхiв, пройдених"_cp866},
    {T::kSolutionLine5, 11, 22, "лiтаком i танком за час падiння снаряда:"_cp866},
    {T::kSolutionDistances, 14, 15, "S = S - S"_cp866},
    {T::kSolutionPlanePath, 16, 15, "S =   t"_cp866},
    {T::kSolutionTankPath, 18, 15, "S =   t"_cp866},
    {T::kSolutionTimeTop, 20, 15, "       2H"_cp866},
    {T::kSolutionTimeBottom, 21, 15, "        g "_cp866},
    {T::kSolutionResultTop, 18, 40, "               2H"_cp866},
    {T::kSolutionResultBottom, 19, 40, "                g"_cp866},
    {T::kSolutionPressSpace, 23, 32, "Натиснiть <Пробiл>"_cp866},
    // The short statement: the prompt ends in column 66, before the entry's field
    {T::kShortHeadingLeft, 3, 25, "**КОРОТКА***"_cp866},
    {T::kShortHeadingMiddle, 3, 39, "****"_cp866},
    {T::kShortHeadingRight, 3, 45, "****УМОВА***"_cp866},
    {T::kShortPlaneSpeed, 8, 18, "     = {plane_kmh} км/год"_cp866},
    {T::kShortTankSpeed, 10, 18, "     = {tank_kmh} км/год"_cp866},
    {T::kShortHeight, 12, 18, "     ="_cp866},
    {T::kShortHeightAfter, 0, 0, "м"_cp866},
    {T::kShortLeast, 10, 43, "(Вона має бути бiльшою за"_cp866},
    {T::kShortLeastAfter, 0, 0, "м,"_cp866},
    {T::kShortMost, 11, 44, "але не має перевищувати"_cp866},
    {T::kShortMostAfter, 0, 0, "м)"_cp866},
    {T::kShortPrompt, 8, 45, "Введiть вiдстань S(м):"_cp866},
    {T::kShortEscHelp, 23, 20, "Щоб вийти з 'Короткої умови', натиснiть <Esc>"_cp866},
    {T::kShortRefused, 18, 27, "Ви ввели невiдповiдне число!"_cp866},
    {T::kShortEnterOther, 19, 35, "Введiть iнше!"_cp866},
    // The drop's verdict and question, within the Russian lines' cells: the bomb's trace may lie
    // beside them
    {T::kDropHit, 8, 27, "Вiтаю! Ви влучили в танк!"_cp866},
    {T::kDropMiss, 8, 25, "Влучити в танк не вдалося!"_cp866},
    {T::kDropAgain, 10, 22, "Спробувати ще раз? y - так, n - нi"_cp866},
    // The farewell
    {T::kFarewellThanks, 12, 28, "ДЯКУЄМО  ЗА  ВIДВIДИНИ!"_cp866},
    {T::kFarewellDate, 23, 30, "15 квiтня 2000 року"_cp866},
};
// Placed indexes this table by the name's value with no search and no range check, so an entry out
// of place would show another name's text. The assertion turns that into a compile error:
// kMenuHeading, the thirteenth name, must be entry 12. As the count must match as well, no name
// can be missing or stand twice. A name put into the middle of Text therefore needs its entry at
// the same point here. Rows, columns and lengths are not checked by it.
static_assert(InNameOrder(kTexts, kTextCount));

// These are UTF-8 and use the real Cyrillic і, unlike the grid's texts, so a phrase can't be
// copied from one table to the other unchanged. WordsIn returns them as written: {N} is left for
// the caller to fill, and a task placeholder such as {plane_kmh} would stay in braces. Blanks and
// commas at the ends belong to the joining: "Екран " before "Меню" gives "Екран Меню". The
// formulas are spelt by the names of their letters, "ве ел" or "аш", for a voice to say. The
// task's number 5 is written out in each title, so those entries change together.
constexpr NamedWords kWords[] = {
    {W::kWindowTitle, "Завдання 5"},
    {W::kScreenIntro, "KELDRAN'S WORKS + LYCEUM'S DIGITAL STUDIOS"},
    {W::kScreenTitle, "Залікова робота з фізики та інформатики"},
    {W::kScreenMenu, "Меню"},
    {W::kScreenFullStatement, "Повна умова"},
    {W::kScreenSolution, "Математич. розв'язання"},
    {W::kScreenShortStatement, "Коротка умова"},
    {W::kScreenDrop, ""},
    {W::kScreenDemonstration, ""},
    {W::kScreenFarewell, "Дякуємо за відвідини!"},
    {W::kScreenStop, ""},
    {W::kSaidUpArrow, "клавіша зі стрілкою вгору"},
    {W::kSaidDownArrow, "клавіша зі стрілкою вниз"},
    {W::kSaidPlaneSpeed, "швидкість літака, ве ел, становить"},
    {W::kSaidTankSpeed, "швидкість танка, ве те, становить"},
    {W::kSaidHeight, "висота, аш, становить"},
    {W::kSaidDistances, "ес дорівнює ес ел мінус ес те."},
    {W::kSaidPlanePath, "ес ел дорівнює ве ел, помноженій на те."},
    {W::kSaidTankPath, "ес те дорівнює ве те, помноженій на те."},
    {W::kSaidTime, "те дорівнює квадратному кореню з двох аш, поділених на же."},
    {W::kSaidResult,
     "Відповідь у рамці. ес дорівнює різниці ве ел і ве те, помноженій на квадратний корінь з "
     "двох аш, поділених на же."},
    {W::kPageScreenNamed, "Екран "},
    {W::kPageScreenUnnamed, "Екран без написів"},
    {W::kPageChosen, ", вибрано"},
    {W::kPageErased, "Стерто, "},
    {W::kPagePicture, "Екран програми"},
    {W::kPageKeys, "Клавіші програми"},
    {W::kPageRestart, "Почати знову"},
    {W::kPageFullScreen, "На весь екран"},
    {W::kPageFullScreenHint, "На весь екран (Alt+Enter)"},
    {W::kPageTurnHint, "Поверніть телефон боком: зображення стане більшим."},
    {W::kKeySpace, "Пробіл"},
    {W::kKeyNameSpace, "Пробіл"},
    {W::kKeyNameBackspace, "Стерти"},
    {W::kKeyNameEnter, "Введення"},
    {W::kKeyNameEscape, "Вихід (Esc)"},
    {W::kKeyNameTab, "Табуляція"},
    {W::kKeyNameUp, "Вгору"},
    {W::kKeyNameDown, "Вниз"},
    {W::kKeyNameYes, "y (так)"},
    {W::kKeyNameNo, "n (ні)"},
    {W::kWindowTitleVariant, "Завдання 5 — варіант {N}"},
    {W::kPageLanguage, "Мова"},
    {W::kPageAreaNamed, "Завдання 5, екран "},
    {W::kPageFirstAsks, "Натисніть будь-яку клавішу."},
    {W::kPageLastAsks, "Щоб почати знову, натисніть Ентер."},
    {W::kClassHeading, "Вхід на урок"},
    {W::kClassName, "Прізвище та ім'я"},
    {W::kClassClass, "Клас"},
    {W::kClassJoin, "Увійти"},
    {W::kClassConnecting, "З'єднання з комп'ютером учителя..."},
    {W::kClassWaiting,
     "Це ім'я вже увійшло на урок з іншого пристрою. Чекаємо, поки вчитель дозволить."},
    {W::kClassRefused, "Учитель не дозволив увійти під цим ім'ям."},
    {W::kClassUnreachable, "Немає зв'язку з комп'ютером учителя. Спробуйте ще раз."},
    {W::kClassBadName, "Введіть прізвище та ім'я (не більше 60 знаків)."},
    {W::kClassPending, "Чекають на надсилання вчителеві кидків: {N}"},
    {W::kClassSent, "Усі кидки надіслано вчителеві"},
    {W::kClassPaused, "Учитель призупинив урок"},
    {W::kClassEnded, "Учитель завершив урок"},
    {W::kClassNotOnList, "Цього імені немає у списку класу: введіть його так, як записав учитель."},
    // The page as a lesson of a learning platform, and as an app to install
    {W::kLessonNoCredit, "Перегляд: результати не записуються"},
    {W::kLessonNotRecorded, "Результати більше не записуються до журналу курсу"},
    {W::kAppDescription,
     "Задача з фізики: на якій відстані від танка бомбардувальник має скинути бомбу"},
    // What the page says to those who follow it by ear, beyond the screen's words
    {W::kLanguageOwnName, "Українська"},
    {W::kPageLanguageNow, "Програма тепер розмовляє українською."},
    {W::kPageBombReleased, "Бомбу скинуто."},
    {W::kPageLeaveHint,
     "Шифт і Таб ведуть із програми до кнопок сторінки, Таб — назад до програми."},
};
// WordsIn takes the entry at the name's value, so this keeps the words in step with the
// enumeration just as the check on kTexts does: kScreenMenu has the value 3 and must be entry 3,
// "Меню". Without it a forgotten line would shift the words after it by one and reading the last
// name would run past the table's end.
static_assert(InNameOrder(kWords, kWordsCount));

// The order matters: "{N} км/год" stands before the bare "км/год", so that a speed with its number
// is read whole and the bare unit serves where no number precedes it. The three forms follow
// Ukrainian counting: 1 кілометр, 2 кілометри, 180 or 60 кілометрів. The printed side has the
// Cyrillic і, though the grid's "<Пробiл>" and "нi" hold a Latin i, because screen text reaches
// this table with such letters already read as Cyrillic. The first entry repeats the end of
// kDropAgain, and its words name the keys by their letters on the Ukrainian layout too. Rewording
// a grid text with a short form means changing its entry here.
constexpr SaidAs kReadings[] = {
    {"y - так, n - ні",
     "Так, клавіша ігрек, на українській розкладці ен. Ні, клавіша латинська ен, на українській "
     "розкладці те."},
    {"S(м)", "ес, у метрах"},
    {"{N} км/год", "{N} кілометр на годину|{N} кілометри на годину|{N} кілометрів на годину"},
    {"км/год", "кілометрів на годину"},
    {"{N} м", "{N} метр|{N} метри|{N} метрів"},
    {"математич.", "математичне"},
    {"розв'яз.", "розв'язання"},
    {"<Пробіл>", "Пробіл"},
    {"<Enter>", "Ентер"},
    {"<Esc>", "Ескейп"},
    {"<Tab>", "Таб"},
};

}  // namespace

// The three parts go in the order of TextTable's fields: texts, words, readings. The table holds
// only spans over the arrays above, which last as long as the program, so nothing is copied. A
// const object at namespace scope is private to its file by default; the extern declaration in
// texts.h is what lets the other files link to this one, so that include must stay. With texts and
// words both filled, TableInUse gives this table for Ukrainian instead of the Russian one.
const TextTable kUkrainianTexts = {kTexts, kWords, kReadings};

}  // namespace bombdrop
